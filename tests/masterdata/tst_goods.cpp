/*
 * Drives the goods list window (TFrmGoodGl) and goods editor (TFrmGoodEdit) against a test
 * database, checking search and type-tree filtering, opening-stock storage, code renames, deletion
 * guards, automatic codes, operator rights, bulk type change, printing and export. Each test gets
 * its own database from REQUIRE_TEST_DB and logs in. It then seeds rows with the file-local insert
 * helpers and works the windows through their public slots and named child widgets. MessageScript,
 * ReportScript, ExportScript and whenModal capture message boxes, reports, Excel files and modal
 * dialogs, so answers and dialogs are scripted. Results are read back with value and count queries
 * on the same connection.
 */
#include "suppliergoodsfixture.h"
#include "support/widgetdriver.h"
#include "support/testdatabase.h"

#include "data/session.h"
#include "forms/checkeddateedit.h"
#include "forms/numberedit.h"
#include "masterdata/tdlgeditgoodtype.h"
#include "masterdata/tfrmgoodedit.h"
#include "masterdata/tfrmgoodgl.h"
#include "masterdata/typetree.h"
#include "platform/showmess.h"
#include "reporting/reportscript.h"
#include "widgets/datagrid.h"
#include "widgets/exportscript.h"
#include "widgets/gridlinemodel.h"
#include "widgets/gridviewmodel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

using namespace SupplierGoodsFixture;

namespace {

using WidgetDriver::child;

using WidgetDriver::setText;

// Sets a NumberEdit found by object name; a missing child is silently skipped, so a misspelled
// name leaves the field unchanged instead of failing the test.
void setNumber(QWidget *w, const char *name, double v)
{
    if (auto *e = child<NumberEdit>(w, name))
        e->setValue(v);
}

// Collects one field's value as text for each row the list reports, in row order, so a whole
// result set can be compared with one QStringList; an empty list gives an empty QStringList.
QStringList column(ListWindowBase &list, const QString &field)
{
    QStringList out;
    for (int row = 0; row < list.rowCount(); ++row)
        out << list.rowValue(row, field).toString();
    return out;
}

// Sets a depot's quantity (and price) in the editor's opening stock, as typing in the grid does.
bool setStock(TFrmGoodEdit &editor, const QString &depot, double amount, double price = -1)
{
    GridLineModel *m = editor.openingStockModel();
    // The depot is looked up in the underlying model, but the write goes through the grid's view
    // model after mapping with viewRow, because the two row numbers need not match and the view's
    // setData is the path typing in the grid takes.
    for (int row = 0; row < m->rowCount(); ++row) {
        if (m->value(row, QStringLiteral("F_Depot")).toString() != depot)
            continue;
        GridViewModel *view = editor.openingStockGrid()->viewModel();
        const int amountCol = editor.openingStockGrid()->findColumn(QStringLiteral("F_Amount"));
        const int priceCol = editor.openingStockGrid()->findColumn(QStringLiteral("F_Price"));
        const int viewRow = view->viewRow(row);
        if (!view->setData(view->index(viewRow, amountCol), amount))
            return false;
        // price defaults to -1, which leaves the price cell as it is; 0 is written like any other
        // price. A failed setData on either cell returns false.
        if (price >= 0 && !view->setData(view->index(viewRow, priceCol), price))
            return false;
        return true;
    }
    // No row for that depot returns false, so QVERIFY fails, for example for a depot the operator
    // may not see.
    return false;
}

// Lists the depot of each opening-stock row in model order, used to check which depots the editor
// offers and in what order.
QStringList stockDepots(TFrmGoodEdit &editor)
{
    QStringList out;
    GridLineModel *m = editor.openingStockModel();
    for (int row = 0; row < m->rowCount(); ++row)
        out << m->value(row, QStringLiteral("F_Depot")).toString();
    return out;
}

// Inserts a goods row straight into t_goods with sale price twice the entry price (12.5 gives 25),
// zero opening amount and flag, and the same fixed date in all three date fields; the custom-date
// test expects that date for an unticked picker and a blank cell in the list.
bool addGoods(TdmData &dm, const QString &code, const QString &name, const QString &type = {}, double price = 0)
{
    return exec(dm,
                "insert into t_goods(F_Code,F_Name,F_Type,F_EnterPrice,F_SalePrice,F_BegAmount,F_Flag,F_RQ1,F_RQ2,F_RQ3) "
                "values(?,?,?,?,?,0,0,'1900-08-14','1900-08-14','1900-08-14')",
                {code, name, type, price, price * 2});
}

// Inserts one opening-stock row with total equal to amount times price, for example 4 at 3 gives
// 12.
bool addStock(TdmData &dm, const QString &code, const QString &depot, double amount, double price)
{
    return exec(dm, "insert into t_begDept(F_GoodCode,F_Depot,F_Amount,F_Price,F_totalPrice) values(?,?,?,?,?)",
                {code, depot, amount, price, amount * price});
}

// Inserts a one-unit line at price 1 into the named line table (depotD or ddDepotD here), with the
// goods name fixed to 旧名, so a test can see whether a rename rewrote that line's description.
bool addLine(TdmData &dm, const char *table, const QString &doc, const QString &goods)
{
    return exec(dm, QStringLiteral("insert into %1(F_Code,F_GoodCode,F_GoodName,F_Amount,F_Price,F_TotalPrice) "
                                   "values(?,?,'旧名',1,1,1)").arg(QLatin1String(table)),
                {doc, goods});
}

// Registers three depots; the editor lists opening-stock rows in this order and preselects the
// first as its depot choice.
void addDepots(TdmData &dm)
{
    addCode(dm, "depot", "一号库");
    addCode(dm, "depot", "二号库");
    addCode(dm, "depot", "三号库");
}

// A goods list opened and searched over every type.
void openAll(TFrmGoodGl &list)
{
    list.show();
    // The list stays empty until searched, so every test that reads rows runs the search first.
    list.searchButton()->click();
}

} // namespace

