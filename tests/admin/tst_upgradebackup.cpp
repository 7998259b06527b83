// The backup taken before the schema of an older database is upgraded: it holds the database
// as it was, passes the restore's check, and restoring it brings the old schema back, which the
// reconnection upgrades again (after another backup).

#include "support/testdatabase.h"

#include "admin/databasebackup.h"
#include "admin/upgradebackup.h"
#include "data/schemaversion.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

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
};

QTEST_MAIN(TestUpgradeBackup)
#include "tst_upgradebackup.moc"
