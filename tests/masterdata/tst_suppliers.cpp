/*
 * Tests the partner list TfrmCltMan, its editor TfrmCltEdit, the choosing dialog TDlgCltXz and
 * StoredLayoutUpgrade against a test database. Suppliers and clients share t_client and are told
 * apart by F_operFlag. The integer given to the list and the editor picks kind 0 (suppliers) or 1
 * (clients), and several slots seed both kinds to show that only one appears. Each slot logs in,
 * seeds rows through the fixture helpers or raw SQL, drives the widgets by direct calls or key
 * events, and checks both what they show and what is read back. MessageScript, ReportScript and
 * ExportScript record message boxes, reports and file choices and supply their answers; whenModal
 * runs a callback on a modal window that a call opens.
 */
#include "suppliergoodsfixture.h"
#include "support/widgetdriver.h"
#include "support/testdatabase.h"

#include "data/session.h"
#include "data/storedlayoutupgrade.h"
#include "forms/numberedit.h"
#include "masterdata/sidevaluelist.h"
#include "masterdata/tdlgcltxz.h"
#include "masterdata/tfrmcltedit.h"
#include "masterdata/tfrmcltman.h"
#include "platform/showmess.h"
#include "reporting/reportscript.h"
#include "widgets/datagrid.h"
#include "widgets/exportscript.h"
#include "widgets/gridviewmodel.h"

#include <QAbstractItemModelTester>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace SupplierGoodsFixture;

namespace {

using WidgetDriver::child;

using WidgetDriver::click;

using WidgetDriver::setText;

// Collects one field from every list row in display order, so a comparison checks both content and
// order; an empty list gives an empty QStringList.
QStringList column(TfrmCltMan &list, const QString &field)
{
    QStringList out;
    for (int row = 0; row < list.rowCount(); ++row)
        out << list.rowValue(row, field).toString();
    return out;
}

} // namespace

class TestSuppliers : public QObject
{
    Q_OBJECT
private slots:
    // QtTest treats these rows as global data, so each slot runs once per row.
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void listShowsActiveSuppliersOfTheKind();
    void disabledShownRedOnlyWithIncludeDisabled();
    void codeRefusedOrAcceptedPerKind_data();
    void codeRefusedOrAcceptedPerKind();
    void modifyWithoutChangesSaves();
    void continuousEntryAddsTwo();
    void typedAmountSavedWithCtrlS();
    void sideListFiltersByType();
    void queryTypesMatchLiterally();
    void operatorWithoutEditFlagCannotSave();
    void deleteAsksFirst();
    void navigationButtons();
    void titleClickSortsAscendingFirst();
    void printDesignAndExport();
    void clientModeUsesItsOwnLayoutAndTexts();
    void newFromToolbarOpensEditor();

    void dialogLiveFilterAndPick();
    void dialogNeverOffersDisabled();
    void dialogOkOnEmptyListAndCancelKeepInput();
    void dialogAddsPartnerThatCanBeChosen();
    void dialogSelectRunsModally();
    void dialogPickButtonOnTheCurrentRow();
    void dialogEnterInAFilterTakesTheRow();
    void storedLayoutsUpgradedOnce();
};

void TestSuppliers::listShowsActiveSuppliersOfTheKind()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addPartner(t.dm(), 0, "S002", "乙供应商"));
    // S002 is inserted before S001 and a client is added too: the list must hold only the kind-0
    // rows, ordered by code rather than by insertion.
    QVERIFY(addPartner(t.dm(), 0, "S001", "甲供应商"));
    QVERIFY(addPartner(t.dm(), 1, "C001", "甲客户"));
    TfrmCltMan list(0);
    list.show();
    QCOMPARE(list.windowTitle(), QStringLiteral("供应商资料管理"));
    QCOMPARE(column(list, "F_Code"), QStringList({"S001", "S002"}));
    QCOMPARE(child<QLabel>(&list, "StatusPanel2")->text(), QStringLiteral("记录数：2"));
    QCOMPARE(list.grid()->footerText(0), QStringLiteral("合  计"));
    // The tester checks the grid's view model for consistency until the slot ends, and reports
    // through QtTest.
    QAbstractItemModelTester tester(list.grid()->viewModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The layout "cltman" is loaded: its columns in their stored order.
    QCOMPARE(list.grid()->gridColumn(0).fieldName, QStringLiteral("F_Code"));
    QCOMPARE(list.grid()->gridColumn(1).caption, QStringLiteral("名称"));
    QCOMPARE(list.grid()->gridColumnCount(), 18);
}

void TestSuppliers::disabledShownRedOnlyWithIncludeDisabled()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addPartner(t.dm(), 0, "S001", "在用"));
    // S002 is added with the fixture flag that keeps it out of the default list; only checking
    // CheckBox2 brings it in.
    QVERIFY(addPartner(t.dm(), 0, "S002", "停用的", {}, {}, true));
    TfrmCltMan list(0);
    list.show();
    QCOMPARE(column(list, "F_Name"), QStringList({"在用"}));
    child<QCheckBox>(&list, "CheckBox2")->click();
    QCOMPARE(column(list, "F_Name"), QStringList({"在用", "停用的"}));
    // Column 1 is read for its ForegroundRole: only the row hidden by default is painted red.
    const QColor active = list.grid()->viewModel()->index(0, 1).data(Qt::ForegroundRole).value<QColor>();
    QVERIFY(active != QColor(Qt::red));
    QCOMPARE(list.grid()->viewModel()->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // Clearing the check box hides the disabled row again.
    child<QCheckBox>(&list, "CheckBox2")->click();
    QCOMPARE(list.rowCount(), 1);
}

