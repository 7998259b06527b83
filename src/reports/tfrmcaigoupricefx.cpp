/*
 * Builds the descriptor and window of the purchase amount and quantity report per day, ten-day
 * period or month. A query runs three steps on TempSaleFx: it empties the table, sums receipt and
 * return lines per day, then rewrites each row's label and plotted date for the chosen period. The
 * final select then regroups the rows by label and date. The descriptor is built once and shared.
 * The constructor sets the grid and a chart side by side and redraws the chart after every loaded
 * result.
 */
#include "tfrmcaigoupricefx.h"

#include "purchaseanalysisparts.h"
#include "reportchart.h"

#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace {

using namespace PurchaseAnalysisParts;
using Period = TfrmCaigouPriceFx::Period;

// The label and the plotted date of the period of the day in F_TempDate.
struct PeriodExpressions {
    QString label;
    QString start;
};

PeriodExpressions periodExpressions(SqlDialect::Backend be, Period period)
{
    const QString day = QStringLiteral("F_TempDate");
    const QString text = SqlDialect::dateText(be, day);
    // The first seven characters of the date text, e.g. "2024-03-15" gives "2024-03".
    const QString month = QStringLiteral("substr(%1,1,7)").arg(text);
    // Characters 9 and 10 as a number, e.g. "2024-03-15" gives 15.
    const QString dayOfMonth = QStringLiteral("CAST(substr(%1,9,2) AS integer)").arg(text);
    switch (period) {
    case Period::Day:
        return {text, day};
    case Period::TenDays:
        // For day 15: label "2024-03 中", plotted at the day plus (11 - 15), i.e. 2024-03-11; day
        // 25 gives " 下" and 25 + (21 - 25) = the 21st.
        return {QStringLiteral("%1 || (case when %2 <= 10 then ' 上' when %2 <= 20 then ' 中' else ' 下' end)")
                    .arg(month, dayOfMonth),
                SqlDialect::addDays(
                    be, day,
                    QStringLiteral("(case when %1 <= 10 then 1 when %1 <= 20 then 11 else 21 end) - %1").arg(dayOfMonth))};
    case Period::Month:
        // Every day of a month moves to its 21st, e.g. 2024-03-15 plus (21 - 15) is 2024-03-21.
        return {month, SqlDialect::addDays(be, day, QStringLiteral("21 - %1").arg(dayOfMonth))};
    }
    // Reached only when the period holds a value outside the three cases; it then falls back to
    // days.
    return {text, day};
}

// The lines summed per day of the analysed date (document date or entry date) into TempSaleFx.
SqlStatement fillStatement(const ReportInput &in)
{
    const QString date = entryDate(in.values) ? QStringLiteral("m.F_date") : QStringLiteral("m.F_makeDate");
    ReportSqlBuilder b;
    in.applyFilters(b);
    // F_MakeDate stays null here and is filled by the relabel step. Multiplying by F_OperFlag
    // signs each line, and the flag test keeps only the 1 and -1 documents.
    SqlStatement s{QStringLiteral("insert into TempSaleFx (F_MakeDate, F_TempDate, F_Sale, F_amount)"
                                  " select null, %1, sum(d.F_totalPrice * m.F_OperFlag), sum(d.F_amount * m.F_OperFlag)"
                                  " from depotD as d inner join depotM as m on d.F_code = m.F_code"
                                  " where (m.F_flag = 1 or m.F_flag = -1)")
                       .arg(date),
                   {}};
    // The filter fragments follow the where clause, so they narrow it, and the group by must come
    // after them.
    s += b.statement();
    s += SqlStatement{QStringLiteral(" group by %1").arg(date), {}};
    return s;
}

// Each day labelled with its period and moved to the period's date.
SqlStatement relabelStatement(SqlDialect::Backend be, Period period)
{
    const PeriodExpressions p = periodExpressions(be, period);
    // Runs unbound as plain SQL; both expressions only read F_TempDate, so the update applies to
    // every row left by the fill step.
    return {QStringLiteral("update TempSaleFx set F_MakeDate = %1, F_TempDate = %2").arg(p.label, p.start), {}};
}

