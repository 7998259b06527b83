#include "tfrmgyscaigoudetailtj.h"

#include "supplyparts.h"

using namespace SupplyParts;

namespace {

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmGYScaigouDetailTJ");
    d.caption = QStringLiteral("供应商供货明细统计");
    d.command = 404;
    d.layoutName = QStringLiteral("gyscaigoudetailtj");
    d.numberProfile = 1;
    d.templateName = QStringLiteral("frGYScaigouDetailTJ");
    d.priceFreeTemplate = true;
    d.exportName = QStringLiteral("供应商供货明细统计");
    d.customFieldColumns = true;
    d.filters = filters(Window::Detail);
    d.columns = detailColumns();
    addDetailRules(d);
    d.query = detailQuery;
    // Return lines (negative quantities) in red.
    d.rowStyle = redRows(QStringLiteral("F_Amount"), false);
    return d;
}

} // namespace

const ReportDescriptor &TfrmGYScaigouDetailTJ::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
