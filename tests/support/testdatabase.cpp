/*
 * Builds a throwaway, seeded database for one test and, unless asked for an older schema, opens a
 * data module on it. The database is either a SQLite file in a temporary folder or a randomly
 * named PostgreSQL database. Both constructors go through install(), which fills m_settings and
 * then either runs DatabaseInstaller or copies a shared template database under a server-wide
 * advisory lock. The copy is used only for the current schema on PostgreSQL with a template
 * configured. FixtureConnection supplies short-lived connections, apart from the data module's
 * own, for the admin work, runStatements and the final drop. The destructor releases the data
 * module before dropping a PostgreSQL database, and the temporary folder goes last with m_tmp.
 */
#include "testdatabase.h"

#include "data/databaseinstaller.h"
#include "data/schemaversion.h"
#include "data/sqldialect.h"
#include "platform/inifile.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUuid>

namespace {

// A connection of the fixture's own beside the data module (the server's maintenance database
// or the test database), closed and removed when it goes out of scope.
class FixtureConnection
{
public:
    // Each instance registers under a fresh UUID-based name, so several fixture connections and
    // the data module's connection can coexist in Qt's connection registry. A failed open is only
    // recorded, so callers must check isOpen().
    FixtureConnection(const ConnectionSettings &settings, const QString &dirPath, const QString &database)
        : m_name(QStringLiteral("fixture_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        m_db = QSqlDatabase::addDatabase(SqlDialect::driverName(settings.backend()), m_name);
        // For SQLite the database argument is ignored and the file comes from the settings and
        // folder, so the maintenance database name matters only on a server.
        if (settings.backend() == SqlDialect::Backend::SQLite) {
            m_db.setDatabaseName(settings.sqliteFile(dirPath));
        } else {
            m_db.setHostName(settings.host());
            m_db.setPort(settings.port);
            m_db.setUserName(settings.user);
            m_db.setPassword(settings.password);
            m_db.setDatabaseName(database);
        }
        m_open = m_db.open();
    }
    // The handle copy must be released before removeDatabase, or Qt warns that the connection is
    // still in use. For the same reason, queries made on db() must be destroyed before this
    // object.
    ~FixtureConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would remove the same registered name twice.
    FixtureConnection(const FixtureConnection &) = delete;
    FixtureConnection &operator=(const FixtureConnection &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase &db() { return m_db; }
    QString error() const { return m_db.lastError().text(); }

private:
    QString m_name;
    QSqlDatabase m_db;
    bool m_open = false;
};

// Administrative statements run here because a database cannot be dropped by a session connected
// to it.
const QString kMaintenanceDatabase = QStringLiteral("postgres");

} // namespace

ConnectionSettings TestDatabase::postgresServer()
{
    ConnectionSettings s;
    s.driver = QStringLiteral("postgres");
    s.server = qEnvironmentVariable("PM_PGHOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariableIntValue("PM_PGPORT");
    s.user = qEnvironmentVariable("PM_PGUSER", QStringLiteral("sa"));
    s.password = qEnvironmentVariable("PM_PGPASSWORD");
    return s;
}

// Only PM_PGPORT decides availability. With PM_REQUIRE_PG set and no port, qFatal ends the whole
// test process instead of letting the rows skip.
bool TestDatabase::postgresAvailable()
{
    const bool have = qEnvironmentVariableIsSet("PM_PGPORT");
    if (!have && qEnvironmentVariableIsSet("PM_REQUIRE_PG"))
        qFatal("PM_REQUIRE_PG is set but no PostgreSQL test server is given (PM_PGPORT)");
    return have;
}

void TestDatabase::addBackendRows()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgres") << QStringLiteral("postgres");
}

// A schema of -1 asks for the current one. When install fails the data module is not opened, and
// m_ok stays false with m_error set.
TestDatabase::TestDatabase(const QString &backend)
{
    if (!install(backend, -1))
        return;
    m_ok = openDataModule();
}

// m_dm stays null here, so dm() must not be used before openDataModule().
TestDatabase::TestDatabase(const QString &backend, int schemaVersion)
{
    m_ok = install(backend, schemaVersion);
}

bool TestDatabase::install(const QString &backend, int schemaVersion)
{
    m_dirPath = m_tmp.path();
    DatabaseInstaller::Options o;
    o.baseDir = m_dirPath;
    o.schemaVersion = schemaVersion;
    if (backend == QLatin1String("postgres")) {
        m_settings = postgresServer();
        // A 16-character UUID prefix keeps concurrent test processes on one server apart: pmtest_
        // followed by 16 lowercase hex digits.
        m_settings.database = QStringLiteral("pmtest_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    } else {
        m_settings.driver = QStringLiteral("sqlite");
        m_settings.database = QStringLiteral("test.db");
    }
    o.settings = m_settings;
    o.companyName = QStringLiteral("测试公司");
    // Older-schema fixtures and runs without a valid template always go through the installer.
    if (backend == QLatin1String("postgres") && schemaVersion < 0 && !templateName().isEmpty())
        return cloneTemplate(o);
    return DatabaseInstaller::install(o, &m_error);
}

QString TestDatabase::templateName()
{
    // The pattern is a lowercase letter and at most 40 more lowercase letters, digits or
    // underscores. Anything else, including an unset variable, gives an empty name. Example:
    // PM_PG_TEMPLATE=pm_tmpl at schema 12 gives pm_tmpl_v12.
    static const QRegularExpression plain(QStringLiteral("^[a-z][a-z0-9_]{0,40}$"));
    const QString name = qEnvironmentVariable("PM_PG_TEMPLATE");
    // One template per schema version: a server kept across builds never serves an older one.
    return plain.match(name).hasMatch() ? name + QStringLiteral("_v") + QString::number(SchemaVersion::current()) : QString();
}

// The current schema, installed once per server into the template database and copied from
// there (a copy takes a third of an install). The server is a throwaway one (test.sh starts a
// new one each run), so the template is never older than the program under test.
bool TestDatabase::cloneTemplate(const DatabaseInstaller::Options &options)
{
    // ok is shared with the exec lambda, so after the first failure every later step is skipped
    // and m_error keeps that first reason.
    bool ok = false;
    {
        // The inner block destroys unlock, q and admin, in that order, before the new database is
        // opened.
        FixtureConnection admin(m_settings, m_dirPath, kMaintenanceDatabase);
        ok = admin.isOpen();
        if (!ok)
            m_error = admin.error();
        QSqlQuery q(admin.db());
        auto exec = [&](const QString &sql, const QVariantList &values = {}) {
            if (!ok)
                return false;
            if (values.isEmpty()) {
                ok = q.exec(sql);   // CREATE DATABASE cannot be prepared
            } else {
                q.prepare(sql);
                for (const QVariant &v : values)
                    q.addBindValue(v);
                ok = q.exec();
            }
            if (!ok)
                m_error = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
            return ok;
        };
        // Every test process takes the same lock, so the template is made once and copied while
        // nobody is connected to it.
        const QString tmpl = templateName();
        // Blocks until no other process holds the key. A session-level advisory lock is also
        // released when the admin session closes.
        exec(QStringLiteral("SELECT pg_advisory_lock(7270001)"));
        // q.next() moves onto the single count row. If this query fails, ok turns false and
        // neither the install nor CREATE DATABASE runs.
        if (exec(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {tmpl}) && q.next()
            && q.value(0).toInt() == 0) {
            // The template is installed with the creating test's options, including its baseDir. A
            // copy made for any other test therefore carries a foreign backup path until the
            // update below rewrites it.
            DatabaseInstaller::Options t = options;
            t.settings.database = tmpl;
            ok = DatabaseInstaller::install(t, &m_error);
        }
        // Skipped when any earlier step failed, since exec checks ok first.
        exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(m_settings.database, tmpl));
        // A separate query rather than exec, so the lock is released even after a failure and its
        // result cannot overwrite m_error.
        QSqlQuery unlock(admin.db());
        unlock.exec(QStringLiteral("SELECT pg_advisory_unlock(7270001)"));
    }
    if (!ok)
        return false;
    // The one row that names this test's folder.
    const QString backup = QDir(m_dirPath).filePath(QStringLiteral("backup"));
    FixtureConnection db(m_settings, m_dirPath, m_settings.database);
    if (!db.isOpen()) {
        m_error = db.error();
        return false;
    }
    QSqlQuery q(db.db());
    // There is no WHERE clause, so every SysInfo row gets the path.
    q.prepare(QStringLiteral("UPDATE SysInfo SET F_BakPath = ?"));
    q.addBindValue(backup);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

// The old module is reset before the new one is made, so its connection is gone first. The backup
// must be set before open(), which may upgrade.
bool TestDatabase::openDataModule(const SchemaVersion::Backup &backup)
{
    m_dm.reset();
    m_dm = std::make_unique<TdmData>();
    m_dm->setUpgradeBackup(backup);
    return m_dm->open(m_settings, m_dirPath, &m_error);
}

// Stops at the first failing statement. firstValue is rewritten after each statement, so it ends
// as the first column of the last statement's first row, or an invalid QVariant when that
// statement returns no row. For example, an insert followed by select count(*) leaves the count.
bool TestDatabase::runStatements(const QStringList &statements, QString *error, QVariant *firstValue)
{
    FixtureConnection db(m_settings, m_dirPath, m_settings.database);
    if (!db.isOpen()) {
        if (error)
            *error = db.error();
        return false;
    }
    for (const QString &sql : statements) {
        QSqlQuery q(db.db());
        if (!q.exec(sql)) {
            if (error)
                *error = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
            return false;
        }
        if (firstValue)
            *firstValue = q.next() ? q.value(0) : QVariant();
    }
    return true;
}

// The data module goes first so its session does not hold the database. WITH (FORCE) also ends
// sessions still open, such as second clients. A failed connection or DROP is ignored. SQLite
// needs nothing here, since m_tmp deletes the folder after this body runs.
TestDatabase::~TestDatabase()
{
    m_dm.reset();
    if (m_settings.backend() == SqlDialect::Backend::PostgreSQL && !m_settings.database.isEmpty()) {
        // Drop the throwaway database.
        FixtureConnection admin(m_settings, m_dirPath, kMaintenanceDatabase);
        if (admin.isOpen()) {
            QSqlQuery q(admin.db());
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_settings.database));
        }
    }
}

// A failed open is only warned about; the module is returned unopened, so the test's own checks
// see the failure.
std::unique_ptr<TdmData> TestDatabase::secondClient()
{
    auto dm = std::make_unique<TdmData>();
    QString error;
    if (!dm->open(m_settings, m_dirPath, &error))
        qWarning("second client: %s", qPrintable(error));
    return dm;
}

void TestDatabase::writeConfig(const QString &folder) const
{
    IniFile ini(QDir(folder).filePath(QStringLiteral("Config.ini")));
    // Works on a copy. For SQLite the database becomes the absolute path, e.g. <folder>/test.db,
    // while m_settings keeps the bare file name. Server settings are written unchanged.
    ConnectionSettings s = m_settings;
    if (s.backend() == SqlDialect::Backend::SQLite)
        s.database = QDir(m_dirPath).filePath(m_settings.database);
    s.writeTo(ini);
    ini.save();
}