ReportQuery buildQuery(const ReportInput &in)
{
    // The radio index 0, 1 or 2 maps to Day, TenDays or Month, in the order of the items set in
    // make.
    const Period period = Period(in.values.index(QStringLiteral("RadioGroup1")));
    ReportQuery q;
    // A call step, because the relabel SQL depends on dm.backend(), which is known only on the
    // connection at run time.
    q.steps << ReportStep::sql({QStringLiteral("delete from TempSaleFx"), {}}, QStringLiteral("清空"))
            << ReportStep::sql(fillStatement(in), QStringLiteral("汇总"))
            << ReportStep::call([period](TdmData &dm) { dm.exec(relabelStatement(dm.backend(), period).sql); },
                                QStringLiteral("分期"));
    // Returns alone are shown as positive figures. Periods in time order (a ten-day label's
    // mark does not sort as text).
    const QString sign = returnsOnly(in.values) ? QStringLiteral("-") : QString();
    // Grouping again is needed because several days now share one label, e.g. 2024-03-01 to
    // 2024-03-10 all become "2024-03 上" at 2024-03-01.
    const ReportQuery select = ReportQuery::selecting(
        {QStringLiteral("F_MakeDate"), QStringLiteral("F_TempDate"), QStringLiteral("sum(%1F_Sale) as F_Sale").arg(sign),
         QStringLiteral("sum(%1F_amount) as F_amount").arg(sign)},
        QStringLiteral("from TempSaleFx group by F_MakeDate, F_TempDate order by F_TempDate, F_MakeDate"));
    // Only the select and the field list are taken from the helper; the steps built above stay.
    q.select = select.select;
    q.fields = select.fields;
    return q;
}

ReportDescriptor make()
{
    ReportDescriptor d = frame(QStringLiteral("TfrmCaigouPriceFx"), QStringLiteral("月旬日货品采购分析"), 501,
                               QStringLiteral("frCaigouPriceFx"));
    d.filters = filters(true);
    FilterSpec period = FilterSpec::valueOnly(QStringLiteral("RadioGroup1"), QString(), FilterSpec::Kind::Radio);
    period.items = {QStringLiteral("日"), QStringLiteral("旬"), QStringLiteral("月")};
    // The period radio is inserted at index 5 of the shared filter list, which therefore needs at
    // least five entries.
    d.filters.insert(5, period);
    GridColumn label(QStringLiteral("F_MakeDate"), QStringLiteral("制单日期"), 85);
    label.setFooterText(QStringLiteral("合计"));
    GridColumn amount(QStringLiteral("F_amount"), QStringLiteral("采购数量"), 70);
    amount.setFooterSum();
    GridColumn sale(QStringLiteral("F_Sale"), QStringLiteral("采购金额"), 85);
    sale.setFooterSum();
    d.columns = {label, amount, sale};
    d.columnRules.insert(QStringLiteral("F_Sale"), formatRule(NumberFormats::Kind::Amount));
    d.columnRules.insert(QStringLiteral("F_amount"), formatRule(NumberFormats::Kind::Quantity));
    d.query = buildQuery;

    // Points over the period dates; tooltips name the period.
    auto picture =
        std::make_shared<ReportChartSpec>(chart(ReportChartSpec::XAxis::Dates, QStringLiteral("F_TempDate"),
                                                {QStringLiteral("采购金额"), QStringLiteral("F_Sale"), QColor(Qt::red)},
                                                QStringLiteral("采购数量"), QStringLiteral("F_amount")));
    // Tooltips show the period label, while the points sit on F_TempDate.
    picture->labelField = QStringLiteral("F_MakeDate");
    d.chart = picture;
    return d;
}

} // namespace

TfrmCaigouPriceFx::TfrmCaigouPriceFx(QWidget *parent)
    : ReportWindowBase(descriptor(), parent), m_chart(new ReportChart(*descriptor().chart, this))
{
    m_chart->setObjectName(QStringLiteral("DBChart1"));
    // The grid on the left (249 pixels), the chart in the rest of the window.
    auto *split = new QSplitter(Qt::Horizontal, this);
    // replaceWidget hands back the layout item that held the grid; that item is deleted, and the
    // grid itself moves into the splitter.
    delete contentLayout()->replaceWidget(grid(), split);
    split->addWidget(grid());
    split->addWidget(m_chart);
    // Extra width goes to the chart, which is at index 1.
    split->setStretchFactor(1, 1);
    split->setSizes({249, 700});
    connect(this, &ReportWindowBase::resultLoaded, this, [this] { m_chart->showRows(*model()); });
}

const ReportDescriptor &TfrmCaigouPriceFx::descriptor()
{
    // Built on the first call, which the constructor makes through its base initialiser; later
    // calls return the same object.
    static const ReportDescriptor d = make();
    return d;
}