void TestSuppliers::codeRefusedOrAcceptedPerKind_data()
{
    // suppliersWithCode counts the kind-0 rows holding the trimmed code after the save. A blank
    // code trims to empty and is refused; " C001 " is trimmed and accepted because only a client
    // owns C001; s001 is refused, so the duplicate check ignores case; X'1 is stored with its
    // quote.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("suppliersWithCode");
    QTest::newRow("blank") << "   " << "当前供应商编号不能为空！" << 0;
    QTest::newRow("client's code") << " C001 " << "" << 1;
    QTest::newRow("supplier's code") << "S001" << "供应商编号重复，请重新输入！" << 1;
    QTest::newRow("supplier's code, other case") << "s001" << "供应商编号重复，请重新输入！" << 1;
    QTest::newRow("quote in code") << "X'1" << "" << 1;
}

void TestSuppliers::codeRefusedOrAcceptedPerKind()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(int, suppliersWithCode);
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addPartner(t.dm(), 0, "S001", "已有供应商"));
    QVERIFY(addPartner(t.dm(), 1, "C001", "已有客户"));
    TfrmCltMan list(0);
    list.show();
    TfrmCltEdit editor(0, &list);
    editor.openNew(&list);
    QCOMPARE(editor.windowTitle(), QStringLiteral("供应商资料 - 新增"));
    setText(&editor, "edtcode", code);
    setText(&editor, "edtName", "新供应商");
    // The name field holds a long company name whole.
    editor.show();
    QVERIFY(child<QLineEdit>(&editor, "edtName")->width() >= 280);
    // A screenshot is taken only when PM_SHOT_DIR is set. The long name is put in for the picture
    // and the short one is restored afterwards, so the save below sees the same input either way.
    if (const QString keep = qEnvironmentVariable("PM_SHOT_DIR"); !keep.isEmpty()) {
        setText(&editor, "edtName", "上海浦东新区华东精密五金电子有限公司");
        editor.grab().save(QDir(keep).filePath("supplier-editor.png"));
        setText(&editor, "edtName", "新供应商");
    }
    // Created only now, so only the prompts of the save itself are recorded.
    MessageScript ms;
    editor.Button1Click();
    // An empty expected message means the save went through: no box is shown, and the new record
    // is the list's current row under its trimmed code.
    if (message.isEmpty()) {
        QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
        QCOMPARE(list.currentValue("F_Code").toString(), code.trimmed());
    } else {
        QCOMPARE(ms.texts(), QStringList{message});
        QCOMPARE(ms.shown().first().kind, int(MessNotice));
    }
    // For the blank row code.trimmed() is empty, so the expected count is 0.
    QCOMPARE(count(t.dm(), "select count(*) from t_client where F_operFlag = 0 and F_Code = ?", {code.trimmed()}),
             suppliersWithCode);
    // The client keeps its row either way.
    QCOMPARE(count(t.dm(), "select count(*) from t_client where F_operFlag = 1"), 1);
}

void TestSuppliers::modifyWithoutChangesSaves()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    // The raw SQL seeds values that the editor must round-trip untouched: the blanks around the
    // link man, the line break in the memo, the four decimals of the price and the type.
    QVERIFY(exec(t.dm(),
                 "insert into t_client(F_operFlag,F_Code,F_Name,F_LinkMan,F_BegPrice,F_Mem,F_UseFlag,F_type) "
                 "values(0,'S001','甲','  张三 ',1234.5678,'第一行\n第二行',0,'批发')"));
    TfrmCltMan list(0);
    list.show();
    TfrmCltEdit editor(0, &list);
    editor.openModify(&list);
    QCOMPARE(editor.windowTitle(), QStringLiteral("供应商资料 - 修改"));
    // In modify mode the code cannot be edited, and CheckBox1, which keeps a new-record editor
    // open, is hidden.
    QVERIFY(child<QLineEdit>(&editor, "edtcode")->isReadOnly());
    QVERIFY(!child<QCheckBox>(&editor, "CheckBox1")->isVisibleTo(&editor));
    MessageScript ms;
    editor.Button1Click();
    QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
    // A modify closes the editor as accepted, and no row is added.
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(count(t.dm(), "select count(*) from t_client"), 1);
    QCOMPARE(value(t.dm(), "select F_LinkMan from t_client").toString(), QStringLiteral("  张三 "));
    QCOMPARE(value(t.dm(), "select F_Mem from t_client").toString(), QStringLiteral("第一行\n第二行"));
    QCOMPARE(value(t.dm(), "select F_BegPrice from t_client").toDouble(), 1234.5678);
    QCOMPARE(value(t.dm(), "select F_type from t_client").toString(), QStringLiteral("批发"));

    // A change of the name is stored; the code stays.
    TfrmCltEdit again(0, &list);
    again.openModify(&list);
    setText(&again, "edtName", "  甲公司  ");
    // setText works on a read-only line edit, so ZZZ does reach the code field; the save still
    // keeps S001 and trims the name.
    setText(&again, "edtcode", "ZZZ");
    again.Button1Click();
    QCOMPARE(value(t.dm(), "select F_Name from t_client").toString(), QStringLiteral("甲公司"));
    QCOMPARE(value(t.dm(), "select F_Code from t_client").toString(), QStringLiteral("S001"));
}