// Each slot runs once per database backend row added in initTestCase_data, and each test opens its
// own database t, so codes such as G1 are reused freely across tests.
class TestGoods : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void listEmptyUntilSearchAndTypeTreeFilters();
    void queryTypesAndCustomCaptions();
    void newGoodsStoresOnlyNonZeroOpeningStock();
    void zeroedOpeningStockRowIsDeleted();
    void codeRenameCarriedIntoLinesAndStock();
    void goodsInReceiptLineCannotBeDeleted();
    void unknownUnitAddedOnlyWhenConfirmed();
    void automaticCode_data();
    void automaticCode();
    void automaticCodeTwoEditorsAtOnce();
    void duplicateCodeRefusedWithoutAutomaticCodes();
    void customDatesStoredAsMissingAndShownEmpty();
    void operatorWithoutPriceRight();
    void operatorWithoutGoodsEditFlag();
    void restrictedDepotsKeepOtherOpeningStock();
    void bulkTypeChangeInOneTransaction();
    void printDesignAndExportToExcel();
    void continuousEntryKeepsCodeAndSalePrice();
};

void TestGoods::listEmptyUntilSearchAndTypeTreeFilters()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    // Type paths are stored as backslash-separated names. 电器配件 begins with the same characters as
    // 电器, so a plain prefix match on the path would also pick up G3.
    QVERIFY(exec(t.dm(), "insert into t_treecode(F_code,F_name,F_likecode,F_flag) values('001','电器','\\\\电器','goodtype')"));
    QVERIFY(exec(t.dm(), "insert into t_treecode(F_code,F_name,F_likecode,F_flag) values('001001','电视','\\\\电器\\电视','goodtype')"));
    QVERIFY(exec(t.dm(), "insert into t_treecode(F_code,F_name,F_likecode,F_flag) values('002','电器配件','\\\\电器配件','goodtype')"));
    QVERIFY(addGoods(t.dm(), "G1", "冰箱", "\\\\电器"));
    QVERIFY(addGoods(t.dm(), "G2", "彩电", "\\\\电器\\电视"));
    QVERIFY(addGoods(t.dm(), "G3", "插头", "\\\\电器配件"));
    QVERIFY(addGoods(t.dm(), "G4", "无类", ""));
    // G4 gets flag 1, which keeps it out of the default search; ticking CheckBox2 brings it in as
    // a fourth row drawn in red.
    QVERIFY(exec(t.dm(), "update t_goods set F_Flag = 1 where F_Code = 'G4'"));
    TFrmGoodGl list;
    list.show();
    QCOMPARE(list.windowTitle(), QStringLiteral("货品资料管理"));
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(list.grid()->gridColumnCount(), 26);
    QTreeWidget *tree = child<QTreeWidget>(&list, "tvTree");
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("货品类型"));
    QVERIFY(tree->topLevelItem(0)->isExpanded());
    list.searchButton()->click();
    QCOMPARE(column(list, "F_Code"), QStringList({"G1", "G2", "G3"}));
    // The model tester checks the view model's consistency through every later row change caused
    // by the check box and the tree filtering.
    QAbstractItemModelTester tester(list.grid()->viewModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    child<QCheckBox>(&list, "CheckBox2")->click();
    QCOMPARE(list.rowCount(), 4);
    QCOMPARE(list.grid()->viewModel()->index(3, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    child<QCheckBox>(&list, "CheckBox2")->click();

    // 电器 holds itself and 电视, not the type 电器配件 whose name merely begins alike.
    const QList<QTreeWidgetItem *> found = TypeTree::findByPath(tree, "\\\\电器");
    QCOMPARE(found.size(), 1);
    tree->setCurrentItem(found.first());
    // Double-clicking a node filters right away without the search button, giving the node itself
    // and its child 电视.
    emit tree->itemDoubleClicked(found.first(), 0);
    QCOMPARE(column(list, "F_Code"), QStringList({"G1", "G2"}));
    // With 电视 selected the search keeps only that node's goods; it has no children, so only G2
    // remains.
    tree->setCurrentItem(TypeTree::findByPath(tree, "\\\\电器\\电视").value(0));
    list.searchButton()->click();
    QCOMPARE(column(list, "F_Code"), QStringList({"G2"}));

    // Without a selected node the search does nothing.
    tree->setCurrentItem(nullptr);
    list.searchButton()->click();
    QCOMPARE(column(list, "F_Code"), QStringList({"G2"}));
    // The tree button hides and shows the tree.
    child<QToolButton>(&list, "SpeedButton2")->click();
    QVERIFY(!tree->isVisible());
    child<QToolButton>(&list, "SpeedButton2")->click();
    QVERIFY(tree->isVisible());
}

void TestGoods::queryTypesAndCustomCaptions()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    // KeyValueText index 1 gives F_ZF1 its caption, which also appears as the sixth query type,
    // and KeyValueFlag index 2 hides the F_ZF2 column.
    Session::instance().KeyValueText[1] = QStringLiteral("颜色");
    Session::instance().KeyValueFlag[2] = false;
    QVERIFY(addGoods(t.dm(), "A100", "红苹果"));
    QVERIFY(addGoods(t.dm(), "B100", "青苹果A100"));
    QVERIFY(exec(t.dm(), "update t_goods set F_ZF1 = '深红', F_Address = '山东烟台' where F_Code = 'A100'"));
    TFrmGoodGl list;
    openAll(list);
    auto *type = child<QComboBox>(&list, "ComboBox1");
    QCOMPARE(type->itemText(5), QStringLiteral("颜色"));
    const int zf1 = list.grid()->findColumn("F_ZF1");
    QCOMPARE(list.grid()->gridColumn(zf1).caption, QStringLiteral("颜色"));
    QVERIFY(!list.grid()->gridColumn(list.grid()->findColumn("F_ZF2")).visible);
    // Each case picks a query type by combo index and a text. Index 0 finds A100 from lower-case
    // a1. Index 1 matches anywhere in the name, so A100 finds B100 by 青苹果A100 but not A100 itself.
    // Index 3 finds nothing for 烟台 inside 山东烟台 yet finds A100 for 山东, so it matches from the
    // start. Index 5 finds 深红 from 红.
    const struct {
        int type;
        const char *text;
        QStringList codes;
    } cases[] = {{0, "a1", {"A100"}}, {1, "苹果", {"A100", "B100"}}, {1, "A100", {"B100"}},
                 {3, "烟台", {}},     {3, "山东", {"A100"}},         {5, "红", {"A100"}}};
    for (const auto &c : cases) {
        type->setCurrentIndex(c.type);
        setText(&list, "Edit1", QString::fromUtf8(c.text));
        list.searchButton()->click();
        QCOMPARE(column(list, "F_Code"), c.codes);
    }
    // Enter in the query text moves on; only the button searches.
    type->setCurrentIndex(1);
    auto *edit = child<QLineEdit>(&list, "Edit1");
    edit->setText("红");
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(column(list, "F_Code"), QStringList({"A100"}));
}

void TestGoods::newGoodsStoresOnlyNonZeroOpeningStock()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    addDepots(t.dm());
    TFrmGoodGl list;
    openAll(list);
    TFrmGoodEdit editor(&list);
    editor.openNew(&list);
    QCOMPARE(editor.windowTitle(), QStringLiteral("货品信息编辑 - 新增"));
    QCOMPARE(stockDepots(editor), QStringList({"一号库", "二号库", "三号库"}));
    QCOMPARE(child<QComboBox>(&editor, "cbbDepot")->currentText(), QStringLiteral("一号库"));
    // Code and name are typed with surrounding spaces; the stored name shows they are trimmed
    // before saving.
    setText(&editor, "edtCode", " N001 ");
    setText(&editor, "edtName", " 新货 ");
    // The name field holds a long goods name whole.
    editor.show();
    QVERIFY(child<QLineEdit>(&editor, "edtName")->width() >= 280);
    // A screenshot of the editor is saved only when PM_SHOT_DIR is set; otherwise nothing is
    // written.
    if (const QString keep = qEnvironmentVariable("PM_SHOT_DIR"); !keep.isEmpty()) {
        editor.grab().save(QDir(keep).filePath("goods-editor.png"));
    }
    // An entry price of 5 becomes the price of depots whose price is left unset. 一号库 stores 5 and
    // total 10 × 5 = 50, 三号库 keeps its own 7.5, and 二号库 with amount 0 is not stored, giving two
    // rows and a goods total of 12.
    setNumber(&editor, "ceEnterprice", 5);
    QVERIFY(setStock(editor, "一号库", 10));
    QVERIFY(setStock(editor, "二号库", 0));
    QVERIFY(setStock(editor, "三号库", 2, 7.5));
    // Footer column 1 sums the amounts: 10 + 0 + 2 = 12.
    QCOMPARE(editor.openingStockGrid()->footerText(1), QStringLiteral("12"));
    // Unticking CheckBox1 makes a successful save close the editor as Accepted; with it ticked the
    // editor stays open for the next goods, as the continuous-entry test shows.
    child<QCheckBox>(&editor, "CheckBox1")->setChecked(false);
    // MessageScript records every message box shown while saving; an empty record means the save
    // raised none.
    MessageScript ms;
    editor.Button1Click();
    QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(value(t.dm(), "select F_Name from t_goods where F_Code = 'N001'").toString(), QStringLiteral("新货"));
    QCOMPARE(value(t.dm(), "select F_BegAmount from t_goods where F_Code = 'N001'").toDouble(), 12.0);
    QCOMPARE(count(t.dm(), "select count(*) from t_begDept where F_GoodCode = 'N001'"), 2);
    QCOMPARE(value(t.dm(), "select F_Price from t_begDept where F_Depot = '一号库'").toDouble(), 5.0);
    QCOMPARE(value(t.dm(), "select F_totalPrice from t_begDept where F_Depot = '一号库'").toDouble(), 50.0);
    QCOMPARE(value(t.dm(), "select F_Price from t_begDept where F_Depot = '三号库'").toDouble(), 7.5);
    // After saving, the list's current row is the new goods.
    QCOMPARE(list.currentValue("F_Code").toString(), QStringLiteral("N001"));
}

