// The purchase receipt window driven as a clerk drives it: keys in the line grid, the toolbar,
// the messages; the rows in depotM and depotD checked afterwards.

#include "receiptfixture.h"
#include "support/widgetdriver.h"
#include "savereceipt.h"
#include "support/testdatabase.h"

#include "data/session.h"
#include "documents/documentstore.h"
#include "documents/documentlinegrid.h"
#include "documents/documentlinemodel.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"
#include "widgets/gridresultmodel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace ReceiptFixture;
using Mode = DocumentWindowBase::Mode;

namespace {

// Shows the window and waits for exposure, only warning if the wait fails.
std::unique_ptr<TFrmInCaiGouDeptGl> openWindow()
{
    auto w = std::make_unique<TFrmInCaiGouDeptGl>();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    return w;
}

using WidgetDriver::child;

// Enters the lines (goods code, quantity) by keyboard: code, Enter, quantity, Enter.
void enterLines(TFrmInCaiGouDeptGl *w, const QList<std::pair<QString, QString>> &lines)
{
    // Focus must be on the grid before typing, since typeCell sends its keys to it.
    DataGrid *grid = w->lineGrid();
    grid->setFocus();
    // Each typeCell commits its cell with Enter; after the quantity the grid appends a new line
    // and returns to the goods code column, so the next pair lands on the new line.
    for (const auto &[code, quantity] : lines) {
        typeCell(grid, code);
        typeCell(grid, quantity);
    }
}

// A new receipt for supplier 供应商甲 with the given lines, saved.
QString enterReceipt(TFrmInCaiGouDeptGl *w, const QList<std::pair<QString, QString>> &lines,
                     const QString &supplier = QStringLiteral("供应商甲"))
{
    // New mode first, so the supplier field is writable and a fresh code is proposed.
    click(w, "tbNew");
    child<QLineEdit>(w, "cbeClient")->setText(supplier);
    enterLines(w, lines);
    click(w, "tbSave");
    // This is whatever code the window shows after saving; on a browse date other than today that
    // is the date's last receipt, not the one just saved.
    return w->findChild<QLineEdit *>("edtCode")->text();
}

} // namespace

class TestReceiptWindow : public QObject
{
    Q_OBJECT
private slots:
    // Global data rows: each test here runs once per backend row.
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { loginAs(); }

    void keyboardEntrySaveAuditUnauditDelete()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        MessageScript messages;
        auto w = openWindow();
        // Opened on an empty day the window browses, with no code and the unaudited label.
        QCOMPARE(w->mode(), Mode::Browse);
        QCOMPARE(child<QLabel>(w.get(), "Label22")->text(), QString("未审核"));
        QVERIFY(child<QLineEdit>(w.get(), "edtCode")->text().isEmpty());

        click(w.get(), "tbNew");
        QCOMPARE(w->mode(), Mode::New);
        // New codes are CGD, today's date and a three-digit series; on an empty day the series
        // starts at 001.
        const QString code = "CGD" + today() + "001";
        QCOMPARE(child<QLineEdit>(w.get(), "edtCode")->text(), code);
        QCOMPARE(child<QLineEdit>(w.get(), "edtMaker")->text(), QString("管理员"));
        QCOMPARE(w->lines()->rowCount(), 1); // the placeholder line
        // During entry tbNew is off and tbSave on.
        QVERIFY(!child<QToolButton>(w.get(), "tbNew")->isEnabled());
        QVERIFY(child<QToolButton>(w.get(), "tbSave")->isEnabled());

        child<QLineEdit>(w.get(), "cbeClient")->setText("供应商甲");
        child<QComboBox>(w.get(), "cbbEmpName")->setEditText("张三");
        // The old code is typed key by key, as a user would; supplier and clerk are set directly.
        QTest::keyClicks(child<QLineEdit>(w.get(), "edtOLDcode"), "SUP-778");

        DataGrid *grid = w->lineGrid();
        grid->setFocus();
        // A goods code alone fills the line from the goods record.
        typeCell(grid, "G001");
        // The line is filled from the goods and the cursor waits in the quantity column.
        QCOMPARE(w->lines()->value(0, "F_GoodName").toString(), QString("电视机"));
        QCOMPARE(w->lines()->value(0, "F_Price").toDouble(), 1200.5);
        QCOMPARE(w->lines()->value(0, "F_Rate").toDouble(), 1.0);
        QCOMPARE(w->lines()->value(0, "F_TMcode").toString(), QString("690001"));
        QCOMPARE(w->lines()->value(0, "F_ZF1").toString(), QString("红色"));
        QVERIFY(w->lines()->value(0, "F_RQ1").isNull()); // the goods' missing date shows empty
        QCOMPARE(w->lineGrid()->currentFieldName(), QString("F_Amount"));
        typeCell(grid, "3");
        // Committing the quantity appends a new line and moves the cursor back to the goods code
        // column.
        QCOMPARE(w->lines()->rowCount(), 2);
        QCOMPARE(w->lineGrid()->currentFieldName(), QString("F_GoodCode"));
        typeCell(grid, "g002"); // codes are found without regard to case
        typeCell(grid, "2");
        QCOMPARE(w->lines()->rowCount(), 3);
        // Line totals are quantity × price: 3 × 1200.5 = 3601.5 and 2 × 85.25 = 170.5.
        QCOMPARE(w->lines()->value(0, "F_TotalPrice").toDouble(), 3601.5);
        QCOMPARE(w->lines()->value(1, "F_TotalPrice").toDouble(), 170.5);
        QVERIFY(messages.shown().isEmpty());