void TestSuppliers::continuousEntryAddsTwo()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    TfrmCltMan list(0);
    list.show();
    TfrmCltEdit editor(0, &list);
    editor.openNew(&list);
    // For a new record CheckBox1 starts checked: the save leaves the editor open with result 0 and
    // empties the code for the next entry.
    QVERIFY(child<QCheckBox>(&editor, "CheckBox1")->isChecked());
    MessageScript ms;
    setText(&editor, "edtcode", "A01");
    setText(&editor, "edtName", "第一家");
    editor.Button1Click();
    QCOMPARE(editor.result(), 0);  // still open
    QCOMPARE(child<QLineEdit>(&editor, "edtcode")->text(), QString());
    setText(&editor, "edtcode", "A02");
    setText(&editor, "edtName", "第二家");
    child<QPlainTextEdit>(&editor, "Mem")->setPlainText("备注");
    editor.Button1Click();
    QVERIFY(ms.shown().isEmpty());
    QCOMPARE(column(list, "F_Code"), QStringList({"A01", "A02"}));
    // The list follows the last save, so A02 becomes current row 1.
    QCOMPARE(list.currentRow(), 1);
    QCOMPARE(value(t.dm(), "select F_operFlag from t_client where F_Code = 'A02'").toInt(), 0);
}

// Typed with the keyboard and saved with Ctrl+S while the focus is still in the amount box:
// the amount as shown is stored, new and modified alike.
void TestSuppliers::typedAmountSavedWithCtrlS()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    TfrmCltMan list(0);
    list.show();
    MessageScript ms;
    // Focuses the field and, for a spin box, selects its contents so that the typed keys replace
    // the old value: in the modify case below 300 becomes 1, not 3001.
    const auto typeInto = [](QWidget *field, const QString &text) {
        field->setFocus();
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
            spin->selectAll();
        QTest::keyClicks(field, text);
    };
    {
        TfrmCltEdit editor(0, &list);
        editor.openNew(&list);
        editor.show();
        // Unchecked so that the save closes the editor and sets its result to Accepted.
        child<QCheckBox>(&editor, "CheckBox1")->setChecked(false);
        typeInto(child<QLineEdit>(&editor, "edtcode"), "K01");
        typeInto(child<QLineEdit>(&editor, "edtName"), "Keyboard Co");
        auto *amount = child<NumberEdit>(&editor, "ceBegPrice");
        typeInto(amount, "300");
        QTest::keyClick(amount, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }
    QCOMPARE(value(t.dm(), "select F_BegPrice from t_client where F_Code = 'K01'").toDouble(), 300.0);
    QCOMPARE(value(t.dm(), "select F_Name from t_client where F_Code = 'K01'").toString(), QString("Keyboard Co"));

    // locate makes K01 the current row, which openModify then edits.
    QVERIFY(list.locate("F_Code", "K01"));
    TfrmCltEdit editor(0, &list);
    editor.openModify(&list);
    editor.show();
    auto *amount = child<NumberEdit>(&editor, "ceBegPrice");
    typeInto(amount, "1");
    QTest::keyClick(amount, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
    QCOMPARE(value(t.dm(), "select F_BegPrice from t_client where F_Code = 'K01'").toDouble(), 1.0);
}

void TestSuppliers::sideListFiltersByType()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addCode(t.dm(), "clttype", "批发"));
    QVERIFY(addCode(t.dm(), "clttype", "零售"));
    QVERIFY(addEmployee(t.dm(), "E1", "王五"));
    // The trailing true marks 离职者 as an employee that the side list leaves out.
    QVERIFY(addEmployee(t.dm(), "E2", "离职者", true));
    QVERIFY(addPartner(t.dm(), 0, "S1", "甲", "批发", "王五"));
    QVERIFY(addPartner(t.dm(), 0, "S2", "乙", "批发2"));
    QVERIFY(addPartner(t.dm(), 0, "S3", "丙", "零售"));
    TfrmCltMan list(0);
    list.show();
    SideValueList *side = list.sideList();
    auto *vle = child<QTableWidget>(&list, "vleList");
    // Employees first: "全部" and the active employee.
    QCOMPARE(vle->rowCount(), 2);
    QCOMPARE(vle->item(0, 1)->text(), QStringLiteral("全部"));
    QCOMPARE(vle->item(1, 1)->text(), QStringLiteral("王五"));
    // Row 1 is 王五, the employee of S1 only, so S1 alone remains.
    side->clickRow(1);
    QCOMPARE(column(list, "F_Code"), QStringList({"S1"}));

    // Index 1 switches the side list to types. Switching alone leaves all 3 rows listed, and
    // column 0 of a type row holds its partner count, here 1 for 批发.
    child<QComboBox>(&list, "cbbListType")->setCurrentIndex(1);
    QCOMPARE(vle->horizontalHeaderItem(1)->text(), QStringLiteral("类  型"));
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(vle->item(1, 1)->text(), QStringLiteral("批发"));
    QCOMPARE(vle->item(1, 0)->text(), QStringLiteral("1"));
    side->clickRow(1);
    QCOMPARE(column(list, "F_Code"), QStringList({"S1"}));  // exactly that type, not 批发2
    side->clickRow(2);
    QCOMPARE(column(list, "F_Code"), QStringList({"S3"}));
    // Row 0, 全部, removes the filter.
    side->clickRow(0);
    QCOMPARE(list.rowCount(), 3);
}

