#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

class QThread;
struct sqlite3;

// The consistency check of a database file on a thread and a read-only connection of its own,
// so that the program stays usable while it reads the whole file. Deleting it stops a running
// check (it is then neither passed nor failed).
class BackgroundCheck : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundCheck(const QString &databaseFile, QObject *parent = nullptr);
    ~BackgroundCheck() override;

    void start();
    bool running() const;

signals:
    // The check ran to its end: passed, or what is wrong.
    void finished(bool passed, const QString &problem);

private:
    void run();

    QString m_file;
    std::unique_ptr<QThread> m_thread;
    mutable std::mutex m_mutex;
    sqlite3 *m_handle = nullptr;   // while the check runs (under m_mutex)
    bool m_stopped = false;
    bool m_completed = false;
    bool m_passed = false;
    QString m_problem;
};