void TestGoods::zeroedOpeningStockRowIsDeleted()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    addDepots(t.dm());
    QVERIFY(addGoods(t.dm(), "G1", "货一", {}, 3));
    // G1 starts with 4 in 一号库 at price 3 and 6 in 二号库 at price 0; 三号库 has no stored row but still
    // appears in the editor.
    QVERIFY(addStock(t.dm(), "G1", "一号库", 4, 3));
    QVERIFY(addStock(t.dm(), "G1", "二号库", 6, 0));
    TFrmGoodGl list;
    openAll(list);
    TFrmGoodEdit editor(&list);
    editor.openModify(&list);
    QCOMPARE(editor.windowTitle(), QStringLiteral("货品信息编辑 - 修改"));
    QCOMPARE(stockDepots(editor), QStringList({"一号库", "二号库", "三号库"}));
    // Setting 一号库 to 0 deletes its stored row on save. 二号库's price 0 is replaced by the cost price
    // 3, and the goods total becomes 6.
    QVERIFY(setStock(editor, "一号库", 0));
    MessageScript ms;
    editor.Button1Click();
    QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
    QCOMPARE(count(t.dm(), "select count(*) from t_begDept where F_GoodCode = 'G1'"), 1);
    QCOMPARE(value(t.dm(), "select F_Depot from t_begDept where F_GoodCode = 'G1'").toString(), QStringLiteral("二号库"));
    // The stored price 0 became the cost price.
    QCOMPARE(value(t.dm(), "select F_Price from t_begDept where F_GoodCode = 'G1'").toDouble(), 3.0);
    QCOMPARE(value(t.dm(), "select F_BegAmount from t_goods where F_Code = 'G1'").toDouble(), 6.0);
}