void TestSuppliers::queryTypesMatchLiterally()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addPartner(t.dm(), 0, "AB1", "百分50%公司"));
    QVERIFY(addPartner(t.dm(), 0, "XAB", "五十公司"));
    QVERIFY(addPartner(t.dm(), 0, "A_C", "下划线'公司"));
    TfrmCltMan list(0);
    list.show();
    auto *type = child<QComboBox>(&list, "ComboBox1");
    auto *text = child<QLineEdit>(&list, "Edit1");
    // No query type is chosen when the list opens.
    QCOMPARE(type->currentIndex(), -1);
    type->setCurrentIndex(0);  // 编  号: prefix
    // A code search matches a prefix and ignores case: ab finds AB1 but not XAB.
    text->setText("ab");
    click(&list, "SpeedButton1");
    QCOMPARE(column(list, "F_Code"), QStringList({"AB1"}));
    // The underscore is matched as itself, so A_ finds A_C and not AB1.
    text->setText("A_");
    click(&list, "SpeedButton1");
    QCOMPARE(column(list, "F_Code"), QStringList({"A_C"}));
    type->setCurrentIndex(1);  // 名  称: contains; choosing a type empties the text
    QCOMPARE(text->text(), QString());
    // The percent sign is matched as itself too: 50% finds only AB1's name, and a lone quote finds
    // A_C's name without breaking the query.
    text->setText("50%");
    click(&list, "SpeedButton1");
    QCOMPARE(column(list, "F_Code"), QStringList({"AB1"}));
    text->setText("'");
    click(&list, "SpeedButton1");
    QCOMPARE(column(list, "F_Code"), QStringList({"A_C"}));
    // Enter in the text box searches as "查询" does.
    type->setCurrentIndex(0);
    // Choosing the code type again emptied the quote left in the box, so the keys type xa into an
    // empty field.
    text->setFocus();
    QTest::keyClicks(text, "xa");
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(column(list, "F_Code"), QStringList({"XAB"}));
}

void TestSuppliers::operatorWithoutEditFlagCannotSave()
{
    REQUIRE_TEST_DB(t);
    login(t.dm(), "001");
    // The session flag is cleared after login; from here every path below must refuse to change
    // data.
    Session::instance().bKHedit = false;
    QVERIFY(addPartner(t.dm(), 0, "S001", "甲"));
    TfrmCltMan list(0);
    list.show();
    QVERIFY(!child<QToolButton>(&list, "tbDel")->isEnabled());
    TfrmCltEdit editor(0, &list);
    editor.openModify(&list);
    auto *ok = child<QPushButton>(&editor, "Button1");
    QVERIFY(!ok->isEnabled());
    setText(&editor, "edtName", "改名");
    // Neither the direct call nor Ctrl+S stores the new name, so the refusal does not rest on the
    // disabled OK button alone.
    editor.Button1Click();
    QTest::keyClick(child<QLineEdit>(&editor, "edtName"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(value(t.dm(), "select F_Name from t_client").toString(), QStringLiteral("甲"));
    // Deleting is refused as well.
    MessageScript ms;
    // Called directly, past the disabled button, the delete shows no box and removes nothing.
    list.tbDelClick();
    QVERIFY(ms.shown().isEmpty());
    QCOMPARE(count(t.dm(), "select count(*) from t_client"), 1);
}

void TestSuppliers::deleteAsksFirst()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addPartner(t.dm(), 0, "S001", "甲"));
    QVERIFY(addPartner(t.dm(), 0, "S002", "乙"));
    TfrmCltMan list(0);
    list.show();
    // Rows are ordered by code, so row 1 is S002, named 乙, the name quoted in the prompt.
    list.setCurrentRow(1);
    MessageScript ms;
    // Answer 2 declines the prompt and both rows stay; answer 1 below confirms it.
    ms.answer(2);
    list.tbDelClick();
    QCOMPARE(ms.texts(), QStringList{QStringLiteral("真的要删除当前供应商名称为：“乙”的资料吗？")});
    QCOMPARE(count(t.dm(), "select count(*) from t_client"), 2);
    ms.clear();
    ms.answer(1);
    // The Delete key on the grid takes the same path as the toolbar button and asks once.
    QTest::keyClick(list.grid(), Qt::Key_Delete);
    QCOMPARE(ms.shown().size(), 1);
    QCOMPARE(count(t.dm(), "select count(*) from t_client where F_Code = 'S002'"), 0);
    QCOMPARE(column(list, "F_Code"), QStringList({"S001"}));

    // Modify on an empty list is refused.
    list.tbDelClick();
    // The answer 1 set above also served the delete just made, so S001 is gone too and the list is
    // empty.
    QCOMPARE(list.rowCount(), 0);
    ms.clear();
    list.tbEditClick();
    QCOMPARE(ms.texts(), QStringList{QStringLiteral("此表为空，没有记录需要修改！")});
    QCOMPARE(ms.shown().first().kind, int(MessError));
}

