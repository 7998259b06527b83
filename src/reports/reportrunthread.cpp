#include "reportrunthread.h"

#include "data/sqldialect.h"
#include "data/tdmdata.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <utility>

// What lives on the worker thread: its connection, and how to break off what runs there.
struct ReportRunThread::Worker {
    std::unique_ptr<TdmData> dm;           // made, used and destroyed on the worker thread
    std::atomic<bool> stop{false};
    QMutex lock;                           // guards canceller and connected
    SqlDialect::StatementCanceller canceller;
    bool connected = false;
    // The last run was broken off or failed: a cancel request that came late may have broken
    // off its rollback too.
    bool unclean = false;
};

namespace {
// A cancel request may come just before a statement starts (and then finds nothing to break
// off); it is repeated at this interval until the run ends.
constexpr int CancelAgainMs = 150;
}

ReportRunThread::ReportRunThread(QObject *parent)
    : QObject(parent), m_thread(new QThread(this)), m_onThread(std::make_unique<QObject>()),
      m_cancelAgain(new QTimer(this)), m_worker(std::make_shared<Worker>())
{
    m_thread->setObjectName(QStringLiteral("report run"));
    m_onThread->moveToThread(m_thread);
    m_cancelAgain->setInterval(CancelAgainMs);
    connect(m_cancelAgain, &QTimer::timeout, this, &ReportRunThread::askToStop);
}

ReportRunThread::~ReportRunThread()
{
    if (!m_thread->isRunning())
        return;
    if (m_running)
        cancel();
    // The connection is closed on its own thread, after the run that may still go on.
    QMetaObject::invokeMethod(
        m_onThread.get(),
        [w = m_worker] {
            {
                QMutexLocker locked(&w->lock);
                w->connected = false;
            }
            w->dm.reset();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // A statement that does not react to the cancel request keeps us here until it ends.
    while (!m_thread->wait(CancelAgainMs))
        askToStop();
    m_onThread.reset();
}

bool ReportRunThread::start(const ReportQuery &query)
{
    TdmData *program = TdmData::instance();
    if (m_running || !program || !program->connected())
        return false;
    if (!m_thread->isRunning())
        m_thread->start();
    m_running = true;
    m_rows = {};
    m_worker->stop = false;
    QPointer<ReportRunThread> self(this);
    QMetaObject::invokeMethod(
        m_onThread.get(),
        [w = m_worker, program, query, self] {
            ReportRunner::Result result;
            GridResultModel::Rows rows;
            const auto stop = [w] { return w->stop.load(); };
            if (!w->dm) {
                auto dm = std::make_unique<TdmData>(nullptr, TdmData::Scope::Private);
                QString error;
                if (dm->openBeside(*program, &error)) {
                    QMutexLocker locked(&w->lock);
                    w->canceller = SqlDialect::StatementCanceller(dm->db());
                    w->connected = true;
                    w->dm = std::move(dm);
                } else {
                    result.failure = ReportRunner::Failure::Select;
                    result.error = error;
                }
            }
            if (w->dm && w->unclean) {
                // No transaction may be left open; there is usually none to end.
                w->dm->db().rollback();
                w->unclean = false;
            }
            if (w->dm) {
                result = ReportRunner::collect(
                    *w->dm, query, &rows,
                    [self](int done, int total, const QString &) {
                        QMetaObject::invokeMethod(self, [self, done, total] {
                            if (self)
                                emit self->progressed(done, total);
                        }, Qt::QueuedConnection);
                    },
                    stop);
                w->unclean = !result.ok();
                // A connection the server ended is made again at the next run.
                if (!result.ok() && w->dm->connectionLost()) {
                    QMutexLocker locked(&w->lock);
                    w->connected = false;
                    w->dm.reset();
                }
            }
            QMetaObject::invokeMethod(
                self,
                [self, result, rows = std::make_shared<GridResultModel::Rows>(std::move(rows))] {
                    if (self)
                        self->done(result, std::move(*rows));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void ReportRunThread::cancel()
{
    if (!m_running)
        return;
    m_worker->stop = true;
    askToStop();
    m_cancelAgain->start();
}

void ReportRunThread::askToStop()
{
    TdmData *program = TdmData::instance();
    QMutexLocker locked(&m_worker->lock);
    if (!m_worker->connected || !m_worker->canceller.valid())
        return;
    QString error;
    if (!m_worker->canceller.cancel(program ? program->db() : QSqlDatabase(), &error))
        qWarning("cancelling a report run: %s", qPrintable(error));
}

void ReportRunThread::done(const ReportRunner::Result &result, GridResultModel::Rows rows)
{
    m_cancelAgain->stop();
    m_running = false;
    m_rows = std::move(rows);
    emit finished(result);
}

GridResultModel::Rows ReportRunThread::takeRows()
{
    return std::exchange(m_rows, {});
}