void TestGoods::codeRenameCarriedIntoLinesAndStock()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    addDepots(t.dm());
    QVERIFY(addGoods(t.dm(), "OLD", "旧名"));
    QVERIFY(addGoods(t.dm(), "OTHER", "别的"));
    QVERIFY(addStock(t.dm(), "OLD", "一号库", 5, 1));
    // OLD is used in a depotD line and a ddDepotD line, and OTHER in a depotD line, so the test
    // can check which tables and which rows follow the rename.
    QVERIFY(addLine(t.dm(), "depotD", "CGD1", "OLD"));
    QVERIFY(addLine(t.dm(), "depotD", "CGD2", "OTHER"));
    QVERIFY(addLine(t.dm(), "ddDepotD", "CDD1", "OLD"));
    TFrmGoodGl list;
    openAll(list);
    // openModify edits the list's current row, so OLD is located first.
    QVERIFY(list.locate("F_Code", "OLD"));
    TFrmGoodEdit editor(&list);
    editor.openModify(&list);
    setText(&editor, "edtCode", "NEW");
    setText(&editor, "edtName", "新名");
    // Besides the code, name, type, spec, unit and address all change, and each is checked in the
    // depotD line afterwards.
    setText(&editor, "cbeType", "\\\\电器");
    setText(&editor, "edtSpec", "大号");
    child<QComboBox>(&editor, "cbbUnit")->setEditText("台");
    setText(&editor, "edtAddress", "上海");
    MessageScript ms;
    editor.Button1Click();
    QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
    // OLD's t_goods row is gone, and its depotD, ddDepotD and t_begDept rows now carry NEW.
    QCOMPARE(count(t.dm(), "select count(*) from t_goods where F_Code = 'OLD'"), 0);
    QCOMPARE(count(t.dm(), "select count(*) from depotD where F_GoodCode = 'NEW'"), 1);
    QCOMPARE(count(t.dm(), "select count(*) from ddDepotD where F_GoodCode = 'NEW'"), 1);
    QCOMPARE(count(t.dm(), "select count(*) from t_begDept where F_GoodCode = 'NEW'"), 1);
    QCOMPARE(count(t.dm(), "select count(*) from t_begDept where F_GoodCode = 'OLD'"), 0);
    QCOMPARE(value(t.dm(), "select F_GoodName || '|' || F_Type || '|' || F_Spec || '|' || F_Unit || '|' || F_Address "
                           "from depotD where F_GoodCode = 'NEW'").toString(),
             QStringLiteral("新名|\\\\电器|大号|台|上海"));
    // Order lines keep their description; other goods' lines are untouched.
    QCOMPARE(value(t.dm(), "select F_GoodName from ddDepotD").toString(), QStringLiteral("旧名"));
    QCOMPARE(value(t.dm(), "select F_GoodName from depotD where F_GoodCode = 'OTHER'").toString(), QStringLiteral("旧名"));
    QCOMPARE(list.currentValue("F_Code").toString(), QStringLiteral("NEW"));
}