void TestSuppliers::navigationButtons()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    for (int i = 1; i <= 3; ++i)
        QVERIFY(addPartner(t.dm(), 0, QStringLiteral("S%1").arg(i), QStringLiteral("名%1").arg(i)));
    TfrmCltMan list(0);
    list.show();
    auto enabled = [&](const char *name) { return child<QToolButton>(&list, name)->isEnabled(); };
    QCOMPARE(list.currentRow(), 0);
    // At row 0 of three, only the forward buttons are enabled; at row 2 it is the reverse.
    QVERIFY(!enabled("tbFirst") && !enabled("tbPrior") && enabled("tbNext") && enabled("tbLast"));
    click(&list, "tbLast");
    QCOMPARE(list.currentRow(), 2);
    QVERIFY(enabled("tbFirst") && enabled("tbPrior") && !enabled("tbNext") && !enabled("tbLast"));
    // PageUp from the last of three rows lands on row 1, which enables both directions.
    QTest::keyClick(list.grid(), Qt::Key_PageUp);
    QCOMPARE(list.currentRow(), 1);
    QVERIFY(enabled("tbFirst") && enabled("tbNext"));
    QTest::keyClick(list.grid(), Qt::Key_Home);
    QCOMPARE(list.currentRow(), 0);
    QTest::keyClick(list.grid(), Qt::Key_End);
    QCOMPARE(list.currentRow(), 2);
    // Home in the query text stays with the text.
    auto *text = child<QLineEdit>(&list, "Edit1");
    text->setText("abc");
    QTest::keyClick(text, Qt::Key_Home);
    QCOMPARE(text->cursorPosition(), 0);
    QCOMPARE(list.currentRow(), 2);
}

void TestSuppliers::titleClickSortsAscendingFirst()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addPartner(t.dm(), 0, "S1", "b"));
    QVERIFY(addPartner(t.dm(), 0, "S2", "c"));
    QVERIFY(addPartner(t.dm(), 0, "S3", "a"));
    TfrmCltMan list(0);
    list.show();
    const int nameCol = list.grid()->findColumn("F_Name");
    // The first click on a title sorts ascending and the second reverses the order.
    list.grid()->titleClick(nameCol);
    QCOMPARE(column(list, "F_Name"), QStringList({"a", "b", "c"}));
    list.grid()->titleClick(nameCol);
    QCOMPARE(column(list, "F_Name"), QStringList({"c", "b", "a"}));
}

void TestSuppliers::printDesignAndExport()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    TfrmCltMan list(0);
    list.show();
    ReportScript rs;
    // With no rows, printing records no report.
    list.tbPrintClick();  // empty list: nothing
    QCOMPARE(rs.entries().size(), 0);
    QVERIFY(addPartner(t.dm(), 0, "S2", "乙厂"));
    QVERIFY(addPartner(t.dm(), 0, "S1", "甲厂"));
    // The rows were added after the list opened, so reopen() is needed to load them.
    list.reopen();
    list.grid()->titleClick(list.grid()->findColumn("F_Code"));
    list.grid()->titleClick(list.grid()->findColumn("F_Code"));  // descending: S2 first
    list.tbPrintClick();
    QCOMPARE(rs.entries().size(), 1);
    QCOMPARE(rs.entries().at(0).name, QStringLiteral("frSupMan"));
    const QString text = rs.entries().at(0).report.text();
    QVERIFY2(text.contains(QStringLiteral("测试公司")), qPrintable(text));
    QVERIFY(text.indexOf(QStringLiteral("乙厂")) >= 0);
    // The printed text follows the grid's sort: 乙厂 (S2) comes before 甲厂 (S1).
    QVERIFY(text.indexOf(QStringLiteral("乙厂")) < text.indexOf(QStringLiteral("甲厂")));
    // The designer opens on the same report name, frSupMan.
    list.tbSetClick();
    QCOMPARE(rs.entries().size(), 2);
    QCOMPARE(rs.entries().at(1).kind, ReportScript::Entry::Kind::Designer);
    QCOMPARE(rs.entries().at(1).name, QStringLiteral("frSupMan"));

    QTemporaryDir dir;
    ExportScript es;
    es.chooseFile(dir.filePath("out"), 5);
    MessageScript ms;
    ms.answer(2);
    // The export proposes a file name starting with 供应商资料列表, and the chosen path out is written as
    // out.csv.
    list.tbExportClick();
    QVERIFY2(es.proposed().value(0).startsWith(QStringLiteral("供应商资料列表")), qPrintable(es.proposed().join(',')));
    QFile f(dir.filePath("out.csv"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());
    QVERIFY2(csv.contains(QStringLiteral("甲厂")), qPrintable(csv));

    // "保存当前设置" asks and stores the layout under the window's name.
    list.grid()->editColumn(1, [](GridColumn &c) { c.width = 222; });
    ms.clear();
    ms.answer(1);
    list.grid()->saveLayoutAction()->trigger();
    QCOMPARE(ms.texts(), QStringList{QStringLiteral("真的要保存当前网格设置吗？")});
    // Column 1, F_Name in the cltman layout, was widened to 222; after the prompt is answered with
    // 1, the layout is stored under cltman, the supplier list's own name.
    QCOMPARE(value(t.dm(), "select F_width from cfg_Grid where F_name = 'cltman' and F_fieldname = 'F_Name'").toInt(), 222);
}