        // Ctrl+S saves like tbSave; a successful save shows no message.
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(w->mode(), Mode::Browse);
        QCOMPARE(child<QLineEdit>(w.get(), "edtCode")->text(), code);

        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 1);
        QCOMPARE(dm.QueryString("select F_Client from depotM where F_Code = :c", {{"c", code}}), QString("供应商甲"));
        QCOMPARE(dm.QueryString("select F_Depot from depotM where F_Code = :c", {{"c", code}}), QString("一号仓库"));
        QCOMPARE(dm.QueryString("select F_EmpName from depotM where F_Code = :c", {{"c", code}}), QString("张三"));
        QCOMPARE(dm.QueryString("select F_OldCode from depotM where F_Code = :c", {{"c", code}}), QString("SUP-778"));
        QCOMPARE(dm.QueryString("select F_Maker from depotM where F_Code = :c", {{"c", code}}), QString("管理员"));
        QCOMPARE(dm.QueryInt("select F_Flag from depotM where F_Code = :c", {{"c", code}}), 1);
        QCOMPARE(dm.QueryInt("select F_OperFlag from depotM where F_Code = :c", {{"c", code}}), 1);
        // Header amount and total are the sums of the two stored lines: 3 + 2 = 5 and 3601.5 +
        // 170.5 = 3772.0.
        QCOMPARE(dm.QueryFloat("select F_Amount from depotM where F_Code = :c", {{"c", code}}), 5.0);
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from depotM where F_Code = :c", {{"c", code}}), 3772.0);
        // Only the date prefix is compared, so any time part stored with it is ignored.
        QVERIFY(dm.QueryString("select F_date from depotM where F_Code = :c", {{"c", code}})
                    .startsWith(QDate::currentDate().toString("yyyy-MM-dd")));
        // The untouched placeholder line is not stored.
        QCOMPARE(dm.QueryInt("select count(*) from depotD where F_Code = :c", {{"c", code}}), 2);
        // The whole table holds only these two lines, so nothing else was written.
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), 2);
        // Lines keep their entry order by F_ID: the first is G001.
        QCOMPARE(dm.QueryString("select F_GoodCode from depotD where F_Code = :c order by F_ID", {{"c", code}}), QString("G001"));
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from depotD where F_GoodCode = 'G002'"), 170.5);
        // The unit comes from the goods record when the code is entered.
        QCOMPARE(dm.QueryString("select F_Unit from depotD where F_GoodCode = 'G002'"), QString("台"));

        // Audit.
        click(w.get(), "tbCheck");
        // MessageScript's default answer confirms the question, so the audit goes through and
        // stamps the current user as auditer.
        QCOMPARE(messages.shown().last().text, QString("审核记帐以后，单据不能再修改，真的要审核记帐吗？"));
        QCOMPARE(dm.QueryInt("select F_CheckFlag from depotM where F_Code = :c", {{"c", code}}), 1);
        QCOMPARE(dm.QueryString("select F_Auditer from depotM where F_Code = :c", {{"c", code}}), QString("管理员"));
        QCOMPARE(child<QLabel>(w.get(), "Label22")->text(), QString("已审核"));
        QCOMPARE(child<QLineEdit>(w.get(), "edtAuditer")->text(), QString("管理员"));
        // The audit date is shown as today in yyyy-MM-dd.
        QCOMPARE(child<QLineEdit>(w.get(), "edtAudDate")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        // Clearing lets the next block count exactly its own messages.
        messages.clear();

        // An audited receipt can neither be edited nor deleted, nor audited again.
        click(w.get(), "tbEdit");
        QCOMPARE(w->mode(), Mode::Browse);
        click(w.get(), "tbDel");
        click(w.get(), "tbCheck");
        // Edit and delete each give the same refusal, a second audit its own message; the row
        // count shows the delete did nothing.
        QCOMPARE(messages.shown().size(), 3);
        QCOMPARE(messages.shown().at(0).text, QString("此单据已经审核，不能再修改！"));
        QCOMPARE(messages.shown().at(0).kind, 2);
        QCOMPARE(messages.shown().at(1).text, QString("此单据已经审核，不能再修改！"));
        QCOMPARE(messages.shown().at(1).kind, 2);
        QCOMPARE(messages.shown().at(2).text, QString("此单据已经审核！"));
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 1);
        messages.clear();

        // Un-audit as "000" (the only one who sees the button).
        QVERIFY(child<QToolButton>(w.get(), "tbFcheck")->isVisible());
        click(w.get(), "tbFcheck");
        QCOMPARE(messages.shown().last().text, QString("此单据已经经过审核，真的要反审核此单吗？"));
        // Un-audit resets F_CheckFlag and writes 反审 into F_Mem.
        QCOMPARE(dm.QueryInt("select F_CheckFlag from depotM where F_Code = :c", {{"c", code}}), 0);
        QCOMPARE(dm.QueryString("select F_Mem from depotM where F_Code = :c", {{"c", code}}), QString("反审"));
        QCOMPARE(child<QLabel>(w.get(), "Label22")->text(), QString("未审核"));
        // Un-audit of an unaudited receipt does nothing and says nothing.
        messages.clear();
        click(w.get(), "tbFcheck");
        QVERIFY(messages.shown().isEmpty());

        // Edit: the remark is changed and one line deleted.
        click(w.get(), "tbEdit");
        // After the un-audit the edit is allowed and editFlag is set.
        QCOMPARE(w->mode(), Mode::Edit);
        QVERIFY(w->editFlag());
        child<QPlainTextEdit>(w.get(), "Mem")->setPlainText("改过");
        // Row 1 is the G002 line; F10 deletes the current line.
        w->lineGrid()->setCurrentCell(1, 0);
        QTest::keyClick(w.get(), Qt::Key_F10);
        QCOMPARE(w->lines()->rowCount(), 1);
        click(w.get(), "tbSave");
        QCOMPARE(dm.QueryInt("select count(*) from depotD where F_Code = :c", {{"c", code}}), 1);
        // Only the G001 line is left, so the header total drops to 3601.5 and the new remark is
        // stored with it.
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from depotM where F_Code = :c", {{"c", code}}), 3601.5);
        QCOMPARE(dm.QueryString("select F_Mem from depotM where F_Code = :c", {{"c", code}}), QString("改过"));
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 1);

        // Delete after the question; the only receipt of the day leaves an empty form.
        messages.clear();
        // answer(1) confirms the coming question, so the delete goes through.
        messages.answer(1);
        QTest::keyClick(w.get(), Qt::Key_Delete);
        QCOMPARE(messages.shown().last().text, QString("真的要删除当前采购入库单 ") + code + "吗？");
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 0);
        // Deleting the header removed its lines as well.
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), 0);
        QVERIFY(child<QLineEdit>(w.get(), "edtCode")->text().isEmpty());
        // With no receipt left the browse form has no lines, not even a placeholder.
        QCOMPARE(w->lines()->rowCount(), 0);
    }

    void declinedQuestionsChangeNothing()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        // saveNew stores a two-line receipt directly, so the window opens on it.
        const QString code = TestReceipt::saveNew(dm, 2);
        MessageScript messages;
        auto w = openWindow();
        QCOMPARE(child<QLineEdit>(w.get(), "edtCode")->text(), code);
        // Both the audit and the delete question are declined with answer(2), set before each
        // click.
        messages.answer(2);
        click(w.get(), "tbCheck");
        messages.answer(2);
        click(w.get(), "tbDel");
        // Neither the audit flag nor the lines changed.
        QCOMPARE(dm.QueryInt("select F_CheckFlag from depotM"), 0);
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), 2);
    }

    void numbering()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        // Returns share the table but count their own series.
        dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag, F_date) values (:c, -1, -1, :d)",
                {{"c", "CTD" + today() + "001"}, {"d", Sql::date(QDate::currentDate())}});
        dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag, F_date) values (:c, -1, -1, :d)",
                {{"c", "CTD" + today() + "002"}, {"d", Sql::date(QDate::currentDate())}});
        MessageScript messages;
        auto w = openWindow();
        QCOMPARE(enterReceipt(w.get(), {{"G001", "1"}}), "CGD" + today() + "001");
        QCOMPARE(enterReceipt(w.get(), {{"G002", "1"}}), "CGD" + today() + "002");
        // The day's list holds both saved receipts, and the one just saved is the second row.
        QCOMPARE(w->dayList()->rowCount(), 2);
        QCOMPARE(w->listRow(), 1); // a new receipt is shown after saving

        // Another client stores the next code while this one is entering: the save takes the
        // one after it.
        click(w.get(), "tbNew");
        // The code shown at New is only proposed: the second client takes 003 before this save.
        QCOMPARE(child<QLineEdit>(w.get(), "edtCode")->text(), "CGD" + today() + "003");
        auto other = t.secondClient();
        // secondClient is a separate connection; saveNew on it stores CGD…003 with one line.
        QCOMPARE(TestReceipt::saveNew(*other, 1), "CGD" + today() + "003");
        child<QLineEdit>(w.get(), "cbeClient")->setText("供应商乙");
        enterLines(w.get(), {{"G003", "10"}});
        click(w.get(), "tbSave");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        // The save finds 003 taken and stores under 004 without a message, and the window shows
        // the code it used.
        QCOMPARE(child<QLineEdit>(w.get(), "edtCode")->text(), "CGD" + today() + "004");
        QCOMPARE(dm.QueryString("select F_Client from depotM where F_Code = :c", {{"c", "CGD" + today() + "004"}}),
                 QString("供应商乙"));
        QCOMPARE(dm.QueryInt("select count(*) from depotD where F_Code = :c", {{"c", "CGD" + today() + "004"}}), 1);
        // The other client's 003 keeps its single line, so the retry did not overwrite it.
        QCOMPARE(dm.QueryInt("select count(*) from depotD where F_Code = :c", {{"c", "CGD" + today() + "003"}}), 1);
    }

    void browseDateOnAnotherDay()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        // Receipts are written for a fixed past day so that today's list stays empty.
        const QDate day(2024, 3, 15);
        for (const char *c : {"CGD20240315001", "CGD20240315002"})
            dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag, F_date, F_MakeDate, F_Client, F_Depot) "
                    "values (:c, 1, 1, :d, :d, '供应商甲', '一号仓库')",
                    {{"c", c}, {"d", Sql::date(day)}});
        // Only the second receipt gets a line.
        dm.exec("insert into depotD (F_Code, F_GoodCode, F_Amount, F_Price, F_Rate, F_TotalPrice) "
                "values ('CGD20240315002', 'G001', 1, 5, 1, 5)");
        MessageScript messages;
        auto w = openWindow();
        // The window opens on today, which has no receipts.
        QCOMPARE(w->dayList()->rowCount(), 0);
        // Changing the browse date reloads the list and shows the day's last receipt, 002, with
        // its one line.
        child<QDateEdit>(w.get(), "dtpXzDate")->setDate(day);
        QCOMPARE(w->dayList()->rowCount(), 2);
        QCOMPARE(child<QLineEdit>(w.get(), "edtCode")->text(), QString("CGD20240315002"));
        QCOMPARE(w->lines()->rowCount(), 1);

        // A receipt entered today does not join that day's list: the last receipt of the
        // browse date is shown after saving.
        const QString code = enterReceipt(w.get(), {{"G003", "4"}});
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        // The new receipt is stored under today's first code, while the list keeps the browse
        // date's two.
        QCOMPARE(dm.QueryInt("select count(*) from depotM where F_Code = :c", {{"c", "CGD" + today() + "001"}}), 1);
        QCOMPARE(w->dayList()->rowCount(), 2);
        QCOMPARE(code, QString("CGD20240315002"));

        // Navigation over the day's list.
        click(w.get(), "tbFirst");
        QCOMPARE(child<QLineEdit>(w.get(), "edtCode")->text(), QString("CGD20240315001"));
        // On the first row tbPrior is off.
        QVERIFY(!child<QToolButton>(w.get(), "tbPrior")->isEnabled());
        click(w.get(), "tbNext");
        QCOMPARE(child<QLineEdit>(w.get(), "edtCode")->text(), QString("CGD20240315002"));
        // Next on the last row changes nothing; at the end Next and Last are off while First stays
        // on.
        click(w.get(), "tbNext");
        QVERIFY(!child<QToolButton>(w.get(), "tbNext")->isEnabled());
        QVERIFY(!child<QToolButton>(w.get(), "tbLast")->isEnabled());
        QVERIFY(child<QToolButton>(w.get(), "tbFirst")->isEnabled());

        // The query windows' request: a code and its entry date.
        QVERIFY(w->locateDocument("CGD20240315001", day));
        QCOMPARE(child<QLineEdit>(w.get(), "edtCode")->text(), QString("CGD20240315001"));
        // locateDocument switches to the given date and selects the code; today's receipt has its
        // one G003 line.
        QVERIFY(w->locateDocument("CGD" + today() + "001", QDate::currentDate()));
        QCOMPARE(child<QLineEdit>(w.get(), "edtCode")->text(), "CGD" + today() + "001");
        QCOMPARE(w->lines()->rowCount(), 1);
        // An unknown code shows the day's first receipt.
        QVERIFY(w->locateDocument("CGD20240315999", day));
        // The day's first receipt is 001.
        QCOMPARE(child<QLineEdit>(w.get(), "edtCode")->text(), QString("CGD20240315001"));
    }

    void saveFailureKeepsTheEntries()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        MessageScript messages;
        auto w = openWindow();
        click(w.get(), "tbNew");
        child<QLineEdit>(w.get(), "cbeClient")->setText("供应商甲");
        enterLines(w.get(), {{"G001", "2"}, {"G003", "5"}});
        // The line table goes away for a moment: the save fails inside its transaction.
        dm.exec("ALTER TABLE depotD RENAME TO depotD_away");
        click(w.get(), "tbSave");
        // The message names the database's own reason on its second line.
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().startsWith("保存失败，请检测数据库连接！\n"));
        QCOMPARE(messages.shown().first().kind, 3);
        // After the failure the window stays in New with the entered lines and supplier.
        QCOMPARE(w->mode(), Mode::New);
        // depotM is empty too, so the header insert was not kept after the line table failed.
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 0);
        QCOMPARE(w->lines()->rowCount(), 2);
        QCOMPARE(child<QLineEdit>(w.get(), "cbeClient")->text(), QString("供应商甲"));
        // Back in place, the same entries are saved.
        dm.exec("ALTER TABLE depotD_away RENAME TO depotD");
        messages.clear();
        click(w.get(), "tbSave");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(w->mode(), Mode::Browse);
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), 2);
        // Same entries stored: 2 × 1200.5 + 5 × 0.35 = 2402.75.
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from depotM"), 2402.75);
    }

    void anotherClientAuditsOrDeletesWhileEditing()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        // Two lines stored directly, not yet audited.
        const QString code = TestReceipt::saveNew(dm, 2);
        auto other = t.secondClient();
        MessageScript messages;
        auto w = openWindow();
        // Audited by another client: the edit is refused and nothing changes.
        click(w.get(), "tbEdit");
        w->lineGrid()->setFocus();
        // A G003 line is added in the open edit before the other client acts.
        typeCell(w->lineGrid(), "G003");
        typeCell(w->lineGrid(), "5");
        // The second connection audits the receipt while this window is still editing it.
        QVERIFY(DocumentStore(*other, DocKind::Receipt).audit(code, "别人"));
        click(w.get(), "tbSave");
        // The refusal names the audit: who and when.
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().startsWith("此单据已经审核，不能再修改！\n"), qPrintable(messages.texts().first()));
        QVERIFY2(messages.texts().first().contains("审核。"), qPrintable(messages.texts().first()));
        // After the refusal the window stays in Edit and depotD keeps the two stored lines, the
        // first with code 000001.
        QCOMPARE(w->mode(), Mode::Edit);
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), 2);
        QCOMPARE(dm.QueryString("select F_GoodCode from depotD order by F_ID"), QString("000001"));
        // Cancel leaves the edit so the next block starts from browse.
        click(w.get(), "tbCancel");
        // Deleted by another client: no line is left without its document.
        QVERIFY(DocumentStore(*other, DocKind::Receipt).unaudit(code, "别人"));
        click(w.get(), "tbFirst");
        // Ctrl+E starts the edit like tbEdit.
        QTest::keyClick(w.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(w->mode(), Mode::Edit);
        typeCell(w->lineGrid(), "G001");
        // The second client deletes the receipt while this one edits.
        DocumentStore(*other, DocKind::Receipt).remove(code);
        messages.clear();
        click(w.get(), "tbSave");
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().startsWith("此记录已被其他操作员删除"), qPrintable(messages.texts().first()));
        QCOMPARE(w->mode(), Mode::Edit);
        // The refused save wrote no lines either, so no line is left without a header.
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), 0);
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 0);
    }

    void requiredFieldsAndEmptyDocument()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        MessageScript messages;
        auto w = openWindow();
        click(w.get(), "tbNew");
        // A depot of spaces counts as empty, and the depot is checked before the supplier.
        child<QComboBox>(w.get(), "cbbDepot")->setEditText("  ");
        click(w.get(), "tbSave");
        QCOMPARE(messages.texts(), QStringList{"进货仓库不能为空！"});
        child<QComboBox>(w.get(), "cbbDepot")->setEditText("二号仓库");
        click(w.get(), "tbSave");
        QCOMPARE(messages.texts().last(), QString("采购供应商不能为空！"));
        // A save stopped by a missing field stays in New.
        QCOMPARE(w->mode(), Mode::New);
        // Only the untouched placeholder line: stored without lines and with total 0.
        child<QLineEdit>(w.get(), "cbeClient")->setText("供应商乙");
        click(w.get(), "tbSave");
        QCOMPARE(w->mode(), Mode::Browse);
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 1);
        // Placeholder only: header stored with total 0 and no lines.
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from depotM"), 0.0);
        QCOMPARE(dm.QueryString("select F_Depot from depotM"), QString("二号仓库"));
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), 0);
        // Edit on an empty day.
        child<QDateEdit>(w.get(), "dtpXzDate")->setDate(QDate(2020, 1, 1));
        messages.clear();
        click(w.get(), "tbEdit");
        QCOMPARE(messages.texts(), QStringList{"此表为空，没有记录需要修改！"});
        QCOMPARE(messages.shown().first().kind, 3);
    }

    void escapeCancelsOrCloses()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        const QString code = TestReceipt::saveNew(dm, 1);
        MessageScript messages;
        auto w = openWindow();
        click(w.get(), "tbEdit");
        child<QLineEdit>(w.get(), "cbeClient")->setText("别的供应商");
        DataGrid *grid = w->lineGrid();
        grid->setFocus();
        // The cursor goes to the quantity cell of the only line.
        w->lineGrid()->setCurrentCell(0, grid->findColumn("F_Amount"));
        // false leaves the cell editor open with 9 typed but not committed.
        typeCell(grid, "9", false);
        // Esc in the cell editor asks first; declined, the work stays.
        const QString discard = "当前单据还没有保存，真的要放弃吗？";
        messages.answer(2);
        // Esc goes to the open editor, not the grid.
        QTest::keyClick(cellEditor(grid), Qt::Key_Escape);
        QCOMPARE(messages.texts(), QStringList{discard});
        QCOMPARE(messages.shown().first().kind, int(MessQuestion));
        QCOMPARE(w->mode(), Mode::Edit);
        QCOMPARE(child<QLineEdit>(w.get(), "cbeClient")->text(), QString("别的供应商"));
        // Confirmed, it cancels the whole edit.
        messages.clear();
        // This time the key goes to the grid and MessageScript's default answer confirms.
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(messages.texts(), QStringList{discard});
        messages.clear();
        QCOMPARE(w->mode(), Mode::Browse);
        QCOMPARE(child<QLineEdit>(w.get(), "cbeClient")->text(), QString("供应商甲"));
        // The typed 9 is dropped: the stored quantity 1 and the supplier are shown again.
        QCOMPARE(w->lines()->value(0, "F_Amount").toDouble(), 1.0);
        QCOMPARE(dm.QueryString("select F_Client from depotM where F_Code = :c", {{"c", code}}), QString("供应商甲"));
        // Esc in browse mode closes the window.
        QVERIFY(w->isVisible());
        QTest::keyClick(child<QDateEdit>(w.get(), "dtpXzDate"), Qt::Key_Escape);
        // In browse mode Esc closes without any question.
        QVERIFY(!w->isVisible());
        QVERIFY(messages.shown().isEmpty());
    }

    // Values typed with the keyboard count when Ctrl+S is pressed with the focus still in their
    // field: a quantity in the open cell editor, a text in the header.
    void typedValuesSavedWithCtrlS()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        MessageScript messages;
        auto w = openWindow();
        // Ctrl+A in browse starts a new receipt.
        QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w->mode(), Mode::New);
        child<QLineEdit>(w.get(), "cbeClient")->setText("供应商甲");
        DataGrid *grid = w->lineGrid();
        grid->setFocus();
        typeCell(grid, "G001");
        // The editor stays open with 7 uncommitted.
        typeCell(grid, "7", false);
        // Ctrl+S from inside the editor still saves the 7: stored quantity 7 and total 7 × 1200.5
        // = 8403.5.
        QTest::keyClick(cellEditor(grid), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(w->mode(), Mode::Browse);
        const SqlParams byCode{{"c", "CGD" + today() + "001"}};
        QCOMPARE(dm.QueryFloat("select F_Amount from depotD where F_Code = :c", byCode), 7.0);
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from depotM where F_Code = :c", byCode), 7 * 1200.5);

        QTest::keyClick(w.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(w->mode(), Mode::Edit);
        auto *old = child<QLineEdit>(w.get(), "edtOLDcode");
        old->setFocus();
        // selectAll makes the typed text replace the old code.
        old->selectAll();
        QTest::keyClicks(old, "NR-9");
        // Ctrl+S sent to the header field while it still has focus.
        QTest::keyClick(old, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(dm.QueryString("select F_OldCode from depotM where F_Code = :c", byCode), QString("NR-9"));
    }

    // Closing a new or edited document asks first; declined, the window stays with the work.
    void closingAnEditedDocumentAsks()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        MessageScript messages;
        auto w = openWindow();
        click(w.get(), "tbNew");
        child<QLineEdit>(w.get(), "cbeClient")->setText("供应商甲");
        // Declining makes close() return false; the window keeps New and the supplier.
        messages.answer(2);
        QVERIFY(!w->close());
        QCOMPARE(messages.texts(), QStringList{"当前单据还没有保存，真的要放弃吗？"});
        QVERIFY(w->isVisible());
        QCOMPARE(w->mode(), Mode::New);
        QCOMPARE(child<QLineEdit>(w.get(), "cbeClient")->text(), QString("供应商甲"));
        messages.clear();
        // The default answer confirms, close() returns true and the window is back in Browse.
        QVERIFY(w->close());
        QCOMPARE(messages.texts(), QStringList{"当前单据还没有保存，真的要放弃吗？"});
        QCOMPARE(w->mode(), Mode::Browse);
    }

    void mdiChildOpenedOnceAndClosedByEscape()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        QMainWindow frame;
        auto *area = new QMdiArea(&frame);
        area->setObjectName("mdiArea");
        frame.setCentralWidget(area);
        frame.show();
        // openOrActivate opens one subwindow; the second call returns the same window instead of
        // another.
        auto *first = Mdi::openOrActivate<TFrmInCaiGouDeptGl>(area);
        auto *again = Mdi::openOrActivate<TFrmInCaiGouDeptGl>(area);
        QCOMPARE(first, again);
        QCOMPARE(area->subWindowList().size(), 1);
        QCOMPARE(first->windowTitle(), QString("采购进货管理"));
        QPointer<TFrmInCaiGouDeptGl> alive(first);
        // Esc in browse closes the MDI child; the QPointer turns null once the window is destroyed
        // during later event processing, hence QTRY_VERIFY.
        QTest::keyClick(first->findChild<QDateEdit *>("dtpXzDate"), Qt::Key_Escape);
        QTRY_VERIFY(alive.isNull());
        QVERIFY(!Mdi::findOpen(TFrmInCaiGouDeptGl::staticMetaObject, area));
    }

    void enterMovesThroughTheHeader()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        auto w = openWindow();
        // The window is made active so focus requests take effect.
        QApplication::setActiveWindow(w.get());
        click(w.get(), "tbNew");
        auto *old = child<QLineEdit>(w.get(), "edtOLDcode");
        old->setFocus();
        // Enter from the last field passes the memo (where Enter only adds lines) and reaches
        // the lines.
        QTest::keyClick(old, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->lineGrid()));
        // In the memo, reached by Tab or a click, Enter keeps its meaning.
        auto *mem = child<QPlainTextEdit>(w.get(), "Mem");
        mem->setFocus();
        QTest::keyClicks(mem, "a");
        QTest::keyClick(mem, Qt::Key_Return);
        QTest::keyClicks(mem, "b");
        QCOMPARE(mem->toPlainText(), QString("a\nb"));
        // Ctrl+A starts a new receipt only in browse mode.
        MessageScript messages;
        // Esc in New asks the discard question; MessageScript's default answer confirms it.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(messages.texts(), QStringList{"当前单据还没有保存，真的要放弃吗？"});
        QCOMPARE(w->mode(), Mode::Browse);
        QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w->mode(), Mode::New);
    }

    void browseModeShowsFieldsReadOnly()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        TestReceipt::saveNew(dm, 1);
        auto w = openWindow();
        auto *supplier = child<QLineEdit>(w.get(), "cbeClient");
        auto *maker = child<QLineEdit>(w.get(), "edtMaker");
        auto *entryDate = child<QLineEdit>(w.get(), "edtDate");
        auto *depot = child<QComboBox>(w.get(), "cbbDepot");
        // The stored receipt is for 供应商甲.
        QCOMPARE(supplier->text(), QString("供应商甲"));
        // Browsing: enabled (normal text colour), read-only, the pick button off, on the window colour.
        for (QWidget *f : std::initializer_list<QWidget *>{supplier, maker, entryDate, depot,
                                                           child<QPlainTextEdit>(w.get(), "Mem")}) {
            QVERIFY2(f->isEnabled(), qPrintable(f->objectName()));
            QVERIFY2(f->isEnabledTo(w.get()), qPrintable(f->objectName()));
        }
        // The containers GroupBox1 and pZD stay enabled too.
        QVERIFY(child<QWidget>(w.get(), "GroupBox1")->isEnabled());
        QVERIFY(child<QWidget>(w.get(), "pZD")->isEnabled());
        QVERIFY(supplier->isReadOnly());
        QVERIFY(entryDate->isReadOnly());
        // The supplier's pick action is off while browsing.
        QVERIFY(!child<QAction>(w.get(), "cbeClientButton")->isEnabled());
        const QColor browseBase = supplier->palette().color(QPalette::Base);
        // Browse fields use the window colour as base and the normal text colour.
        QCOMPARE(browseBase, w->palette().color(QPalette::Window));
        QCOMPARE(supplier->palette().color(QPalette::Text), w->palette().color(QPalette::Text));
        // Typing into the read-only field changes nothing.
        QTest::keyClicks(supplier, "x");
        QCOMPARE(supplier->text(), QString("供应商甲"));
        // Editing: the fields as built, painted as edit fields; the maker stays read-only.
        click(w.get(), "tbEdit");
        QVERIFY(!supplier->isReadOnly());
        QVERIFY(!entryDate->isReadOnly());
        // edtMaker stays read-only even in edit.
        QVERIFY(maker->isReadOnly());
        QVERIFY(child<QAction>(w.get(), "cbeClientButton")->isEnabled());
        QVERIFY(supplier->palette().color(QPalette::Base) != browseBase);
        click(w.get(), "tbCancel");
        // Cancel makes the fields read-only again.
        QVERIFY(supplier->isReadOnly());
    }

    void pickKeysOpenTheSupplierPicker_data()
    {
        // Key and modifiers are stored as ints and cast back after QFETCH.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    }

    void pickKeysOpenTheSupplierPicker()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        auto w = openWindow();
        auto *supplier = child<QLineEdit>(w.get(), "cbeClient");
        QStringList opened;
        // Queues a zero timer that records and closes whatever modal widget is active when it
        // fires.
        auto closeNextDialog = [&opened] {
            QTimer::singleShot(0, [&opened] {
                if (QWidget *m = QApplication::activeModalWidget()) {
                    opened << m->objectName();
                    m->close();
                }
            });
        };
        // Browsing: the key opens nothing.
        supplier->setFocus();
        closeNextDialog();
        QTest::keyClick(supplier, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Runs the queued timer now; it finds no modal widget, so it cannot act later on the
        // picker opened in New mode.
        QCoreApplication::processEvents();
        QCOMPARE(opened, QStringList());
        click(w.get(), "tbNew");
        supplier->setFocus();
        closeNextDialog();
        QTest::keyClick(supplier, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // In New the key opens the picker DlgCltXz, which the timer records and closes.
        QCOMPARE(opened, QStringList{"DlgCltXz"});
    }

    void permissionsAndDepotRestriction()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        const QString day = Sql::date(QDate::currentDate()).toString();
        const struct {
            const char *code;
            const char *depot;
        } docs[] = {{"001", "一号仓库"}, {"002", "二号仓库"}, {"003", ""}};
        for (const auto &d : docs)
            dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag, F_date, F_Depot) values (:c, 1, 1, :d, :p)",
                    {{"c", "CGD" + today() + d.code}, {"d", day}, {"p", QString::fromUtf8(d.depot)}});
        Session &s = Session::instance();
        // Operator 007 without new and delete rights, limited by iCKflag 1 to the depots in
        // operDepotList.
        loginAs("007", "王五");
        s.bNew = false;
        s.bDel = false;
        s.iCKflag = 1;
        s.operDepotList = {"一号仓库"};
        auto w = openWindow();
        // The operator sees the documents of his depots and those without a depot.
        QCOMPARE(w->dayList()->rowCount(), 2);
        QCOMPARE(w->dayList()->value(0, "F_Code").toString(), "CGD" + today() + "001");
        QCOMPARE(w->dayList()->value(1, "F_Code").toString(), "CGD" + today() + "003");
        // The depot box offers only the operator's depot.
        QCOMPARE(child<QComboBox>(w.get(), "cbbDepot")->count(), 1);
        QVERIFY(!child<QToolButton>(w.get(), "tbNew")->isEnabled());
        QVERIFY(!child<QToolButton>(w.get(), "tbDel")->isEnabled());
        QVERIFY(child<QToolButton>(w.get(), "tbEdit")->isEnabled());
        // tbFcheck is hidden for this operator.
        QVERIFY(!child<QToolButton>(w.get(), "tbFcheck")->isVisible());
        // With bNew off Ctrl+A is refused too.
        QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w->mode(), Mode::Browse);
    }

    // A code the series cannot get past (a row of another kind holds it) fails the save with
    // the code clash named, not a connection failure; the receipt stays as entered.
    void codeClashNamesItself()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        MessageScript messages;
        auto w = openWindow();
        click(w.get(), "tbNew");
        const QString code = child<QLineEdit>(w.get(), "edtCode")->text();
        child<QLineEdit>(w.get(), "cbeClient")->setText("供应商甲");
        enterLines(w.get(), {{"G001", "3"}});
        // A row of flag 0 takes the proposed code after the entry began.
        dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag) values (:c, 0, 0)", {{"c", code}});
        click(w.get(), "tbSave");
        QCOMPARE(messages.texts(), QStringList{"单据编号冲突，请重新保存"});
        QCOMPARE(messages.shown().last().kind, 3);
        QCOMPARE(w->mode(), Mode::New);
        QCOMPARE(w->lines()->value(0, "F_GoodCode").toString(), QString("G001"));
        // depotM holds only that foreign row and depotD nothing, so the receipt's lines were not
        // stored.
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 1);
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), 0);
    }
};

QTEST_MAIN(TestReceiptWindow)
#include "tst_receiptwindow.moc"
