/*
 * Analyses net purchases per goods over a period, with a chart beside the grid. buildQuery() sums
 * lines signed by m.F_OperFlag and groups them by goods. make() adds columns, number formats and a
 * category chart spec. The constructor puts the grid and a ReportChart on two tab pages and
 * refills the chart after each result.
 */
#include "tfrmcaigougoodfx.h"

#include "purchaseanalysisparts.h"
#include "reportchart.h"

#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"

#include <QTabWidget>

namespace {

using namespace PurchaseAnalysisParts;

// Net quantity and amount per goods; the average price is the amount over the quantity, or over
// 1 when the quantity nets to 0. The period bounds test the analysed date (document date or
// entry date), from 1900-08-14 to 3000-08-14 when unticked.
ReportQuery buildQuery(const ReportInput &in)
{
    // The quantity expression is used as F_Amount and again inside F_Price, so both use the same
    // sum. Example: lines of 10 and -4 units worth 200 and -80 give F_Amount 6, F_TotalPrice 120
    // and F_Price 20.
    const QString quantity = QStringLiteral("sum(coalesce(d.F_Amount,0) * m.F_OperFlag)");
    ReportQuery q = ReportQuery::selecting(
        {QStringLiteral("d.F_GoodCode"), QStringLiteral("d.F_GoodName"), QStringLiteral("d.F_type"),
         QStringLiteral("d.F_Spec"), QStringLiteral("d.F_Unit"), quantity + QStringLiteral(" as F_Amount"),
         QStringLiteral(
             "(sum(coalesce(d.F_TotalPrice,0) * m.F_OperFlag) / (case when %1 = 0 then 1 else %1 end)) as F_Price")
             .arg(quantity),
         QStringLiteral("sum(d.F_TotalPrice * m.F_OperFlag) as F_TotalPrice")},
        QStringLiteral(
            "from depotD as d inner join depotM as m on d.F_Code = m.F_Code where (m.F_Flag = 1 or m.F_Flag = -1)"));
    const QDate from = in.values.date(QStringLiteral("dtpFromDate"));
    const QDate to = in.values.date(QStringLiteral("dtpToDate"));
    // entryDate() chooses which header date the period applies to, m.F_Date or m.F_makeDate. Both
    // bounds are always added, and the other filters come after them in the builder.
    const QString column = entryDate(in.values) ? QStringLiteral("m.F_Date") : QStringLiteral("m.F_makeDate");
    ReportSqlBuilder b;
    b.dateFrom(column, from.isValid() ? from : Sql::missingDate());
    b.dateTo(column, to.isValid() ? to : QDate(3000, 8, 14));
    in.applyFilters(b);
    q += b.statement();
    // Grouping and order use the same five goods columns, so one code written with two names or
    // units gives two rows.
    q.append(QStringLiteral(" group by d.F_GoodCode, d.F_GoodName, d.F_type, d.F_Spec, d.F_Unit"
                            " order by d.F_GoodCode, d.F_GoodName, d.F_type, d.F_Spec, d.F_Unit"));
    return q;
}

ReportDescriptor make()
{
    ReportDescriptor d = frame(QStringLiteral("TfrmCaigouGoodFx"), QStringLiteral("时间段货品采购分析"), 502,
                               QStringLiteral("frCaigouGoodFx"));
    d.filters = filters(false);
    d.columns = {GridColumn(QStringLiteral("F_GoodCode"), QStringLiteral("货品编号"), 90),
                 GridColumn(QStringLiteral("F_GoodName"), QStringLiteral("货品名称"), 140),
                 GridColumn(QStringLiteral("F_type"), QStringLiteral("类型"), 90),
                 GridColumn(QStringLiteral("F_Spec"), QStringLiteral("规格"), 80),
                 GridColumn(QStringLiteral("F_Unit"), QStringLiteral("单位"), 50),
                 GridColumn(QStringLiteral("F_Amount"), QStringLiteral("数量"), 80),
                 GridColumn(QStringLiteral("F_Price"), QStringLiteral("平均单价"), 80),
                 GridColumn(QStringLiteral("F_TotalPrice"), QStringLiteral("金额"), 100)};
    d.columnRules.insert(QStringLiteral("F_Price"), formatRule(NumberFormats::Kind::Price));
    d.columnRules.insert(QStringLiteral("F_TotalPrice"), formatRule(NumberFormats::Kind::Amount));
    d.columnRules.insert(QStringLiteral("F_Amount"), formatRule(NumberFormats::Kind::Quantity));
    d.query = buildQuery;

    auto picture =
        std::make_shared<ReportChartSpec>(chart(ReportChartSpec::XAxis::Categories, QStringLiteral("F_GoodName"),
                                                {QStringLiteral("金额"), QStringLiteral("F_TotalPrice"), QColor(Qt::blue)},
                                                QStringLiteral("数量"), QStringLiteral("F_Amount")));
    // One point per goods: the x axis names the goods; the title is the chart's own.
    picture->bottomTitle = QStringLiteral("货品名称");
    // The constructor builds its ReportChart from *descriptor().chart, so make() must always set
    // it.
    d.chart = picture;
    return d;
}

} // namespace

// m_chart is created in the initialiser from the descriptor's chart spec.
// putGridAndPictureOnPages() then puts the grid on the first tab page and the chart on the second,
// in the grid's former place.
TfrmCaigouGoodFx::TfrmCaigouGoodFx(QWidget *parent)
    : ReportWindowBase(descriptor(), parent), m_chart(new ReportChart(*descriptor().chart, this))
{
    m_chart->setObjectName(QStringLiteral("Chart1"));
    m_pages = putGridAndPictureOnPages(m_chart);
    // The chart follows every result (an empty result empties it).
    connect(this, &ReportWindowBase::resultLoaded, this, [this] { m_chart->showRows(*model()); });
}

const ReportDescriptor &TfrmCaigouGoodFx::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