void TestSuppliers::clientModeUsesItsOwnLayoutAndTexts()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    // The caption is changed in the supman layout and the client list (kind 1) then shows it, so
    // client mode reads supman while the supplier list reads cltman.
    QVERIFY(exec(t.dm(), "update cfg_Grid set F_caption = '客户名称' where F_name = 'supman' and F_fieldname = 'F_Name'"));
    QVERIFY(addPartner(t.dm(), 1, "C1", "客甲"));
    QVERIFY(addPartner(t.dm(), 0, "S1", "供甲"));
    TfrmCltMan list(1);
    list.show();
    QCOMPARE(column(list, "F_Code"), QStringList({"C1"}));
    QCOMPARE(list.grid()->gridColumn(list.grid()->findColumn("F_Name")).caption, QStringLiteral("客户名称"));
    TfrmCltEdit editor(1, &list);
    editor.openNew(&list);
    QCOMPARE(editor.windowTitle(), QStringLiteral("客户资料 - 新增"));
    setText(&editor, "edtcode", "C1");
    MessageScript ms;
    editor.Button1Click();
    QCOMPARE(ms.texts(), QStringList{QStringLiteral("客户编号重复，请重新输入！")});
    // S1 belongs only to a supplier, so it is free as a client code and is stored with F_operFlag
    // 1.
    setText(&editor, "edtcode", "S1");
    editor.Button1Click();
    QCOMPARE(count(t.dm(), "select count(*) from t_client where F_Code = 'S1' and F_operFlag = 1"), 1);
    ReportScript rs;
    list.tbPrintClick();
    // Client mode prints frcltMan instead of frSupMan.
    QCOMPARE(rs.entries().value(0).name, QStringLiteral("frcltMan"));
}

void TestSuppliers::newFromToolbarOpensEditor()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addEmployee(t.dm(), "E1", "王五"));
    TfrmCltMan list(0);
    list.show();
    QString title;
    MessageScript ms;
    // The callback also accepts a null widget; in that case title stays empty and the check below
    // fails.
    whenModal([&](QWidget *w) {
        title = w ? w->windowTitle() : QString();
        if (!w)
            return;
        setText(w, "edtcode", "N1");
        setText(w, "edtName", "新厂");
        auto *emp = child<QComboBox>(w, "cbbEmpName");
        emp->setFocus();
        // Focus alone fills the combo: after events are processed it lists the one active
        // employee.
        QApplication::processEvents();
        // Entering the employee field offers the active employees.
        QCOMPARE(emp->count(), 1);
        emp->setEditText("王五");
        // CheckBox1 is cleared so that Ctrl+S saves once and closes the editor.
        child<QCheckBox>(w, "CheckBox1")->setChecked(false);
        QTest::keyClick(child<QLineEdit>(w, "edtName"), Qt::Key_S, Qt::ControlModifier);
    });
    // Ctrl+A on the grid opens the new-record editor modally, so this call returns only after the
    // callback has saved and closed it.
    QTest::keyClick(list.grid(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(title, QStringLiteral("供应商资料 - 新增"));
    QCOMPARE(value(t.dm(), "select F_EmpName from t_client where F_Code = 'N1'").toString(), QStringLiteral("王五"));
    QCOMPARE(list.currentValue("F_Code").toString(), QStringLiteral("N1"));
}

// ---- selection dialog

void TestSuppliers::dialogLiveFilterAndPick()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    // The last argument fills the phone that edtphone searches: 02 matches 020-2 and 028-3 but not
    // 010-1.
    QVERIFY(addPartner(t.dm(), 0, "S1", "华北电器", {}, {}, false, "010-1"));
    QVERIFY(addPartner(t.dm(), 0, "S2", "华南电器", {}, {}, false, "020-2"));
    QVERIFY(addPartner(t.dm(), 0, "S3", "西部五金", {}, {}, false, "028-3"));
    QVERIFY(addPartner(t.dm(), 1, "C1", "华北客户"));
    TDlgCltXz dlg;
    // Kind 0 offers suppliers only, so the client 华北客户 is never counted.
    dlg.setKind(0);
    // The argument is the input that result(false) gives back.
    dlg.prepare("原来的");
    QCOMPARE(dlg.windowTitle(), QStringLiteral("供应商资料选择"));
    QCOMPARE(dlg.rowCount(), 3);
    auto *name = child<QLineEdit>(&dlg, "edtName");
    // The name filter is applied on every insert: 华 keeps 2 rows, 华南 keeps 1, and clearing the
    // field brings back all 3.
    name->insert(QStringLiteral("华"));
    QCOMPARE(dlg.rowCount(), 2);
    name->insert(QStringLiteral("南"));
    QCOMPARE(dlg.rowCount(), 1);
    name->clear();
    QCOMPARE(dlg.rowCount(), 3);
    setText(&dlg, "edtphone", "02");
    QCOMPARE(dlg.rowCount(), 2);
    // Code 3 matches S3 although it is not a prefix, and it narrows the phone result, so the
    // filters combine.
    setText(&dlg, "edtCode", "3");
    QCOMPARE(dlg.rowCount(), 1);
    QCOMPARE(dlg.result(true), QStringLiteral("西部五金"));
    // Choosing a row and cancelling keeps the input.
    QCOMPARE(dlg.result(false), QStringLiteral("原来的"));
}