void TestGoods::goodsInReceiptLineCannotBeDeleted()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addGoods(t.dm(), "G1", "已入库"));
    QVERIFY(addGoods(t.dm(), "G2", "仅订货"));
    // G1 is used in a depotD line, while G2 is used only in a ddDepotD line and has opening stock;
    // only G1's use blocks deletion.
    QVERIFY(addLine(t.dm(), "depotD", "CGD1", "G1"));
    QVERIFY(addLine(t.dm(), "ddDepotD", "CDD1", "G2"));
    QVERIFY(addStock(t.dm(), "G2", "一号库", 3, 1));
    TFrmGoodGl list;
    openAll(list);
    MessageScript ms;
    // Row 0 (G1) is current after the search. Deletion is refused with one warning and no
    // confirmation question.
    list.tbDelClick();
    QCOMPARE(ms.texts(), QStringList{QStringLiteral("该货品资料已经被使用，不能被删除！")});
    QCOMPARE(ms.shown().first().kind, int(MessWarning));
    QCOMPARE(count(t.dm(), "select count(*) from t_goods where F_Code = 'G1'"), 1);
    ms.clear();
    list.setCurrentRow(1);
    // With answer 2 the confirmation leaves G2 in place. With answer 1 on the next try G2 is
    // deleted together with its opening stock.
    ms.answer(2);
    list.tbDelClick();
    QCOMPARE(ms.texts(), QStringList{QStringLiteral("真的要删除货品仅订货吗？")});
    QCOMPARE(count(t.dm(), "select count(*) from t_goods"), 2);
    ms.clear();
    ms.answer(1);
    list.tbDelClick();
    QCOMPARE(count(t.dm(), "select count(*) from t_goods where F_Code = 'G2'"), 0);
    QCOMPARE(count(t.dm(), "select count(*) from t_begDept where F_GoodCode = 'G2'"), 0);
    // The list drops the deleted row without a new search.
    QCOMPARE(column(list, "F_Code"), QStringList({"G1"}));
}

void TestGoods::unknownUnitAddedOnlyWhenConfirmed()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addCode(t.dm(), "goodunit", "个"));
    // The editor is opened with no list, which is enough for the unit check alone.
    TFrmGoodEdit editor;
    editor.openNew(nullptr);
    auto *unit = child<QComboBox>(&editor, "cbbUnit");
    MessageScript ms;
    unit->setEditText("个");
    // unitLeft runs the check made when leaving the unit field; a unit already in t_code raises no
    // message.
    editor.unitLeft();
    QVERIFY(ms.shown().isEmpty());
    unit->setEditText("箱");
    // Answering 2 clears the unit text and adds nothing to t_code; answering 1 adds 箱 as a
    // goodunit code and keeps the text.
    ms.answer(2);
    editor.unitLeft();
    QCOMPARE(ms.texts(), QStringList{QStringLiteral("此货品计量单位不存在，真的要新增此单位吗？")});
    QCOMPARE(unit->currentText(), QString());
    QCOMPARE(count(t.dm(), "select count(*) from t_code where F_type = 'goodunit'"), 1);
    unit->setEditText("箱");
    ms.answer(1);
    editor.unitLeft();
    QCOMPARE(count(t.dm(), "select count(*) from t_code where F_type = 'goodunit' and F_name = '箱'"), 1);
    QCOMPARE(unit->currentText(), QStringLiteral("箱"));
}

void TestGoods::automaticCode_data()
{
    QTest::addColumn<QString>("highest");
    QTest::addColumn<QString>("expected");   // empty: refused
    // The next code adds 1 to the numeric tail of the existing code, keeps its width and any
    // letter head: 000123 gives 000124, AB000999 gives AB001000, 12 gives 13. With no goods the
    // first code is 000001. 999999, whose successor needs a seventh digit, and ABCDEFG, with no
    // digits, are refused.
    QTest::newRow("no goods") << QString() << "000001";
    QTest::newRow("000123") << "000123" << "000124";
    QTest::newRow("head kept") << "AB000999" << "AB001000";
    QTest::newRow("short tail") << "12" << "13";
    QTest::newRow("999999 refused") << "999999" << QString();
    QTest::newRow("not a number refused") << "ABCDEFG" << QString();
}

void TestGoods::automaticCode()
{
    QFETCH(QString, highest);
    QFETCH(QString, expected);
    REQUIRE_TEST_DB(t);
    login(t.dm());
    Session::instance().bAutoGoodCode = true;
    if (!highest.isEmpty())
        QVERIFY(addGoods(t.dm(), highest, "最大"));
    TFrmGoodGl list;
    openAll(list);
    MessageScript ms;
    bool opened = false;
    QString code;
    bool readOnly = false;
    // When the modal editor opens, the callback records its code and whether the field is
    // read-only, then closes it with Button2; a null widget is ignored.
    whenModal([&](QWidget *w) {
        if (!w)
            return;
        opened = true;
        auto *e = child<QLineEdit>(w, "edtCode");
        code = e->text();
        readOnly = e->isReadOnly();
        child<QPushButton>(w, "Button2")->click();
    });
    list.tbNewClick();
    // A refused code shows exactly one error message and the editor never opens.
    if (expected.isEmpty()) {
        QVERIFY(!opened);
        QCOMPARE(ms.shown().size(), 1);
        QCOMPARE(ms.shown().first().kind, int(MessError));
        QApplication::processEvents();
    } else {
        QVERIFY(opened);
        QCOMPARE(code, expected);
        QVERIFY(readOnly);
    }
}

