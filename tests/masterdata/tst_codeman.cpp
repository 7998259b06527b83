/*
 * Drives the code-list window through its tabs, toolbar buttons and grid keys against a test
 * database, and checks both the grid and t_code, along with the depot-selection, name-entry and
 * column-value dialogs. Each test logs in, seeds t_code with addCode, builds a fresh TFrmCodeMan
 * and reads results two ways: shown() from the grid's view model and names() from the table. Edits
 * go through setCell, which calls the view model's setData directly, or through typeIntoCell,
 * which leaves a live cell editor open so the window's own Save, Cancel or key handling must post
 * it. Modal dialogs are answered by callbacks registered with whenModal before the call that opens
 * them, and MessageScript records every message and supplies the scripted answers.
 */
#include "suppliergoodsfixture.h"
#include "support/testdatabase.h"

#include "masterdata/employeestatements.h"
#include "masterdata/tdlgeditcurlist.h"
#include "masterdata/tdlgentercaption.h"
#include "masterdata/tdlgselectdepotstr.h"
#include "masterdata/tfrmcodeman.h"
#include "platform/showmess.h"
#include "widgets/datagrid.h"
#include "widgets/gridlinemodel.h"
#include "widgets/gridviewmodel.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace SupplierGoodsFixture;

namespace {

// Exact text of the error shown when a save batch fails; failedSaveKeepsRowsHeld compares it
// character for character.
const QString kSaveFailed = QStringLiteral("保存失败，请检测数据库连接！\n所做的修改仍保留在列表中，可以再次保存或取消。");

// Reads the stored names of one list type from t_code in F_ID order, so rows come back in the
// order they were written; for example, units saved as 箱 then 台 give {箱, 台}. If exec fails, next()
// returns false and the list is empty.
QStringList names(TdmData &dm, const QString &type)
{
    QSqlQuery q(dm.db());
    q.prepare(QStringLiteral("select F_name from t_code where F_type = ? order by F_ID"));
    q.addBindValue(type);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Collects column 0 of every view row, which is what the user sees; while edits are held this
// differs from names().
QStringList shown(TFrmCodeMan &w)
{
    QStringList out;
    GridViewModel *v = w.grid()->viewModel();
    for (int row = 0; row < v->rowCount(); ++row)
        out << v->cellText(row, 0);
    return out;
}

// Looks up a toolbar button by object name; callers click the result directly, so the name must
// exist.
QToolButton *tool(TFrmCodeMan &w, const char *name)
{
    return w.findChild<QToolButton *>(QLatin1String(name));
}

// Selects the page whose widget has the given object name, and an unknown name leaves the current
// tab as it is. Switching tabs is what changes currentKey() and columnTitle().
void selectTab(TFrmCodeMan &w, const QString &tabName)
{
    QTabWidget *tabs = w.pageControl();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->objectName() == tabName)
            tabs->setCurrentIndex(i);
}

// Opens the cell editor of a row (nullptr when none opens).
QLineEdit *openCellEditor(TFrmCodeMan &w, int viewRow)
{
    DataGrid *g = w.grid();
    const QModelIndex idx = g->viewModel()->index(viewRow, 0);
    // Makes the row current before editing so the editor opens on it.
    g->setCurrentIndex(idx);
    g->edit(idx);
    QLineEdit *editor = nullptr;
    // The delegate's editor is a QLineEdit child of the viewport; hidden ones are skipped and the
    // last visible one is returned.
    for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
        if (!e->isHidden())
            editor = e;
    return editor;
}

// Types into a cell the way the grid's editor does: opens the editor and leaves it open, so
// that the window's own commands have to post it.
void typeIntoCell(TFrmCodeMan &w, int viewRow, const QString &text)
{
    QLineEdit *editor = openCellEditor(w, viewRow);
    // QVERIFY in a void helper only returns from the helper, so the calling test goes on after a
    // failure here.
    QVERIFY(editor);
    // Only the editor text changes; the model gets the value when a later command of the window
    // commits the editor.
    editor->setText(text);
}

// Writes through the view model's setData with EditRole and bypasses any editor. The result tells
// whether the grid accepted input, and it is false while the window is browsing.
bool setCell(TFrmCodeMan &w, int viewRow, const QString &text)
{
    GridViewModel *v = w.grid()->viewModel();
    return v->setData(v->index(viewRow, 0), text, Qt::EditRole);
}

} // namespace

