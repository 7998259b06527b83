#include "dashboardrun.h"

#include "reportrunthread.h"

DashboardRun::DashboardRun(QObject *parent) : QObject(parent), m_thread(new ReportRunThread(this))
{
    connect(m_thread, &ReportRunThread::finished, this, &DashboardRun::cardDone);
}

DashboardRun::~DashboardRun() = default;

void DashboardRun::start(const QList<DashboardFigures::Card> &cards, const QDate &today)
{
    if (m_running) {
        m_pending = true;
        m_again = cards;
        m_againToday = today;
        return;
    }
    m_queue = cards;
    m_today = today;
    m_running = true;
    next();
}

void DashboardRun::next()
{
    while (!m_queue.isEmpty()) {
        m_current = m_queue.takeFirst();
        if (m_thread->start(DashboardFigures::query(m_current, m_today, DepotFilter::fromSession())))
            return;
        emit failed(m_current, QStringLiteral("没有数据连接"));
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
    if (result.ok())
        emit figuresReady(m_current, DashboardFigures::fromRows(m_current, m_thread->takeRows(), m_today));
    else if (result.failure != ReportRunner::Failure::Cancelled)
        emit failed(m_current, result.error);
    next();
}