void TestGoods::automaticCodeTwoEditorsAtOnce()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    addDepots(t.dm());
    Session::instance().bAutoGoodCode = true;
    QVERIFY(addGoods(t.dm(), "000001", "已有"));
    TFrmGoodGl list;
    openAll(list);
    TFrmGoodEdit first(&list);
    TFrmGoodEdit second(&list);
    // Both editors take the next code before either saves, so both show 000002.
    QVERIFY(first.takeAutomaticCode());
    QVERIFY(second.takeAutomaticCode());
    first.openNew(&list);
    second.openNew(&list);
    QCOMPARE(child<QLineEdit>(&first, "edtCode")->text(), QStringLiteral("000002"));
    QCOMPARE(child<QLineEdit>(&second, "edtCode")->text(), QStringLiteral("000002"));
    setText(&first, "edtName", "第一");
    setText(&second, "edtName", "第二");
    QVERIFY(setStock(second, "二号库", 8, 2));
    child<QCheckBox>(&first, "CheckBox1")->setChecked(false);
    child<QCheckBox>(&second, "CheckBox1")->setChecked(false);
    MessageScript ms;
    // The first save keeps 000002. The second finds that code taken and saves as 000003, moving
    // its opening stock with it and updating its own code field.
    first.Button1Click();
    second.Button1Click();
    QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
    QCOMPARE(value(t.dm(), "select F_Name from t_goods where F_Code = '000002'").toString(), QStringLiteral("第一"));
    QCOMPARE(value(t.dm(), "select F_Name from t_goods where F_Code = '000003'").toString(), QStringLiteral("第二"));
    QCOMPARE(value(t.dm(), "select F_GoodCode from t_begDept").toString(), QStringLiteral("000003"));
    QCOMPARE(child<QLineEdit>(&second, "edtCode")->text(), QStringLiteral("000003"));
}

void TestGoods::duplicateCodeRefusedWithoutAutomaticCodes()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addGoods(t.dm(), "G1", "甲"));
    QVERIFY(addGoods(t.dm(), "G2", "乙"));
    TFrmGoodGl list;
    openAll(list);
    TFrmGoodEdit editor(&list);
    editor.openNew(&list);
    MessageScript ms;
    // A code of only spaces counts as empty. g1 clashes with G1, so the duplicate check ignores
    // case.
    setText(&editor, "edtCode", "  ");
    editor.Button1Click();
    QCOMPARE(ms.texts(), QStringList{QStringLiteral("当前货品编号不能为空！")});
    ms.clear();
    setText(&editor, "edtCode", "g1");
    editor.Button1Click();
    QCOMPARE(ms.texts(), QStringList{QStringLiteral("货品编号重复，请重新输入！")});
    QCOMPARE(count(t.dm(), "select count(*) from t_goods"), 2);
    // Renaming a goods onto another's code is refused; keeping its own code is not a duplicate.
    TFrmGoodEdit modify(&list);
    modify.openModify(&list);
    ms.clear();
    // Saving a goods under its own unchanged code raises no message.
    modify.Button1Click();
    QVERIFY(ms.shown().isEmpty());
    TFrmGoodEdit rename(&list);
    rename.openModify(&list);
    setText(&rename, "edtCode", "G2");
    rename.Button1Click();
    QCOMPARE(ms.texts(), QStringList{QStringLiteral("货品编号重复，请重新输入！")});
}

void TestGoods::customDatesStoredAsMissingAndShownEmpty()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    TFrmGoodGl list;
    openAll(list);
    TFrmGoodEdit editor(&list);
    editor.openNew(&list);
    setText(&editor, "edtCode", "D1");
    auto *rq2 = child<CheckedDateEdit>(&editor, "dtpRQ2");
    // Only RQ2 is ticked. The unticked RQ1 is stored as the same fixed date addGoods writes and
    // shows blank in the list, while RQ2 shows as yyyy-MM-dd.
    rq2->setChecked(true);
    rq2->setDate(QDate(2024, 3, 5));
    // Unlike code and name, the ZF1 text is stored with its spaces kept.
    setText(&editor, "edtZF1", "  原样 ");
    child<QCheckBox>(&editor, "CheckBox1")->setChecked(false);
    editor.Button1Click();
    const QDate rq1 = Sql::toDate(value(t.dm(), "select F_RQ1 from t_goods"));
    QCOMPARE(rq1, QDate(1900, 8, 14));
    QCOMPARE(Sql::toDate(value(t.dm(), "select F_RQ2 from t_goods")), QDate(2024, 3, 5));
    QCOMPARE(value(t.dm(), "select F_ZF1 from t_goods").toString(), QStringLiteral("  原样 "));
    const int c1 = list.grid()->findColumn("F_RQ1");
    const int c2 = list.grid()->findColumn("F_RQ2");
    QCOMPARE(list.grid()->viewModel()->cellText(0, c1), QString());
    QCOMPARE(list.grid()->viewModel()->cellText(0, c2), QStringLiteral("2024-03-05"));
    // The editor shows the missing date as an unchecked picker.
    TFrmGoodEdit again(&list);
    again.openModify(&list);
    QVERIFY(!child<CheckedDateEdit>(&again, "dtpRQ1")->isChecked());
    QVERIFY(child<CheckedDateEdit>(&again, "dtpRQ2")->isChecked());
}

