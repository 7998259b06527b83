#include "tfrmhpcaigoudetailtj.h"

#include "supplyparts.h"

using namespace SupplyParts;

namespace {

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmHPcaigouDetailTJ");
    d.caption = QStringLiteral("货品采购明细统计");
    d.command = 406;
    d.layoutName = QStringLiteral("hpcaigoudetailtj");
    d.numberProfile = 1;
    d.templateName = QStringLiteral("frHPcaigouDetailTJ");
    d.priceFreeTemplate = true;
    d.exportName = QStringLiteral("货品采购明细统计");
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

const ReportDescriptor &TfrmHPcaigouDetailTJ::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
