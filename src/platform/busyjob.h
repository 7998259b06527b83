#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// Work that keeps the operator waiting (export, printing, PDF, a long query). While it runs the
// mouse shows the wait cursor; when it takes longer than a second a progress dialog with a
// "取消" button appears; when it is done, finish() leaves a short notice in the main window's
// status bar.
//
//   BusyJob job(window, QStringLiteral("正在导出..."), rows);
//   for (int r = 0; r < rows; ++r)
//       if (!job.step(r))
//           return;            // the operator cancelled
//   job.finish(QStringLiteral("导出完成"));
class BusyJob
{
public:
    // total 0: progress of unknown length (a busy bar).
    BusyJob(QWidget *parent, const QString &label, int total = 0);
    ~BusyJob();
    BusyJob(const BusyJob &) = delete;
    BusyJob &operator=(const BusyJob &) = delete;

    void setTotal(int total);
    void setLabel(const QString &label);
    // Reports progress (done of total); keeps the window painted. False once the operator
    // cancelled: the work stops and leaves nothing half-done behind.
    bool step(int done);
    bool cancelled() const { return m_cancelled; }

    // Ends the wait cursor and the progress dialog (before a message box, for example).
    void end();
    // Ends the job and shows the notice in the main window's status bar.
    void finish(const QString &notice);

    // Shows a short notice in the status bar of the main window (the window of `near`, or the
    // application's main window). False when there is none.
    static bool showNotice(const QString &text, QWidget *near = nullptr);
    // How long work runs before the progress dialog appears (ms); tests may lower it.
    static void setProgressDelay(int ms);
    static int progressDelay();

private:
    QPointer<QWidget> m_parent;
    QString m_label;
    int m_total = 0;
    bool m_cursor = false;
    bool m_cancelled = false;
    QElapsedTimer m_clock;
    qint64 m_lastPaint = -1;
    QProgressDialog *m_dialog = nullptr;
};
