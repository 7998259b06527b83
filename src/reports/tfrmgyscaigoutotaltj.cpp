/*
 * Sets up the supplier goods summary window from the shared supply parts, passing true to
 * summaryColumns and summaryQuery where the goods summary window passes false.
 */
#include "tfrmgyscaigoutotaltj.h"

#include "supplyparts.h"

using namespace SupplyParts;

namespace {

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TFrmGYScaigouTotalTj");
    d.caption = QStringLiteral("供应商供货汇总统计");
    d.command = 403;
    d.layoutName = QStringLiteral("gyscaigoutotaltj");
    d.numberProfile = 3;
    d.templateName = QStringLiteral("frGYScaigouTotalTJ");
    d.priceFreeTemplate = true;
    d.exportName = QStringLiteral("供应商供货汇总统计");
    d.filters = filters(Window::SupplierSummary);
    d.columns = summaryColumns(true);
    d.query = [](const ReportInput &in) { return summaryQuery(in, true); };
    // Nothing or less left after the returns: red.
    d.rowStyle = redRows(QStringLiteral("F_end"), true);
    return d;
}

} // namespace

const ReportDescriptor &TFrmGYScaigouTotalTj::descriptor()
{
    // Made once, on the first call; each window's constructor receives this same object.
    static const ReportDescriptor d = make();
    return d;
}
