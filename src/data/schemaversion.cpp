#include "schemaversion.h"

#include "gridlayoutseed.h"
#include "limitcatalogue.h"
#include "pinyinindex.h"
#include "schema.h"
#include "sqldialect.h"
#include "sqlparams.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace SchemaVersion {

namespace {

const QString kTable = QStringLiteral("cfg_Version");
const QString kRead = QStringLiteral("SELECT max(F_version) FROM cfg_Version");
const QString kClear = QStringLiteral("DELETE FROM cfg_Version");
const QString kWrite = QStringLiteral("INSERT INTO cfg_Version (F_version) VALUES (:v)");
// Held while one client upgrades, so that a second one waits and then finds the work done.
const QString kUpgradeSeries = QStringLiteral("schema upgrade");
// How many busy timeouts a start waits for another program's upgrade.
constexpr int kUpgradeWaits = 30;

bool run(QSqlDatabase &db, const QString &sql, const SqlParams &params, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return Sql::execute(q, sql, params, error);
}

// Runs the tables, columns and indexes the schema marks as added by `version`.
bool addSchemaOf(QSqlDatabase &db, int version, QString *error)
{
    for (const QString &sql : Schema::additionStatements(SqlDialect::backend(db), version))
        if (!run(db, sql, {}, error))
            return false;
    return true;
}

// 1: the version number itself.
bool addVersionTable(QSqlDatabase &db, QString *error) { return addSchemaOf(db, 1, error); }

// The right to a command added after the first version, for the roles that hold every right
// (a new database gets it from the catalogue).
bool addRight(QSqlDatabase &db, const QString &code, QString *error)
{
    const LimitEntry *limit = findLimit(code);
    Q_ASSERT(limit);
    return run(db,
               QStringLiteral("INSERT INTO Limits (F_Code, F_Name, F_Flag) SELECT :c, :n, 1 WHERE NOT EXISTS "
                              "(SELECT 1 FROM Limits WHERE F_Code = :c2)"),
               {{QStringLiteral("c"), code}, {QStringLiteral("n"), QString::fromUtf8(limit->caption)}, {QStringLiteral("c2"), code}},
               error);
}

// 3: the change log, and the right to query it.
bool addChangeLog(QSqlDatabase &db, QString *error)
{
    return addSchemaOf(db, 3, error) && addRight(db, QStringLiteral("111"), error);
}

// 4: the covering indexes that serve the price history of a goods.
bool addPriceHistoryIndexes(QSqlDatabase &db, QString *error) { return addSchemaOf(db, 4, error); }

// 5: the right to the payables aging analysis.
bool addAgingRight(QSqlDatabase &db, QString *error) { return addRight(db, QStringLiteral("505"), error); }

// 10: the right to the overdue deliveries report.
bool addOverdueRight(QSqlDatabase &db, QString *error) { return addRight(db, QStringLiteral("412"), error); }

// 6: the row versions of documents and master records.
bool addRowVersions(QSqlDatabase &db, QString *error) { return addSchemaOf(db, 6, error); }

// 8: the closed quantity of order lines, and the right to close an order's remainder.
// Stored layouts of the order lines and the order execution windows get the closed columns.
bool addOrderClosing(QSqlDatabase &db, QString *error)
{
    const QStringList figures{QStringLiteral("F_closeWG"), QStringLiteral("F_closeWG2")};
    return addSchemaOf(db, 8, error) && addRight(db, QStringLiteral("310"), error)
           && addSeededColumns(db, QStringLiteral("incaigouddgl"), {QStringLiteral("F_CloseAmount")}, error)
           && addSeededColumns(db, QStringLiteral("caigouddtotaltj"), figures, error)
           && addSeededColumns(db, QStringLiteral("caigoudddetailtj"), figures, error);
}

// 9: the operators' audit limits; desks granted before may read the new column too (the
// guards grant every operator column but the password again).
bool addAuditLimits(QSqlDatabase &db, QString *error)
{
    return addSchemaOf(db, 9, error) && addOperatorGuards(db, error);
}

} // namespace

// 7: the server functions and triggers through which desks log in and change passwords, and
// which keep operator and role administration to administrators (nothing on a database file).
bool addOperatorGuards(QSqlDatabase &db, QString *error)
{
    for (const QString &sql : SqlDialect::operatorGuards(SqlDialect::backend(db)))
        if (!run(db, sql, {}, error))
            return false;
    return true;
}

