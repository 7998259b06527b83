/*
 * Returns the descriptor of the supplier supply detail window, built once by
 * SupplyParts::detailDescriptor from this window's names, command and template.
 */
#include "tfrmgyscaigoudetailtj.h"

#include "supplyparts.h"

const ReportDescriptor &TfrmGYScaigouDetailTJ::descriptor()
{
    static const ReportDescriptor d = SupplyParts::detailDescriptor(
        QStringLiteral("TfrmGYScaigouDetailTJ"), QStringLiteral("供应商供货明细统计"), 404, QStringLiteral("gyscaigoudetailtj"), QStringLiteral("frGYScaigouDetailTJ"));
    return d;
}
