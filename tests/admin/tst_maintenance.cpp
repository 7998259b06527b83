/*
 * Tests the data-clearing window and the database shrink once for each backend row that
 * TestDatabase adds, each time on a database that fillDemo has first filled with demo data. The
 * clearing tests drive TFrmDataClear directly. MessageScript records every message and scripts the
 * answer to the window's question. Whole-table dumps from dumpTables, taken before and after, show
 * what changed and what stayed. The shrink test checks only that DatabaseShrink::run succeeds,
 * reports once and keeps the remaining rows.
 */
#include "backupfixture.h"
#include "support/testdatabase.h"

#include "admin/databaseshrink.h"
#include "admin/dataclearing.h"
#include "admin/tfrmdataclear.h"
#include "platform/showmess.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace BackupFixture;

namespace {

// Thin wrapper so the checks read as counts; the query must return a single integer.
int count(TdmData &dm, const QString &sql) { return dm.QueryInt(sql); }

// Checks a box only when its caption is in the list and unchecks every other box, so earlier state
// on the window does not matter.
TFrmDataClear *checkOnly(TFrmDataClear &w, const QStringList &captions)
{
    for (QCheckBox *cb : w.boxes())
        cb->setChecked(captions.contains(cb->text()));
    return &w;
}

} // namespace

// Data clearing and shrinking.
class TestMaintenance : public QObject
{
    Q_OBJECT
private slots:
    // Adds one data row per backend, so every test here runs once for each backend.
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    // "采购进货单" removes receipts and their lines; returns and everything else stay.
    void clearReceiptsOnly()
    {
        REQUIRE_TEST_DB(t);
        QString why;
        QVERIFY2(fillDemo(t.dm(), &why), qPrintable(why));
        TdmData &dm = t.dm();
        // Demo rows with F_Flag -1 are the returns that must survive; their lines are told apart
        // from receipt lines by the CTD and CGD code prefixes.
        const int returns = count(dm, "select count(*) from depotM where F_Flag = -1");
        const int returnLines = count(dm, "select count(*) from depotD where F_Code like 'CTD%'");
        const int receiptLines = count(dm, "select count(*) from depotD where F_Code like 'CGD%'");
        // If the demo data lacked any of the three, the later comparisons would pass without
        // proving anything.
        QVERIFY(returns > 0 && returnLines > 0 && receiptLines > 0);
        QMap<QString, QStringList> before = dumpTables(dm);

        MessageScript msgs;
        TFrmDataClear w;
        w.show();
        // Ten groups are offered; select-all and select-none are exercised before only the
        // receipts group is chosen.
        QCOMPARE(w.boxes().size(), 10);
        w.findChild<QPushButton *>("btnSelectAll")->click();
        for (QCheckBox *cb : w.boxes())
            QVERIFY(cb->isChecked());
        w.findChild<QPushButton *>("btnSelectNone")->click();
        checkOnly(w, {"采购进货单"});
        // Answer 2 declines the question: it is shown once, it names how many receipt lines would
        // go, and the dump stays unchanged.
        msgs.answer(2);
        w.Button1Click();
        QCOMPARE(msgs.texts().size(), 1);
        QVERIFY(msgs.texts().first().startsWith("数据清理，将删除所有列表框所选中的所有数据表的数据，\n建议您在清理之前，备份当前数据，真的要清除当前数据吗？"));
        QVERIFY(msgs.texts().first().contains(QString("采购进货单：单据明细 %1 行").arg(receiptLines)));
        QCOMPARE(firstDifference(before, dumpTables(dm)), QString());

        // With the script cleared, the same click goes on to clear the data and report success.
        msgs.clear();
        w.Button1Click();
        QCOMPARE(msgs.texts().last(), QString("数据清理成功！\n操作日志不会被清理，清理本身记入操作日志。"));
        QCOMPARE(count(dm, "select count(*) from depotM where F_Flag = 1"), 0);
        QCOMPARE(count(dm, "select count(*) from depotD where F_Code like 'CGD%'"), 0);
        QCOMPARE(count(dm, "select count(*) from depotM where F_Flag = -1"), returns);
        QCOMPARE(count(dm, "select count(*) from depotD where F_Code like 'CTD%'"), returnLines);
        // Apart from the two bill tables and the log, every table must match its earlier dump row
        // for row.
        const QMap<QString, QStringList> after = dumpTables(dm);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (it.key() != "depotM" && it.key() != "depotD" && it.key() != "ChangeLog")
                QCOMPARE(after.value(it.key()), it.value());
        // The log kept what it held and gained the clearing, with what it removed.
        QCOMPARE(count(dm, "select count(*) from ChangeLog"), before.value("ChangeLog").size() + 1);
        // The newest log entry is the clearing itself, and its memo repeats the line count from
        // the question.
        QCOMPARE(dm.QueryString("select F_Action from ChangeLog order by F_ID desc limit 1"), QString("清除"));
        QVERIFY(dm.QueryString("select F_Memo from ChangeLog order by F_ID desc limit 1")
                    .contains(QString("采购进货单：单据明细 %1 行").arg(receiptLines)));
    }

    // A failure in the middle leaves every group as it was.
    void failureLeavesEverything()
    {
        REQUIRE_TEST_DB(t);
        QString why;
        QVERIFY2(fillDemo(t.dm(), &why), qPrintable(why));
        TdmData &dm = t.dm();
        // The last group of the list ("选项..") can be counted but not deleted: a view that no
        // backend lets anyone delete from.
        QVERIFY(dm.ExecCommand("alter table t_code rename to t_code_away"));
        // The union all with an always-false branch keeps every row readable through the view, but
        // the view cannot be deleted from.
        QVERIFY(dm.ExecCommand("create view t_code as select * from t_code_away union all select * from t_code_away where 1 = 0"));
        const QMap<QString, QStringList> before = dumpTables(dm);
        QVERIFY(before.value("t_code").size() > 0);
        MessageScript msgs;
        TFrmDataClear w;
        // Checks every group without showing the window.
        w.setAll(true);
        msgs.clear();
        w.Button1Click();
        QCOMPARE(msgs.texts().last(), QString("操作失败，请检查连接..."));
        QCOMPARE(msgs.shown().last().kind, int(MessError));
        // Even depotM, cleared before the failing last group is reached, is back in full, so all
        // groups are undone together.
        QCOMPARE(firstDifference(before, dumpTables(dm)), QString());
        QVERIFY(count(dm, "select count(*) from depotM") > 0);
    }

    void shrink()
    {
        REQUIRE_TEST_DB(t);
        QString why;
        QVERIFY2(fillDemo(t.dm(), &why), qPrintable(why));
        // Removing every bill line first leaves space for the shrink to reclaim.
        QVERIFY(t.dm().ExecCommand("delete from depotD"));
        MessageScript msgs;
        QVERIFY(DatabaseShrink::run(t.dm()));
        QCOMPARE(msgs.texts(), QStringList{"数据压缩成功！"});
        // The shrink must not lose the rows that remain.
        QVERIFY(t.dm().QueryInt("select count(*) from t_goods") > 0);
    }
};

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