// Because initTestCase_data adds global rows through TestDatabase::addBackendRows, every test
// below runs once for each of those rows.
class TestCodeMan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void opensOnDutiesAndSwitchesTabs();
    void appendedRowsSavedUnderTheListKey();
    void typedCellSavedWithCtrlS();
    void entriesSavedWithoutSurroundingBlanks();
    void cancelRestoresEditedRows();
    void failedSaveKeepsRowsHeld();
    void deleteAsksAndWritesAtOnce();
    void emptyListMessages();
    void departmentTabGathersOlderKey();
    void editingStateLocksTabsAndExit();
    void printUsesColumnTitle();

    void depotDialogPreChecks_data();
    void depotDialogPreChecks();
    void depotDialogResults();
    void depotDialogWithoutDepots();
    void nameDialogRefusesBlanks();
    void columnValueDialog();
};

void TestCodeMan::opensOnDutiesAndSwitchesTabs()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addCode(t.dm(), "empduty", "经理"));
    QVERIFY(addCode(t.dm(), "goodunit", "个"));
    TFrmCodeMan w;
    // The tester watches the view model's signals for the rest of the test and reports broken
    // model rules as QtTest failures.
    QAbstractItemModelTester tester(w.grid()->viewModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("选项设置"));
    QCOMPARE(w.columnTitle(), QStringLiteral("员工职务"));
    QCOMPARE(w.currentKey(), QStringLiteral("empduty"));
    QCOMPARE(shown(w), QStringList{"经理"});
    // StatusPanel3 only has to hold some text here.
    QVERIFY(!w.findChild<QLabel *>("StatusPanel3")->text().isEmpty());
    // Every tab shows without scrolling the tab row.
    QTabBar *tabBar = w.pageControl()->tabBar();
    for (int i = 0; i < tabBar->count(); ++i)
        QVERIFY2(tabBar->rect().contains(tabBar->tabRect(i)), qPrintable(tabBar->tabText(i)));
    // The eight lists, then the two lists other windows read that no other window keeps.
    const QStringList tabs{"tempduty", "tclttype", "tgoodunit", "tdepot", "tpaymode",
                           "tAccount", "tdept",    "tkptype",   "tsuptype", "titemname"};
    // Page count and order are fixed at ten. For the tabs checked here, the key is the object name
    // without its leading t, for example tAccount gives Account.
    QCOMPARE(w.pageControl()->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        QCOMPARE(w.pageControl()->widget(i)->objectName(), tabs.at(i));
    selectTab(w, "tgoodunit");
    QCOMPARE(w.currentKey(), QStringLiteral("goodunit"));
    QCOMPARE(w.columnTitle(), QStringLiteral("计量单位"));
    QCOMPARE(shown(w), QStringList{"个"});
    selectTab(w, "tAccount");
    QCOMPARE(w.currentKey(), QStringLiteral("Account"));
    QVERIFY(shown(w).isEmpty());
    // On each of the last two tabs the list is empty, so tbNew's blank row is view row 0; saving
    // it shows which key each tab writes under.
    for (const char *tab : {"tsuptype", "titemname"}) {
        selectTab(w, tab);
        w.findChild<QToolButton *>("tbNew")->click();
        QVERIFY(setCell(w, 0, QStringLiteral("新项")));
        w.findChild<QToolButton *>("tbSave")->click();
    }
    QCOMPARE(names(t.dm(), "suptype"), QStringList{"新项"});
    QCOMPARE(names(t.dm(), "itemname"), QStringList{"新项"});
}

