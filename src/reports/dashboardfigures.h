#pragma once

#include "reportfilter.h"

#include "data/depotfilter.h"
#include "widgets/gridresultmodel.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class GridDataModel;
class TdmData;
struct ReportDescriptor;

// The figures of the dashboard page. Each card stands for one report window: its figure is the
// total of that window's rows for set filters - the same run as the window's "查询" - so that a
// click on the card opens the window with those filters and it shows the same total.
namespace DashboardFigures {

enum class Card {
    TodayReceipts,   // "今日进货": receipts and returns of today (采购单据查询)
    OpenOrders,      // "未完成订单": audited orders still expecting goods (采购订单执行明细)
    OverdueOrders,   // "逾期未到货": those past their delivery date (逾期未到货订单)
    Payables,        // "本周应付" and "逾期应付" (应付帐款帐龄分析 as of today)
    MonthPurchases   // "本月采购" against last month, twelve months (月旬日货品采购分析 by month)
};

// The payment term counted from a receipt's date: open longer, it is overdue; falling due in
// the next seven days, it is due this week.
constexpr int kPaymentTermDays = 30;
constexpr int kDueSoonDays = 7;

// Every card, in the order the page shows them.
const QList<Card> &cards();

QString caption(Card card);
// The command whose right shows the card; the card opens that command's window.
int command(Card card);
// The report window the card opens.
const ReportDescriptor &report(Card card);
// The filters the card's figure is run with (and its window opened with) on `today`.
FilterValues filters(Card card, const QDate &today);

struct Figures {
    int count = 0;        // documents (today's receipts and returns) or orders
    double amount = 0;    // the card's amount
    double second = 0;    // payables overdue; last month's purchases
    // Purchases per month ("yyyy-MM" and amount), oldest first (MonthPurchases only).
    QList<std::pair<QString, double>> months;
};

// The figures of the rows a run of the card's filters gave, as the window shows them (the
// report's row filter already applied to `rows`).
Figures summarise(Card card, const GridDataModel &rows, const QDate &today);

// The figures of the rows a run of the card's query read (the report's row filter is applied
// here).
Figures fromRows(Card card, GridResultModel::Rows rows, const QDate &today);

// The runs that give the figures of these cards: the overdue orders are the open orders past
// their delivery date, so where both are held one run of the open orders serves both.
QList<Card> runs(const QList<Card> &held);
// The held cards a run gives the figures of.
QList<Card> servedBy(Card run, const QList<Card> &held);
// Their figures from the rows the run read.
QList<std::pair<Card, Figures>> fromRun(Card run, const QList<Card> &held, GridResultModel::Rows rows, const QDate &today);

// The run behind a card for the operator's depot restriction.
ReportQuery query(Card card, const QDate &today, const DepotFilter &depots);

// Runs a card's query on the connection and gives its figures; nothing, with the database's
// text in *error, when the run failed.
std::optional<Figures> compute(TdmData &dm, Card card, const QDate &today, const DepotFilter &depots, QString *error);

} // namespace DashboardFigures
