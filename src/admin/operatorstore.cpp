/*
 * Reads, saves and deletes operators (OperList) and roles (PartList with their PartLimit
 * permission codes), and answers whether anyone who can manage operators would remain after a
 * change. Each write runs in one write transaction: an existing row is first claimed at the
 * version the editor loaded, its before-state is read for the change log, then the row is written,
 * the log entry added and the transaction committed. Load functions fill the id that the save and
 * delete functions take back, with 0 meaning a new record.
 */
#include "operatorstore.h"

#include "data/auditlimit.h"
#include "data/changelog.h"
#include "data/dberror.h"
#include "data/operatorcredentials.h"
#include "data/rowversion.h"
#include "data/tdmdata.h"
#include "platform/password.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Column order matters: loadOperator reads the nine permission flags from indexes 6 to 14,
// F_CKflag at 15, F_depot at 16 and F_RowVer at 17.
const QString kOperatorRow = QStringLiteral(
    "select F_ID,F_Code,F_Name,F_PartCode,F_Mem,F_Flag,F_new,F_edit,F_del,F_check,F_set,F_YGedit,F_HPedit,"
    "F_KHedit,F_price,F_CKflag,F_depot,F_RowVer from OperList where F_Code = :code");
const QString kOperatorId = QStringLiteral("select F_ID from OperList where F_Code = :code");
const QString kInsertOperator = QStringLiteral(
    "insert into OperList(F_Code,F_Name,F_PartCode,F_Mem,F_Flag,F_new,F_edit,F_del,F_check,F_set,"
    "F_YGedit,F_HPedit,F_KHedit,F_price,F_CKflag,F_depot) values(:Code,:Name,:PartCode,:Mem,:Flag,"
    ":new,:edit,:del,:check,:set,:YGedit,:HPedit,:KHedit,:Price,:ckFlag,:depot)");
const QString kUpdateOperator = QStringLiteral(
    "update OperList set F_Name = :Name,F_PartCode = :PartCode,F_Mem = :Mem,F_Flag = :Flag,F_new = :new,"
    "F_edit = :edit,F_del = :del,F_check = :check,F_set = :set,F_YGedit = :YGedit,F_HPedit = :HPedit,"
    "F_KHedit = :KHedit,F_price = :Price,F_CKflag = :ckFlag,F_depot = :depot where F_ID = :ID");
const QString kDeleteOperator = QStringLiteral("delete from OperList where F_Code = :code");

const QString kRoleRow = QStringLiteral("select F_ID,F_Code,F_Name,F_Mem,F_Flag,F_RowVer from PartList where F_Code = :code");
const QString kRoleId = QStringLiteral("select F_ID from PartList where F_Code = :code");
// Only the codes the role editor offers are read (and kept).
const QString kRoleLimits = QStringLiteral(
    "select p.F_LmtCode from PartLimit p join Limits l on l.F_Code = p.F_LmtCode "
    "where p.F_PartCode = :code and coalesce(l.F_Flag,0) = 1 order by p.F_LmtCode");
const QString kInsertRole =
    QStringLiteral("insert into PartList(F_Code,F_Name,F_Mem,F_Flag) values(:Code,:Name,:Mem,:Flag)");
const QString kUpdateRole = QStringLiteral("update PartList set F_Name = :Name,F_Mem = :Mem,F_Flag = :Flag where F_ID = :ID");
const QString kClearRoleLimits = QStringLiteral("delete from PartLimit where F_PartCode = :code");
const QString kInsertRoleLimit = QStringLiteral("insert into PartLimit(F_PartCode,F_LmtCode) values(:PartCode,:LmtCode)");
const QString kDeleteRole = QStringLiteral("delete from PartList where F_Code = :code");
const QString kOperatorsOfRole = QStringLiteral("select count(*) from OperList where F_PartCode = :code");

// Operators who can manage operators: the built-in one always (the login never refuses him),
// the others while enabled and while their role grants the command.
const QString kAdminCond = QStringLiteral(
    "(o.F_Code = :builtin or (coalesce(o.F_Flag,0) = 0 and exists (select 1 from PartLimit p "
    "where p.F_PartCode = o.F_PartCode and p.F_LmtCode = :admin)))");