void TestCodeMan::appendedRowsSavedUnderTheListKey()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    MessageScript msgs;
    TFrmCodeMan w;
    w.show();
    selectTab(w, "tgoodunit");
    tool(w, "tbNew")->click();
    // New switches to editing and gives an empty list one blank row.
    QVERIFY(w.isEditing());
    QCOMPARE(w.grid()->viewModel()->rowCount(), 1);
    typeIntoCell(w, 0, "箱");
    // Moving below the last row appends another one.
    QTest::keyClick(w.grid(), Qt::Key_Down);
    QCOMPARE(w.grid()->viewModel()->rowCount(), 2);
    typeIntoCell(w, 1, "台");
    // Nothing is written before Save.
    QVERIFY(names(t.dm(), "goodunit").isEmpty());
    // Ctrl+S reaches the window while 台 is still only in the open editor, so the comparison below
    // passes only if the save commits that editor first.
    QTest::keyClick(w.grid(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!w.isEditing());
    QCOMPARE(names(t.dm(), "goodunit"), (QStringList{"箱", "台"}));
    // The goods editor's unit list reads them.
    QCOMPARE(count(t.dm(), "select count(*) from t_code where f_type = 'goodunit' and F_name in ('箱','台')"), 2);
    QVERIFY(msgs.shown().isEmpty());
    // A second save after an edit updates in place.
    tool(w, "tbEdit")->click();
    // View row 0 is 箱, the first F_ID, and after saving it reads 大箱 in place while the row count
    // stays at two.
    QVERIFY(setCell(w, 0, "大箱"));
    tool(w, "tbSave")->click();
    QCOMPARE(names(t.dm(), "goodunit"), (QStringList{"大箱", "台"}));
}

// A name typed with the keyboard into the open cell editor and saved with Ctrl+S from there is
// stored as shown.
void TestCodeMan::typedCellSavedWithCtrlS()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    MessageScript msgs;
    TFrmCodeMan w;
    w.show();
    selectTab(w, "tgoodunit");
    tool(w, "tbNew")->click();
    QLineEdit *editor = openCellEditor(w, 0);
    QVERIFY(editor);
    // Focus must be in the editor so that keyClicks types into it and Ctrl+S is handled from
    // inside the editor.
    editor->setFocus();
    QTest::keyClicks(editor, "Box");
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    // On failure, the captured message texts are printed joined by '|'.
    QVERIFY2(msgs.shown().isEmpty(), qPrintable(msgs.texts().join('|')));
    QVERIFY(!w.isEditing());
    QCOMPARE(names(t.dm(), "goodunit"), QStringList{"Box"});
}

// Other tables store a depot's name and compare it trimmed: the list keeps it so.
void TestCodeMan::entriesSavedWithoutSurroundingBlanks()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    MessageScript msgs;
    TFrmCodeMan w;
    w.show();
    selectTab(w, "tdepot");
    tool(w, "tbNew")->click();
    // Surrounding ASCII blanks are dropped on save, so "  三号库 " is stored as 三号库.
    typeIntoCell(w, 0, "  三号库 ");
    tool(w, "tbSave")->click();
    QVERIFY(!w.isEditing());
    QCOMPARE(names(t.dm(), "depot"), QStringList{"三号库"});
    tool(w, "tbEdit")->click();
    QVERIFY(setCell(w, 0, QStringLiteral("四号 库\u3000")));
    tool(w, "tbSave")->click();
    QCOMPARE(names(t.dm(), "depot"), QStringList{"四号 库"});
    QVERIFY(msgs.shown().isEmpty());
}

void TestCodeMan::cancelRestoresEditedRows()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    for (const char *n : {"经理", "采购员", "会计"})
        QVERIFY(addCode(t.dm(), "empduty", n));
    TFrmCodeMan w;
    w.show();
    // Browsing: the grid does not take input.
    QVERIFY(!setCell(w, 0, "x"));
    tool(w, "tbEdit")->click();
    QVERIFY(setCell(w, 0, "总经理"));
    QVERIFY(setCell(w, 1, "采购"));
    // Row 2 gets 出纳 only in the open editor; the comparison below still shows 会计 there.
    typeIntoCell(w, 2, "出纳");
    QCOMPARE(shown(w), (QStringList{"总经理", "采购", "会计"}));
    // Esc cancels: every held edit, committed or not, is dropped, the grid shows the stored values
    // again and setCell is refused once more.
    QTest::keyClick(w.grid(), Qt::Key_Escape);
    QVERIFY(!w.isEditing());
    QCOMPARE(shown(w), (QStringList{"经理", "采购员", "会计"}));
    QCOMPARE(names(t.dm(), "empduty"), (QStringList{"经理", "采购员", "会计"}));
    QVERIFY(!setCell(w, 0, "x"));
}

