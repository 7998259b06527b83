/*
 * Describes the order execution detail window. make() fills a ReportDescriptor with its identity,
 * print and export settings, the OrderExecutionParts detail filters, columns led by the plan
 * number and followed by figureColumns(), and the query, result filter and row style.
 */
#include "tfrmcaigoudddetailtj.h"

#include "orderexecutionparts.h"

using namespace OrderExecutionParts;

namespace {

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TFrmCaigouDdDetailTj");
    d.caption = QStringLiteral("采购订单执行明细");
    d.command = 402;
    d.layoutName = QStringLiteral("caigoudddetailtj");
    d.numberProfile = 4;
    d.templateName = QStringLiteral("frCaigouDdDetailTJ");
    d.priceFreeTemplate = true;
    d.exportName = QStringLiteral("采购订单执行明细统计");
    d.secondPrintFormat = true;
    d.publisher = ReportDescriptor::Publisher::Empty;
    d.progressMaximum = 10;
    d.filters = filters(Window::Detail);

    // The 合计 footer sits in the first column, the plan number.
    GridColumn plan(QStringLiteral("F_JHcode"), QStringLiteral("计划单号"), 120);
    plan.setFooterText(QStringLiteral("合计"));
    d.columns = {plan,
                 GridColumn(QStringLiteral("F_makedate"), QStringLiteral("订货日期"), 85),
                 GridColumn(QStringLiteral("F_JHdate"), QStringLiteral("交货日期"), 85),
                 GridColumn(QStringLiteral("F_empName"), QStringLiteral("业务员"), 70),
                 GridColumn(QStringLiteral("F_oldcode"), QStringLiteral("原始单号"), 100),
                 GridColumn(QStringLiteral("F_client"), QStringLiteral("供应商"), 160),
                 GridColumn(QStringLiteral("F_code"), QStringLiteral("货品编号"), 90),
                 GridColumn(QStringLiteral("F_name"), QStringLiteral("货品名称"), 140),
                 GridColumn(QStringLiteral("F_type"), QStringLiteral("货品类型"), 100),
                 GridColumn(QStringLiteral("F_spec"), QStringLiteral("货品规格"), 80),
                 GridColumn(QStringLiteral("F_address"), QStringLiteral("产地"), 80),
                 GridColumn(QStringLiteral("F_unit"), QStringLiteral("单位"), 40),
                 GridColumn(QStringLiteral("F_price"), QStringLiteral("订货价"), 80),
                 GridColumn(QStringLiteral("F_rate"), QStringLiteral("折扣"), 50)};
    d.columns << figureColumns();
    d.query = detailQuery;
    // outstandingOnly filters the loaded rows on the client side. The summary window sets the same
    // filter but passes true to finishedRows.
    d.resultFilter = outstandingOnly;
    // Outstanding quantity not above 0 (0.4 is not done here): red.
    d.rowStyle = finishedRows(false);
    return d;
}

} // namespace

// The function-local static is built on the first call and lives until the program ends. That
// matters because ReportWindowBase keeps the reference it is given as m_report for the window's
// whole life.
const ReportDescriptor &TFrmCaigouDdDetailTj::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
