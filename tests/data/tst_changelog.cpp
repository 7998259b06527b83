/*
 * Checks the change log against real test databases, once per backend row that initTestCase_data
 * adds. One test opens a database that still lacks the log, so the upgrade runs while the data
 * module opens, and a second client then finds nothing left to do. Another writes one entry
 * through ChangeLogEntry and reads back the ChangeLog master and ChangeLogD detail rows. A
 * table-driven test checks sameValue and valueText without any database, so it runs on the sqlite
 * row only.
 */
#include "support/testdatabase.h"

#include "data/changelog.h"
#include "data/session.h"

#include <QSqlQuery>

class TestChangeLog : public QObject
{
    Q_OBJECT
private slots:
    // Each global row names a backend, and every test reads it back with QFETCH_GLOBAL, so each
    // test runs once per backend.
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    // A database made before the log gets its tables, indexes and the right to query it when
    // it is next opened; the rows it held stay, and the log takes entries at once.
    void upgradeAddsTheLog()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend, 2);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QString error;
        // These run before openDataModule, so the upgrade meets a goods row it must keep and two
        // rights it must add again.
        QVERIFY2(t.runStatements({"insert into t_goods (F_Code, F_Name, F_EnterPrice, F_Flag) values ('G1', '螺丝', 5, 0)",
                                  "delete from Limits where F_Code in ('111', '505')"},
                                 &error),
                 qPrintable(error));
        // The upgrade runs here, so any failure shows up as the module's error.
        QVERIFY2(t.openDataModule(), qPrintable(t.error()));
        TdmData &dm = t.dm();
        QCOMPARE(dm.QueryString("select F_Name from Limits where F_Code = '111'"), QString("操作日志查询"));
        // A right added by a later step comes too.
        QCOMPARE(dm.QueryInt("select count(*) from Limits where F_Code = '505'"), 1);
        QCOMPARE(dm.QueryInt("select count(*) from t_goods"), 1);
        ChangeLogEntry e("t_goods", "货品资料管理", "G1", ChangeLogEntry::Action::Edit);
        // The price goes from 5 to 6; the second client later reads the new value back as the text
        // "6", with no trailing ".0".
        e.addChange("F_EnterPrice", 5.0, 6.0);
        e.write(dm);
        // A second client finds the work done and the entry in place.
        std::unique_ptr<TdmData> next = t.secondClient();
        QVERIFY(next->connected());
        // An empty upgrade error on the second open shows that finding the tables and rights
        // already present is not an error. The count of one for right '111' shows it was not
        // inserted twice.
        QVERIFY2(next->upgradeError().isEmpty(), qPrintable(next->upgradeError()));
        QCOMPARE(next->QueryInt("select count(*) from Limits where F_Code = '111'"), 1);
        QCOMPARE(next->QueryInt("select count(*) from ChangeLog"), 1);
        QCOMPARE(next->QueryString("select F_NewValue from ChangeLogD"), QString("6"));
    }

    // The entry and its fields as written: who, where, what; no secret, even when handed in.
    void entryWrittenWithoutSecrets()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        // The entry takes the operator from Session, so these must be set before write; the
        // F_OperCode and F_OperName checks read them back.
        Session::instance().sOperCode = "007";
        Session::instance().sOperName = "李四";
        ChangeLogEntry e("OperList", "操作员", "007", ChangeLogEntry::Action::Edit);
        // Of these fields only F_Name gets a detail row. F_ID is equal, and null against "" counts
        // as the same value. The new row spells the name "f_name", yet it still pairs with F_Name
        // and is stored under the old row's spelling. The password columns differ but are left
        // out, as is the explicit "PassWord" change added next.
        e.compareRows({{"F_ID", 1}, {"F_Name", "李四"}, {"F_PassWord", "$argon2id$old"}, {"F_Mem", QVariant()}},
                      {{"F_ID", 1}, {"f_name", "李五"}, {"F_PassWord", "$argon2id$new"}, {"F_Mem", ""}});
        e.addChange("PassWord", "x", "y");
        e.setMemo(ChangeLogEntry::passwordChangedText());
        e.write(dm);
        QSqlQuery q(dm.db());
        dm.exec(q, "select F_OperCode, F_OperName, F_Action, F_Memo, F_Table, F_Code from ChangeLog");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("007"));
        QCOMPARE(q.value(1).toString(), QString("李四"));
        QCOMPARE(q.value(2).toString(), QString("修改"));
        QCOMPARE(q.value(3).toString(), QString("密码已更改"));
        QCOMPARE(q.value(4).toString(), QString("OperList"));
        QCOMPARE(q.value(5).toString(), QString("007"));
        // The query is finished before it runs the second statement.
        q.finish();
        dm.exec(q, "select F_Field, F_OldValue, F_NewValue from ChangeLogD");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("F_Name"));
        QCOMPARE(q.value(1).toString(), QString("李四"));
        QCOMPARE(q.value(2).toString(), QString("李五"));
        // Exactly one detail row, so neither password change reached ChangeLogD.
        QVERIFY(!q.next());
    }

    // When two stored values count as the same, and how a value reads in the log.
    void valuesCompared_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("same");
        QTest::addColumn<QString>("textOfB");
        // 10.00001 rounds to 10.0000 at four decimals, so it equals 10 and its text is "10". A
        // change of 2.5 in the next row is well above that.
        QTest::newRow("money kept to four decimals") << QVariant(10.0) << QVariant(10.00001) << true << "10";
        QTest::newRow("price changed") << QVariant(10.0) << QVariant(12.5) << false << "12.5";
        // A number and numeric text compare by value, but valueText keeps the text as it was given
        // ("3.0").
        QTest::newRow("number read as text") << QVariant(3) << QVariant("3.0") << true << "3.0";
        QTest::newRow("null and empty text") << QVariant() << QVariant(QString("")) << true << "";
        // A null and 0.0 differ, whereas a null and empty text are the same.
        QTest::newRow("zero is a value") << QVariant() << QVariant(0.0) << false << "0";
        QTest::newRow("date") << QVariant(QDate(2026, 1, 2)) << QVariant(QDate(2026, 1, 3)) << false << "2026-01-03";
        QTest::newRow("case counts in texts") << QVariant("abc") << QVariant("ABC") << false << "ABC";
        // Byte arrays are never shown as content; their text gives only the length.
        QTest::newRow("picture") << QVariant(QByteArray("ab")) << QVariant(QByteArray("abc")) << false << "(3 bytes)";
    }
    void valuesCompared()
    {
        QFETCH_GLOBAL(QString, backend);
        // The other backends skip this test, since it touches no database and its outcome cannot
        // differ between them.
        if (backend != QLatin1String("sqlite"))
            QSKIP("no database involved: checked once");
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, same);
        QFETCH(QString, textOfB);
        // Both argument orders are checked, so sameValue must be symmetric for every row.
        QCOMPARE(ChangeLogEntry::sameValue(a, b), same);
        QCOMPARE(ChangeLogEntry::sameValue(b, a), same);
        QCOMPARE(ChangeLogEntry::valueText(b), textOfB);
    }
};

// QTEST_MAIN builds the application object and runs each private slot for every global backend
// row.
QTEST_MAIN(TestChangeLog)
#include "tst_changelog.moc"
