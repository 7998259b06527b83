/*
 * Builds the dashboard page: a grid of focusable cards, each showing one figure, with a MonthBars
 * chart on the purchases card. Triggers (the settings timer, change notifications on the watched
 * tables, saves in this desk's document windows, and showing a stale page) lead to startRound(),
 * which hands the held cards to DashboardRun; its figuresReady and failed signals fill each card
 * through showFigures() and showFailure(), and finished stamps the time and emits refreshed().
 * m_placed, m_roundCards, m_stale and the two elapsed clocks are shared between these steps, the
 * clocks letting scheduleRefresh() space rounds apart. A click, Enter or Space on a card reaches
 * openCard() through eventFilter().
 */
#include "dashboardpage.h"

#include "tfrmmain.h"

#include "data/changewatcher.h"
#include "data/dashboardsettings.h"
#include "data/displayformat.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "documents/documentwindowbase.h"
#include "platform/showmess.h"
#include "reports/dashboardrun.h"
#include "reports/reportdescriptor.h"
#include "reports/reportwindowbase.h"

#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using DashboardFigures::Card;
using DashboardFigures::Figures;

// Twelve months of purchases as bars, the last one (this month) darker.
class MonthBars : public QWidget
{
public:
    explicit MonthBars(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("barsMonths"));
        setMinimumSize(240, 90);
    }
    // The tooltip gets one line per month, label and amount in the session's total format, and
    // update() schedules a repaint with the new bars.
    void setMonths(const QList<std::pair<QString, double>> &months)
    {
        m_months = months;
        QStringList tip;
        for (const auto &m : months)
            tip << QStringLiteral("%1  %2").arg(m.first, DisplayFormat::formatNumber(m.second, Session::instance().sTotalFmt));
        setToolTip(tip.join(QLatin1Char('\n')));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // With no months nothing is drawn, not even labels.
        if (m_months.isEmpty())
            return;
        QPainter p(this);
        // The tallest month sets the scale, but never below 1, so a year of zero or negative
        // months does not divide by zero; every bar is then flat.
        const double top = std::max(1.0, std::max_element(m_months.cbegin(), m_months.cend(), [](const auto &a, const auto &b) {
                                              return a.second < b.second;
                                          })->second);
        const int labelHeight = fontMetrics().height();
        // The label row takes one font height at the bottom, with a 2-pixel gap above it.
        const int plotHeight = height() - labelHeight - 2;
        // Each month gets an equal slot; e.g. 240 pixels for 12 months gives 20-pixel slots, each
        // bar 14 pixels wide starting 3 pixels in.
        const double slot = double(width()) / m_months.size();
        for (int i = 0; i < m_months.size(); ++i) {
            // Negative months clamp to no height; e.g. 500 against a top of 1000 with a 70-pixel
            // plot gives a 35-pixel bar.
            const double h = std::max(0.0, m_months.at(i).second) / top * plotHeight;
            const QRectF bar(i * slot + slot * 0.15, plotHeight - h, slot * 0.7, h);
            // The last entry, this month, is drawn darker than the rest.
            p.fillRect(bar, i == m_months.size() - 1 ? QColor(0, 90, 170) : QColor(120, 170, 220));
            p.setPen(palette().color(QPalette::WindowText));
            // Only the last two characters of each month's label fit under its bar.
            p.drawText(QRectF(i * slot, plotHeight + 2, slot, labelHeight), Qt::AlignCenter,
                       m_months.at(i).first.right(2));
        }
    }

private:
    QList<std::pair<QString, double>> m_months;
};

namespace {

// The tables whose changes may move a figure.
const QStringList kWatched{QStringLiteral("depotM"),   QStringLiteral("depotD"),   QStringLiteral("ddDepotM"),
                           QStringLiteral("ddDepotD"), QStringLiteral("cashPayM"), QStringLiteral("cashPayD"),
                           QStringLiteral("t_client")};

// The names serve as stylesheet selectors in makeCard() and as the frames' object names; a value
// outside the switch gets an empty name.
QString objectNameOf(Card card)
{
    switch (card) {
    case Card::TodayReceipts:
        return QStringLiteral("cardTodayReceipts");
    case Card::OpenOrders:
        return QStringLiteral("cardOpenOrders");
    case Card::OverdueOrders:
        return QStringLiteral("cardOverdueOrders");
    case Card::Payables:
        return QStringLiteral("cardPayables");
    case Card::MonthPurchases:
        return QStringLiteral("cardMonthPurchases");
    }
    return QString();
}

// Amounts use the session's total format, the same one as the bar tooltips.
QString money(double value) { return DisplayFormat::formatNumber(value, Session::instance().sTotalFmt); }

} // namespace

