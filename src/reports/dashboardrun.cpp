/*
 * Works out dashboard cards on one ReportRunThread, one run after another. start() queues the runs
 * from DashboardFigures::runs and next() hands each run to the thread. cardDone(), connected to
 * the thread's finished signal, reports that run's cards and calls next() again. A start made
 * during a round is kept and replayed after finished() is emitted.
 */
#include "dashboardrun.h"

#include "reportrunthread.h"

DashboardRun::DashboardRun(QObject *parent) : QObject(parent), m_thread(new ReportRunThread(this))
{
    connect(m_thread, &ReportRunThread::finished, this, &DashboardRun::cardDone);
}

DashboardRun::~DashboardRun() = default;

void DashboardRun::start(const QList<DashboardFigures::Card> &cards, const QDate &today)
{
    // A later start overwrites an earlier pending one, so only the latest cards and date are
    // replayed.
    if (m_running) {
        m_pending = true;
        m_again = cards;
        m_againToday = today;
        return;
    }
    m_held = cards;
    m_queue = DashboardFigures::runs(cards);
    m_today = today;
    m_running = true;
    next();
}

void DashboardRun::next()
{
    while (!m_queue.isEmpty()) {
        m_current = m_queue.takeFirst();
        // When the thread refuses a run, all cards it serves fail at once and the loop tries the
        // next run without waiting for a signal.
        if (m_thread->start(DashboardFigures::query(m_current, m_today, DepotFilter::fromSession())))
            return;
        for (DashboardFigures::Card c : DashboardFigures::servedBy(m_current, m_held))
            emit failed(c, QStringLiteral("没有数据连接"));
    }
    m_running = false;
    emit finished();
    if (m_pending) {
        m_pending = false;
        start(m_again, m_againToday);
    }
}

void DashboardRun::cardDone(const ReportRunner::Result &result)
{
    if (result.ok()) {
        for (const auto &[card, figures] : DashboardFigures::fromRun(m_current, m_held, m_thread->takeRows(), m_today))
            emit figuresReady(card, figures);
    } else if (result.failure != ReportRunner::Failure::Cancelled) {
        for (DashboardFigures::Card c : DashboardFigures::servedBy(m_current, m_held))
            emit failed(c, result.error);
    }
    next();
}
