#include "support/testdatabase.h"

#include "data/schema.h"
#include "data/schemaversion.h"

#include <QSqlQuery>

// The stored schema version and the upgrade of a database made by an earlier version.
class TestSchemaVersion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void stepsFollowEachOther()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend != "sqlite")
            QSKIP("no database involved");
        int expected = 1;
        for (const SchemaVersion::Step &s : SchemaVersion::steps())
            QCOMPARE(s.version, expected++);
        QCOMPARE(SchemaVersion::current(), expected - 1);
    }

    void newDatabaseHoldsTheCurrentVersion()
    {
        REQUIRE_TEST_DB(t);
        QCOMPARE(t.dm().QueryInt("select F_version from cfg_Version"), SchemaVersion::current());
        QCOMPARE(t.dm().foundSchemaVersion(), SchemaVersion::current());
        // Opening it again changes nothing and takes no backup.
        int backups = 0;
        QVERIFY2(t.openDataModule([&](int, QString *) { return ++backups > 0; }), qPrintable(t.error()));
        QCOMPARE(backups, 0);
        QCOMPARE(t.dm().QueryInt("select count(*) from cfg_Version"), 1);
    }

    // A database of an earlier version with its rows: the backup comes first, then the missing
    // steps; the rows are kept and get their pinyin keys.
    void upgradeKeepsTheData_data()
    {
        QTest::addColumn<int>("from");
        QTest::newRow("version 0 (no version table)") << 0;
        QTest::newRow("version 1") << 1;
    }
    void upgradeKeepsTheData()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(int, from);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend, from);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QString error;
        QVERIFY2(t.runStatements({"insert into t_goods (F_Code, F_Name, F_Spec, F_EnterPrice, F_Flag) "
                                  "values ('LS-01', '螺丝钉', 'M6', 0.25, 0)",
                                  "insert into t_client (F_operFlag, F_Code, F_Name, F_UseFlag) "
                                  "values (0, 'S01', '长城五金行', 0)",
                                  "insert into t_employee (F_Code, F_Name, F_Flag) values ('E01', '张三', 0)",
                                  "insert into depotM (F_Code, F_Flag, F_Client) values ('CGD20260101001', 1, '长城五金行')"},
                                 &error),
                 qPrintable(error));
        QList<int> backedUp;
        bool versionTableAtBackup = true;
        QVERIFY2(t.openDataModule([&](int from, QString *) {
            backedUp << from;
            // The backup sees the database as it was.
            versionTableAtBackup = QSqlQuery(t.dm().db()).exec("select F_version from cfg_Version");
            return true;
        }),
                 qPrintable(t.error()));
        QCOMPARE(backedUp, QList<int>{from});
        QCOMPARE(versionTableAtBackup, from >= 1);
        TdmData &dm = t.dm();
        QCOMPARE(dm.foundSchemaVersion(), from);
        QCOMPARE(dm.QueryInt("select F_version from cfg_Version"), SchemaVersion::current());
        QCOMPARE(dm.QueryInt("select count(*) from cfg_Version"), 1);
        QCOMPARE(dm.QueryString("select F_Name from t_goods where F_Code = 'LS-01'"), QString("螺丝钉"));
        QCOMPARE(dm.QueryFloat("select F_EnterPrice from t_goods where F_Code = 'LS-01'"), 0.25);
        QCOMPARE(dm.QueryString("select F_Name from t_client where F_Code = 'S01'"), QString("长城五金行"));
        QCOMPARE(dm.QueryString("select F_Client from depotM"), QString("长城五金行"));
        // The keys of the rows that were there.
        QCOMPARE(dm.QueryString("select F_PinYin from t_goods where F_Code = 'LS-01'"), QString("luosiding"));
        QCOMPARE(dm.QueryString("select F_PyCode from t_goods where F_Code = 'LS-01'"), QString("lsd"));
        const QStringList supplierKeys = dm.QueryString("select F_PyCode from t_client where F_Code = 'S01'").split(' ');
        for (const char *k : {"zcwjx", "ccwjx", "zcwjh", "ccwjh"})
            QVERIFY2(supplierKeys.contains(k), qPrintable(supplierKeys.join(' ')));
        QCOMPARE(dm.QueryString("select F_PinYin from t_employee where F_Code = 'E01'"), QString("zhangsan"));
        // Every table, column and index of the current schema is there.
        for (const Schema::Table &table : Schema::tables()) {
            QSqlQuery q = dm.newQuery();
            QVERIFY2(q.exec(QStringLiteral("select * from %1 where 1 = 0").arg(QLatin1String(table.name))), table.name);
        }
    }

    // The closed quantity of order lines comes with its right and joins layouts stored before
    // it: after the returned figures, the operator's own settings of the others kept.
    void orderClosingJoinsStoredLayouts()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend, 7);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QString error;
        QVERIFY2(t.runStatements({"delete from cfg_Grid where lower(F_fieldname) in ('f_closewg', 'f_closewg2', 'f_closeamount')",
                                  "delete from Limits where F_Code = '310'",
                                  "update cfg_Grid set F_width = 123 where F_name = 'caigouddtotaltj' and F_fieldname = 'F_weiWG'",
                                  "insert into ddDepotD (F_Code, F_GoodCode, F_Amount) values ('CDD20260101001', 'G1', 5)"},
                                 &error),
                 qPrintable(error));
        QVERIFY2(t.openDataModule(), qPrintable(t.error()));
        TdmData &dm = t.dm();
        QCOMPARE(dm.QueryInt("select count(*) from Limits where F_Code = '310'"), 1);
        QCOMPARE(dm.QueryFloat("select F_CloseAmount from ddDepotD where F_Code = 'CDD20260101001'"), 0.0);
        // The data module is made anew by every opening.
        auto layout = [&t](const QString &name) {
            QStringList fields;
            QSqlQuery q = t.dm().newQuery();
            t.dm().exec(q, "select F_fieldname, F_width from cfg_Grid where F_name = :n order by F_order", {{"n", name}});
            while (q.next())
                fields << q.value(0).toString() + ':' + q.value(1).toString();
            return fields;
        };
        const QStringList summary = layout("caigouddtotaltj");
        QCOMPARE(summary.mid(7),
                 (QStringList{"F_yiTH:70", "F_yiTH2:85", "F_closeWG:70", "F_closeWG2:85", "F_weiWG:123", "F_weiWG2:85"}));
        QCOMPARE(layout("caigoudddetailtj").mid(20, 4),
                 (QStringList{"F_closeWG:70", "F_closeWG2:85", "F_weiWG:70", "F_weiWG2:85"}));
        const QStringList lines = layout("incaigouddgl");
        QCOMPARE(lines.indexOf("F_CloseAmount:70"), lines.indexOf("F_TotalPrice:88") + 1);
        // Opening again adds nothing twice.
        QVERIFY2(t.openDataModule(), qPrintable(t.error()));
        QCOMPARE(layout("caigouddtotaltj"), summary);
    }

    void failedBackupLeavesTheDatabaseAlone()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend, 0);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QVERIFY(!t.openDataModule([](int, QString *error) {
            *error = QStringLiteral("disk full");
            return false;
        }));
        QVERIFY(t.dm().schemaRefused());
        QVERIFY2(t.error().contains("disk full"), qPrintable(t.error()));
        QVERIFY(!t.dm().connected());
        // Still version 0: a later start without the failure upgrades it.
        QVERIFY2(t.openDataModule(), qPrintable(t.error()));
        QCOMPARE(t.dm().foundSchemaVersion(), 0);
        QCOMPARE(t.dm().QueryInt("select F_version from cfg_Version"), SchemaVersion::current());
    }

    // A step that fails undoes the steps before it: the database stays at its version.
    void failedStepUndoesTheUpgrade()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend, 0);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QString error;
        // A column of that name already there makes the pinyin step fail.
        QVERIFY2(t.runStatements({"insert into t_goods (F_Code, F_Name) values ('G1', '螺丝钉')",
                                  "alter table t_goods add column F_PyCode varchar(10)"},
                                 &error),
                 qPrintable(error));
        QVERIFY(!t.openDataModule());
        QVERIFY(t.dm().schemaRefused());
        QVERIFY2(t.error().contains("拼音检索键"), qPrintable(t.error()));
        // No version table (step 1 undone) and the row as it was.
        QString why;
        QVERIFY(!t.runStatements({"select F_version from cfg_Version"}, &why));
        QVariant rows;
        QVERIFY(t.runStatements({"select count(*) from t_goods where F_Code = 'G1' and F_Name = '螺丝钉' and F_PyCode is null"},
                                &why, &rows));
        QCOMPARE(rows.toInt(), 1);
    }

    void newerDatabaseIsRefused()
    {
        REQUIRE_TEST_DB(t);
        const int newer = SchemaVersion::current() + 1;
        t.dm().exec("update cfg_Version set F_version = :v", {{"v", newer}});
        QVERIFY(!t.openDataModule());
        QVERIFY(t.dm().schemaRefused());
        QCOMPARE(t.error(), SchemaVersion::tooNewMessage(newer));
        QVERIFY(t.error().contains(QString::number(newer)));

        // The start reports it as such (not as a failed connection that asks to install).
        QTemporaryDir config;
        t.writeConfig(config.path());
        TdmData dm;
        QCOMPARE(dm.DataModuleCreate(config.path()), TdmData::CreateResult::SchemaRefused);
        QCOMPARE(dm.lastError(), SchemaVersion::tooNewMessage(newer));
    }
};

QTEST_MAIN(TestSchemaVersion)
#include "tst_schemaversion.moc"