// Counts administrators other than the given code; coalesce makes a null F_Flag count as enabled.
const QString kAdminsExcept =
    QStringLiteral("select count(*) from OperList o where o.F_Code <> :except and ") + kAdminCond;
// Counts administrators that a change to role :part cannot affect: operators in no role or in
// another role, and the built-in operator even when he belongs to that role.
const QString kAdminsOutsideRole = QStringLiteral("select count(*) from OperList o where ")
    + QStringLiteral("(o.F_PartCode is null or o.F_PartCode <> :part or o.F_Code = :builtin) and ") + kAdminCond;
const QString kEnabledInRole = QStringLiteral(
    "select count(*) from OperList where F_PartCode = :part and coalesce(F_Flag,0) = 0");
const QString kRoleGrants =
    QStringLiteral("select count(*) from PartLimit where F_PartCode = :part and F_LmtCode = :admin");

// Same order as F_new through F_price in the queries and as the flags array, so name i binds
// flags[i].
const char *const kFlagParams[9] = {"new", "edit", "del", "check", "set", "YGedit", "HPedit", "KHedit", "Price"};

int bit(bool b) { return b ? 1 : 0; }

// Returns 0 when no row matches, the same value the save functions read as a new record.
qint64 firstId(TdmData &dm, const QString &select, const QString &code)
{
    QSqlQuery q = dm.newQuery();
    dm.exec(q, select, {{QStringLiteral("code"), code}});
    return q.next() ? q.value(0).toLongLong() : 0;
}

int count(TdmData &dm, const QString &select, const SqlParams &params)
{
    QSqlQuery q = dm.newQuery();
    dm.exec(q, select, params);
    // A query that yields no row counts as 0.
    return q.next() ? q.value(0).toInt() : 0;
}

const QString kOperatorTable = QStringLiteral("OperList");
const QString kRoleTable = QStringLiteral("PartList");

// How the change log names the two tables.
const QString kOperatorTitle = QStringLiteral("操作员");
const QString kRoleTitle = QStringLiteral("角色");

// Every permission code a role holds, in code order (for the change log).
QStringList roleLimits(TdmData &dm, const QString &code)
{
    // Unlike kRoleLimits this does not join Limits, so codes the editor does not offer are listed
    // too.
    QSqlQuery q = dm.newQuery();
    dm.exec(q, QStringLiteral("select F_LmtCode from PartLimit where F_PartCode = :code order by F_LmtCode"),
            {{QStringLiteral("code"), code}});
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString().trimmed();
    return codes;
}

SqlParams adminParams()
{
    // Binds the two names kAdminCond uses: the built-in operator's code and the permission code
    // that grants managing operators.
    return {{QStringLiteral("builtin"), OperatorStore::builtInCode()}, {QStringLiteral("admin"), OperatorStore::adminLimitCode()}};
}

} // namespace