void TestCodeMan::failedSaveKeepsRowsHeld()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addCode(t.dm(), "clttype", "批发"));
    QVERIFY(addCode(t.dm(), "clttype", "零售"));
    // A rule of the database the batch breaks in its last statement.
    QVERIFY(t.dm().ExecCommand("create unique index ux_test_code on t_code(F_type, F_name)"));
    MessageScript msgs;
    TFrmCodeMan w;
    w.show();
    selectTab(w, "tclttype");
    tool(w, "tbEdit")->click();
    QVERIFY(setCell(w, 0, "大批发"));
    // Starting on row 0, the first Down moves to row 1 and the second walks past the last row and
    // appends a third.
    w.grid()->setCurrentRow(0);
    QTest::keyClick(w.grid(), Qt::Key_Down);
    QTest::keyClick(w.grid(), Qt::Key_Down);
    QCOMPARE(w.grid()->viewModel()->rowCount(), 3);
    // This repeats 零售 within the same type, which the unique index rejects when the batch reaches
    // it.
    QVERIFY(setCell(w, 2, "零售"));
    tool(w, "tbSave")->click();
    // Exactly one message is shown, the failure error with kind MessError.
    QCOMPARE(msgs.shown().size(), 1);
    QCOMPARE(msgs.shown().at(0).text, kSaveFailed);
    QCOMPARE(msgs.shown().at(0).kind, int(MessError));
    // Nothing of the batch is stored; the rows stay held and the window stays in editing.
    QCOMPARE(names(t.dm(), "clttype"), (QStringList{"批发", "零售"}));
    QVERIFY(w.isEditing());
    QCOMPARE(shown(w), (QStringList{"大批发", "零售", "零售"}));
    // Renaming the held row lets the retry succeed. The shown count stays at one, so the second
    // save adds no message, and the earlier rename to 大批发 is stored with it.
    QVERIFY(setCell(w, 2, "代理"));
    tool(w, "tbSave")->click();
    QCOMPARE(msgs.shown().size(), 1);
    QVERIFY(!w.isEditing());
    QCOMPARE(names(t.dm(), "clttype"), (QStringList{"大批发", "零售", "代理"}));
}

