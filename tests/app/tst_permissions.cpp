/*
 * Qt Test suite that checks how an operator's depot restriction and permission codes turn into
 * bound SQL conditions and session state. DepotFilter parses and formats the stored depot list and
 * builds SQL fragments plus parameters. The database tests append those fragments to real queries
 * and check which rows survive. The login tests check that Session picks up the flags, depots and
 * role codes. Before each test, init resets the session inside the temporary directory, so one
 * login cannot leak into the next test.
 */
#include "shellfixture.h"
#include "support/testdatabase.h"

#include "data/depotfilter.h"
#include "data/session.h"
#include "platform/showmess.h"

#include <QSqlQuery>
#include <QTemporaryDir>

using namespace ShellFixture;

namespace {

// Runs the query with its bound parameters and collects column 0 as strings. A failed open returns
// the single entry "<failed>", so it cannot pass for an expected empty list such as the one in
// depotListsKeepPermittedDepots.
QStringList codes(TdmData &dm, const QString &sql, const SqlParams &params)
{
    QSqlQuery q = dm.newQuery();
    QStringList out;
    if (!dm.OpenQuery(sql, q, params))
        return {QStringLiteral("<failed>")};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// Per-operator flags and the depot restriction as bound SQL conditions.
class TestPermissions : public QObject
{
    Q_OBJECT
private:
    // Kept for the whole test object, because its path is passed to resetSession before every
    // test.
    QTemporaryDir m_dir;

private slots:
    // Global Qt Test data, so every test below runs once for each backend row.
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { resetSession(m_dir.path()); }

    // Rows pair a stored depot string with the expected names: doubled quotes unescape, quoted
    // commas stay inside a name, unquoted and unterminated lists still split, and blank entries
    // are dropped.
    void storedDepotList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two") << "'A','B'" << QStringList{"A", "B"};
        QTest::newRow("blanks") << " 'A' , 'B' " << QStringList{"A", "B"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("one") << "'一号库'" << QStringList{"一号库"};
        QTest::newRow("doubled quote") << "'O''Brien','B'" << QStringList{"O'Brien", "B"};
        QTest::newRow("comma in name") << "'A,1','B'" << QStringList{"A,1", "B"};
        QTest::newRow("plain names") << "A, B" << QStringList{"A", "B"};
        QTest::newRow("unterminated") << "'A','B" << QStringList{"A", "B"};
        QTest::newRow("empty entries") << "'A','',' '" << QStringList{"A"};
    }
    void storedDepotList()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, names);
        QCOMPARE(DepotFilter::parseStored(stored), names);
        // Round trip: formatted names must parse back unchanged, so "O'Brien" and "A,1" have to
        // survive formatStored.
        QCOMPARE(DepotFilter::parseStored(DepotFilter::formatStored(names)), names);
    }

    // A default filter adds no conditions and allows every document. A restricted filter binds
    // each name as its own parameter (md0, md1) and compares lower(trim()) values, so "a" matches
    // "A". A blank document depot passes, but a blank depot name is not an allowed depot.
    void fragmentsBindEveryName()
    {
        const DepotFilter none;
        QVERIFY(none.nameCond().isEmpty());
        QVERIFY(none.docCond().isEmpty());
        QVERIFY(none.allowsDocument("C"));

        // The second name contains SQL text and must appear only as a bound value.
        const DepotFilter f(true, {"A", "B'); drop table depotM; --"});
        const SqlStatement doc = f.docCond("m.F_depot", "md");
        QCOMPARE(doc.sql, QString(" and (lower(trim(m.F_depot)) in (lower(:md0),lower(:md1)) or trim(coalesce(m.F_depot,'')) = '') "));
        QCOMPARE(doc.params.size(), 2);
        QCOMPARE(doc.params.at(1).second.toString(), QString("B'); drop table depotM; --"));
        const SqlStatement names = f.nameCond();
        QCOMPARE(names.sql, QString(" and (lower(trim(F_name)) in (lower(:dn0),lower(:dn1))) "));
        QVERIFY(f.allowsDocument(""));
        QVERIFY(f.allowsDocument("a"));
        QVERIFY(!f.allowsDocument("C"));
        QVERIFY(!f.allowsDepot(""));
    }

    // Seven documents: D3 ("C") is outside the list, while D4 (empty), D5 (NULL) and D6 (space)
    // count as depot-less, which the trim/coalesce branch keeps. D7 ("a") passes through lower().
    void documentListsKeepDocumentsWithoutDepot()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        TdmData &dm = t.dm();
        const QList<std::pair<QString, QVariant>> docs{
            {"D1", "A"}, {"D2", "B"}, {"D3", "C"}, {"D4", ""}, {"D5", QVariant()}, {"D6", " "}, {"D7", "a"}};
        for (const auto &[code, depot] : docs)
            QVERIFY(dm.ExecCommand("insert into depotM (F_Code,F_Depot,F_Flag) values (:c,:d,1)",
                                   {{"c", code}, {"d", depot.isNull() ? QVariant(QMetaType(QMetaType::QString)) : depot}}));