void TestGoods::operatorWithoutPriceRight()
{
    REQUIRE_TEST_DB(t);
    login(t.dm(), "002");
    // With bPrice false and sNoPrice set, the list drops both price columns and prints frGoodMan1
    // instead of frGoodMan.
    Session::instance().bPrice = false;
    Session::instance().sNoPrice = QStringLiteral("1");
    addDepots(t.dm());
    QVERIFY(addGoods(t.dm(), "G1", "甲", {}, 12.5));
    TFrmGoodGl list;
    openAll(list);
    QCOMPARE(list.grid()->findColumn("F_EnterPrice"), -1);
    QCOMPARE(list.grid()->findColumn("F_SalePrice"), -1);
    ReportScript rs;
    list.tbPrintClick();
    QCOMPARE(rs.entries().size(), 1);
    QCOMPARE(rs.entries().at(0).name, QStringLiteral("frGoodMan1"));
    QVERIFY(rs.entries().at(0).report.pageCount() > 0);
    // The printed text must not contain the entry price 12.5.
    QVERIFY(!rs.entries().at(0).report.text().contains(QStringLiteral("12.5")));
    // tbSetClick records a second report entry under the same frGoodMan1 name.
    list.tbSetClick();
    QCOMPARE(rs.entries().at(1).name, QStringLiteral("frGoodMan1"));

    TFrmGoodEdit editor(&list);
    editor.openModify(&list);
    editor.show();
    QVERIFY(!child<NumberEdit>(&editor, "ceEnterprice")->isVisible());
    QVERIFY(!child<NumberEdit>(&editor, "ceSalePrice")->isVisible());
    DataGrid *stock = editor.openingStockGrid();
    QVERIFY(!stock->gridColumn(stock->findColumn("F_Price")).visible);
    QVERIFY(!stock->gridColumn(stock->findColumn("F_totalPrice")).visible);
    // Saving keeps the prices it could not see.
    editor.Button1Click();
    QCOMPARE(value(t.dm(), "select F_EnterPrice from t_goods").toDouble(), 12.5);
    QCOMPARE(value(t.dm(), "select F_SalePrice from t_goods").toDouble(), 25.0);

    // With the price right the list shows them and prints frGoodMan.
    login(t.dm(), "003");
    TFrmGoodGl priced;
    openAll(priced);
    QVERIFY(priced.grid()->findColumn("F_EnterPrice") >= 0);
    priced.tbPrintClick();
    QCOMPARE(rs.entries().last().name, QStringLiteral("frGoodMan"));
}

void TestGoods::operatorWithoutGoodsEditFlag()
{
    REQUIRE_TEST_DB(t);
    login(t.dm(), "004");
    // With bHPedit false, delete, change-type and the editor's Button1 are disabled. Calling
    // Button1Click or changeSelectedType directly still changes nothing and shows no message.
    Session::instance().bHPedit = false;
    QVERIFY(addGoods(t.dm(), "G1", "甲"));
    TFrmGoodGl list;
    openAll(list);
    QVERIFY(!child<QToolButton>(&list, "tbDel")->isEnabled());
    QVERIFY(!list.changeTypeAction()->isEnabled());
    TFrmGoodEdit editor(&list);
    editor.openModify(&list);
    QVERIFY(!child<QPushButton>(&editor, "Button1")->isEnabled());
    setText(&editor, "edtName", "改");
    editor.Button1Click();
    QCOMPARE(value(t.dm(), "select F_Name from t_goods").toString(), QStringLiteral("甲"));
    MessageScript ms;
    list.changeSelectedType();
    QVERIFY(ms.shown().isEmpty());
}

void TestGoods::restrictedDepotsKeepOtherOpeningStock()
{
    REQUIRE_TEST_DB(t);
    login(t.dm(), "005");
    addDepots(t.dm());
    Session &s = Session::instance();
    // iCKflag 1 with operDepotList and sOperDepots limits the operator to 一号库 and 三号库, so the
    // editor lists only those two depots, both in the grid and in the depot combo.
    s.iCKflag = 1;
    s.operDepotList = QStringList{QStringLiteral("一号库"), QStringLiteral("三号库")};
    s.sOperDepots = QStringLiteral("'一号库','三号库'");
    QVERIFY(addGoods(t.dm(), "G1", "甲", {}, 1));
    QVERIFY(addStock(t.dm(), "G1", "一号库", 1, 1));
    QVERIFY(addStock(t.dm(), "G1", "二号库", 20, 1));
    TFrmGoodGl list;
    openAll(list);
    TFrmGoodEdit editor(&list);
    editor.openModify(&list);
    QCOMPARE(stockDepots(editor), QStringList({"一号库", "三号库"}));
    QCOMPARE(child<QComboBox>(&editor, "cbbDepot")->count(), 2);
    QVERIFY(setStock(editor, "三号库", 4, 1));
    // The code is renamed as well, so the hidden 二号库 row must also move to G9: 1 + 4 + 20 = 25
    // over three rows.
    setText(&editor, "edtCode", "G9");
    MessageScript ms;
    editor.Button1Click();
    QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
    // The hidden depot keeps its row (moved to the new code) and counts in the total.
    QCOMPARE(value(t.dm(), "select F_Amount from t_begDept where F_Depot = '二号库' and F_GoodCode = 'G9'").toDouble(), 20.0);
    QCOMPARE(value(t.dm(), "select F_BegAmount from t_goods").toDouble(), 25.0);
    QCOMPARE(count(t.dm(), "select count(*) from t_begDept where F_GoodCode = 'G9'"), 3);
}

