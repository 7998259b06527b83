/*
 * Creates a new database for the program, either as a SQLite file or as a PostgreSQL database made
 * through the server's maintenance database, and fills it with the schema and its starting rows.
 * install() checks the name and whether the database exists, removes or drops an old one only when
 * overwrite is set, then opens a connection under a unique name and hands it to createContent().
 * createContent() runs the backend's preamble outside a transaction and everything else in one
 * transaction, so a failure rolls back all tables and seed rows.
 */
#include "databaseinstaller.h"

#include "gridlayoutseed.h"
#include "importmappingseed.h"
#include "limitcatalogue.h"
#include "schema.h"
#include "schemaversion.h"
#include "sqlparams.h"

#include "platform/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using SqlDialect::Backend;

namespace {

// Runs one statement with bound values; false with the error text on failure.
bool run(QSqlDatabase &db, const QString &sql, const SqlParams &params, QString *error)
{
    // Sql::execute fills in the error; the statement is appended in brackets so the failing
    // statement can be found.
    QSqlQuery q(db);
    if (!Sql::execute(q, sql, params, error)) {
        if (error)
            *error += QStringLiteral(" [") + sql + QLatin1Char(']');
        return false;
    }
    return true;
}

// CREATE and DROP DATABASE take no bound parameters, so the name is quoted as an identifier, with
// inner quotes doubled: my"db becomes "my""db".
QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// A short-lived connection to the server's maintenance database.
class AdminConnection
{
public:
    // A name built from a fresh UUID keeps concurrent admin connections apart. The connection goes
    // to "postgres" because the target database may not exist yet, and the 10-second timeout
    // limits the wait on a server that cannot be reached.
    explicit AdminConnection(const ConnectionSettings &s)
        : m_name(QStringLiteral("install_") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(s.host());
        if (s.port > 0)
            db.setPort(s.port);
        db.setUserName(s.user.isEmpty() ? QStringLiteral("sa") : s.user);
        db.setPassword(s.password);
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        m_ok = db.open();
        if (!m_ok)
            m_error = db.lastError().text();
    }
    // The handle lives in its own block so it is released before removeDatabase; otherwise Qt
    // warns that the connection is still in use.
    ~AdminConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_ok = false;
    QString m_error;
};

// Each caption is inserted into KeyValue as one row, in this order.
const char *const kCustomCaptions[] = {"字符项一", "字符项二", "字符项三", "字符项四", "字符项五", "数值项一",
                                       "数值项二", "数值项三", "日期项一", "日期项二", "日期项三"};

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

// For SQLite this only checks whether the file exists. For PostgreSQL a failed admin connection
// returns false instead of reporting that the database is absent.
bool DatabaseInstaller::exists(const Options &options, bool *exists, QString *error)
{
    const ConnectionSettings &cs = options.settings;
    if (cs.backend() == Backend::SQLite) {
        *exists = QFileInfo::exists(cs.sqliteFile(options.baseDir));
        return true;
    }
    AdminConnection admin(cs);
    if (!admin.ok()) {
        if (error)
            *error = admin.error();
        return false;
    }
    QSqlDatabase db = admin.db();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"));
    q.bindValue(QStringLiteral(":name"), cs.database);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    *exists = q.next();
    return true;
}

bool DatabaseInstaller::createPostgresDatabase(const Options &options, QString *error)
{
    AdminConnection admin(options.settings);
    if (!admin.ok()) {
        if (error)
            *error = admin.error();
        return false;
    }
    QSqlDatabase db = admin.db();
    const QString name = quoteIdent(options.settings.database);
    QSqlQuery q(db);
    // With overwrite set, the old database is dropped first; FORCE ends other sessions on it so
    // the drop does not wait for them.
    if (options.overwrite && !q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // template0 with UTF8 makes the encoding independent of the server's default template.
    if (!q.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(name))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

bool DatabaseInstaller::install(const Options &options, QString *error)
{
    const ConnectionSettings &cs = options.settings;
    // A blank name is refused before any file or server is touched.
    if (cs.database.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("no database name given");
        return false;
    }
    bool present = false;
    if (!exists(options, &present, error))
        return false;
    // An existing database is replaced only when overwrite is set.
    if (present && !options.overwrite) {
        if (error)
            *error = QStringLiteral("the database %1 already exists (use --force to replace it, or --upgrade to bring it up to date)")
                         .arg(cs.backend() == Backend::SQLite ? cs.sqliteFile(options.baseDir) : cs.database);
        return false;
    }

    const QString connName = QStringLiteral("install_db_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(SqlDialect::driverName(cs.backend()), connName);
        if (cs.backend() == Backend::SQLite) {
            const QString file = cs.sqliteFile(options.baseDir);
            PrivateFile::makeFolder(QFileInfo(file).absolutePath());
            // The WAL and shared-memory files go with the old file, so an old journal cannot be
            // applied to the new database.
            if (present) {
                QFile::remove(file);
                QFile::remove(file + QStringLiteral("-wal"));
                QFile::remove(file + QStringLiteral("-shm"));
            }
            // The database holds every supplier and the operators' password hashes; SQLite
            // gives its journal and WAL files the database file's mode.
            PrivateFile::create(file);
            db.setDatabaseName(file);
        } else {
            if (!createPostgresDatabase(options, error)) {
                // The handle is cleared before removeDatabase for the same reason as in
                // AdminConnection's destructor.
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(connName);
                return false;
            }
            db.setHostName(cs.host());
            if (cs.port > 0)
                db.setPort(cs.port);
            db.setUserName(cs.user.isEmpty() ? QStringLiteral("sa") : cs.user);
            db.setPassword(cs.password);
            db.setDatabaseName(cs.database);
        }
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            ok = createContent(db, options, error);
            db.close();
        }
    }
    // The connection is removed on both the success and the failure path, after its handle has
    // gone out of scope.
    QSqlDatabase::removeDatabase(connName);
    return ok;
}

bool DatabaseInstaller::createContent(QSqlDatabase &db, const Options &options, QString *error)
{
    const Backend b = SqlDialect::backend(db);
    // The statement list starts with the preamble's statements, so skipping preamble.size() of
    // them below avoids running them twice.
    const QStringList ddl = Schema::createStatements(b, options.schemaVersion);
    // Preamble statements (extensions, journal mode) cannot run inside a transaction on every
    // backend; run them first.
    const QStringList preamble = SqlDialect::databasePreamble(b);
    for (const QString &stmt : preamble)
        if (!run(db, stmt, {}, error))
            return false;
    // From here on every failure goes through fail(), which rolls back the whole transaction.
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    auto fail = [&]() {
        db.rollback();
        return false;
    };
    for (const QString &stmt : ddl.mid(preamble.size()))
        if (!run(db, stmt, {}, error))
            return fail();
    // A negative schemaVersion means the current version. Of the steps after it, only
    // addOperatorGuards is applied, and only when its step version is at or below the chosen one.
    const int version = options.schemaVersion < 0 ? SchemaVersion::current() : options.schemaVersion;
    // Steps that make server objects rather than tables serve a new database as well.
    for (const SchemaVersion::Step &step : SchemaVersion::steps())
        if (step.apply == SchemaVersion::addOperatorGuards && step.version <= version && !step.apply(db, error))
            return fail();
    // Version 0 stores no version record; from 1 on, the version is written in the same
    // transaction as the tables.
    if (version >= 1 && !SchemaVersion::write(db, version, error))
        return fail();

    // The built-in administrator, with an empty password.
    if (!run(db,
             QStringLiteral("INSERT INTO OperList (F_Code, F_Name, F_PassWord, F_PartCode, F_Flag, F_new, F_edit, "
                            "F_del, F_check, F_set, F_YGedit, F_HPedit, F_KHedit, F_price, F_CKflag, F_depot) "
                            "VALUES ('000', :name, '', '', 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, '')"),
             {{QStringLiteral("name"), s("系统管理员")}}, error))
        return fail();

    // Without a given path, SQLite gets a backup folder beside its file (/data/shop.db gives
    // /data/backup), and a server database gets baseDir's backup folder.
    QString backup = options.backupPath;
    if (backup.isEmpty())
        backup = b == Backend::SQLite
            ? QFileInfo(options.settings.sqliteFile(options.baseDir)).absolutePath() + QStringLiteral("/backup")
            : QDir(options.baseDir).filePath(QStringLiteral("backup"));
    if (!run(db,
             QStringLiteral("INSERT INTO SysInfo (F_Code, F_Name, F_BakPath, F_iAmount, F_iPrice, F_iTotal, F_b2, "
                            "F_b3, F_b4) VALUES (:corp, '', :bak, 2, 2, 2, 0, 1, 0)"),
             {{QStringLiteral("corp"), options.companyName}, {QStringLiteral("bak"), backup}}, error))
        return fail();

    for (const char *caption : kCustomCaptions)
        if (!run(db, QStringLiteral("INSERT INTO KeyValue (F_Value, F_Flag) VALUES (:v, 0)"),
                 {{QStringLiteral("v"), s(caption)}}, error))
            return fail();

    // Each entry of the limit catalogue becomes a Limits row with F_Flag 1.
    for (const LimitEntry &e : limitCatalogue())
        if (!run(db, QStringLiteral("INSERT INTO Limits (F_Code, F_Name, F_Flag) VALUES (:c, :n, 1)"),
                 {{QStringLiteral("c"), s(e.code)}, {QStringLiteral("n"), s(e.caption)}}, error))
            return fail();

    // The import mapping seeds are inserted with F_iFlag 1, one row per seed.
    for (const ImportMappingSeed &m : importMappingSeeds())
        if (!run(db,
                 QStringLiteral("INSERT INTO cfg_import (F_tablename, F_iFlag, S_Field, F_FieldName, F_Field) "
                                "VALUES (:t, 1, :f, :c, :x)"),
                 {{QStringLiteral("t"), s(m.table)},
                  {QStringLiteral("f"), s(m.field)},
                  {QStringLiteral("c"), s(m.caption)},
                  {QStringLiteral("x"), s(m.column)}},
                 error))
            return fail();

    // Grid layouts are seeded through their own helper on the same connection, inside the same
    // transaction.
    if (!writeGridLayoutSeeds(db, {}, nullptr, error))
        return fail();

    // A failed commit still goes through fail(), so a rollback is issued and the result is false.
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        return fail();
    }
    return true;
}
