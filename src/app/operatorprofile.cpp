/*
 * Loads an operator's login profile with four statements in order. These read his OperList row,
 * the permission codes of his role from PartLimit, the first SysInfo company row and the KeyValue
 * captions. Everything is read into a local profile and copied to the caller's only after all
 * statements succeed. applyTo then writes the profile into a Session, deriving the parsed depot
 * list and the no-price marker on the way. lookupName is a separate single-value query.
 */
#include "operatorprofile.h"

#include "data/depotfilter.h"
#include "data/session.h"
#include "data/tdmdata.h"

#include <QSqlQuery>

namespace {

// load reads these columns by position 0 to 14, so their order must match the indexes there.
const QString kOperatorRow = QStringLiteral(
    "select F_Code,F_Name,F_PartCode,F_Flag,F_new,F_edit,F_del,F_check,F_set,"
    "F_YGedit,F_HPedit,F_KHedit,F_price,F_CKflag,F_depot from OperList where F_Code = :code");
const QString kOperatorName = QStringLiteral("select F_Name from OperList where F_Code = :code");
// One statement for all codes of the role, however many commands there are.
const QString kRoleCodes = QStringLiteral("select F_LmtCode from PartLimit where F_PartCode = :part");
// load reads by position, so the company fax is filled from F_HandPhone whatever the alias says.
const QString kCompany = QStringLiteral("select F_Code,F_HandPhone as F_fax,F_Phone from SysInfo order by F_ID");
const QString kCustomFields = QStringLiteral("select F_Value,F_Flag from KeyValue order by F_ID");

// Any non-zero integer counts as set; a null or non-numeric value reads as 0, so false.
bool bit(const QSqlQuery &q, int column) { return q.value(column).toInt() != 0; }

} // namespace

QString OperatorProfile::lookupName(TdmData &dm, const QString &code)
{
    // A blank code returns empty without running a query.
    if (code.trimmed().isEmpty())
        return QString();
    return dm.QueryString(kOperatorName, {{QStringLiteral("code"), code.trimmed()}});
}

OperatorProfile::LoadResult OperatorProfile::load(TdmData &dm, const QString &code, OperatorProfile *out)
{
    // Filled locally: every early return leaves *out as it was.
    OperatorProfile p;
    QSqlQuery q = dm.newQuery();
    if (!dm.OpenQuery(kOperatorRow, q, {{QStringLiteral("code"), code.trimmed()}}))
        return LoadResult::Failed;
    // No matching row is NoOperator, not a failure.
    if (!q.next())
        return LoadResult::NoOperator;
    p.code = q.value(0).toString();
    p.name = q.value(1).toString();
    p.partCode = q.value(2).toString();
    p.disabled = bit(q, 3);
    // For the administrator the stored flags and depots are ignored; depots stays empty and his
    // role's codes are not read.
    if (p.isAdmin()) {
        // The built-in administrator holds every flag and sees every depot.
        p.bNew = p.bEdit = p.bDel = p.bCheck = p.bSet = true;
        p.bYGedit = p.bHPedit = p.bKHedit = p.bPrice = true;
        p.ckFlag = 0;
    } else {
        p.bNew = bit(q, 4);
        p.bEdit = bit(q, 5);
        p.bDel = bit(q, 6);
        p.bCheck = bit(q, 7);
        p.bSet = bit(q, 8);
        p.bYGedit = bit(q, 9);
        p.bHPedit = bit(q, 10);
        p.bKHedit = bit(q, 11);
        p.bPrice = bit(q, 12);
        p.ckFlag = q.value(13).toInt();
        p.depots = q.value(14).toString();
    }
    // Releases the result so the same query object can run the next statement.
    q.finish();

    // Without a role code, or for the administrator, limitCodes stays empty.
    if (!p.isAdmin() && !p.partCode.trimmed().isEmpty()) {
        if (!dm.OpenQuery(kRoleCodes, q, {{QStringLiteral("part"), p.partCode}}))
            return LoadResult::Failed;
        while (q.next()) {
            const QString c = q.value(0).toString().trimmed();
            // Blank codes are dropped, and the set removes duplicates.
            if (!c.isEmpty())
                p.limitCodes.insert(c);
        }
        q.finish();
    }

    if (!dm.OpenQuery(kCompany, q))
        return LoadResult::Failed;
    // No company row leaves the company fields empty and still loads.
    if (q.next()) {
        p.corpName = q.value(0).toString();
        p.corpFax = q.value(1).toString();
        p.corpPhone = q.value(2).toString();
    }
    q.finish();

    if (!dm.OpenQuery(kCustomFields, q))
        return LoadResult::Failed;
    // Slots 1 to 12; rows beyond the twelfth have no slot.
    for (int slot = 1; slot < int(p.keyValueText.size()) && q.next(); ++slot) {
        // Slot 0 is never written. With 13 slots the loop fills at most slots 1 to 12, stopping
        // early when the rows run out.
        p.keyValueText[slot] = q.value(0).toString();
        p.keyValueFlag[slot] = bit(q, 1);
    }
    q.finish();

    *out = p;
    return LoadResult::Loaded;
}

void OperatorProfile::applyTo(Session &s) const
{
    s.sOperCode = code;
    s.sOperName = name;
    s.sPartCode = partCode;
    s.bNew = bNew;
    s.bEdit = bEdit;
    s.bDel = bDel;
    s.bCheck = bCheck;
    s.bSet = bSet;
    s.bYGedit = bYGedit;
    s.bHPedit = bHPedit;
    s.bKHedit = bKHedit;
    s.bPrice = bPrice;
    s.iCKflag = ckFlag;
    s.sOperDepots = depots;
    // The stored depot string is kept as is, alongside the list parsed from it.
    s.operDepotList = DepotFilter::parseStored(depots);
    // "1" marks an operator without the price permission; with it the marker is empty.
    s.sNoPrice = bPrice ? QString() : QStringLiteral("1");
    s.limitCodes = limitCodes;
    s.sCorpName = corpName;
    s.sCorpPhone = corpPhone;
    s.sCorpFax = corpFax;
    s.KeyValueText = keyValueText;
    s.KeyValueFlag = keyValueFlag;
}
