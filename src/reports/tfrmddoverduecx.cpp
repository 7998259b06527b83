/*
 * Describes the overdue order report. The shared order-execution build steps fill the line figures
 * for audited orders due before the as-of date. A further step then writes the days each row's
 * order is overdue, and the select keeps only rows still expecting goods, longest overdue first.
 * The query and the memo caption both read asOf, so the printed date matches the one queried. Rows
 * beyond kLateDays turn red, and each row links to its order.
 */
#include "tfrmddoverduecx.h"

#include "documentqueryparts.h"
#include "orderexecutionparts.h"

#include "data/sqldialect.h"
#include "data/sqlparams.h"
#include "data/tdmdata.h"
#include "widgets/griddatamodel.h"

#include <QColor>
#include <QSet>

namespace {

// Name of the as-of date filter, read by asOf and listed first among the filters.
const QString kAsOf = QStringLiteral("dtpAsOfDate");

// The order execution filters this window offers (they decide which order, receipt and return
// lines count while building).
const QSet<QString> kSharedFilters{QStringLiteral("cbeClient"), QStringLiteral("cbeGoodCode"),
                                   QStringLiteral("edtGoodName"), QStringLiteral("cbbempName"),
                                   QStringLiteral("cbeType"), QStringLiteral("cbbDepot")};

// What a row still expects: its outstanding quantity, which the build already gives net of
// the closed remainder (closed lines leave the list).
const QString kStillExpected = QStringLiteral(" and d.F_weiWg > 0");

// Audited orders due before the as-of date.
OrderExecutionParts::OrderCondition overdueOrders(const QDate &asOf)
{
    return [asOf](ReportSqlBuilder &b) {
        // Unaudited orders, including a null check flag, are left out.
        b.fixed(QStringLiteral(" and coalesce(m.F_CheckFlag,0) = 1"));
        // The date is bound as a parameter. The strict < means an order due on the as-of date
        // itself is not overdue.
        b.fixed(QStringLiteral(" and m.F_JHdate < %1").arg(b.bind(Sql::date(asOf))));
    };
}

// The days each row's order is overdue on the as-of date, into F_days.
ReportStep daysOverdue(const QDate &asOf)
{
    return ReportStep::call(
        [asOf](TdmData &dm) {
            // For each row, a correlated subquery fetches the due date of the order whose code
            // equals the row's F_OLDcode; :asof is bound by name.
            dm.exec(QStringLiteral("update tempDdGood set F_days = %1")
                        .arg(SqlDialect::daysBetween(dm.backend(),
                                                     QStringLiteral("(select o.F_JHdate from ddDepotM o"
                                                                    " where o.F_Code = tempDdGood.F_OLDcode)"),
                                                     QStringLiteral(":asof"))),
                    {{QStringLiteral("asof"), Sql::date(asOf)}});
        },
        QStringLiteral("逾期天数"));
}

ReportQuery buildQuery(const ReportInput &in)
{
    const QDate asOf = TfrmDDoverdueCX::asOf(in.values);
    // Columns are aliased to the grid's field names, e.g. m.F_Code as F_JHcode, so the
    // descriptor's columns find them.
    ReportQuery q = ReportQuery::selecting(
        {QStringLiteral("m.F_Code as F_JHcode"), QStringLiteral("m.F_Client as F_client"),
         QStringLiteral("m.F_EmpName as F_empName"), QStringLiteral("m.F_Depot as F_depot"),
         QStringLiteral("m.F_MakeDate as F_makedate"), QStringLiteral("m.F_JHdate"), QStringLiteral("d.F_days as F_days"),
         QStringLiteral("md.F_GoodCode as F_code"), QStringLiteral("md.F_GoodName as F_name"),
         QStringLiteral("md.F_Spec as F_spec"), QStringLiteral("md.F_Unit as F_unit"), QStringLiteral("d.F_price as F_price"),
         QStringLiteral("d.F_yinWg as F_yinWG"), QStringLiteral("d.F_weiWg as F_weiWG"),
         QStringLiteral("d.F_weiWg2 as F_weiWG2"), QStringLiteral("m.F_date as F_date")},
        OrderExecutionParts::rowsWithOrders() + kStillExpected);
    // Longest overdue first.
    q.append(QStringLiteral(" order by d.F_days desc, m.F_Code, d.F_code"));
    // The days step is appended after the shared build steps: it updates tempDdGood and so must
    // run last.
    q.steps = OrderExecutionParts::buildSteps(in, overdueOrders(asOf));
    q.steps << daysOverdue(asOf);
    return q;
}

QList<FilterSpec> filters()
{
    // The as-of date comes first, then the kept shared filters in the shared list's order.
    QList<FilterSpec> f{FilterSpec::valueOnly(kAsOf, QStringLiteral("截止日期："), FilterSpec::Kind::Date)};
    for (const FilterSpec &shared : OrderExecutionParts::filters(OrderExecutionParts::Window::Detail))
        if (kSharedFilters.contains(shared.name))
            f << shared;
    return f;
}

ReportDescriptor make()
{
    using DocumentQueryParts::sumColumn;
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmDDoverdueCX");
    d.caption = QStringLiteral("逾期未到货订单");
    d.command = 412;
    d.layoutName = QStringLiteral("ddoverduecx");
    d.numberProfile = 4;
    d.templateName = QStringLiteral("frDDoverdueCX");
    d.exportName = QStringLiteral("逾期未到货订单");
    d.filters = filters();

    GridColumn code(QStringLiteral("F_JHcode"), QStringLiteral("订单编号"), 120);
    code.setFooterText(QStringLiteral("合计"));
    GridColumn days(QStringLiteral("F_days"), QStringLiteral("逾期天数"), 60);
    days.setAlignment(GridColumn::Align::Right);
    d.columns = {code,
                 GridColumn(QStringLiteral("F_client"), QStringLiteral("供应商"), 160),
                 GridColumn(QStringLiteral("F_empName"), QStringLiteral("业务员"), 70),
                 GridColumn(QStringLiteral("F_depot"), QStringLiteral("采购仓库"), 90),
                 GridColumn(QStringLiteral("F_makedate"), QStringLiteral("订货日期"), 85),
                 GridColumn(QStringLiteral("F_JHdate"), QStringLiteral("交货日期"), 85),
                 days,
                 GridColumn(QStringLiteral("F_code"), QStringLiteral("货品编号"), 90),
                 GridColumn(QStringLiteral("F_name"), QStringLiteral("货品名称"), 140),
                 GridColumn(QStringLiteral("F_spec"), QStringLiteral("规格"), 80),
                 GridColumn(QStringLiteral("F_unit"), QStringLiteral("单位"), 40),
                 GridColumn(QStringLiteral("F_price"), QStringLiteral("订货价"), 70),
                 sumColumn(QStringLiteral("F_yinWG"), QStringLiteral("订货数量")),
                 sumColumn(QStringLiteral("F_weiWG"), QStringLiteral("未到货数量")),
                 sumColumn(QStringLiteral("F_weiWG2"), QStringLiteral("未到货金额"))};
    d.query = buildQuery;
    // The same fallback as the query, so an unticked date prints today.
    d.memoCaption = [](const FilterValues &v) {
        return QStringLiteral("截止日期：") + TfrmDDoverdueCX::asOf(v).toString(QStringLiteral("yyyy-MM-dd"));
    };
    d.rowStyle = [](const GridDataModel &rows, int sourceRow, int) {
        GridRowStyle s;
        // Strictly more than kLateDays: 7 days stays black and 8 turns red.
        if (rows.value(sourceRow, QStringLiteral("F_days")).toInt() > TfrmDDoverdueCX::kLateDays)
            s.text = QColor(Qt::red);
        return s;
    };
    d.document = [](const GridDataModel &rows, int sourceRow) -> std::optional<DocumentLink> {
        const QString order = rows.value(sourceRow, QStringLiteral("F_JHcode")).toString();
        // A row without an order code has nothing to open.
        if (order.isEmpty())
            return std::nullopt;
        return DocumentLink{DocKind::Order, order, Sql::toDate(rows.value(sourceRow, QStringLiteral("F_date")))};
    };
    return d;
}

} // namespace

QDate TfrmDDoverdueCX::asOf(const FilterValues &values)
{
    // An unticked date reads as invalid, which selects today.
    const QDate d = values.date(kAsOf);
    return d.isValid() ? d : QDate::currentDate();
}

const ReportDescriptor &TfrmDDoverdueCX::descriptor()
{
    // Built once on first use; the inline constructor reads it through its base initialiser.
    static const ReportDescriptor d = make();
    return d;
}
