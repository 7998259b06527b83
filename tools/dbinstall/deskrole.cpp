/*
 * Creates or updates a login role for desk use and grants it the desk rights, but only where
 * SqlDialect gives a role-exists query for the backend. Name and password checks come first. Next,
 * an existence check refuses an existing role that holds wider rights. The create statement, the
 * grants and the restrictions are each produced by a query and run through runGenerated, all in
 * one transaction that is rolled back if any step fails.
 */
#include "deskrole.h"

#include "data/sqldialect.h"
#include "data/sqlparams.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace DeskRole {

namespace {

// Runs a query that gives a statement, then that statement.
bool runGenerated(QSqlDatabase &db, const QString &query, const SqlParams &params, QString *error)
{
    // The statement is taken from the first column of the first row. The generating query is
    // closed by its scope before the statement runs on the same connection.
    QString statement;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!Sql::execute(q, query, params, error))
            return false;
        if (!q.next()) {
            *error = QStringLiteral("no statement from: %1").arg(query);
            return false;
        }
        statement = q.value(0).toString();
    }
    QSqlQuery run(db);
    if (!run.exec(statement)) {
        *error = run.lastError().text();
        return false;
    }
    return true;
}

} // namespace

// A backend without a role-exists query has no login roles.
bool supported(const QSqlDatabase &db) { return !SqlDialect::roleExistsQuery(SqlDialect::backend(db)).isEmpty(); }

bool grant(QSqlDatabase &db, const QString &role, const QString &password, QString *error)
{
    const SqlDialect::Backend b = SqlDialect::backend(db);
    if (!supported(db)) {
        *error = QStringLiteral("a database file has no login roles; desk roles need a PostgreSQL server");
        return false;
    }
    if (role.trimmed().isEmpty()) {
        *error = QStringLiteral("no name for the desk role");
        return false;
    }
    // The role name is compared, case-insensitively, with the connection's user name.
    if (role.compare(db.userName(), Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("the desk role must not be the database's owner %1").arg(db.userName());
        return false;
    }
    if (password.isEmpty()) {
        *error = QStringLiteral("the desk role needs a password");
        return false;
    }
    bool exists = false;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!Sql::execute(q, SqlDialect::roleExistsQuery(b), {{QStringLiteral("role"), role}}, error))
            return false;
        // The row's first column tells whether the role can do more than a desk.
        exists = q.next();
        // An existing role keeps its attributes: one that can do more than a desk is refused.
        if (exists && q.value(0).toBool()) {
            *error = QStringLiteral("the role %1 holds rights beyond a desk's (superuser, creating roles or databases); "
                                    "choose another name")
                         .arg(role);
            return false;
        }
    }
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    // exists is passed on so that the generated statement suits a role that is already there. The
    // grants run, then the restrictions, and the loop stops at the first failure.
    bool ok = runGenerated(db, SqlDialect::createLoginRoleQuery(b, exists),
                           {{QStringLiteral("role"), role}, {QStringLiteral("password"), password}}, error);
    for (const QString &query : SqlDialect::deskGrantQueries(b) + SqlDialect::deskRestrictionQueries(b)) {
        if (!ok)
            break;
        ok = runGenerated(db, query, {{QStringLiteral("role"), role}}, error);
    }
    if (ok && !db.commit()) {
        *error = db.lastError().text();
        ok = false;
    }
    // Any failure, including a failed commit, rolls the transaction back, so no part of the grant
    // remains.
    if (!ok)
        db.rollback();
    return ok;
}

} // namespace DeskRole
