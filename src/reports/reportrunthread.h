#pragma once

#include "reportrunner.h"

#include <QObject>

#include <memory>

class QThread;
class QTimer;

// Runs a window's report queries off the user-interface thread, on a connection of its own
// opened beside the program's at the first run and kept while this object lives (the scratch
// tables the steps fill belong to that connection, so two windows never share them). One run
// at a time: progressed() while the steps go on, finished() at the end, on this object's
// thread; takeRows() then hands over the rows read. cancel() breaks off the statement that runs
// at the moment (and keeps asking until the run ends), and the run finishes as cancelled.
class ReportRunThread : public QObject
{
    Q_OBJECT
public:
    explicit ReportRunThread(QObject *parent = nullptr);
    // A run still going is cancelled and waited for.
    ~ReportRunThread() override;

    // Starts a run of the query; false when one is running or the program has no connection.
    bool start(const ReportQuery &query);
    bool running() const { return m_running; }
    void cancel();
    // The rows of the last run that finished well (once).
    GridResultModel::Rows takeRows();

signals:
    void progressed(int done, int total);
    void finished(const ReportRunner::Result &result);

private:
    struct Worker;
    void done(const ReportRunner::Result &result, GridResultModel::Rows rows);
    void askToStop();

    QThread *m_thread;
    std::unique_ptr<QObject> m_onThread;   // what the runs are posted to (lives on m_thread)
    QTimer *m_cancelAgain;
    std::shared_ptr<Worker> m_worker;
    GridResultModel::Rows m_rows;
    bool m_running = false;
};