namespace {

const QList<Step> kSteps{
    {1, "版本号表", addVersionTable},
    {2, "拼音检索键", PinyinIndex::upgradeStep},
    {3, "操作日志", addChangeLog},
    {4, "价格历史索引", addPriceHistoryIndexes},
    {5, "账龄分析权限", addAgingRight},
    {6, "记录版本号", addRowVersions},
    {7, "操作员密码保护", addOperatorGuards},
    {8, "订单结案", addOrderClosing},
    {9, "审核限额", addAuditLimits},
    {10, "逾期未到货权限", addOverdueRight},
};

bool beginUpgrade(QSqlDatabase &db, QString *error)
{
    const SqlDialect::Backend b = SqlDialect::backend(db);
    const QString begin = SqlDialect::beginWriteTransaction(b);
    if (begin.isEmpty()) {
        if (!db.transaction()) {
            if (error)
                *error = db.lastError().text();
            return false;
        }
    } else {
        // A program starting at the same moment may be upgrading: wait for it (far longer than
        // one busy timeout), then find its work done.
        for (int attempt = 1;; ++attempt) {
            QSqlQuery q(db);
            if (q.exec(begin))
                break;
            if (!SqlDialect::isBusy(b, q.lastError()) || attempt >= kUpgradeWaits) {
                if (error)
                    *error = q.lastError().text();
                return false;
            }
        }
    }
    const QString lock = SqlDialect::lockSeries(b);
    if (!lock.isEmpty() && !run(db, lock, {{QStringLiteral("key"), SqlDialect::seriesKey(kUpgradeSeries)}}, error)) {
        db.rollback();
        return false;
    }
    return true;
}

} // namespace

const QList<Step> &steps() { return kSteps; }

int current() { return kSteps.isEmpty() ? 0 : kSteps.last().version; }

bool stored(QSqlDatabase &db, int *version, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!Sql::execute(q, SqlDialect::tableExistsQuery(SqlDialect::backend(db)), {{QStringLiteral("name"), kTable}}, error))
        return false;
    if (!q.next()) {
        *version = 0;
        return true;
    }
    q.finish();
    if (!Sql::execute(q, kRead, {}, error))
        return false;
    // A version table without its row holds what its step made: version 1.
    *version = q.next() && !q.value(0).isNull() ? q.value(0).toInt() : 1;
    return true;
}

bool write(QSqlDatabase &db, int version, QString *error)
{
    return run(db, kClear, {}, error) && run(db, kWrite, {{QStringLiteral("v"), version}}, error);
}

QString tooNewMessage(int databaseVersion)
{
    return QStringLiteral("数据库的版本（%1）比本程序（%2）新，本程序不能使用它。请安装新版程序。").arg(databaseVersion).arg(current());
}

Outcome upgrade(QSqlDatabase &db, const Backup &backup, int *from, QString *error)
{
    int found = 0;
    if (!stored(db, &found, error))
        return Outcome::Failed;
    if (from)
        *from = found;
    if (found > current()) {
        if (error)
            *error = tooNewMessage(found);
        return Outcome::TooNew;
    }
    if (found == current())
        return Outcome::UpToDate;

    QString why;
    if (backup && !backup(found, &why)) {
        if (error)
            *error = QStringLiteral("升级数据库之前的备份没有完成，数据库没有升级：\n%1").arg(why);
        return Outcome::Failed;
    }
    if (!beginUpgrade(db, &why)) {
        if (error)
            *error = why;
        return Outcome::Failed;
    }
    auto fail = [&](const QString &text) {
        db.rollback();
        if (error)
            *error = text;
        return Outcome::Failed;
    };
    // Another client may have upgraded while this one waited.
    int now = 0;
    if (!stored(db, &now, &why))
        return fail(why);
    if (now > current())
        return fail(tooNewMessage(now));
    if (now == current()) {
        db.rollback();
        return Outcome::UpToDate;
    }
    for (const Step &step : kSteps) {
        if (step.version <= now)
            continue;
        if (!step.apply(db, &why))
            return fail(QStringLiteral("数据库升级到版本 %1（%2）失败，数据库保持原样：\n%3")
                            .arg(step.version)
                            .arg(QString::fromUtf8(step.what), why));
    }
    if (!write(db, current(), &why))
        return fail(why);
    if (!db.commit()) {
        why = db.lastError().text();
        return fail(why);
    }
    return Outcome::Upgraded;
}

} // namespace SchemaVersion