void TestSuppliers::dialogNeverOffersDisabled()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addPartner(t.dm(), 0, "S1", "停用厂", {}, {}, true));
    QVERIFY(addPartner(t.dm(), 0, "S2", "在用厂"));
    TDlgCltXz dlg;
    dlg.prepare("");
    setText(&dlg, "edtName", "停用厂");
    QCOMPARE(dlg.rowCount(), 0);
    // With no row to take, result(true) gives back the prepared input, which is empty here; the
    // next slot shows the same with a typed name.
    QCOMPARE(dlg.result(true), QString());
}

void TestSuppliers::dialogOkOnEmptyListAndCancelKeepInput()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    TDlgCltXz dlg;
    dlg.prepare("手写的名字");
    QCOMPARE(dlg.rowCount(), 0);
    QCOMPARE(dlg.result(true), QStringLiteral("手写的名字"));
    // The pick button is not shown over an empty grid.
    QVERIFY(!child<QPushButton>(&dlg, "btnSLT")->isVisibleTo(dlg.grid()));
}

void TestSuppliers::dialogAddsPartnerThatCanBeChosen()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addPartner(t.dm(), 0, "S1", "老厂"));
    TDlgCltXz dlg;
    dlg.prepare("");
    dlg.show();
    QString title;
    bool continuousShown = true;
    whenModal([&](QWidget *w) {
        if (!w)
            return;
        title = w->windowTitle();
        continuousShown = child<QCheckBox>(w, "CheckBox1")->isVisible();
        setText(w, "edtcode", "S9");
        setText(w, "edtName", "新来的厂");
        click(w, "Button1");
    });
    MessageScript ms;
    // BitBtn4 opens the editor modally on top of the dialog, and the callback saves S9 through
    // Button1.
    click(&dlg, "BitBtn4");
    QCOMPARE(title, QStringLiteral("供应商资料 - 新增"));
    // CheckBox1 is hidden when the editor is opened from the dialog, so a single save closes it.
    QVERIFY(!continuousShown);
    QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
    QVERIFY(dlg.isVisible());
    // The dialog stays open, reloads with the new partner and makes it the row that result(true)
    // returns.
    QCOMPARE(dlg.rowCount(), 2);
    QCOMPARE(dlg.result(true), QStringLiteral("新来的厂"));
    QCOMPARE(value(t.dm(), "select F_operFlag from t_client where F_Code = 'S9'").toInt(), 0);
}

void TestSuppliers::dialogSelectRunsModally()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addPartner(t.dm(), 0, "S1", "甲厂"));
    QVERIFY(addPartner(t.dm(), 0, "S2", "乙厂"));
    TDlgCltXz dlg;
    whenModal([](QWidget *w) {
        if (!w)
            return;
        auto *grid = child<DataGrid>(w, "DBGridEh1");
        grid->setCurrentRow(1);
        QApplication::processEvents();
        QVERIFY(child<QPushButton>(w, "btnSLT")->isVisible());
        // F2 takes the current row, S2 in code order, and ends the modal Select.
        QTest::keyClick(grid, Qt::Key_F2);
    });
    // Select runs the dialog modally and returns the chosen name; after Escape below it returns
    // the input x unchanged.
    QCOMPARE(dlg.Select("x"), QStringLiteral("乙厂"));
    TDlgCltXz dlg2;
    whenModal([](QWidget *w) {
        if (w)
            QTest::keyClick(w, Qt::Key_Escape);
    });
    QCOMPARE(dlg2.Select("x"), QStringLiteral("x"));
}

void TestSuppliers::dialogPickButtonOnTheCurrentRow()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    // Codes are padded to two digits, S00 to S59, so code order matches creation order.
    for (int i = 0; i < 60; ++i)
        QVERIFY(addPartner(t.dm(), 0, QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("厂%1").arg(i)));
    TDlgCltXz dlg;
    dlg.prepare("");
    dlg.resize(900, 500);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    DataGrid *grid = dlg.grid();
    auto *button = child<QPushButton>(&dlg, "btnSLT");
    auto onCurrentRow = [&] {
        const int row = grid->currentRow();
        // Subtracting the viewport's offset maps the button into the frame of rowViewportPosition
        // and columnViewportPosition. The button must cover the full height of the current row and
        // begin at or right of the end of the name column.
        const QRect g = button->geometry().translated(-grid->viewport()->pos());
        const int nameRight = grid->columnViewportPosition(grid->findColumn("F_Name")) + grid->columnWidth(grid->findColumn("F_Name"));
        return button->isVisible() && g.top() == grid->rowViewportPosition(row) && g.height() == grid->rowHeight(row)
            && g.left() >= nameRight;
    };
    // From the first show on: on the current row, clear of the code and name cells.
    QVERIFY(onCurrentRow());
    grid->setCurrentRow(4);
    QVERIFY(onCurrentRow());
    // The button must follow the row to its position after the scroll.
    grid->setCurrentRow(55);   // scrolls
    QVERIFY(onCurrentRow());
    // F2 and the button choose the current row.
    const QString expected = dlg.currentName();
    button->click();
    // QDialog:: is written out because TDlgCltXz's own result(bool) hides the base result().
    QCOMPARE(dlg.QDialog::result(), int(QDialog::Accepted));
    QCOMPARE(dlg.result(true), expected);
}