void TestGoods::bulkTypeChangeInOneTransaction()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addGoods(t.dm(), "G1", "甲", "\\\\旧"));
    QVERIFY(addGoods(t.dm(), "G2", "乙", "\\\\旧"));
    QVERIFY(addGoods(t.dm(), "G3", "丙", "\\\\旧"));
    TFrmGoodGl list;
    openAll(list);
    // Rows 0 and 2 (G1 and G3) are selected; G2 between them must keep its old type.
    list.grid()->selectionModel()->select(list.grid()->viewModel()->index(0, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.grid()->selectionModel()->select(list.grid()->viewModel()->index(2, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    MessageScript ms;
    // Answer 1 confirms the question asked before the dialog opens, so dialogMessages holds that
    // question and then the refusal of a blank type.
    ms.answer(1);
    QStringList dialogMessages;
    whenModal([&](QWidget *w) {
        if (!w)
            return;
        auto *dlg = qobject_cast<TDlgEditGoodType *>(w);
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("批量修改货品类型"));
        dlg->BitBtn1Click();  // blank: refused, stays open
        dialogMessages = ms.texts();
        QVERIFY(dlg->isVisible());
        // setTypePicker replaces the interactive picker with one returning a fixed path, which
        // pickType then puts into the dialog.
        dlg->setTypePicker([](QWidget *, const QString &) { return QStringLiteral("\\\\新类"); });
        dlg->pickType();
        dlg->BitBtn1Click();
    });
    list.changeSelectedType();
    QCOMPARE(dialogMessages.value(0), QStringLiteral("真的要改变当前所选货品的类型吗？"));
    QCOMPARE(dialogMessages.value(1), QStringLiteral("商品类型名称不能为空！"));
    QCOMPARE(count(t.dm(), "select count(*) from t_goods where F_Type = '\\\\新类'"), 2);
    QCOMPARE(value(t.dm(), "select F_Type from t_goods where F_Code = 'G2'").toString(), QStringLiteral("\\\\旧"));

    // Declining the question changes nothing.
    ms.clear();
    // With answer 2 the question is the only message shown and no type changes.
    ms.answer(2);
    list.changeSelectedType();
    QCOMPARE(ms.shown().size(), 1);
}

void TestGoods::printDesignAndExportToExcel()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    QVERIFY(addGoods(t.dm(), "00012", "前导零", {}, 3));
    TFrmGoodGl list;
    list.show();
    ExportScript es;
    QTemporaryDir dir;
    // Exported files go to a temporary directory that QTemporaryDir removes when dir goes out of
    // scope.
    es.setExcelFolder(dir.path());
    // No search has run yet, so the list is empty and export writes no file.
    list.tbExportClick();  // empty list: nothing
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    list.searchButton()->click();
    ReportScript rs;
    list.tbPrintClick();
    QCOMPARE(rs.entries().value(0).name, QStringLiteral("frGoodMan"));
    QVERIFY(rs.entries().value(0).report.text().contains(QStringLiteral("前导零")));
    // tbset records a report designer entry rather than a printed report.
    child<QToolButton>(&list, "tbset")->click();
    QCOMPARE(rs.entries().value(1).kind, ReportScript::Entry::Kind::Designer);
    MessageScript ms;
    // After the search, ToolButton1 exports the list and writes one file.
    child<QToolButton>(&list, "ToolButton1")->click();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

void TestGoods::continuousEntryKeepsCodeAndSalePrice()
{
    REQUIRE_TEST_DB(t);
    login(t.dm());
    addDepots(t.dm());
    Session::instance().bAutoGoodCode = true;
    TFrmGoodGl list;
    openAll(list);
    TFrmGoodEdit editor(&list);
    // With no goods in the table, the automatic code is 000001.
    QVERIFY(editor.takeAutomaticCode());
    editor.openNew(&list);
    setText(&editor, "edtName", "第一件");
    setNumber(&editor, "ceSalePrice", 9.9);
    setNumber(&editor, "ceEnterprice", 4);
    QVERIFY(setStock(editor, "一号库", 1));
    MessageScript ms;
    // CheckBox1 is left ticked, so saving keeps the editor open with result 0 and takes the next
    // code, 000002. It clears the name, entry price and opening-stock amounts but keeps the sale
    // price 9.9.
    editor.Button1Click();
    QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
    QCOMPARE(editor.result(), 0);
    QCOMPARE(child<QLineEdit>(&editor, "edtCode")->text(), QStringLiteral("000002"));
    QCOMPARE(child<QLineEdit>(&editor, "edtName")->text(), QString());
    QCOMPARE(child<NumberEdit>(&editor, "ceSalePrice")->value(), 9.9);
    QCOMPARE(child<NumberEdit>(&editor, "ceEnterprice")->value(), 0.0);
    QCOMPARE(stockDepots(editor).size(), 3);
    QCOMPARE(editor.openingStockModel()->value(0, QStringLiteral("F_Amount")).toDouble(), 0.0);
    setText(&editor, "edtName", "第二件");
    // The second save stores 000002 with the kept sale price and no stock row, because its amounts
    // were reset. The list shows both goods and selects the new one.
    editor.Button1Click();
    QCOMPARE(column(list, "F_Code"), QStringList({"000001", "000002"}));
    QCOMPARE(list.currentRow(), 1);
    QCOMPARE(value(t.dm(), "select F_SalePrice from t_goods where F_Code = '000002'").toDouble(), 9.9);
    QCOMPARE(count(t.dm(), "select count(*) from t_begDept"), 1);
}

// QTEST_MAIN creates the application object the widgets need and runs every slot of TestGoods.
QTEST_MAIN(TestGoods)
#include "tst_goods.moc"
