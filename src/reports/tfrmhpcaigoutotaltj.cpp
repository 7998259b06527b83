/*
 * Sets up the goods purchase summary window from the shared supply parts. It matches the supplier
 * summary window except for its names, its command, the goods filter window, and the false flag
 * given to the column and query builders.
 */
#include "tfrmhpcaigoutotaltj.h"

#include "supplyparts.h"

using namespace SupplyParts;

namespace {

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TFrmHPcaigouTotalTj");
    d.caption = QStringLiteral("货品采购汇总统计");
    d.command = 405;
    d.layoutName = QStringLiteral("hpcaigoutotaltj");
    d.numberProfile = 3;
    d.templateName = QStringLiteral("frHPcaigouTotalTJ");
    d.priceFreeTemplate = true;
    d.exportName = QStringLiteral("货品采购汇总统计");
    d.filters = filters(Window::GoodsSummary);
    d.columns = summaryColumns(false);
    d.query = [](const ReportInput &in) { return summaryQuery(in, false); };
    // Nothing or less left after the returns: red.
    d.rowStyle = redRows(QStringLiteral("F_end"), true);
    return d;
}

} // namespace

const ReportDescriptor &TFrmHPcaigouTotalTj::descriptor()
{
    // Made once, on the first call; each window's constructor receives this same object.
    static const ReportDescriptor d = make();
    return d;
}
