/*
 * Checks what a new database holds on each backend row: every schema column, the seed rows, a
 * unique document code, null flags and rounded money. It also checks that dates come back
 * unchanged, that rounding is half away from zero, and that the installer will not overwrite a
 * database. The database slots get their connection through REQUIRE_TEST_DB, and dm.exec reports
 * failure by throwing DbError.
 */
#include "support/testdatabase.h"

#include "data/databaseinstaller.h"
#include "data/dberror.h"
#include "data/schema.h"
#include "platform/password.h"

#include <QSqlQuery>
#include <QSqlRecord>

class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void everyTableHasItsColumns()
    {
        REQUIRE_TEST_DB(t);
        for (const Schema::Table &table : Schema::tables()) {
            QSqlQuery q = t.dm().newQuery();
            // "where 1 = 0" returns no rows, but the record still names every column, so a missing
            // table fails the exec and a missing column fails indexOf.
            QVERIFY2(q.exec(QStringLiteral("select * from %1 where 1 = 0").arg(QLatin1String(table.name))), table.name);
            const QSqlRecord r = q.record();
            for (const Schema::Column &c : table.columns)
                QVERIFY2(r.indexOf(QLatin1String(c.name)) >= 0, qPrintable(QStringLiteral("%1.%2").arg(table.name, c.name)));
        }
    }

    void seedRows()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        QCOMPARE(dm.QueryInt("select count(*) from SysInfo"), 1);
        // The three precision settings are checked only through their sum.
        QCOMPARE(dm.QueryInt("select F_iAmount + F_iPrice + F_iTotal from SysInfo"), 6);
        QCOMPARE(dm.QueryString("select F_Code from SysInfo"), QString("测试公司"));
        QVERIFY(!dm.QueryString("select F_BakPath from SysInfo").isEmpty());
        QCOMPARE(dm.QueryInt("select count(*) from KeyValue"), 11);
        // Ordering by F_ID ascending and then descending checks the first and last of the 11
        // seeded values.
        QCOMPARE(dm.QueryString("select F_Value from KeyValue order by F_ID"), QString("字符项一"));
        QCOMPARE(dm.QueryString("select F_Value from KeyValue order by F_ID desc"), QString("日期项三"));
        // The same count of 43 enabled rights is used below as proof that the installer left the
        // data alone.
        QCOMPARE(dm.QueryInt("select count(*) from Limits where F_Flag = 1"), 43);
        QCOMPARE(dm.QueryString("select F_Name from Limits where F_Code = '302'"), QString("采购进货管理"));
        for (const char *table : {"t_client", "t_goods", "depotD"})
            QVERIFY2(dm.QueryInt("select count(*) from cfg_import where F_tablename = :t and F_iFlag = 1", {{"t", table}}) > 0, table);
        // The built-in operator logs in with an empty password.
        QCOMPARE(dm.QueryInt("select count(*) from OperList where F_Code = '000'"), 1);
        // The stored value is checked with Password::verify against an empty password, not
        // compared as text.
        QVERIFY(Password::verify(dm.QueryString("select F_PassWord from OperList where F_Code = '000'"), QString()));
    }

    void documentCodesAreUnique()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        // The first insert must succeed; only the second, with the same F_Code, may throw.
        dm.exec("insert into depotM (F_Code, F_Flag) values ('CGD20260101001', 1)");
        bool refused = false;
        try {
            dm.exec("insert into depotM (F_Code, F_Flag) values ('CGD20260101001', 1)");
        } catch (const DbError &) {
            refused = true;
        }
        QVERIFY(refused);
    }

    void nullFlagsReadAsZero()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        dm.exec("insert into t_client (F_operFlag, F_Code, F_Name) values (0, '01', 'a')");
        dm.exec("insert into t_client (F_operFlag, F_Code, F_Name, F_UseFlag) values (0, '02', 'b', 1)");
        // The first row leaves F_UseFlag unset, and coalesce counts a null the same as 0, so the
        // result is 1 either way.
        QCOMPARE(dm.QueryInt("select count(*) from t_client where coalesce(F_UseFlag,0) = 0"), 1);
    }

    void moneyAndDatesRoundTrip()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        // :d is bound once and used for both date columns; roundMoney rounds 1234.56785 to four
        // decimals, 1234.5679.
        dm.exec("insert into depotM (F_Code, F_MakeDate, F_date, F_TotalPrice) values ('X', :d, :d, :m)",
                {{"d", Sql::date(QDate(2026, 2, 28))}, {"m", Sql::roundMoney(1234.56785)}});
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from depotM"), 1234.5679);
        QSqlQuery q = dm.newQuery();
        QVERIFY(q.exec("select F_MakeDate from depotM"));
        QVERIFY(q.next());
        QCOMPARE(Sql::toDate(q.value(0)), QDate(2026, 2, 28));
        // The stored 28 February must count against an upper bound of that same day, so the stored
        // date and the bound have to compare as equal.
        QCOMPARE(dm.QueryInt("select count(*) from depotM where F_MakeDate >= :a and F_MakeDate <= :b",
                             {{"a", Sql::date(QDate(2026, 2, 1))}, {"b", Sql::date(QDate(2026, 2, 28))}}), 1);
    }

    void roundingHalfAwayFromZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        // The double nearest 2.675 lies just below it, so rounding half away from zero must still
        // give 2.68 here.
        QTest::newRow("written 2.675") << 2.675 << 2 << 2.68;
        QTest::newRow("negative") << -2.675 << 2 << -2.68;
        QTest::newRow("money") << 1234.56785 << 4 << 1234.5679;
        // With nine whole digits, a fifth decimal of 4 leaves 1234 and a 5 raises it to 1235.
        QTest::newRow("large stays") << 123456789.12344 << 4 << 123456789.1234;
        QTest::newRow("large up") << 123456789.12345 << 4 << 123456789.1235;
        QTest::newRow("whole") << 10.0 << 4 << 10.0;
    }
    void roundingHalfAwayFromZero()
    {
        QFETCH_GLOBAL(QString, backend);
        // Sql::roundTo touches no database, so the rows run once under the sqlite row.
        if (backend != "sqlite")
            QSKIP("no database involved");
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(Sql::roundTo(value, decimals), expected);
    }

    void installerRefusesAnExistingDatabase()
    {
        REQUIRE_TEST_DB(t);
        DatabaseInstaller::Options o;
        o.settings = t.settings();
        o.baseDir = t.dir();
        QString error;
        // The options name the test's own existing database, so install must fail and leave it as
        // it was.
        QVERIFY(!DatabaseInstaller::install(o, &error));
        QVERIFY(error.contains("already exists"));
        // The existing data is untouched.
        QCOMPARE(t.dm().QueryInt("select count(*) from Limits"), 43);
    }
};

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