        const DepotFilter f(true, DepotFilter::parseStored("'A','B'"));
        SqlStatement c = f.docCond();
        SqlParams p{{"flag", 1}};
        // The filter's parameters are appended to the query's own :flag, so their names must not
        // collide.
        p += c.params;
        QCOMPARE(codes(dm, "select F_Code from depotM where F_Flag = :flag" + c.sql + " order by F_Code", p),
                 (QStringList{"D1", "D2", "D4", "D5", "D6", "D7"}));

        // The same through the master's alias.
        c = f.docCond("m.F_depot");
        QCOMPARE(codes(dm, "select m.F_Code from depotM m where 1 = 1" + c.sql + " order by m.F_Code", c.params),
                 (QStringList{"D1", "D2", "D4", "D5", "D6", "D7"}));

        // No permitted depot: only documents without one.
        c = DepotFilter(true, {}).docCond();
        QCOMPARE(codes(dm, "select F_Code from depotM where 1 = 1" + c.sql + " order by F_Code", c.params),
                 (QStringList{"D4", "D5", "D6"}));

        // Without a restriction everything.
        c = DepotFilter().docCond();
        QCOMPARE(codes(dm, "select F_Code from depotM where 1 = 1" + c.sql + " order by F_Code", c.params).size(), 7);
        // None of these queries may raise a user message.
        QVERIFY(msgs.shown().isEmpty());
    }

    // 'a' selects "A" case-insensitively, and the doubled quote yields "O'Brien". Ordering by F_ID
    // follows insertion order.
    void depotListsKeepPermittedDepots()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        TdmData &dm = t.dm();
        for (const char *n : {"A", "B", "C", "O'Brien"})
            QVERIFY(dm.ExecCommand("insert into t_code (F_type,F_name) values ('depot',:n)", {{"n", n}}));
        const DepotFilter f(true, DepotFilter::parseStored("'a','O''Brien'"));
        SqlStatement c = f.nameCond();
        QCOMPARE(codes(dm, "select F_name from t_code where F_type = 'depot'" + c.sql + " order by F_ID", c.params),
                 (QStringList{"A", "O'Brien"}));
        // Restricted with an empty list means no depot names at all.
        c = DepotFilter(true, {}).nameCond();
        QCOMPARE(codes(dm, "select F_name from t_code where F_type = 'depot'" + c.sql + " order by F_ID", c.params),
                 QStringList{});
    }

    void loginLoadsTheRestriction()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        Operator op{"zs", "张三", "", ""};
        op.ckFlag = 1;
        op.depots = "'A','B'";
        // A false price flag shows up in the session as sNoPrice "1".
        op.price = false;
        QVERIFY(addOperator(t.dm(), op));
        QVERIFY(loginDirect(t.dm(), "zs", nullptr));
        const Session &s = Session::instance();
        QCOMPARE(s.iCKflag, 1);
        QCOMPARE(s.sOperDepots, QString("'A','B'"));
        QCOMPARE(s.operDepotList, (QStringList{"A", "B"}));
        QCOMPARE(s.sNoPrice, QString("1"));
        const DepotFilter f = DepotFilter::fromSession();
        QVERIFY(f.restricted());
        QCOMPARE(f.depots(), (QStringList{"A", "B"}));

        // The administrator's own row does not restrict him.
        QVERIFY(t.dm().ExecCommand("update OperList set F_CKflag = 1, F_depot = 'x', F_new = 0 where F_Code = '000'"));
        QVERIFY(loginDirect(t.dm(), "000", nullptr));
        QVERIFY(!DepotFilter::fromSession().restricted());
        QVERIFY(s.bNew);
        QVERIFY(s.hasLimit("504"));
    }

    // The role codes " 301 " are trimmed, and the operator's role "r1" still finds role "R1".
    // Limits are cached in Session at login, so the later PartLimit insert only counts after
    // logging in again.
    void roleCodesAreReadAtLogin()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        QVERIFY(addRole(t.dm(), "R1", {"102", " 301 "}));
        QVERIFY(addRole(t.dm(), "R2", {"109"}));
        QVERIFY(addOperator(t.dm(), {"zs", "张三", "", "r1"}));
        QVERIFY(loginDirect(t.dm(), "zs", nullptr));
        const Session &s = Session::instance();
        QCOMPARE(s.limitCodes, (QSet<QString>{"102", "301"}));
        QVERIFY(s.hasLimit("102"));
        QVERIFY(!s.hasLimit("109"));
        // Changing the role takes effect at the next login only.
        QVERIFY(t.dm().ExecCommand("insert into PartLimit (F_PartCode,F_LmtCode) values ('R1','109')"));
        QVERIFY(!s.hasLimit("109"));
        QVERIFY(loginDirect(t.dm(), "zs", nullptr));
        QVERIFY(s.hasLimit("109"));
    }
};

// The Q_OBJECT class lives in this .cpp file, so its moc output is included below.
QTEST_MAIN(TestPermissions)
#include "tst_permissions.moc"
