/*
 * Keeps one fixed list of every report window's descriptor and looks a report up by window class
 * name. all() builds the list once, from each window class's static descriptor(), and find() scans
 * that same list in its order. Adding a report means including its header here and adding its
 * descriptor to the list.
 */
#include "reportcatalogue.h"

#include "tfrmcaigougoodfx.h"
#include "tfrmcaigoupricefx.h"
#include "tfrmcaigoudddetailtj.h"
#include "tfrmcaigouddtotaltj.h"
#include "tfrmddcaigoudetailtj.h"
#include "tfrmddoverduecx.h"
#include "tfrmfkcaigoucx.h"
#include "tfrmfkcaigoudetailtj.h"
#include "tfrmfkcaigoutotaltj.h"
#include "tfrmfkagingfx.h"
#include "tfrmfkchangedetailfx.h"
#include "tfrmfkchangetotalfx.h"
#include "tfrmgyscaigoudetailtj.h"
#include "tfrmgyscaigoutotaltj.h"
#include "tfrmhpcaigoudetailtj.h"
#include "tfrmhpcaigoutotaltj.h"
#include "tfrmincaigouddcx.h"
#include "tfrmincaigoudeptcx.h"
#include "tfrmkpcaigoucx.h"
#include "tfrmkpcaigoudetailtj.h"
#include "tfrmkpcaigoutotaltj.h"
#include "tfrmoperlogcx.h"

namespace ReportCatalogue {

const QList<const ReportDescriptor *> &all()
{
    // This is a function-local static, so the list is built once, on first call. It holds pointers
    // to the objects each descriptor() returns, in the order the reports are listed.
    static const QList<const ReportDescriptor *> reports{
        &TFrmInCaiGouDeptCX::descriptor(),
        &TfrmInCaiGouDdCx::descriptor(),
        &TfrmKPcaigouCX::descriptor(),
        &TfrmFkCaigouCX::descriptor(),
        &TFrmCaigouDdTotalTj::descriptor(),
        &TFrmCaigouDdDetailTj::descriptor(),
        &TFrmDDcaigouDetailTJ::descriptor(),
        &TfrmDDoverdueCX::descriptor(),
        &TFrmGYScaigouTotalTj::descriptor(),
        &TfrmGYScaigouDetailTJ::descriptor(),
        &TFrmHPcaigouTotalTj::descriptor(),
        &TfrmHPcaigouDetailTJ::descriptor(),
        &TfrmKPcaigouTotalTJ::descriptor(),
        &TfrmKPcaigouDetailTJ::descriptor(),
        &TfrmFKcaigouTotalTJ::descriptor(),
        &TfrmFKcaigouDetailTJ::descriptor(),
        &TfrmFkChangeTotalFx::descriptor(),
        &TfrmFkChangeDetailFx::descriptor(),
        &TfrmFkAgingFx::descriptor(),
        &TfrmCaigouPriceFx::descriptor(),
        &TfrmCaigouGoodFx::descriptor(),
        &TfrmOperLogCX::descriptor(),
    };
    return reports;
}

const ReportDescriptor *find(const QString &className)
{
    // The scan is linear and exact, with case counting. If two descriptors ever shared a class
    // name, the one listed first would win.
    for (const ReportDescriptor *d : all())
        if (d->className == className)
            return d;
    return nullptr;
}

} // namespace ReportCatalogue
