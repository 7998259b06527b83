/*
 * Defines the dashboard cards, each tied to one report window's descriptor. For a given day it
 * gives a card's filters, the query built from them, and a summary of the rows returned. compute()
 * runs a card's query through ReportRunner, and fromRows() loads the rows into a GridResultModel
 * with the report's own row filter, as the window would. summarise() then reduces the rows to a
 * count, an amount, a second amount and month totals. runs(), servedBy() and fromRun() let one
 * open-orders run also give the overdue-orders figures.
 */
#include "dashboardfigures.h"

#include "tfrmcaigoudddetailtj.h"
#include "tfrmcaigoupricefx.h"
#include "tfrmddoverduecx.h"
#include "tfrmfkagingfx.h"
#include "tfrmincaigoudeptcx.h"

#include "reportrunner.h"

#include "data/sqlparams.h"
#include "widgets/gridresultmodel.h"

#include <QHash>
#include <QSet>

namespace DashboardFigures {

namespace {

double sum(const GridDataModel &rows, const QString &field)
{
    // Rows whose value does not read as a number are left out of the total instead of counting as
    // 0.
    const int column = rows.fieldIndex(field);
    double total = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        bool ok = false;
        const double v = rows.number(r, column, &ok);
        if (ok)
            total += v;
    }
    return total;
}

int distinct(const GridDataModel &rows, const QString &field)
{
    // Values are compared as text, so every null or empty code counts together as a single entry.
    QSet<QString> seen;
    for (int r = 0; r < rows.rowCount(); ++r)
        seen.insert(rows.value(r, field).toString());
    return int(seen.size());
}

// The amount of the month row "yyyy-MM", 0 when the month has none.
double monthAmount(const QList<std::pair<QString, double>> &months, const QDate &day)
{
    const QString key = day.toString(QStringLiteral("yyyy-MM"));
    for (const auto &m : months)
        if (m.first == key)
            return m.second;
    return 0;
}

} // namespace

const QList<Card> &cards()
{
    static const QList<Card> all{Card::TodayReceipts, Card::OpenOrders, Card::OverdueOrders, Card::Payables,
                                 Card::MonthPurchases};
    return all;
}

QString caption(Card card)
{
    switch (card) {
    case Card::TodayReceipts:
        return QStringLiteral("今日进货");
    case Card::OpenOrders:
        return QStringLiteral("未完成订单");
    case Card::OverdueOrders:
        return QStringLiteral("逾期未到货");
    case Card::Payables:
        return QStringLiteral("本周应付 / 逾期应付");
    case Card::MonthPurchases:
        return QStringLiteral("本月采购");
    }
    // Only a Card value outside the enum reaches here, and it gets an empty caption.
    return QString();
}

const ReportDescriptor &report(Card card)
{
    switch (card) {
    case Card::TodayReceipts:
        return TFrmInCaiGouDeptCX::descriptor();
    case Card::OpenOrders:
        return TFrmCaigouDdDetailTj::descriptor();
    case Card::OverdueOrders:
        return TfrmDDoverdueCX::descriptor();
    case Card::Payables:
        return TfrmFkAgingFx::descriptor();
    case Card::MonthPurchases:
        return TfrmCaigouPriceFx::descriptor();
    }
    Q_UNREACHABLE();
}

int command(Card card) { return report(card).command; }

FilterValues filters(Card card, const QDate &today)
{
    // Starts from the report's own default filter values and overrides only the ones this card
    // needs.
    FilterValues v = FilterValues::defaults(report(card).filters, today);
    switch (card) {
    case Card::TodayReceipts:
        v.set(QStringLiteral("dtpFromDate"), today);
        v.set(QStringLiteral("dtpToDate"), today);
        break;
    case Card::OpenOrders:
        // Every period, audited orders, outstanding rows only.
        v.set(QStringLiteral("dtpFromDate"), QDate());
        v.set(QStringLiteral("dtpToDate"), QDate());
        v.set(QStringLiteral("rgSH"), 1);
        v.set(QStringLiteral("CheckBox1"), false);
        break;
    case Card::OverdueOrders:
        v.set(QStringLiteral("dtpAsOfDate"), today);
        break;
    case Card::Payables:
        // The buckets: not yet due, due within the week, overdue (two spans).
        v.set(QStringLiteral("dtpToDate"), today);
        // With a 30-day term and 7 days due soon, the spans are 23, 30 and 90 days. summarise()
        // later reads F_Days2 as due this week and F_Days3 plus F_Days4 as overdue.
        v.set(QStringLiteral("edtDays1"), QString::number(kPaymentTermDays - kDueSoonDays));
        v.set(QStringLiteral("edtDays2"), QString::number(kPaymentTermDays));
        v.set(QStringLiteral("edtDays3"), QString::number(kPaymentTermDays * 3));
        break;
    case Card::MonthPurchases: {
        // Twelve months up to today, one row per month.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-11);
        v.set(QStringLiteral("dtpFromDate"), first);
        v.set(QStringLiteral("dtpToDate"), today);
        v.set(QStringLiteral("RadioGroup1"), int(TfrmCaigouPriceFx::Period::Month));
        break;
    }
    }
    return v;
}

