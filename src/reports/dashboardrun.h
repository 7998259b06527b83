#pragma once

#include "dashboardfigures.h"
#include "reportrunner.h"

#include <QObject>

class ReportRunThread;

// Works out the figures of dashboard cards off the user-interface thread: the cards' runs one
// after the other on a connection of its own (ReportRunThread), for the operator's depot
// restriction; one run serves several cards where their figures come from the same rows
// (DashboardFigures::runs). A start while a run goes on is remembered and follows it, so a burst of changes
// costs one more round at most.
class DashboardRun : public QObject
{
    Q_OBJECT
public:
    explicit DashboardRun(QObject *parent = nullptr);
    ~DashboardRun() override;

    void start(const QList<DashboardFigures::Card> &cards, const QDate &today);
    bool running() const { return m_running; }

signals:
    void figuresReady(DashboardFigures::Card card, const DashboardFigures::Figures &figures);
    void failed(DashboardFigures::Card card, const QString &error);
    // The round is over (every card reported, well or not).
    void finished();

private:
    void next();
    void cardDone(const ReportRunner::Result &result);

    ReportRunThread *m_thread;
    QList<DashboardFigures::Card> m_held;
    QList<DashboardFigures::Card> m_queue;
    QList<DashboardFigures::Card> m_again;
    DashboardFigures::Card m_current = DashboardFigures::Card::TodayReceipts;
    QDate m_today;
    QDate m_againToday;
    bool m_running = false;
    bool m_pending = false;
};
