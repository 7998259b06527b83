#include "testdatabase.h"

#include "data/databaseinstaller.h"
#include "data/schemaversion.h"
#include "platform/inifile.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUuid>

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

TestDatabase::TestDatabase(const QString &backend)
{
    if (!install(backend, -1))
        return;
    m_ok = openDataModule();
}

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
        m_settings.database = QStringLiteral("pmtest_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    } else {
        m_settings.driver = QStringLiteral("sqlite");
        m_settings.database = QStringLiteral("test.db");
    }
    o.settings = m_settings;
    o.companyName = QStringLiteral("测试公司");
    if (backend == QLatin1String("postgres") && schemaVersion < 0 && !templateName().isEmpty())
        return cloneTemplate(o);
    return DatabaseInstaller::install(o, &m_error);
}

QString TestDatabase::templateName()
{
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
    const QString name = QStringLiteral("tmpl_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(m_settings.host());
        admin.setPort(m_settings.port);
        admin.setUserName(m_settings.user);
        admin.setPassword(m_settings.password);
        admin.setDatabaseName(QStringLiteral("postgres"));
        ok = admin.open();
        QSqlQuery q(admin);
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
        if (!ok)
            m_error = admin.lastError().text();
        // Every test process takes the same lock, so the template is made once and copied while
        // nobody is connected to it.
        const QString tmpl = templateName();
        exec(QStringLiteral("SELECT pg_advisory_lock(7270001)"));
        if (exec(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {tmpl}) && q.next()
            && q.value(0).toInt() == 0) {
            DatabaseInstaller::Options t = options;
            t.settings.database = tmpl;
            ok = DatabaseInstaller::install(t, &m_error);
        }
        exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(m_settings.database, tmpl));
        QSqlQuery unlock(admin);
        unlock.exec(QStringLiteral("SELECT pg_advisory_unlock(7270001)"));
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        return false;
    // The one row that names this test's folder.
    const QString backup = QDir(m_dirPath).filePath(QStringLiteral("backup"));
    const QString conn = QStringLiteral("fix_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
        db.setHostName(m_settings.host());
        db.setPort(m_settings.port);
        db.setUserName(m_settings.user);
        db.setPassword(m_settings.password);
        db.setDatabaseName(m_settings.database);
        ok = db.open();
        if (ok) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE SysInfo SET F_BakPath = ?"));
            q.addBindValue(backup);
            ok = q.exec();
            if (!ok)
                m_error = q.lastError().text();
        } else {
            m_error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

bool TestDatabase::openDataModule(const SchemaVersion::Backup &backup)
{
    m_dm.reset();
    m_dm = std::make_unique<TdmData>();
    m_dm->setUpgradeBackup(backup);
    return m_dm->open(m_settings, m_dirPath, &m_error);
}

bool TestDatabase::runStatements(const QStringList &statements, QString *error, QVariant *firstValue)
{
    const QString name = QStringLiteral("raw_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(SqlDialect::driverName(m_settings.backend()), name);
        if (m_settings.backend() == SqlDialect::Backend::SQLite) {
            db.setDatabaseName(m_settings.sqliteFile(m_dirPath));
        } else {
            db.setHostName(m_settings.host());
            db.setPort(m_settings.port);
            db.setUserName(m_settings.user);
            db.setPassword(m_settings.password);
            db.setDatabaseName(m_settings.database);
        }
        ok = db.open();
        if (!ok && error)
            *error = db.lastError().text();
        for (const QString &sql : statements) {
            if (!ok)
                break;
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && error)
                *error = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
            if (ok && firstValue)
                *firstValue = q.next() ? q.value(0) : QVariant();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

TestDatabase::~TestDatabase()
{
    m_dm.reset();
    if (m_settings.backend() == SqlDialect::Backend::PostgreSQL && !m_settings.database.isEmpty()) {
        // Drop the throwaway database.
        const QString name = QStringLiteral("drop_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(m_settings.host());
            db.setPort(m_settings.port);
            db.setUserName(m_settings.user);
            db.setPassword(m_settings.password);
            db.setDatabaseName(QStringLiteral("postgres"));
            if (db.open()) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_settings.database));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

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
    ConnectionSettings s = m_settings;
    if (s.backend() == SqlDialect::Backend::SQLite)
        s.database = QDir(m_dirPath).filePath(m_settings.database);
    s.writeTo(ini);
    ini.save();
}