namespace OperatorStore {

bool loadOperator(TdmData &dm, const QString &code, OperatorRecord *out, qint64 *id)
{
    QSqlQuery q = dm.newQuery();
    // False both when the query fails and when no operator has the code; the code is trimmed
    // before the lookup.
    if (!dm.OpenQuery(kOperatorRow, q, {{QStringLiteral("code"), code.trimmed()}}) || !q.next())
        return false;
    OperatorRecord r;
    *id = q.value(0).toLongLong();
    r.code = q.value(1).toString();
    r.name = q.value(2).toString();
    r.partCode = q.value(3).toString();
    r.mem = q.value(4).toString();
    r.disabled = q.value(5).toInt() != 0;
    for (int i = 0; i < 9; ++i)
        r.flags[i] = q.value(6 + i).toInt() != 0;
    // F_CKflag is reduced to 0 or 1, only a stored 1 staying 1, and F_depot is read only then, so
    // a depot list left under any other value is dropped.
    r.ckFlag = q.value(15).toInt() == 1 ? 1 : 0;
    r.depots = r.ckFlag == 1 ? q.value(16).toString() : QString();
    r.version = RowVersion::of(q.value(17));
    // A failure reading the audit limit fails the whole load; *id is already set by then, *out is
    // not.
    try {
        r.auditLimit = AuditLimit::of(dm, r.code);
    } catch (const DbError &) {
        return false;
    }
    *out = r;
    return true;
}

bool loadRole(TdmData &dm, const QString &code, RoleRecord *out, qint64 *id)
{
    QSqlQuery q = dm.newQuery();
    if (!dm.OpenQuery(kRoleRow, q, {{QStringLiteral("code"), code.trimmed()}}) || !q.next())
        return false;
    RoleRecord r;
    *id = q.value(0).toLongLong();
    r.code = q.value(1).toString();
    r.name = q.value(2).toString();
    r.mem = q.value(3).toString();
    r.disabled = q.value(4).toInt() != 0;
    r.version = RowVersion::of(q.value(5));
    // q is reused for the permission codes; a failure here also fails the load after *id was set.
    if (!dm.OpenQuery(kRoleLimits, q, {{QStringLiteral("code"), r.code}}))
        return false;
    while (q.next())
        r.limitCodes << q.value(0).toString().trimmed();
    *out = r;
    return true;
}

qint64 operatorId(TdmData &dm, const QString &code) { return firstId(dm, kOperatorId, code); }
qint64 roleId(TdmData &dm, const QString &code) { return firstId(dm, kRoleId, code); }

void saveOperator(TdmData &dm, const OperatorRecord &rec, qint64 id)
{
    SqlParams p{{QStringLiteral("Name"), rec.name.trimmed()},
                {QStringLiteral("PartCode"), rec.partCode},
                {QStringLiteral("Mem"), rec.mem.trimmed()},
                {QStringLiteral("Flag"), bit(rec.disabled)},
                {QStringLiteral("ckFlag"), rec.ckFlag},
                {QStringLiteral("depot"), rec.ckFlag == 1 ? rec.depots.trimmed() : QString()}};
    for (int i = 0; i < 9; ++i)
        p.append({QLatin1String(kFlagParams[i]), bit(rec.flags[i])});
    // Blanks around a password do not count at login; it is kept without them.
    const QString password = rec.password.trimmed();

    // The row, the password, the audit limit and the log entry are all written under this one
    // transaction.
    DbTransaction tr(dm, DbTransaction::Mode::Write);
    // The log compares the rows without the password column; a new password is an event only.
    RecordChangeLog log(dm, QStringLiteral("OperList"), kOperatorTitle);
    // Only a new operator gets its code written; an update keeps the stored F_Code and first
    // claims the row at the version the editor loaded.
    if (id == 0) {
        p.append({QStringLiteral("Code"), rec.code.trimmed()});
        dm.exec(kInsertOperator, p);
    } else {
        RowVersion::claim(dm, {kOperatorTable, QStringLiteral("F_ID"), id, rec.code.trimmed()}, rec.version);
        // Read before the update, so the log can compare the old row with the new one.
        log.readBefore(id);
        p.append({QStringLiteral("ID"), id});
        dm.exec(kUpdateOperator, p);
    }
    // The password goes its own way: a server stores it only for an administrator's connection.
    if (!password.isEmpty())
        OperatorCredentials::set(dm, rec.code.trimmed(), password);
    // The audit limit is written on every save, new or updated.
    AuditLimit::set(dm, rec.code.trimmed(), rec.auditLimit);
    log.write(id, rec.code.trimmed(), [&](ChangeLogEntry &e) {
        // Only an update with a new password adds the memo; a new operator's password adds none.
        if (id != 0 && !password.isEmpty())
            e.setMemo(ChangeLogEntry::passwordChangedText());
    });
    tr.commit();
}

void saveRole(TdmData &dm, const RoleRecord &rec, qint64 id)
{
    const QString code = rec.code.trimmed();
    SqlParams p{{QStringLiteral("Name"), rec.name.trimmed()},
                {QStringLiteral("Mem"), rec.mem.trimmed()},
                {QStringLiteral("Flag"), bit(rec.disabled)}};
    DbTransaction tr(dm, DbTransaction::Mode::Write);
    RecordChangeLog log(dm, QStringLiteral("PartList"), kRoleTitle);
    QStringList limitsBefore;
    if (id != 0) {
        RowVersion::claim(dm, {kRoleTable, QStringLiteral("F_ID"), id, code}, rec.version);
        log.readBefore(id);
        // The full set of codes before the save, kept for the log entry.
        limitsBefore = roleLimits(dm, code);
    }
    if (id == 0) {
        p.append({QStringLiteral("Code"), code});
        dm.exec(kInsertRole, p);
    } else {
        p.append({QStringLiteral("ID"), id});
        dm.exec(kUpdateRole, p);
    }
    // Permissions are replaced wholesale: every row of the code is deleted, then each code in
    // rec.limitCodes inserted.
    dm.exec(kClearRoleLimits, {{QStringLiteral("code"), code}});
    QSqlQuery ins = dm.newQuery();
    for (const QString &limit : rec.limitCodes)
        dm.exec(ins, kInsertRoleLimit, {{QStringLiteral("PartCode"), code}, {QStringLiteral("LmtCode"), limit}});
    log.write(id, code, [&](ChangeLogEntry &e) {
        // Logs the codes as comma lists before and after, for example "A,B" becoming "A,C"; for a
        // new role the before side is empty.
        e.addChange(QStringLiteral("PartLimit"), limitsBefore.join(QLatin1Char(',')), roleLimits(dm, code).join(QLatin1Char(',')));
    });
    tr.commit();
}

void deleteOperator(TdmData &dm, const QString &code, qint64 version)
{
    DbTransaction tr(dm, DbTransaction::Mode::Write);
    // Looked up inside the transaction; an unknown code gives 0, which is what claim and the log
    // then receive.
    const qint64 id = operatorId(dm, code);
    RowVersion::claim(dm, {kOperatorTable, QStringLiteral("F_ID"), id, code}, version);
    RecordChangeLog log(dm, QStringLiteral("OperList"), kOperatorTitle);
    log.readBefore(id);
    dm.exec(kDeleteOperator, {{QStringLiteral("code"), code}});
    log.write(id, code);
    tr.commit();
}

void deleteRole(TdmData &dm, const QString &code, qint64 version)
{
    DbTransaction tr(dm, DbTransaction::Mode::Write);
    const qint64 id = roleId(dm, code);
    RowVersion::claim(dm, {kRoleTable, QStringLiteral("F_ID"), id, code}, version);
    RecordChangeLog log(dm, QStringLiteral("PartList"), kRoleTitle);
    log.readBefore(id);
    dm.exec(kDeleteRole, {{QStringLiteral("code"), code}});
    // The role's permission rows go with it; operators that still name the role keep their
    // F_PartCode.
    dm.exec(kClearRoleLimits, {{QStringLiteral("code"), code}});
    log.write(id, code);
    tr.commit();
}

int operatorsOfRole(TdmData &dm, const QString &partCode)
{
    // Counts every operator naming the role, enabled or disabled.
    return count(dm, kOperatorsOfRole, {{QStringLiteral("code"), partCode}});
}

bool anotherAdministrator(TdmData &dm, const QString &exceptCode)
{
    SqlParams p = adminParams();
    p.append({QStringLiteral("except"), exceptCode.trimmed()});
    return count(dm, kAdminsExcept, p) > 0;
}

// Whether an administrator remains if role partCode gets the permission list codes, or is deleted
// when deleted is true: first anyone the role cannot affect; failing that, the role must keep the
// admin code and have at least one enabled operator.
bool administratorAfterRoleChange(TdmData &dm, const QString &partCode, const QStringList &codes, bool deleted)
{
    SqlParams p = adminParams();
    p.append({QStringLiteral("part"), partCode.trimmed()});
    if (count(dm, kAdminsOutsideRole, p) > 0)
        return true;
    // Example: when every other administrator belongs to this role, deleting the role or dropping
    // the admin code from codes returns false.
    if (deleted || !codes.contains(adminLimitCode()))
        return false;
    return count(dm, kEnabledInRole, {{QStringLiteral("part"), partCode.trimmed()}}) > 0;
}

// Judges the record as edited, not the stored row: the built-in code always, a disabled or
// roleless operator never, otherwise only when the role's stored permissions include the admin
// code.
bool grantsAdministration(TdmData &dm, const OperatorRecord &rec)
{
    if (rec.code.trimmed() == builtInCode())
        return true;
    if (rec.disabled || rec.partCode.trimmed().isEmpty())
        return false;
    return count(dm, kRoleGrants, {{QStringLiteral("part"), rec.partCode.trimmed()}, {QStringLiteral("admin"), adminLimitCode()}})
        > 0;
}

} // namespace OperatorStore
