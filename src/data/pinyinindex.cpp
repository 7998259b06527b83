/*
 * Computes pinyin keys for the names in the keyed master tables and writes them to F_PinYin and
 * F_PyCode. fill reads F_ID and the name column for a scope into three parallel lists, then writes
 * them in one batch update. fillAll runs fill over each table, refresh runs it for the rows of one
 * name and throws DbError on failure, and upgradeStep runs the schema additions of version 2 and
 * then fills every row.
 */
#include "pinyinindex.h"

#include "dberror.h"
#include "pinyinkeys.h"
#include "schema.h"
#include "sqldialect.h"
#include "sqlparams.h"
#include "tdmdata.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace PinyinIndex {

namespace {
// The schema version that added the keys.
const int kKeysVersion = 2;

// For t_goods with Scope::Missing this gives "SELECT F_ID, F_Name FROM t_goods WHERE F_PinYin IS
// NULL"; Named binds :name, and any other scope selects all rows.
QString selectStatement(const KeyedTable &t, Scope scope)
{
    QString sql = QStringLiteral("SELECT F_ID, %1 FROM %2").arg(QLatin1String(t.nameColumn), QLatin1String(t.table));
    if (scope == Scope::Missing)
        sql += QStringLiteral(" WHERE F_PinYin IS NULL");
    else if (scope == Scope::Named)
        sql += QStringLiteral(" WHERE %1 = :name").arg(QLatin1String(t.nameColumn));
    return sql;
}

// The positional placeholders are bound in fill in the order full key, initials, row id.
QString updateStatement(const KeyedTable &t)
{
    return QStringLiteral("UPDATE %1 SET F_PinYin = ?, F_PyCode = ? WHERE F_ID = ?").arg(QLatin1String(t.table));
}
} // namespace

const QList<KeyedTable> &tables()
{
    static const QList<KeyedTable> t{{"t_goods", "F_Name"}, {"t_client", "F_Name"}, {"t_employee", "F_Name"}};
    return t;
}

// The table name is matched without case; an unknown table fails with an error text before any
// query runs.
bool fill(QSqlDatabase &db, PinyinKeys &keys, const QString &table, Scope scope, const QString &name, QString *error)
{
    const KeyedTable *t = nullptr;
    for (const KeyedTable &k : tables())
        if (table.compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0)
            t = &k;
    if (!t) {
        if (error)
            *error = QStringLiteral("%1 has no pinyin keys").arg(table);
        return false;
    }
    QVariantList full;
    QVariantList initials;
    QVariantList ids;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        SqlParams params;
        if (scope == Scope::Named)
            params.append({QStringLiteral("name"), name});
        if (!Sql::execute(q, selectStatement(*t, scope), params, error))
            return false;
        // The three lists grow together, so index i holds the values of one row.
        while (q.next()) {
            const PinyinKeys::Keys k = keys.keys(q.value(1).toString());
            ids << q.value(0);
            // A name without letters, digits or Han characters has empty keys: stored as empty
            // text, so that it does not count as missing.
            full << k.full;
            initials << k.initials;
        }
    }
    // With no rows, fill succeeds without preparing the update.
    if (ids.isEmpty())
        return true;
    QSqlQuery u(db);
    if (!u.prepare(updateStatement(*t))) {
        if (error)
            *error = u.lastError().text();
        return false;
    }
    // The bind order must follow the order of the ? placeholders in updateStatement.
    u.addBindValue(full);
    u.addBindValue(initials);
    u.addBindValue(ids);
    // execBatch runs the update once per list element, pairing the i-th values of the three lists.
    if (!u.execBatch()) {
        if (error)
            *error = u.lastError().text();
        return false;
    }
    return true;
}

// Stops at the first failing table; updates already made to earlier tables stay unless the
// caller's transaction is rolled back.
bool fillAll(QSqlDatabase &db, PinyinKeys &keys, Scope scope, QString *error)
{
    for (const KeyedTable &t : tables())
        if (!fill(db, keys, QLatin1String(t.table), scope, QString(), error))
            return false;
    return true;
}

void refresh(TdmData &dm, const QString &table, const QString &name)
{
    QSqlDatabase db = dm.db();
    QString error;
    if (!fill(db, dm.pinyinKeys(), table, Scope::Named, name, &error))
        throw DbError(error);
}

// The schema additions have already run when building the keys fails, so the error comes back
// after the columns exist.
bool upgradeStep(QSqlDatabase &db, QString *error)
{
    for (const QString &sql : Schema::additionStatements(SqlDialect::backend(db), kKeysVersion)) {
        QSqlQuery q(db);
        if (!Sql::execute(q, sql, {}, error))
            return false;
    }
    PinyinKeys keys;
    if (!keys.ok()) {
        if (error)
            *error = keys.error();
        return false;
    }
    return fillAll(db, keys, Scope::All, error);
}

} // namespace PinyinIndex
