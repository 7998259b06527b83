#include "reportcatalogue.h"

#include "tfrmfkcaigoucx.h"
#include "tfrmincaigouddcx.h"
#include "tfrmincaigoudeptcx.h"
#include "tfrmkpcaigoucx.h"

namespace ReportCatalogue {

const QList<const ReportDescriptor *> &all()
{
    static const QList<const ReportDescriptor *> reports{
        &TFrmInCaiGouDeptCX::descriptor(),
        &TfrmInCaiGouDdCx::descriptor(),
        &TfrmKPcaigouCX::descriptor(),
        &TfrmFkCaigouCX::descriptor(),
    };
    return reports;
}

const ReportDescriptor *find(const QString &className)
{
    for (const ReportDescriptor *d : all())
        if (d->className == className)
            return d;
    return nullptr;
}

} // namespace ReportCatalogue