void TestCodeMan::deleteAsksAndWritesAtOnce()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addCode(t.dm(), "depot", "一号库"));
    QVERIFY(addCode(t.dm(), "depot", "二号库"));
    // A depotM document names 一号库, and deleting the list entry must not touch it.
    QVERIFY(exec(t.dm(), "insert into depotM(F_Code,F_depot) values('CGD20240101001','一号库')"));
    MessageScript msgs;
    TFrmCodeMan w;
    w.show();
    selectTab(w, "tdepot");
    w.grid()->setCurrentRow(0);
    // With answer 2 the confirmation is refused and nothing is deleted; with answer 1 below, the
    // Delete key removes the row.
    msgs.answer(2);
    tool(w, "tbDel")->click();
    QCOMPARE(msgs.texts(), QStringList{"真的要删除 \"企业仓库\"一号库吗？"});
    QCOMPARE(names(t.dm(), "depot"), (QStringList{"一号库", "二号库"}));
    msgs.clear();
    msgs.answer(1);
    // In browsing, the Delete key asks and then writes straight to t_code without entering
    // editing.
    QTest::keyClick(w.grid(), Qt::Key_Delete);
    QCOMPARE(msgs.shown().size(), 1);
    QCOMPARE(names(t.dm(), "depot"), QStringList{"二号库"});
    QCOMPARE(shown(w), QStringList{"二号库"});
    QVERIFY(!w.isEditing());
    // The document keeps the old text.
    QCOMPARE(value(t.dm(), "select F_depot from depotM").toString(), QStringLiteral("一号库"));

    // Ctrl+Delete while editing holds the delete with the other changes; Cancel brings it back.
    tool(w, "tbEdit")->click();
    msgs.clear();
    QTest::keyClick(w.grid(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(msgs.texts(), QStringList{"真的要删除 \"企业仓库\"二号库吗？"});
    // The row leaves the grid, but t_code keeps it until a save; tbCancel then restores it.
    QVERIFY(shown(w).isEmpty());
    QCOMPARE(names(t.dm(), "depot"), QStringList{"二号库"});
    tool(w, "tbCancel")->click();
    QCOMPARE(shown(w), QStringList{"二号库"});
}

void TestCodeMan::emptyListMessages()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    MessageScript msgs;
    TFrmCodeMan w;
    w.show();
    // On an empty list, Edit shows an error and stays in browsing, while Delete only shows a
    // notice.
    tool(w, "tbEdit")->click();
    QVERIFY(!w.isEditing());
    tool(w, "tbDel")->click();
    QCOMPARE(msgs.shown().size(), 2);
    QCOMPARE(msgs.shown().at(0).text, QStringLiteral("此表为空，没有记录需要修改！"));
    QCOMPARE(msgs.shown().at(0).kind, int(MessError));
    QCOMPARE(msgs.shown().at(1).text, QStringLiteral("此表是空表，不需要删除！"));
    QCOMPARE(msgs.shown().at(1).kind, int(MessNotice));
    // An empty name is stored as it is.
    tool(w, "tbNew")->click();
    tool(w, "tbSave")->click();
    // tbNew's blank row is saved, giving one empduty row with an empty name.
    QCOMPARE(count(t.dm(), "select count(*) from t_code where F_type = 'empduty'"), 1);
}

void TestCodeMan::departmentTabGathersOlderKey()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addCode(t.dm(), "department", "财务部"));
    QVERIFY(addCode(t.dm(), "dept", "采购部"));
    // The employee editor offers both.
    const SqlStatement s = EmployeeStatements::departmentList();
    QSqlQuery q(t.dm().db());
    QVERIFY(Sql::execute(q, s.sql, s.params, nullptr));
    QStringList offered;
    while (q.next())
        offered << q.value(0).toString();
    offered.sort();
    QStringList expected{"财务部", "采购部"};
    expected.sort();
    QCOMPARE(offered, expected);

    TFrmCodeMan w;
    w.show();
    selectTab(w, "tdept");
    // Rows of the older key department and of dept both appear on the dept tab, in the order they
    // were added.
    QCOMPARE(shown(w), (QStringList{"财务部", "采购部"}));
    tool(w, "tbNew")->click();
    // With two rows present, tbNew appends the third at view row 2.
    QVERIFY(setCell(w, 2, "仓储部"));
    tool(w, "tbSave")->click();
    // The save files every row of the tab under "dept".
    QCOMPARE(names(t.dm(), "dept"), (QStringList{"财务部", "采购部", "仓储部"}));
    // Saving re-files the department row under dept, so none remains under the old key.
    QCOMPARE(count(t.dm(), "select count(*) from t_code where F_type = 'department'"), 0);
}