void TestSuppliers::dialogEnterInAFilterTakesTheRow()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addPartner(t.dm(), 0, "S1", "华北电器"));
    QVERIFY(addPartner(t.dm(), 0, "S2", "西部五金"));
    TDlgCltXz dlg;
    dlg.prepare("原来的");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // BitBtn1 is the default button, so Return in a filter field accepts the dialog with the
    // filtered row.
    QVERIFY(child<QPushButton>(&dlg, "BitBtn1")->isDefault());
    auto *name = child<QLineEdit>(&dlg, "edtName");
    name->setFocus();
    // The filter narrows as it is typed; Enter is the default "确定".
    name->insert(QStringLiteral("西部"));
    QCOMPARE(dlg.rowCount(), 1);
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(dlg.QDialog::result(), int(QDialog::Accepted));
    QCOMPARE(dlg.result(true), QStringLiteral("西部五金"));
}

void TestSuppliers::storedLayoutsUpgradedOnce()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    // Layouts saved by an earlier version: the supplier list's under "supman".
    QVERIFY(exec(t.dm(), "delete from cfg_Upgrade"));
    // With cfg_Upgrade emptied, apply runs again on these rows; the supman width 211 set here is
    // the one expected in cltman afterwards.
    QVERIFY(exec(t.dm(), "update cfg_Grid set F_width = 211 where F_name = 'supman' and F_fieldname = 'F_Name'"));
    QVERIFY(exec(t.dm(), "update cfg_Grid set F_width = 122 where F_name = 'cltman' and F_fieldname = 'F_Name'"));
    // Document lines at the old designed widths, one of them widened by its operator.
    QVERIFY(exec(t.dm(), "update cfg_Grid set F_width = 87 where F_fieldname = 'F_GoodName' and F_name like '%caigou%'"));
    QVERIFY(exec(t.dm(), "update cfg_Grid set F_width = 80 where F_fieldname = 'F_JHcode' and F_name like '%caigoudept'"));
    QVERIFY(exec(t.dm(), "update cfg_Grid set F_width = 150 where F_name = 'outcaigoudept' and F_fieldname = 'F_GoodName'"));
    // The :n and :f placeholders are bound by name from the map passed to QueryInt.
    const QString width = "select F_width from cfg_Grid where F_name = :n and F_fieldname = 'F_Name'";
    const QString lineWidth = "select F_width from cfg_Grid where F_name = :n and F_fieldname = :f";
    // The row count is kept to show that the upgrade changes values only, adding and removing no
    // rows.
    const int rows = value(t.dm(), "select count(*) from cfg_Grid").toInt();
    // The second run must leave everything as the first did. The F_Name widths of cltman and
    // supman are swapped, the line widths 87 and 80 become 160 and 120, the 150 set for
    // outcaigoudept stays, and cfg_Upgrade holds 2 rows each time.
    for (int run = 0; run < 2; ++run) {
        QString error;
        QVERIFY2(StoredLayoutUpgrade::apply(t.dm(), &error), qPrintable(error));
        QCOMPARE(t.dm().QueryInt(width, {{"n", "cltman"}}), 211);
        QCOMPARE(t.dm().QueryInt(width, {{"n", "supman"}}), 122);
        QCOMPARE(value(t.dm(), "select count(*) from cfg_Grid").toInt(), rows);
        QCOMPARE(value(t.dm(), "select count(*) from cfg_Upgrade").toInt(), 2);
        QCOMPARE(t.dm().QueryInt(lineWidth, {{"n", "incaigoudept"}, {"f", "F_GoodName"}}), 160);
        QCOMPARE(t.dm().QueryInt(lineWidth, {{"n", "incaigouddgl"}, {"f", "F_GoodName"}}), 160);
        QCOMPARE(t.dm().QueryInt(lineWidth, {{"n", "outcaigoudept"}, {"f", "F_GoodName"}}), 150);
        QCOMPARE(t.dm().QueryInt(lineWidth, {{"n", "incaigoudept"}, {"f", "F_JHcode"}}), 120);
    }
    // The supplier list shows its operator's layout.
    TfrmCltMan list(0);
    list.show();
    QCOMPARE(list.grid()->gridColumn(list.grid()->findColumn("F_Name")).width, 211);
    // A database made before the upgrade table existed gets it.
    QVERIFY(t.dm().ExecCommand("drop table cfg_Upgrade"));
    // apply creates the table again and, with nothing recorded there, swaps once more, so supman
    // gets back 211.
    QVERIFY(StoredLayoutUpgrade::apply(t.dm()));
    QCOMPARE(t.dm().QueryInt(width, {{"n", "supman"}}), 211);
    QCOMPARE(value(t.dm(), "select count(*) from cfg_Upgrade").toInt(), 2);
}

QTEST_MAIN(TestSuppliers)
#include "tst_suppliers.moc"
