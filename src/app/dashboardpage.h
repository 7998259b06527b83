#pragma once

#include "reports/dashboardfigures.h"

#include <QElapsedTimer>
#include <QMap>
#include <QWidget>

class DashboardRun;
class MonthBars;
class QFrame;
class QGridLayout;
class QLabel;
class QTimer;
class ReportWindowBase;
class TFrmMain;

// The dashboard page of the navigation desktop: one card per figure whose command the operator
// holds (today's receipts, open and overdue orders, payables due this week and overdue, this
// month's purchases against last month with the last twelve months as bars). A click on a card
// (or Enter on it) opens the report window behind it with the card's filters and runs it.
//
// The figures are worked out off the user-interface thread when the page is shown, when a
// document window of this desk saves, when another desk saves documents, payments or suppliers
// (the change notifications), and on the refresh timer of the settings (DashboardSettings). While hidden the page only notes that it is out of date.
class DashboardPage : public QWidget
{
    Q_OBJECT
public:
    using Card = DashboardFigures::Card;

    explicit DashboardPage(TFrmMain *main, QWidget *parent = nullptr);
    ~DashboardPage() override;

    // The cards whose command the operator holds.
    QList<Card> heldCards() const;
    // Shows the held cards only and works their figures out again (later, when hidden).
    void refresh();
    bool refreshing() const;

    // The card's frame ("cardTodayReceipts", ...) and the texts it shows.
    QFrame *card(Card card) const { return m_cards.value(card).frame; }
    QString valueText(Card card) const;
    QString detailText(Card card) const;
    // The figures last worked out for a card (none yet: nothing).
    std::optional<DashboardFigures::Figures> figures(Card card) const;

    // Opens the card's window with its filters set and runs the query; the window, or
    // nullptr when the operator lacks the command.
    ReportWindowBase *openCard(Card card);

    // Asks once, when the overdue figure is next known and not 0, whether to open the overdue
    // orders (the reminder at login).
    void remindOverdueOnce() { m_remindOverdue = true; }

signals:
    // A round of figures ended.
    void refreshed();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct CardView {
        QFrame *frame = nullptr;
        QLabel *value = nullptr;
        QLabel *detail = nullptr;
        MonthBars *bars = nullptr;
    };
    CardView makeCard(Card card, QWidget *parent);
    void showFigures(Card card, const DashboardFigures::Figures &f);
    void showFailure(Card card, const QString &error);
    void applyTimer();
    void placeCards(const QList<Card> &held);
    // A change was saved: a new round after a short pause.
    void scheduleRefresh();
    // Places the held cards and starts a round. A round already under way is followed by
    // another only after a change of the data (`afterChange`): showing the page or a tick of
    // the timer meanwhile is served by the round under way.
    void startRound(bool afterChange);

    TFrmMain *m_main;
    DashboardRun *m_run;
    QTimer *m_timer;      // the refresh of the settings
    QTimer *m_changed;    // gathers a burst of change notifications
    QElapsedTimer m_roundClock;   // since the last round started
    QElapsedTimer m_sinceRound;   // since the last round ended
    qint64 m_lastRoundMs = 0;
    static constexpr int kColumns = 2;
    QGridLayout *m_grid;
    QLabel *m_stamp;
    QList<Card> m_placed;
    QList<Card> m_roundCards; // the cards of the round last started
    QMap<Card, CardView> m_cards;
    QMap<Card, DashboardFigures::Figures> m_figures;
    bool m_stale = true;
    bool m_remindOverdue = false;
};