DashboardPage::DashboardPage(TFrmMain *main, QWidget *parent)
    : QWidget(parent), m_main(main), m_run(new DashboardRun(this)), m_timer(new QTimer(this)), m_changed(new QTimer(this))
{
    setObjectName(QStringLiteral("pnlDashboard"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(24, 18, 24, 18);
    v->setSpacing(12);
    auto *heading = new QLabel(QStringLiteral("今日概览"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.3);
    heading->setFont(hf);
    v->addWidget(heading);

    m_grid = new QGridLayout;
    m_grid->setSpacing(12);
    // Placed by refresh(), the cards of the operator's rights only.
    for (Card c : DashboardFigures::cards()) {
        m_cards.insert(c, makeCard(c, this));
        m_cards[c].frame->hide();
    }
    // Both columns stretch equally, so cards in a row share the width.
    for (int col = 0; col < kColumns; ++col)
        m_grid->setColumnStretch(col, 1);
    v->addLayout(m_grid);
    m_stamp = new QLabel(this);
    m_stamp->setObjectName(QStringLiteral("lblRefreshed"));
    m_stamp->setStyleSheet(QStringLiteral("color: gray;"));
    v->addWidget(m_stamp);
    v->addStretch(1);

    connect(m_run, &DashboardRun::figuresReady, this, &DashboardPage::showFigures);
    connect(m_run, &DashboardRun::failed, this, &DashboardPage::showFailure);
    connect(m_run, &DashboardRun::finished, this, [this] {
        // m_roundClock is restarted only when no round was running, so a round restarted midway is
        // timed from its first start.
        m_lastRoundMs = m_roundClock.isValid() ? m_roundClock.elapsed() : 0;
        m_sinceRound.start();
        m_stamp->setText(QStringLiteral("更新于 ") + QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")));
        emit refreshed();
    });

    // Single-shot, so a burst of notifications restarts nothing while the wait is pending and
    // yields one round.
    m_changed->setSingleShot(true);
    connect(m_changed, &QTimer::timeout, this, [this] { startRound(true); });
    // Without a connected data module there are no change notifications; only the timer, showing
    // the page and document saves refresh it.
    if (TdmData *dm = TdmData::instance(); dm && dm->connected())
        connect(ChangeWatcher::of(*dm), &ChangeWatcher::changed, this, [this](const QStringList &tables) {
            if (ChangeWatcher::touches(tables, kWatched))
                scheduleRefresh();
        });
    // This desk's document windows: a save moves the figures too.
    if (m_main)
        connect(m_main->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            // Each document window is connected when first activated; UniqueConnection keeps a
            // re-activated window from firing its save twice.
            if (auto *document = sub ? qobject_cast<DocumentWindowBase *>(sub->widget()) : nullptr)
                connect(document, &DocumentWindowBase::documentSaved, this, &DashboardPage::scheduleRefresh,
                        Qt::UniqueConnection);
        });
    m_timer->setObjectName(QStringLiteral("tmrDashboard"));
    connect(m_timer, &QTimer::timeout, this, &DashboardPage::refresh);
    // Starts or stops the timer at once; startRound() applies the setting again on every round.
    applyTimer();
}

DashboardPage::~DashboardPage() = default;

DashboardPage::CardView DashboardPage::makeCard(Card card, QWidget *parent)
{
    CardView view;
    view.frame = new QFrame(parent);
    view.frame->setObjectName(objectNameOf(card));
    view.frame->setFrameShape(QFrame::StyledPanel);
    // Focusable so Enter or Space can open the card through eventFilter(), with the focus border
    // from the stylesheet.
    view.frame->setFocusPolicy(Qt::StrongFocus);
    view.frame->setCursor(Qt::PointingHandCursor);
    view.frame->setToolTip(QStringLiteral("打开“%1”").arg(DashboardFigures::report(card).caption));
    view.frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #c8d4e0; border-radius: 4px; }"
                                             "QFrame#%1:focus { border: 2px solid #3070c0; }")
                                  .arg(view.frame->objectName()));
    view.frame->installEventFilter(this);
    auto *lay = new QVBoxLayout(view.frame);
    auto *title = new QLabel(DashboardFigures::caption(card), view.frame);
    title->setStyleSheet(QStringLiteral("color: #506070;"));
    view.value = new QLabel(QStringLiteral("…"), view.frame);
    view.value->setObjectName(QStringLiteral("lblValue"));
    QFont vf = view.value->font();
    vf.setPointSizeF(vf.pointSizeF() * 1.8);
    vf.setBold(true);
    view.value->setFont(vf);
    view.detail = new QLabel(view.frame);
    view.detail->setObjectName(QStringLiteral("lblDetail"));
    view.detail->setWordWrap(true);
    lay->addWidget(title);
    lay->addWidget(view.value);
    lay->addWidget(view.detail);
    // Only the purchases card has bars; on every other card the bars pointer stays nullptr.
    if (card == Card::MonthPurchases) {
        view.bars = new MonthBars(view.frame);
        lay->addWidget(view.bars);
    }
    return view;
}

void DashboardPage::placeCards(const QList<Card> &held)
{
    // Every card leaves the grid and is hidden first, so a card whose command was withdrawn
    // disappears.
    for (const CardView &view : std::as_const(m_cards)) {
        m_grid->removeWidget(view.frame);
        view.frame->hide();
    }
    // The held cards side by side in their order; the purchases card with its bars takes a
    // whole row.
    int n = 0;
    for (Card c : held) {
        QFrame *frame = m_cards.value(c).frame;
        if (c == Card::MonthPurchases) {
            // Rounds n up to the next full row; e.g. with three cards placed, n becomes 4, the
            // purchases card spans row 2, and the next card starts at row 3, column 0.
            n = (n + kColumns - 1) / kColumns * kColumns;
            m_grid->addWidget(frame, n / kColumns, 0, 1, kColumns);
            n += kColumns;
        } else {
            m_grid->addWidget(frame, n / kColumns, n % kColumns);
            ++n;
        }
        frame->show();
    }
}

QList<Card> DashboardPage::heldCards() const
{
    QList<Card> held;
    for (Card c : DashboardFigures::cards()) {
        // A card is held when its command's action exists and is visible, in the order
        // DashboardFigures::cards() gives.
        const QAction *a = m_main ? m_main->command(DashboardFigures::command(c)) : nullptr;
        if (a && a->isVisible())
            held << c;
    }
    return held;
}

void DashboardPage::applyTimer()
{
    const int seconds = DashboardSettings::refreshSeconds();
    // Zero or a negative setting stops the timer; e.g. 300 seconds gives a tick every 300000 ms.
    if (seconds > 0)
        m_timer->start(seconds * 1000);
    else
        m_timer->stop();
}

void DashboardPage::refresh() { startRound(false); }

void DashboardPage::startRound(bool afterChange)
{
    // Cards are re-placed even while hidden, so rights changed meanwhile show when the page
    // appears.
    const QList<Card> held = heldCards();
    if (held != m_placed) {
        placeCards(held);
        m_placed = held;
    }
    applyTimer();
    if (!isVisible()) {
        // A hidden page only notes that it is out of date; showEvent() starts the round later.
        m_stale = true;
        return;
    }
    m_stale = false;
    // With no held cards no round starts and the stamp keeps its last text.
    if (held.isEmpty())
        return;
    // A tick or a show during a round with the same cards is served by that round; a change or a
    // different set of cards starts a new one.
    if (m_run->running() && !afterChange && held == m_roundCards)
        return;
    if (!m_run->running())
        m_roundClock.start();
    m_roundCards = held;
    m_run->start(held, QDate::currentDate());
}

void DashboardPage::scheduleRefresh()
{
    // A pending wait already covers this change.
    if (m_changed->isActive())
        return;
    // A burst of saves makes one round; between rounds the connection rests at least as long
    // as the last round took, so that a large database is not read without a pause.
    qint64 wait = 500;
    // E.g. a last round of 3000 ms that ended 1000 ms ago gives a 2000 ms wait; before any round
    // has ended the wait is 500 ms, and it is never more than ten minutes.
    if (m_sinceRound.isValid())
        wait = std::max<qint64>(wait, m_lastRoundMs - m_sinceRound.elapsed());
    m_changed->start(int(std::min<qint64>(wait, 600000)));
}

bool DashboardPage::refreshing() const { return m_run->running(); }

void DashboardPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_stale starts true, so the first show always computes; the round is posted to the event
    // loop to start after this event has been handled.
    if (m_stale)
        QTimer::singleShot(0, this, &DashboardPage::refresh);
}