void TestCodeMan::editingStateLocksTabsAndExit()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    TFrmCodeMan w;
    w.show();
    // These buttons work only while browsing; Save and Cancel are enabled only while editing.
    const QStringList browse{"tbNew", "tbEdit", "tbDel", "tbExit", "tbRefresh", "tbPrint"};
    for (const QString &b : browse)
        QVERIFY2(tool(w, qPrintable(b))->isEnabled(), qPrintable(b));
    QVERIFY(!tool(w, "tbSave")->isEnabled() && !tool(w, "tbCancel")->isEnabled());
    // Ctrl+A on the grid enters editing; on this empty list, Esc below leaves no rows behind.
    QTest::keyClick(w.grid(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(w.isEditing());
    for (const QString &b : browse)
        QVERIFY2(!tool(w, qPrintable(b))->isEnabled(), qPrintable(b));
    QVERIFY(tool(w, "tbSave")->isEnabled() && tool(w, "tbCancel")->isEnabled());
    QVERIFY(!w.pageControl()->tabBar()->isEnabled());
    // The window does not close while changes are held.
    w.close();
    QVERIFY(w.isVisible());
    QTest::keyClick(w.grid(), Qt::Key_Escape);
    QVERIFY(!w.isEditing());
    QVERIFY(w.grid()->viewModel()->rowCount() == 0);
    QVERIFY(w.pageControl()->tabBar()->isEnabled());
    // Esc in browsing closes the window.
    QTest::keyClick(w.grid(), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void TestCodeMan::printUsesColumnTitle()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addCode(t.dm(), "goodunit", "个"));
    TFrmCodeMan w;
    w.show();
    selectTab(w, "tgoodunit");
    QString title;
    // The callback gets the print preview, records its title and closes it so that the click
    // returns.
    whenModal([&title](QWidget *preview) {
        QVERIFY(preview);
        title = preview->windowTitle();
        preview->close();
    });
    tool(w, "tbPrint")->click();
    // The preview title is the tab's column title followed by 设置.
    QCOMPARE(title, QStringLiteral("计量单位设置"));
}

void TestCodeMan::depotDialogPreChecks_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("checked");
    // Input is a list of single-quoted names; a full-width comma also separates them.
    QTest::newRow("full-width comma") << QStringLiteral("'一号库'，'二号库'") << QStringList{"一号库", "二号库"};
    QTest::newRow("one") << QStringLiteral("'二号库'") << QStringList{"二号库"};
    // A depot whose name is part of a chosen name is not chosen with it.
    QTest::newRow("longer name") << QStringLiteral("'一号库二'") << QStringList{"一号库二"};
    // A null input checks nothing.
    QTest::newRow("empty") << QString() << QStringList{};
}

void TestCodeMan::depotDialogPreChecks()
{
    QFETCH(QString, input);
    QFETCH(QStringList, checked);
    REQUIRE_TEST_DB(t);
    login(t.dm());
    for (const char *d : {"一号库", "二号库", "一号库二"})
        QVERIFY(addCode(t.dm(), "depot", d));
    TDLGselectDepotSTR dlg;
    // loadDepots returns the number of depots listed, and the names appear in the order they were
    // added.
    QCOMPARE(dlg.loadDepots(), 3);
    QCOMPARE(dlg.depotNames(), (QStringList{"一号库", "二号库", "一号库二"}));
    // Only whole quoted names match, so '一号库二' does not check 一号库.
    dlg.preCheck(input);
    QStringList on;
    for (int i = 0; i < dlg.list()->count(); ++i)
        if (dlg.list()->item(i)->checkState() == Qt::Checked)
            on << dlg.list()->item(i)->text();
    QCOMPARE(on, checked);
}

