#include "support/testdatabase.h"

#include "admin/operatorstore.h"
#include "data/session.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Every text the log holds, entries and fields.
QStringList logTexts(TdmData &dm)
{
    QStringList out;
    for (const char *select : {"select F_Table, F_Title, F_Code, F_Action, F_Memo from ChangeLog",
                               "select F_Line, F_Field, F_OldValue, F_NewValue from ChangeLogD"}) {
        QSqlQuery q(dm.db());
        dm.exec(q, QLatin1String(select));
        while (q.next())
            for (int i = 0; i < 4; ++i)
                out << q.value(i).toString();
    }
    return out;
}

} // namespace

class TestAdminChangeLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void init()
    {
        Session::instance().sOperCode = "000";
        Session::instance().sOperName = "系统管理员";
    }

    // A new password is logged as the event only: neither the password nor its hash reaches
    // the log; the other fields changed in the same save are logged as usual.
    void passwordChangeLoggedWithoutSecret()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        OperatorRecord rec;
        rec.code = "201";
        rec.name = "王五";
        rec.password = "first-secret";
        OperatorStore::saveOperator(dm, rec, 0);
        const qint64 id = OperatorStore::operatorId(dm, "201");
        rec.name = "王六";
        rec.password = "second-secret";
        OperatorStore::saveOperator(dm, rec, id);
        const QString hash = dm.QueryString("select F_PassWord from OperList where F_ID = :id", {{"id", id}});
        QVERIFY(!hash.isEmpty());

        QCOMPARE(dm.QueryInt("select count(*) from ChangeLog where F_Table = 'OperList' and F_Code = '201'"), 2);
        QCOMPARE(dm.QueryString("select F_Memo from ChangeLog where F_Action = '修改'"), QString("密码已更改"));
        QCOMPARE(dm.QueryString("select F_Field from ChangeLogD"), QString("F_Name"));
        for (const QString &text : logTexts(dm)) {
            QVERIFY2(!text.contains("secret"), qPrintable(text));
            QVERIFY2(!text.contains(hash) && !text.contains("$argon2"), qPrintable(text));
        }

        // Without a new password the entry says nothing of one.
        rec.password.clear();
        rec.mem = "备注";
        // The editor saves at the version it read the operator.
        const auto storedVersion = [&] { return qint64(dm.QueryInt("select F_RowVer from OperList where F_ID = :id", {{"id", id}})); };
        rec.version = storedVersion();
        OperatorStore::saveOperator(dm, rec, id);
        QCOMPARE(dm.QueryString("select F_Memo from ChangeLog where F_ID = (select max(F_ID) from ChangeLog)"), QString());
        QCOMPARE(dm.QueryString("select F_NewValue from ChangeLogD where F_Field = 'F_Mem'"), QString("备注"));
        OperatorStore::deleteOperator(dm, "201", storedVersion());
        QCOMPARE(dm.QueryString("select F_Action from ChangeLog where F_ID = (select max(F_ID) from ChangeLog)"), QString("删除"));
    }

    // A role's rights are logged as the list of codes before and after.
    void roleRightsLogged()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        RoleRecord role;
        role.code = "09";
        role.name = "审计";
        role.limitCodes = {"302", "307"};
        OperatorStore::saveRole(dm, role, 0);
        role.limitCodes = {"111", "302"};
        OperatorStore::saveRole(dm, role, OperatorStore::roleId(dm, "09"));
        QSqlQuery q(dm.db());
        dm.exec(q, "select F_Field, F_OldValue, F_NewValue from ChangeLogD order by F_ID");
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
        QCOMPARE(rows, (QStringList{"PartLimit||302,307", "PartLimit|302,307|111,302"}));
    }
};

QTEST_MAIN(TestAdminChangeLog)
#include "tst_adminchangelog.moc"
