/*
 * Implements optimistic row versions. claim() raises F_RowVer with one conditional update. When no
 * row matches, it tells a deleted record from a changed one and throws a RowConflict built from
 * the record's latest ChangeLog entry. touch() raises the version without a check. RowConflict
 * keeps the details, and describe() composes its message, falling back to generic wording where
 * the log entry is missing or incomplete.
 */
#include "rowversion.h"

#include "sqlparams.h"
#include "tdmdata.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace RowVersion {

namespace {

// The last change-log entry of a record: who, from which desk, when and what; records logged
// under no code (the settings row) have entries without one.
const QString kLastChange = QStringLiteral(
    "select F_OperName, F_Desk, F_OperTime, F_Action from ChangeLog where F_Table = :table and F_Code = :code "
    "order by F_ID desc limit 1");
// Used when the record's log code is empty; it matches entries logged with a null or empty code.
const QString kLastChangeWithoutCode = QStringLiteral(
    "select F_OperName, F_Desk, F_OperTime, F_Action from ChangeLog where F_Table = :table "
    "and (F_Code is null or F_Code = '') order by F_ID desc limit 1");

// Table and key-column names are spliced into the statement text rather than bound, so anything
// not shaped like an identifier is refused with DbError before any SQL runs.
void checkIdentifier(const QString &name)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(name).hasMatch())
        throw DbError(QStringLiteral("invalid identifier: %1").arg(name));
}

// Throws the conflict of the record, naming its last change.
[[noreturn]] void lastChange(TdmData &dm, const Record &record, bool deleted)
{
    QSqlQuery last = dm.newQuery();
    if (record.logCode.isEmpty())
        dm.exec(last, kLastChangeWithoutCode, {{QStringLiteral("table"), record.table}});
    else
        dm.exec(last, kLastChange, {{QStringLiteral("table"), record.table}, {QStringLiteral("code"), record.logCode}});
    // With no log entry the conflict carries no operator, desk or time, and describe() gives only
    // the bare sentence.
    if (!last.next())
        throw RowConflict(deleted, QString(), QString(), QDateTime(), QString());
    throw RowConflict(deleted, last.value(0).toString(), last.value(1).toString(), Sql::toDateTime(last.value(2)),
                      last.value(3).toString());
}

} // namespace

// Schema appends F_RowVer to exactly the tables named here, matched case-sensitively, so a name
// added here also gains the column.
const QStringList &tables()
{
    static const QStringList t{QStringLiteral("depotM"),     QStringLiteral("ddDepotM"),   QStringLiteral("KPdepotM"),
                               QStringLiteral("cashPayM"),   QStringLiteral("t_client"),   QStringLiteral("t_goods"),
                               QStringLiteral("t_employee"), QStringLiteral("t_code"),     QStringLiteral("t_treecode"),
                               QStringLiteral("OperList"),   QStringLiteral("PartList"),   QStringLiteral("SysInfo")};
    return t;
}

// A null reads as 0, matching the coalesce(F_RowVer,0) used by both updates.
qint64 of(const QVariant &storedValue) { return storedValue.isNull() ? 0 : storedValue.toLongLong(); }

void claim(TdmData &dm, const Record &record, qint64 expected)
{
    checkIdentifier(record.table);
    checkIdentifier(record.keyField);
    // One statement: on a server a second desk's claim waits for the first one's row lock and
    // then finds the version raised.
    QSqlQuery bump = dm.newQuery();
    dm.exec(bump,
            QStringLiteral("update %1 set F_RowVer = coalesce(F_RowVer,0) + 1 where %2 = :key and coalesce(F_RowVer,0) = :ver")
                .arg(record.table, record.keyField),
            {{QStringLiteral("key"), record.key}, {QStringLiteral("ver"), expected}});
    // Example: the record was read at 3 and another desk has since claimed it to 4. No row matches
    // ver = 3, nothing is written, and the row is then checked for existence.
    if (bump.numRowsAffected() > 0)
        return;
    QSqlQuery exists = dm.newQuery();
    dm.exec(exists, QStringLiteral("select 1 from %1 where %2 = :key").arg(record.table, record.keyField),
            {{QStringLiteral("key"), record.key}});
    // A missing row means deleted. Either way lastChange() throws, so claim() returns normally
    // only after a successful bump.
    lastChange(dm, record, !exists.next());
}

// Affects no row, and raises no error, when the key no longer exists.
void touch(TdmData &dm, const Record &record)
{
    checkIdentifier(record.table);
    checkIdentifier(record.keyField);
    dm.exec(QStringLiteral("update %1 set F_RowVer = coalesce(F_RowVer,0) + 1 where %2 = :key").arg(record.table, record.keyField),
            {{QStringLiteral("key"), record.key}});
}

} // namespace RowVersion

RowConflict::RowConflict(bool deleted, const QString &who, const QString &desk, const QDateTime &when,
                         const QString &action)
    : DbError(describe(deleted, who, desk, when, action)), m_deleted(deleted), m_who(who), m_desk(desk), m_when(when),
      m_action(action)
{
}

QString RowConflict::describe(bool deleted, const QString &who, const QString &desk, const QDateTime &when,
                              const QString &action)
{
    QString text = deleted ? QStringLiteral("此记录已被其他操作员删除") : QStringLiteral("此记录已被其他操作员修改");
    // The operator part appears only with a name or a valid time. A missing name gets the
    // generic-operator text, and a missing action gets the default verb for deleted or changed.
    if (!who.isEmpty() || when.isValid()) {
        QString by = who.isEmpty() ? QStringLiteral("其他操作员") : who;
        if (!desk.isEmpty())
            by += QStringLiteral("（%1）").arg(desk);
        text += QStringLiteral("：%1").arg(by);
        if (when.isValid())
            text += QStringLiteral("于 %1 ").arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        text += action.isEmpty() ? (deleted ? QStringLiteral("删除") : QStringLiteral("修改")) : action;
    }
    return text + QStringLiteral("。");
}