void DashboardPage::showFigures(Card card, const Figures &f)
{
    // The figures are stored before display, so figures() answers for every card that has
    // succeeded at least once.
    m_figures.insert(card, f);
    const CardView &view = m_cards[card];
    switch (card) {
    case Card::TodayReceipts:
        view.value->setText(money(f.amount));
        view.detail->setText(QStringLiteral("今日进货、退货单 %1 张").arg(f.count));
        break;
    case Card::OpenOrders:
        view.value->setText(QStringLiteral("%1 张").arg(f.count));
        view.detail->setText(QStringLiteral("未到货金额 %1").arg(money(f.amount)));
        break;
    case Card::OverdueOrders:
        view.value->setText(QStringLiteral("%1 张").arg(f.count));
        // Red only while some order is overdue; the style is cleared once the count drops to 0.
        view.value->setStyleSheet(f.count > 0 ? QStringLiteral("color: #c00000;") : QString());
        view.detail->setText(QStringLiteral("已过交货日期，未到货金额 %1").arg(money(f.amount)));
        break;
    case Card::Payables:
        // The two amounts are due within seven days and already overdue, in that order.
        view.value->setText(money(f.amount) + QStringLiteral(" / ") + money(f.second));
        view.detail->setText(QStringLiteral("按 %1 天付款期：7 天内到期 / 已逾期").arg(DashboardFigures::kPaymentTermDays));
        break;
    case Card::MonthPurchases: {
        view.value->setText(money(f.amount));
        QString change;
        // With no purchases last month no percentage is shown; e.g. 1200 against 1000 gives "，增长
        // 20.0%", 800 against 1000 "，减少 20.0%".
        if (f.second != 0)
            change = QStringLiteral("，%1%2%").arg(f.amount >= f.second ? QStringLiteral("增长 ") : QStringLiteral("减少 "))
                         .arg(QString::number(std::abs(f.amount - f.second) / std::abs(f.second) * 100, 'f', 1));
        view.detail->setText(QStringLiteral("上月 %1%2").arg(money(f.second), change));
        view.bars->setMonths(f.months);
        break;
    }
    }
    if (card == Card::OverdueOrders && m_remindOverdue) {
        // Cleared on the first overdue figure even when it is 0, so each remindOverdueOnce() asks
        // at most once.
        m_remindOverdue = false;
        // Asked once the round has moved on, not in the middle of it.
        if (f.count > 0)
            QTimer::singleShot(0, this, [this, text = QStringLiteral("有 %1 张订单已过交货日期仍未到货（未到货金额 %2），现在查看吗？")
                                                          .arg(f.count)
                                                          .arg(money(f.amount))] {
                // The text is captured by value, so the question shows the figures of the round
                // that produced it.
                if (Confirm(text, this))
                    openCard(Card::OverdueOrders);
            });
    }
}

