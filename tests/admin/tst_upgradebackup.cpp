// The backup taken before the schema of an older database is upgraded: it holds the database
// as it was, passes the restore's check, and restoring it brings the old schema back, which the
// reconnection upgrades again (after another backup).

#include "support/testdatabase.h"

#include "admin/databasebackup.h"
#include "admin/upgradebackup.h"
#include "data/schemaversion.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>

#include <memory>
#include <vector>

class TestUpgradeBackup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void backupBeforeUpgrade()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        QString error;
        QTemporaryDir folder;
        TestDatabase old(backend, 0);
        QVERIFY2(old.ok(), qPrintable(old.error()));
        QVERIFY2(old.runStatements({"insert into t_goods (F_Code, F_Name) values ('G1', '螺丝钉')",
                                    QStringLiteral("update SysInfo set F_BakPath = '%1'").arg(folder.path())},
                                   &error),
                 qPrintable(error));
        TdmData program;
        program.setUpgradeBackup(UpgradeBackup::callback(program));
        QVERIFY2(program.open(old.settings(), old.dir(), &error), qPrintable(error));
        QCOMPARE(program.foundSchemaVersion(), 0);
        QCOMPARE(program.QueryString("select F_PyCode from t_goods where F_Code = 'G1'"), QString("lsd"));

        // One backup in the backup folder, named after the version it keeps.
        const QStringList files = QDir(folder.path()).entryList({"dp*_v0*.back"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString file = QDir(folder.path()).filePath(files.first());
        auto engine = DatabaseBackup::create(program);
        QVERIFY2(engine->check(file, &error), qPrintable(error));

        // Restoring it gives the old schema back; the reconnection upgrades it once more.
        program.exec("update t_goods set F_Name = '改过的' where F_Code = 'G1'");
        QVERIFY2(engine->restore(file, &error), qPrintable(error));
        QVERIFY(program.connected());
        QCOMPARE(program.foundSchemaVersion(), 0);
        QCOMPARE(program.QueryString("select F_Name from t_goods where F_Code = 'G1'"), QString("螺丝钉"));
        QCOMPARE(program.QueryInt("select F_version from cfg_Version"), SchemaVersion::current());
        QCOMPARE(QDir(folder.path()).entryList({"dp*_v0*.back"}, QDir::Files).size(), 2);
    }

    // Programs starting at the same moment on a database of the previous version: every one
    // starts, the schema is upgraded once, and each backup taken goes to a file of its own.
    void simultaneousStartsOnAnOlderDatabase()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        QString error;
        QTemporaryDir folder;
        const int previous = SchemaVersion::current() - 1;
        for (int round = 0; round < 3; ++round) {
            TestDatabase old(backend, previous);
            QVERIFY2(old.ok(), qPrintable(old.error()));
            const QString backups = QDir(folder.path()).filePath(QString::number(round));
            QVERIFY(QDir().mkpath(backups));
            QVERIFY2(old.runStatements({QStringLiteral("update SysInfo set F_BakPath = '%1'").arg(backups)}, &error),
                     qPrintable(error));
            QTemporaryDir cfg;
            old.writeConfig(cfg.path());
            std::vector<std::unique_ptr<QProcess>> starts;
            for (int i = 0; i < 3; ++i) {
                auto p = std::make_unique<QProcess>();
                p->start(QCoreApplication::applicationDirPath() + "/upgrade_start_client", {cfg.path()});
                starts.push_back(std::move(p));
            }
            int started = 0;
            for (const auto &p : starts) {
                QVERIFY(p->waitForFinished(120000));
                const QString out = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
                QVERIFY2(p->exitCode() == 0, qPrintable(out));
                started += out.startsWith("started") ? 1 : 0;
            }
            QCOMPARE(started, 3);
            QVERIFY2(old.openDataModule(), qPrintable(old.error()));
            QCOMPARE(old.dm().foundSchemaVersion(), SchemaVersion::current());
            // Every backup is whole and of the old version.
            const QStringList files = QDir(backups).entryList({"dp*.back"}, QDir::Files);
            QVERIFY(!files.isEmpty());
            auto engine = DatabaseBackup::create(old.dm());
            for (const QString &f : files) {
                QVERIFY2(f.contains(QStringLiteral("_v%1").arg(previous)), qPrintable(f));
                QVERIFY2(engine->check(QDir(backups).filePath(f), &error), qPrintable(f + ": " + error));
            }
            QVERIFY(QDir(backups).entryList({"*.part"}, QDir::Files).isEmpty());
            qInfo("%s round %d: 3 starts at once, 3 started, %d backups", qPrintable(backend), round + 1, int(files.size()));
        }
    }
};

QTEST_MAIN(TestUpgradeBackup)
#include "tst_upgradebackup.moc"