void TestCodeMan::depotDialogResults()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    // The quote in O'Neil库 shows how quotes are escaped in the result.
    for (const char *d : {"一号库", "二号库", "O'Neil库"})
        QVERIFY(addCode(t.dm(), "depot", d));
    const QString input = QStringLiteral("'一号库'");
    // Confirmed with the boxes as changed: the checked depots in list order, quoted.
    QString caption;
    whenModal([&caption](QWidget *w) {
        auto *dlg = qobject_cast<TDLGselectDepotSTR *>(w);
        QVERIFY(dlg);
        caption = dlg->windowTitle();
        for (int i = 0; i < dlg->list()->count(); ++i)
            dlg->list()->item(i)->setCheckState(Qt::Checked);
        dlg->findChild<QPushButton *>("btnOk")->click();
    });
    // The result is the checked names in list order, each wrapped in single quotes with inner
    // quotes doubled and joined by ASCII commas. The caption keeps its trailing blank.
    QCOMPARE(TDLGselectDepotSTR::Execute(nullptr, input, QStringLiteral("仓库选择 ")),
             QStringLiteral("'一号库','二号库','O''Neil库'"));
    QCOMPARE(caption, QStringLiteral("仓库选择 "));
    // Nothing checked: an empty text.
    whenModal([](QWidget *w) {
        auto *dlg = qobject_cast<TDLGselectDepotSTR *>(w);
        QVERIFY(dlg);
        for (int i = 0; i < dlg->list()->count(); ++i)
            dlg->list()->item(i)->setCheckState(Qt::Unchecked);
        dlg->findChild<QPushButton *>("btnOk")->click();
    });
    QCOMPARE(TDLGselectDepotSTR::Execute(nullptr, input), QString());
    // Cancelled: the input.
    whenModal([](QWidget *w) {
        auto *dlg = qobject_cast<TDLGselectDepotSTR *>(w);
        QVERIFY(dlg);
        // The box is checked and the dialog is then cancelled, so the change is discarded and the
        // input comes back.
        dlg->list()->item(1)->setCheckState(Qt::Checked);
        dlg->findChild<QPushButton *>("btnCancel")->click();
    });
    QCOMPARE(TDLGselectDepotSTR::Execute(nullptr, input), input);
}

void TestCodeMan::depotDialogWithoutDepots()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    MessageScript msgs;
    // With no depot rows, one notice is shown and the input is returned unchanged.
    QCOMPARE(TDLGselectDepotSTR::Execute(nullptr, QStringLiteral("'旧库'")), QStringLiteral("'旧库'"));
    QCOMPARE(msgs.texts(), QStringList{"没有项目选择！"});
}

void TestCodeMan::nameDialogRefusesBlanks()
{
    MessageScript msgs;
    bool stayedOpen = false;
    // While Execute's dialog is modal, a name of blanks only is refused with a message and the
    // dialog stays open; a padded name is then accepted.
    whenModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TDLGenterCaption *>(w);
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("添加 000 商品类型 子类"));
        QCOMPARE(dlg->edit()->text(), QStringLiteral("旧名"));
        dlg->edit()->setText(QStringLiteral("   "));
        dlg->findChild<QPushButton *>("btnOk")->click();
        stayedOpen = dlg->isVisible();
        dlg->edit()->setText(QStringLiteral(" 电器 "));
        dlg->findChild<QPushButton *>("btnOk")->click();
    });
    QCOMPARE(TDLGenterCaption::Execute(nullptr, QStringLiteral("添加 000 商品类型 子类"), QStringLiteral("旧名")),
             QStringLiteral(" 电器 "));
    QVERIFY(stayedOpen);
    QCOMPARE(msgs.texts(), QStringList{"部门名称不能为空！"});
    whenModal([](QWidget *w) {
        auto *dlg = qobject_cast<TDLGenterCaption *>(w);
        QVERIFY(dlg);
        dlg->edit()->setText(QStringLiteral("x"));
        dlg->findChild<QPushButton *>("btnCancel")->click();
    });
    // Cancel returns a null string, whatever text was typed.
    QCOMPARE(TDLGenterCaption::Execute(nullptr, QStringLiteral("c")), QString());
}

void TestCodeMan::columnValueDialog()
{
    whenModal([](QWidget *w) {
        auto *dlg = qobject_cast<TDLGeditCurList *>(w);
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("批量修改当前列"));
        dlg->edit()->setText(QStringLiteral("件"));
        dlg->findChild<QPushButton *>("btnOk")->click();
    });
    // OK returns the typed text; Cancel below returns a null QString even after typing.
    QCOMPARE(TDLGeditCurList::Execute(nullptr), QStringLiteral("件"));
    whenModal([](QWidget *w) {
        auto *dlg = qobject_cast<TDLGeditCurList *>(w);
        QVERIFY(dlg);
        dlg->edit()->setText(QStringLiteral("件"));
        dlg->findChild<QPushButton *>("btnCancel")->click();
    });
    QCOMPARE(TDLGeditCurList::Execute(nullptr), QString());
}

QTEST_MAIN(TestCodeMan)
#include "tst_codeman.moc"