Figures summarise(Card card, const GridDataModel &rows, const QDate &today)
{
    Figures f;
    switch (card) {
    case Card::TodayReceipts:
        f.count = rows.rowCount();
        f.amount = sum(rows, QStringLiteral("F_totalprice"));
        break;
    case Card::OpenOrders:
        f.count = distinct(rows, QStringLiteral("F_JHcode"));
        f.amount = sum(rows, QStringLiteral("F_weiWG2"));
        break;
    case Card::OverdueOrders: {
        // The rows due before today: all of the overdue window's, part of the open orders'.
        QSet<QString> orders;
        const int column = rows.fieldIndex(QStringLiteral("F_weiWG2"));
        for (int r = 0; r < rows.rowCount(); ++r) {
            // Rows with no readable delivery date, or one due today or later, are not overdue and
            // are skipped.
            const QDate due = Sql::toDate(rows.value(r, QStringLiteral("F_JHdate")));
            if (!due.isValid() || due >= today)
                continue;
            orders.insert(rows.value(r, QStringLiteral("F_JHcode")).toString());
            bool ok = false;
            const double v = rows.number(r, column, &ok);
            if (ok)
                f.amount += v;
        }
        // The count is of distinct order codes, so an order with several late lines counts once,
        // while every late line adds to the amount.
        f.count = int(orders.size());
        break;
    }
    case Card::Payables:
        f.amount = sum(rows, QStringLiteral("F_Days2"));
        f.second = sum(rows, QStringLiteral("F_Days3")) + sum(rows, QStringLiteral("F_Days4"));
        break;
    case Card::MonthPurchases: {
        // Every month of the twelve, those without purchases at 0.
        QHash<QString, double> byMonth;
        for (int r = 0; r < rows.rowCount(); ++r) {
            bool ok = false;
            // Only F_MakeDate texts that match a "yyyy-MM" key of the twelve months are picked up
            // by the loop below; any other text adds to nothing shown.
            const double amount = rows.number(r, rows.fieldIndex(QStringLiteral("F_Sale")), &ok);
            if (ok)
                byMonth[rows.value(r, QStringLiteral("F_MakeDate")).toString()] += amount;
        }
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-11);
        for (int i = 0; i < 12; ++i) {
            const QString key = first.addMonths(i).toString(QStringLiteral("yyyy-MM"));
            f.months << std::pair{key, byMonth.value(key)};
        }
        f.amount = monthAmount(f.months, today);
        // Last month's key always lies inside the twelve, since the range starts eleven months
        // back.
        f.second = monthAmount(f.months, today.addMonths(-1));
        break;
    }
    }
    return f;
}

namespace {

// The rows of a run as its window shows them.
void showRows(Card run, GridResultModel &model, GridResultModel::Rows rows, const QDate &today)
{
    // The row filter is built from the same filters(run, today) the window is opened with, so the
    // figures match what the window lists.
    model.adopt(std::move(rows));
    const ReportDescriptor &r = report(run);
    if (r.resultFilter)
        model.setRowFilter(r.resultFilter(filters(run, today)));
}

} // namespace

Figures fromRows(Card card, GridResultModel::Rows rows, const QDate &today)
{
    GridResultModel model;
    showRows(card, model, std::move(rows), today);
    return summarise(card, model, today);
}

QList<Card> runs(const QList<Card> &held)
{
    QList<Card> r = held;
    // The overdue card is dropped only when the open-orders run is held too, since that run's rows
    // will serve it.
    if (held.contains(Card::OpenOrders))
        r.removeAll(Card::OverdueOrders);
    return r;
}

QList<Card> servedBy(Card run, const QList<Card> &held)
{
    QList<Card> served{run};
    // A run other than OpenOrders serves only its own card.
    if (run == Card::OpenOrders && held.contains(Card::OverdueOrders))
        served << Card::OverdueOrders;
    return served;
}

QList<std::pair<Card, Figures>> fromRun(Card run, const QList<Card> &held, GridResultModel::Rows rows, const QDate &today)
{
    GridResultModel model;
    showRows(run, model, std::move(rows), today);
    QList<std::pair<Card, Figures>> figures;
    for (Card c : servedBy(run, held))
        figures << std::pair{c, summarise(c, model, today)};
    return figures;
}

ReportQuery query(Card card, const QDate &today, const DepotFilter &depots)
{
    const ReportDescriptor &r = report(card);
    return r.query(ReportInput{r, filters(card, today), depots});
}

std::optional<Figures> compute(TdmData &dm, Card card, const QDate &today, const DepotFilter &depots, QString *error)
{
    GridResultModel::Rows rows;
    const ReportRunner::Result result = ReportRunner::collect(dm, query(card, today, depots), &rows);
    // On a failed run, only the runner's error text is passed on, and no partial figures are
    // returned.
    if (!result.ok()) {
        if (error)
            *error = result.error;
        return std::nullopt;
    }
    return fromRows(card, std::move(rows), today);
}

} // namespace DashboardFigures
