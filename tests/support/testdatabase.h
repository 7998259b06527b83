#pragma once

#include "data/connectionsettings.h"
#include "data/databaseinstaller.h"
#include "data/tdmdata.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A fresh, seeded database for one test on the backend named by the current test data row
// ("sqlite" or "postgres"), with a data module connected to it.
//
// PostgreSQL tests use the server that test.sh starts; its address comes from PM_PGHOST,
// PM_PGPORT, PM_PGUSER and PM_PGPASSWORD. Without them the PostgreSQL rows are skipped,
// unless PM_REQUIRE_PG is set, when they fail.
class TestDatabase
{
public:
    explicit TestDatabase(const QString &backend);
    // A database as an earlier version of the program made it (schema `schemaVersion`), not yet
    // opened: fill it with runStatements(), then openDataModule() upgrades it.
    TestDatabase(const QString &backend, int schemaVersion);
    ~TestDatabase();

    // Runs statements on a connection of its own (not the data module's); false with the reason.
    // *firstValue receives the first value the last statement returns.
    bool runStatements(const QStringList &statements, QString *error, QVariant *firstValue = nullptr);
    // Opens the data module on the database (after setting its upgrade backup, if any).
    bool openDataModule(const SchemaVersion::Backup &backup = {});

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    TdmData &dm() { return *m_dm; }
    bool hasDataModule() const { return bool(m_dm); }
    const ConnectionSettings &settings() const { return m_settings; }
    const QString &dir() const { return m_dirPath; }

    // Another data module connected to the same database (a second client).
    std::unique_ptr<TdmData> secondClient();

    // Adds the rows "sqlite" and "postgres" for initTestCase_data().
    static void addBackendRows();
    static bool postgresAvailable();
    static ConnectionSettings postgresServer();

    // Writes Config.ini for this database into the given folder.
    void writeConfig(const QString &folder) const;

private:
    bool install(const QString &backend, int schemaVersion);
    bool cloneTemplate(const DatabaseInstaller::Options &options);
    // PM_PG_TEMPLATE: the template database of the current schema on the test server (none:
    // every database is installed from scratch).
    static QString templateName();

    QTemporaryDir m_tmp;
    QString m_dirPath;
    ConnectionSettings m_settings;
    std::unique_ptr<TdmData> m_dm;
    bool m_ok = false;
    QString m_error;
};

// Skips the current test (data row) when its backend is not available; fails when the
// database cannot be made.
#define REQUIRE_TEST_DB(var)                                                                \
    QFETCH_GLOBAL(QString, backend);                                                        \
    if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())         \
        QSKIP("no PostgreSQL test server");                                                 \
    TestDatabase var(backend);                                                              \
    QVERIFY2(var.ok(), qPrintable(var.error()))