void DashboardPage::showFailure(Card card, const QString &error)
{
    // The stored figures are kept, so figures() still gives the last success after a failure.
    const CardView &view = m_cards[card];
    view.value->setText(QStringLiteral("—"));
    view.detail->setText(QStringLiteral("无法统计：") + error);
}

QString DashboardPage::valueText(Card card) const { return m_cards.value(card).value->text(); }

QString DashboardPage::detailText(Card card) const { return m_cards.value(card).detail->text(); }

std::optional<Figures> DashboardPage::figures(Card card) const
{
    if (!m_figures.contains(card))
        return std::nullopt;
    return m_figures.value(card);
}

ReportWindowBase *DashboardPage::openCard(Card card)
{
    const ReportDescriptor &report = DashboardFigures::report(card);
    QAction *command = m_main ? m_main->command(report.command) : nullptr;
    // A card whose command the operator lacks opens nothing; m_main is known to be non-null beyond
    // this point.
    if (!command || !command->isVisible())
        return nullptr;
    command->trigger();
    // The triggered command's window is found by its descriptor's class name, then filtered for
    // today and queried; with no such window the result is nullptr.
    for (QMdiSubWindow *sub : m_main->mdiArea()->subWindowList()) {
        auto *window = qobject_cast<ReportWindowBase *>(sub->widget());
        if (window && window->descriptor().className == report.className) {
            window->setFilterValues(DashboardFigures::filters(card, QDate::currentDate()));
            window->tbQueryClick();
            return window;
        }
    }
    return nullptr;
}

bool DashboardPage::eventFilter(QObject *watched, QEvent *event)
{
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        if (watched != it.value().frame)
            continue;
        // Only a left-button release counts as a click, and Return, Enter or Space as a key;
        // either one is consumed here.
        const bool click = event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        const bool key = event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter
                || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space);
        if (click || key) {
            openCard(it.key());
            return true;
        }
    }
    // Events of other objects, and other events on a card, go on to the base class.
    return QWidget::eventFilter(watched, event);
}
