/*
 * Gives the goods purchase detail window a descriptor from the shared detail builder, made once on
 * the first call.
 */
#include "tfrmhpcaigoudetailtj.h"

#include "supplyparts.h"

const ReportDescriptor &TfrmHPcaigouDetailTJ::descriptor()
{
    static const ReportDescriptor d = SupplyParts::detailDescriptor(
        QStringLiteral("TfrmHPcaigouDetailTJ"), QStringLiteral("货品采购明细统计"), 406, QStringLiteral("hpcaigoudetailtj"), QStringLiteral("frHPcaigouDetailTJ"));
    return d;
}
