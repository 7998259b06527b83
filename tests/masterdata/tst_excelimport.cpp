/*
 * Qt Test cases for the TfrmExcelImport wizard, run once for each row that
 * TestDatabase::addBackendRows adds. Each test builds a Book, pads it with the workbook columns
 * the stored cfg_import mapping names, and writes it into the shared temporary folder with one of
 * four writers. It then drives the wizard by calling its handlers directly: Button4Click moves
 * forward from page 0 to the preview on page 3 and then imports, and Button3Click moves back.
 * setKind and prepare are always called before any page is used. Results are checked through the
 * wizard's step, its mapping and preview models, the messages MessageScript records and counts
 * taken from the database.
 */
#include "suppliergoodsfixture.h"
#include "support/testdatabase.h"
#include "../data/workbookfixtures.h"

#include "data/demodata.h"
#include "data/workbookreader.h"
#include "masterdata/importkind.h"
#include "masterdata/importmappingmodel.h"
#include "masterdata/importpreviewmodel.h"
#include "masterdata/tfrmexcelimport.h"
#include "platform/dialogscript.h"
#include "platform/showmess.h"
#include "widgets/valueexporttable.h"
#include "widgets/xlsworkbookwriter.h"
#include "widgets/xlsxworkbookwriter.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace SupplierGoodsFixture;

namespace {

// A header row and its data rows; each row lines up with titles by position, and complete pads
// short rows to the title count.
struct Book {
    QStringList titles;
    QList<QVariantList> rows;
};

// Three supplier rows; S02 leaves contact and opening debt blank, and the import is still expected
// to succeed with those cells empty.
Book suppliers()
{
    return {{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("联系人"), QStringLiteral("期初欠款"),
             QStringLiteral("无关的列")},
            {{QStringLiteral("S01"), QStringLiteral("华东五金"), QStringLiteral("张三"), 1200.5, QStringLiteral("x")},
             // Fills none of the mapped columns: no preview row.
             {QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("只有无关的值")},
             {QStringLiteral("S02"), QStringLiteral("南方电器"), QVariant(), QVariant(), QVariant()}}};
}

// Three goods rows; "0003" checks that leading zeros survive, and G002 has no opening total, so
// only two opening-stock rows are expected.
Book goods()
{
    return {{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
             QStringLiteral("成本单价"), QStringLiteral("期初总量")},
            {{QStringLiteral("G001"), QStringLiteral("螺丝钉"), QStringLiteral("M3"), QStringLiteral("个"), 0.25, 400.0},
             {QStringLiteral("G002"), QStringLiteral("垫片"), QVariant(), QStringLiteral("盒"), 3.5, QVariant()},
             {QStringLiteral("0003"), QStringLiteral("扳手"), QVariant(), QVariant(), 12.0, 2.0}}};
}

// Every workbook column the stored mapping names must be in the workbook: the missing ones
// are added empty.
Book complete(TdmData &dm, const QString &table, Book b)
{
    // Reads the workbook column names of the active (F_iFlag = 1) mapping rows for the table; if
    // the query fails, the book is returned unchanged.
    QSqlQuery q = dm.newQuery();
    if (!dm.OpenQuery(QStringLiteral("select F_Field from cfg_import where F_tablename = :t and F_iFlag = 1"), q,
                      {{QStringLiteral("t"), table}}))
        return b;
    // Empty names are skipped, and names the book already has are not added twice.
    while (q.next()) {
        const QString column = q.value(0).toString();
        if (!column.isEmpty() && !b.titles.contains(column))
            b.titles << column;
    }
    // Pads every row with invalid QVariants up to the new title count; e.g. the five supplier
    // titles plus two mapped extras make each row seven values, the last two empty.
    for (QVariantList &row : b.rows)
        row.resize(b.titles.size());
    return b;
}

// Chooses the writer by name: "xls" and "xlsx" use the program's own writers, and any other name
// goes to the libxlsxwriter fixture, whose last argument is true only for "lxw-inline". The error
// text is dropped; only success is returned.
bool writeBook(const QString &writer, const QString &path, const Book &b)
{
    QString error;
    const ValueExportTable table(b.titles, b.rows);
    if (writer == QLatin1String("xls"))
        return XlsWorkbookWriter::write(table, path, QStringLiteral("Sheet1"), &error);
    if (writer == QLatin1String("xlsx"))
        return XlsxWorkbookWriter::write(table, path, {QStringLiteral("Sheet1")}, &error);
    return WorkbookFixtures::writeWithLibxlsxwriter(path, {{QStringLiteral("Sheet1"), b.titles, b.rows}},
                                                    writer == QLatin1String("lxw-inline"));
}

// Drives a wizard from the file page to the preview.
bool toPreview(TfrmExcelImport &w, const QString &file)
{
    // Page 0 reads the file named in this edit, so the text must be set before the first forward
    // click.
    w.findChild<QLineEdit *>(QStringLiteral("edtXlsFileName"))->setText(file);
    // Three forward clicks pass the file, sheet and mapping pages; checking for step 3 turns a
    // stop on any page into a false result.
    for (int i = 0; i < 3; ++i)
        w.Button4Click();
    return w.step() == 3;
}

// Makes the listed rows of one column the selection, with the first listed row current
// (rows.value(0) gives row 0 for an empty list).
void selectRows(TfrmExcelImport &w, const QList<int> &rows, int column)
{
    QTableView *grid = w.previewGrid();
    grid->setCurrentIndex(w.previewModel()->index(rows.value(0), column));
    // Setting the current index can also select that cell, so the selection is cleared afterwards
    // and rebuilt from the list alone.
    grid->selectionModel()->clearSelection();
    for (int r : rows)
        grid->selectionModel()->select(w.previewModel()->index(r, column), QItemSelectionModel::Select);
}

} // namespace

// Each slot is one scenario of the import wizard; the _data slots supply its table-driven rows.
class TestExcelImport : public QObject
{
    Q_OBJECT
private slots:
    // Global data in Qt Test: every test function below runs once for each backend row added here.
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void importsSuppliersAndGoods_data();
    void importsSuppliersAndGoods();
    void clashingCodesLeaveDatabaseUnchanged_data();
    void clashingCodesLeaveDatabaseUnchanged();
    void unfitValuesAreMarkedAndRefused();
    void unreadableFilesKeepFirstPage_data();
    void unreadableFilesKeepFirstPage();
    void cancelledReadingKeepsFirstPage();
    void mappingChangesApplyToThisImportOnly();
    void missingWorkbookColumnStopsPreview();
    void codesAndNamesTrimmed();
    void goingBackRebuildsPreview();
    void batchEditAndDeleteRows();
    void sampleWorkbooks();
    void sampleGoodsAreTheDemoCompanys();

private:
    // One folder shared by every test and data row; tests that reuse a file name remove the old
    // file before writing it.
    QTemporaryDir m_dir;
};

void TestExcelImport::importsSuppliersAndGoods_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("kind");
    // Four writers times two kinds gives eight data rows.
    for (const char *writer : {"xls", "xlsx", "lxw", "lxw-inline"}) {
        QTest::newRow(qPrintable(QStringLiteral("suppliers from %1").arg(QLatin1String(writer))))
            << QString::fromLatin1(writer) << int(ImportKind::Suppliers);
        QTest::newRow(qPrintable(QStringLiteral("goods from %1").arg(QLatin1String(writer))))
            << QString::fromLatin1(writer) << int(ImportKind::Goods);
    }
}

// Imports the sample suppliers or goods and checks the stored values, including the pinyin keys,
// opening stock and derived totals.
void TestExcelImport::importsSuppliersAndGoods()
{
    REQUIRE_TEST_DB(db);
    QFETCH(QString, writer);
    QFETCH(int, kind);
    TdmData &dm = db.dm();
    login(dm);
    // Two depots are added so the check on t_begDept can tell which one the opening stock goes to.
    QVERIFY(addCode(dm, QStringLiteral("depot"), QStringLiteral("一号仓")));
    QVERIFY(addCode(dm, QStringLiteral("depot"), QStringLiteral("二号仓")));
    // A partner of kind 1 with the code S01 must not clash with the supplier S01; the F_operFlag =
    // 0 counts below see only the imported rows.
    QVERIFY(addPartner(dm, 1, QStringLiteral("S01"), QStringLiteral("同编号的客户")));
    // The writer and kind are part of the name, so each data row writes its own file; only the
    // "xls" writer gets the .xls extension.
    const QString path = m_dir.filePath(QStringLiteral("book-%1-%2.%3").arg(writer).arg(kind).arg(writer == QLatin1String("xls") ? "xls" : "xlsx"));
    const bool suppliersKind = kind == ImportKind::Suppliers;
    QVERIFY(writeBook(writer, path, complete(dm, ImportKind::targetTable(kind), suppliersKind ? suppliers() : goods())));

    MessageScript messages;
    TfrmExcelImport w;
    w.setKind(kind);
    w.prepare(ImportKind::targetTable(kind));
    // Checks that the preview model keeps the item-model rules (signals, indexes) while the wizard
    // rebuilds it.
    QAbstractItemModelTester previewTester(w.previewModel());
    QVERIFY(toPreview(w, path));
    QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join(" | ")));
    // Suppliers give 2 rows because the middle workbook row fills no mapped column; goods give all
    // 3.
    QCOMPARE(w.previewModel()->count(), suppliersKind ? 2 : 3);
    QVERIFY2(w.previewModel()->firstProblem().isEmpty(), qPrintable(w.previewModel()->firstProblem()));
    // On the preview page the forward button finishes, so this click runs the import.
    w.Button4Click();
    QVERIFY2(messages.contains(TfrmExcelImport::MsgSucceeded), qPrintable(messages.texts().join(" | ")));
    QCOMPARE(w.result(), int(QDialog::Accepted));

    if (suppliersKind) {
        QCOMPARE(count(dm, "select count(*) from t_client where F_operFlag = 0"), 2);
        QCOMPARE(value(dm, "select F_Name from t_client where F_operFlag = 0 and F_Code = 'S01'").toString(),
                 QStringLiteral("华东五金"));
        QCOMPARE(value(dm, "select F_LinkMan from t_client where F_operFlag = 0 and F_Code = 'S01'").toString(),
                 QStringLiteral("张三"));
        QCOMPARE(value(dm, "select F_BegPrice from t_client where F_operFlag = 0 and F_Code = 'S01'").toDouble(), 1200.5);
        QCOMPARE(count(dm, "select count(*) from t_client where F_operFlag = 0 and F_UseFlag = 0"), 2);
        // The imported rows get their pinyin keys (and so does any row still without them).
        QCOMPARE(value(dm, "select F_PyCode from t_client where F_operFlag = 0 and F_Code = 'S01'").toString(), QStringLiteral("hdwj"));
        QCOMPARE(value(dm, "select F_PinYin from t_client where F_operFlag = 0 and F_Code = 'S02'").toString(),
                 QStringLiteral("nanfangdianqi"));
        QCOMPARE(count(dm, "select count(*) from t_client where F_PinYin is null"), 0);
    } else {
        QCOMPARE(count(dm, "select count(*) from t_goods"), 3);
        QCOMPARE(value(dm, "select F_Spec from t_goods where F_Code = 'G001'").toString(), QStringLiteral("M3"));
        QCOMPARE(value(dm, "select F_EnterPrice from t_goods where F_Code = 'G002'").toDouble(), 3.5);
        // Leading zeros of a code kept as text.
        QCOMPARE(count(dm, "select count(*) from t_goods where F_Code = '0003' and F_Flag = 0"), 1);
        // One opening-stock row per goods with an opening quantity, in the first depot.
        QCOMPARE(count(dm, "select count(*) from t_begDept"), 2);
        // Both opening-stock rows go to 一号仓, the first of the two depots added.
        QCOMPARE(count(dm, "select count(*) from t_begDept where F_Depot = '一号仓'"), 2);
        QCOMPARE(value(dm, "select F_Amount from t_begDept where F_GoodCode = 'G001'").toDouble(), 400.0);
        QCOMPARE(value(dm, "select F_Price from t_begDept where F_GoodCode = 'G001'").toDouble(), 0.25);
        // The total is quantity times cost price: 400 × 0.25 = 100 for G001, and 2 × 12 = 24 for
        // 0003.
        QCOMPARE(value(dm, "select F_totalPrice from t_begDept where F_GoodCode = 'G001'").toDouble(), 100.0);
        QCOMPARE(value(dm, "select F_totalPrice from t_begDept where F_GoodCode = '0003'").toDouble(), 24.0);
        // The imported goods get their pinyin keys.
        QCOMPARE(value(dm, "select F_PyCode from t_goods where F_Code = 'G001'").toString(), QStringLiteral("lsd"));
        QCOMPARE(value(dm, "select F_PinYin from t_goods where F_Code = '0003'").toString(), QStringLiteral("banshou"));
    }
}

// Four rows: for each kind, the third code either matches a stored record or repeats row 1 of the
// workbook.
void TestExcelImport::clashingCodesLeaveDatabaseUnchanged_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("clash");
    QTest::addColumn<QString>("reason");
    QTest::newRow("goods code stored already") << int(ImportKind::Goods) << "stored" << QStringLiteral("已存在");
    QTest::newRow("goods code twice in the workbook") << int(ImportKind::Goods) << "twice"
                                                      << QStringLiteral("与第 1 行重复");
    QTest::newRow("supplier code stored already") << int(ImportKind::Suppliers) << "stored" << QStringLiteral("已存在");
    QTest::newRow("supplier code twice in the workbook") << int(ImportKind::Suppliers) << "twice"
                                                         << QStringLiteral("与第 1 行重复");
}

// Refuses an import with a clashing code, leaves the database as it was, and imports the rest
// after the clashing row is deleted.
void TestExcelImport::clashingCodesLeaveDatabaseUnchanged()
{
    REQUIRE_TEST_DB(db);
    QFETCH(int, kind);
    QFETCH(QString, clash);
    QFETCH(QString, reason);
    TdmData &dm = db.dm();
    login(dm);
    QVERIFY(addCode(dm, QStringLiteral("depot"), QStringLiteral("一号仓")));
    const bool goodsKind = kind == ImportKind::Goods;
    if (clash == QLatin1String("stored")) {
        if (goodsKind)
            QVERIFY(exec(dm, "insert into t_goods (F_Code, F_Name) values ('g003', '旧货品')"));
        else
            QVERIFY(addPartner(dm, 0, QStringLiteral("s003"), QStringLiteral("旧供应商")));
    }
    const QString prefix = goodsKind ? QStringLiteral("G") : QStringLiteral("S");
    // The third code differs only in case from its rival: "G003" against the stored "g003", or
    // "g001" against row 1's "G001". The test expects both to clash, so codes are compared without
    // regard to case.
    Book b{{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("期初总量"), QStringLiteral("成本单价")},
           {{prefix + "001", QStringLiteral("一"), 5.0, 1.0},
            {prefix + "002", QStringLiteral("二"), 6.0, 1.0},
            {clash == QLatin1String("stored") ? prefix + "003" : prefix.toLower() + "001", QStringLiteral("三"), 7.0, 1.0}}};
    const QString path = m_dir.filePath(QStringLiteral("clash.xlsx"));
    // The same file name serves every data row, so the previous file is removed first.
    QFile::remove(path);
    QVERIFY(writeBook(QStringLiteral("lxw"), path, complete(dm, ImportKind::targetTable(kind), b)));
    // Counts taken before the import, to prove that the refused import added nothing.
    const int goodsBefore = count(dm, "select count(*) from t_goods");
    const int clientsBefore = count(dm, "select count(*) from t_client");

    MessageScript messages;
    TfrmExcelImport w;
    w.setKind(kind);
    w.prepare(ImportKind::targetTable(kind));
    QVERIFY(toPreview(w, path));
    w.Button4Click();
    // A refused import keeps the dialog open on the preview page and shows exactly one message,
    // naming row 3 and the reason.
    QVERIFY(w.result() != QDialog::Accepted);
    QCOMPARE(w.step(), 3);
    QVERIFY(!messages.contains(TfrmExcelImport::MsgSucceeded));
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY2(messages.shown().first().text.contains(QStringLiteral("第 3 行")), qPrintable(messages.texts().join('|')));
    QVERIFY2(messages.shown().first().text.contains(reason), qPrintable(messages.texts().join('|')));
    QCOMPARE(count(dm, "select count(*) from t_goods"), goodsBefore);
    // No opening-stock rows either, although all three workbook rows have a quantity.
    QCOMPARE(count(dm, "select count(*) from t_begDept"), 0);
    QCOMPARE(count(dm, "select count(*) from t_client"), clientsBefore);
    // The clashing code is marked; once its row is deleted the rest goes in.
    const int codeColumn = w.previewModel()->columnOf(QStringLiteral("F_Code"));
    QVERIFY(!w.previewModel()->problem(2, codeColumn).isEmpty());
    QVERIFY(w.previewModel()->problem(0, codeColumn).isEmpty());
    messages.clear();
    // Scripts the answer to the delete confirmation; 1 confirms it, as in batchEditAndDeleteRows,
    // where 2 declines.
    messages.answer(1);
    selectRows(w, {2}, codeColumn);
    w.DeleteRowsClick();
    QCOMPARE(w.previewModel()->count(), 2);
    w.Button4Click();
    QVERIFY2(messages.contains(TfrmExcelImport::MsgSucceeded), qPrintable(messages.texts().join('|')));
    if (goodsKind) {
        QCOMPARE(count(dm, "select count(*) from t_goods"), goodsBefore + 2);
        // Both remaining goods have opening quantities (5 and 6), so each gets one opening-stock
        // row.
        QCOMPARE(count(dm, "select count(*) from t_begDept"), 2);
    } else {
        QCOMPARE(count(dm, "select count(*) from t_client"), clientsBefore + 2);
    }
}

// Marks cells whose values do not fit their field, reports them one at a time on finish, and
// imports once all are fixed.
void TestExcelImport::unfitValuesAreMarkedAndRefused()
{
    REQUIRE_TEST_DB(db);
    TdmData &dm = db.dm();
    login(dm);
    QVERIFY(addCode(dm, QStringLiteral("depot"), QStringLiteral("一号仓")));
    // A date column offered for this test.
    QVERIFY(exec(dm, "insert into cfg_import (F_tablename, F_iFlag, S_Field, F_FieldName, F_Field) "
                     "values ('t_goods', 1, 'F_RQ1', '日期项一', '日期')"));
    // Row 1 has a quantity that is no number and the date 2024-02-30; row 2 has a 51-character
    // code and a date written as 2024年3月5日; row 3 has "1,200" and a real date. Only the row 1
    // date, the row 1 quantity and the row 2 code are expected to be refused.
    Book b{{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("期初总量"), QStringLiteral("日期")},
           {{QStringLiteral("G1"), QStringLiteral("一"), QStringLiteral("很多"), QStringLiteral("2024-02-30")},
            {QString(51, QLatin1Char('C')), QStringLiteral("二"), 1.0, QStringLiteral("2024年3月5日")},
            {QStringLiteral("G3"), QStringLiteral("三"), QStringLiteral("1,200"), QDate(2024, 1, 31)}}};
    const QString path = m_dir.filePath(QStringLiteral("unfit.xls"));
    QFile::remove(path);
    QVERIFY(writeBook(QStringLiteral("xls"), path, complete(dm, QStringLiteral("t_goods"), b)));

    MessageScript messages;
    TfrmExcelImport w;
    w.setKind(ImportKind::Goods);
    w.prepare(QStringLiteral("t_goods"));
    QVERIFY(toPreview(w, path));
    ImportPreviewModel *p = w.previewModel();
    const int amount = p->columnOf(QStringLiteral("F_BegAmount"));
    const int date = p->columnOf(QStringLiteral("F_RQ1"));
    const int code = p->columnOf(QStringLiteral("F_Code"));
    QVERIFY(!p->problem(0, amount).isEmpty());
    QVERIFY(!p->problem(0, date).isEmpty());
    QVERIFY(!p->problem(1, code).isEmpty());
    QVERIFY(p->problem(1, date).isEmpty());
    QVERIFY(p->problem(2, amount).isEmpty());
    // A marked cell carries a background colour, and an unmarked one has none.
    QVERIFY(p->data(p->index(0, amount), Qt::BackgroundRole).isValid());
    QVERIFY(!p->data(p->index(2, amount), Qt::BackgroundRole).isValid());

    // Each finish click reports only one problem, in the order listed here, and makes the reported
    // cell current; each fix is applied before the next click.
    const struct {
        int row;
        int column;
        QString fix;
        QString named;
    } steps[] = {
        {0, amount, QStringLiteral("3"), QStringLiteral("第 1 行“期初总量”：不是数值")},
        {0, date, QStringLiteral("2024-02-29"), QStringLiteral("第 1 行“日期项一”：不是有效的日期")},
        {1, code, QStringLiteral("G2"), QStringLiteral("第 2 行“货品编号”：超过 50 个字符")},
    };
    for (const auto &s : steps) {
        messages.clear();
        w.Button4Click();
        QCOMPARE(w.step(), 3);
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY2(messages.shown().first().text.startsWith(s.named), qPrintable(messages.shown().first().text));
        QCOMPARE(w.previewGrid()->currentIndex(), p->index(s.row, s.column));
        // Nothing is written while any problem remains.
        QCOMPARE(count(dm, "select count(*) from t_goods"), 0);
        p->setText(s.row, s.column, s.fix);
    }
    messages.clear();
    w.Button4Click();
    QVERIFY2(messages.contains(TfrmExcelImport::MsgSucceeded), qPrintable(messages.texts().join('|')));
    // "1,200" is read as 1200 both for the goods and for its opening-stock row.
    QCOMPARE(value(dm, "select F_BegAmount from t_goods where F_Code = 'G3'").toDouble(), 1200.0);
    QCOMPARE(value(dm, "select F_Amount from t_begDept where F_GoodCode = 'G3'").toDouble(), 1200.0);
    // Dates are compared by the first ten characters of the stored value, read as an ISO date.
    QCOMPARE(QDate::fromString(value(dm, "select F_RQ1 from t_goods where F_Code = 'G2'").toString().left(10), Qt::ISODate),
             QDate(2024, 3, 5));
    QCOMPARE(QDate::fromString(value(dm, "select F_RQ1 from t_goods where F_Code = 'G1'").toString().left(10), Qt::ISODate),
             QDate(2024, 2, 29));
}

// For the first two rows the reason is empty, and QString::contains of an empty string is always
// true, so only the message prefix is checked.
void TestExcelImport::unreadableFilesKeepFirstPage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no file chosen") << QString() << QByteArray() << QString();
    QTest::newRow("missing file") << "missing.xls" << QByteArray() << QString();
    QTest::newRow("empty file") << "empty.xls" << QByteArray("") << QStringLiteral("空");
    // A zip signature followed by junk, eleven bytes in all.
    QTest::newRow("damaged workbook") << "damaged.xlsx" << QByteArray("PK\x03\x04garbage", 11) << QStringLiteral("损坏");
    QTest::newRow("not a workbook") << "text.xls" << QByteArray("hello, world") << QStringLiteral("损坏");
}

void TestExcelImport::unreadableFilesKeepFirstPage()
{
    REQUIRE_TEST_DB(db);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    login(db.dm());
    QString path;
    if (!name.isEmpty()) {
        path = m_dir.filePath(name);
        QFile::remove(path);
        // The missing file is deleted and not created again; every other named case writes its
        // bytes.
        if (name != QLatin1String("missing.xls")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }
    MessageScript messages;
    TfrmExcelImport w;
    w.setKind(ImportKind::Goods);
    w.prepare(QStringLiteral("t_goods"));
    w.findChild<QLineEdit *>(QStringLiteral("edtXlsFileName"))->setText(path);
    // One forward click tries to read the file; it must fail, stay on page 0 and keep the back
    // button disabled.
    w.Button4Click();
    QCOMPARE(w.step(), 0);
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY(messages.shown().first().text.startsWith(TfrmExcelImport::MsgChooseFile));
    QVERIFY2(messages.shown().first().text.contains(reason), qPrintable(messages.shown().first().text));
    QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("Button3"))->isEnabled());
}

// Cancelling the reading leaves the wizard on page 0 with no workbook and no message, and a later
// click reads it all.
void TestExcelImport::cancelledReadingKeepsFirstPage()
{
    REQUIRE_TEST_DB(db);
    login(db.dm());
    Book b = complete(db.dm(), QStringLiteral("t_goods"), goods());
    const QVariantList first = b.rows.first();
    // Three rows plus 3000 copies of the first, coded C0 to C2999, make 3003 rows.
    for (int i = 0; i < 3000; ++i) {
        QVariantList row = first;
        row[0] = QStringLiteral("C%1").arg(i);
        b.rows << row;
    }
    const QString path = m_dir.filePath(QStringLiteral("large.xlsx"));
    QFile::remove(path);
    QVERIFY(writeBook(QStringLiteral("lxw"), path, b));
    MessageScript messages;
    DialogScript dialogs;
    TfrmExcelImport w;
    w.setKind(ImportKind::Goods);
    w.prepare(QStringLiteral("t_goods"));
    w.findChild<QLineEdit *>(QStringLiteral("edtXlsFileName"))->setText(path);
    // The operator cancels the progress of the reading: nothing is read, nothing is said.
    dialogs.cancelBusyWork();
    // The cancel applies to this reading only, since the next click reads all 3003 rows.
    w.Button4Click();
    QCOMPARE(w.step(), 0);
    QVERIFY(w.workbook().sheets.isEmpty());
    QVERIFY(messages.shown().isEmpty());
    // Read again without cancelling.
    w.Button4Click();
    QCOMPARE(w.step(), 1);
    QCOMPARE(w.workbook().sheets.first().rows.size(), 3003);
}

// Changing the mapping on its page affects this wizard only; the stored mapping and a later wizard
// still use 联系人.
void TestExcelImport::mappingChangesApplyToThisImportOnly()
{
    REQUIRE_TEST_DB(db);
    login(db.dm());
    const QString path = m_dir.filePath(QStringLiteral("mapping.xlsx"));
    QFile::remove(path);
    QVERIFY(writeBook(QStringLiteral("xlsx"), path, complete(db.dm(), QStringLiteral("t_client"), suppliers())));
    const QString stored = QStringLiteral("联系人");
    {
        TfrmExcelImport w;
        w.setKind(ImportKind::Suppliers);
        w.prepare(QStringLiteral("t_client"));
        w.findChild<QLineEdit *>(QStringLiteral("edtXlsFileName"))->setText(path);
        w.Button4Click();
        w.Button4Click();
        QCOMPARE(w.step(), 2);
        ImportMappingModel *m = w.mappingModel();
        QAbstractItemModelTester tester(m);
        int linkRow = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->fields().at(r).field == QLatin1String("F_LinkMan"))
                linkRow = r;
        QVERIFY(linkRow >= 0);
        QCOMPARE(m->index(linkRow, 1).data().toString(), stored);
        // The field column is read-only; only the workbook-column column (1) can be edited.
        QVERIFY(!(m->flags(m->index(linkRow, 0)) & Qt::ItemIsEditable));
        // The contact now comes from another column.
        QVERIFY(m->setData(m->index(linkRow, 1), QStringLiteral("无关的列"), Qt::EditRole));
        w.Button4Click();
        const int c = w.previewModel()->columnOf(QStringLiteral("F_LinkMan"));
        QCOMPARE(w.previewModel()->text(0, c), QStringLiteral("x"));
        // The row with only that column filled now counts.
        QCOMPARE(w.previewModel()->count(), 3);
    }
    QCOMPARE(value(db.dm(), "select F_Field from cfg_import where F_tablename = 't_client' and S_Field = 'F_LinkMan'").toString(),
             stored);
    TfrmExcelImport again;
    again.setKind(ImportKind::Suppliers);
    again.prepare(QStringLiteral("t_client"));
    QVERIFY(toPreview(again, path));
    const int c = again.previewModel()->columnOf(QStringLiteral("F_LinkMan"));
    QCOMPARE(again.previewModel()->text(0, c), QStringLiteral("张三"));
}

// A mapping that names a column the workbook lacks is reported on the mapping page and blocks the
// preview until it is cleared.
void TestExcelImport::missingWorkbookColumnStopsPreview()
{
    REQUIRE_TEST_DB(db);
    login(db.dm());
    const QString path = m_dir.filePath(QStringLiteral("nocolumn.xlsx"));
    QFile::remove(path);
    QVERIFY(writeBook(QStringLiteral("lxw"), path, complete(db.dm(), QStringLiteral("t_goods"), goods())));
    // Points the specification field at a column that no workbook here has.
    QVERIFY(exec(db.dm(), "update cfg_import set F_Field = '不存在的列' where F_tablename = 't_goods' and S_Field = 'F_Spec'"));
    MessageScript messages;
    TfrmExcelImport w;
    w.setKind(ImportKind::Goods);
    w.prepare(QStringLiteral("t_goods"));
    w.findChild<QLineEdit *>(QStringLiteral("edtXlsFileName"))->setText(path);
    w.Button4Click();
    // Told on arriving at the mapping, with the row to fix current.
    w.Button4Click();
    QCOMPARE(w.step(), 2);
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY2(messages.shown().first().text.contains(QStringLiteral("“不存在的列”（规格）")), qPrintable(messages.shown().first().text));
    // Arriving at the page gives a notice; trying to go past it gives a warning and leaves the
    // preview empty.
    QCOMPARE(messages.shown().first().kind, int(MessNotice));
    ImportMappingModel *m = w.mappingModel();
    auto *grid = w.findChild<QTableView *>(QStringLiteral("DBGrid2"));
    QCOMPARE(m->fields().at(grid->currentIndex().row()).field, QStringLiteral("F_Spec"));
    // Not past the mapping while the column is missing.
    w.Button4Click();
    QCOMPARE(w.step(), 2);
    QCOMPARE(messages.shown().size(), 2);
    QCOMPARE(messages.shown().last().kind, int(MessWarning));
    QCOMPARE(w.previewModel()->count(), 0);
    // Fixed there: cleared, the preview is built without it.
    QVERIFY(m->setData(m->index(grid->currentIndex().row(), 1), QString(), Qt::EditRole));
    w.Button4Click();
    QCOMPARE(w.step(), 3);
    QCOMPARE(messages.shown().size(), 2);
    QVERIFY(w.previewModel()->count() > 0);
}

// Codes, names and specifications lose surrounding blanks and tabs before they are stored.
void TestExcelImport::codesAndNamesTrimmed()
{
    REQUIRE_TEST_DB(db);
    TdmData &dm = db.dm();
    login(dm);
    QVERIFY(addCode(dm, QStringLiteral("depot"), QStringLiteral("一号仓")));
    Book b = goods();
    // Blanks around one-line texts, as a spreadsheet keeps them and the editors drop them.
    b.rows[0][0] = QStringLiteral("  G001 ");
    b.rows[0][1] = QStringLiteral("\t螺丝钉  ");
    b.rows[0][2] = QStringLiteral(" M3");
    const QString path = m_dir.filePath(QStringLiteral("blanks.xlsx"));
    QFile::remove(path);
    QVERIFY(writeBook(QStringLiteral("xlsx"), path, complete(dm, QStringLiteral("t_goods"), b)));
    MessageScript messages;
    TfrmExcelImport w;
    w.setKind(ImportKind::Goods);
    w.prepare(QStringLiteral("t_goods"));
    QVERIFY(toPreview(w, path));
    w.Button4Click();
    QVERIFY2(messages.contains(TfrmExcelImport::MsgSucceeded), qPrintable(messages.texts().join(" | ")));
    QCOMPARE(value(dm, "select F_Name from t_goods where F_Code = 'G001'").toString(), QStringLiteral("螺丝钉"));
    QCOMPARE(value(dm, "select F_Spec from t_goods where F_Code = 'G001'").toString(), QStringLiteral("M3"));
    // The opening-stock row is found under the trimmed code.
    QCOMPARE(value(dm, "select F_Amount from t_begDept where F_GoodCode = 'G001'").toDouble(), 400.0);
}

// Edits made in the preview are dropped when the user goes back; moving forward again rebuilds it
// from the workbook.
void TestExcelImport::goingBackRebuildsPreview()
{
    REQUIRE_TEST_DB(db);
    login(db.dm());
    const QString path = m_dir.filePath(QStringLiteral("back.xls"));
    QFile::remove(path);
    QVERIFY(writeBook(QStringLiteral("xls"), path, complete(db.dm(), QStringLiteral("t_goods"), goods())));
    MessageScript messages;
    TfrmExcelImport w;
    w.setKind(ImportKind::Goods);
    w.prepare(QStringLiteral("t_goods"));
    QVERIFY(toPreview(w, path));
    // The forward button reads 完成 on the preview page and 下一步 on the others.
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("Button4"))->text(), QStringLiteral("完成"));
    // The first cell is changed and row 2 removed; both changes are gone after going back and
    // forward.
    w.previewModel()->setText(0, 0, QStringLiteral("改过的"));
    w.previewModel()->removeRowsAt({2});
    QCOMPARE(w.previewModel()->count(), 2);
    w.Button3Click();
    QCOMPARE(w.step(), 2);
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("Button4"))->text(), QStringLiteral("下一步"));
    w.Button4Click();
    QCOMPARE(w.step(), 3);
    QCOMPARE(w.previewModel()->count(), 3);
    QCOMPARE(w.previewModel()->text(0, w.previewModel()->columnOf(QStringLiteral("F_Code"))), QStringLiteral("G001"));
    // Back to the first page and on again with the same file.
    w.Button3Click();
    // Three back clicks go from the preview to page 0; the same file is then read again without
    // any message.
    w.Button3Click();
    w.Button3Click();
    QCOMPARE(w.step(), 0);
    QVERIFY(toPreview(w, path));
    QCOMPARE(w.previewModel()->count(), 3);
    QVERIFY(messages.shown().isEmpty());
}

// Batch-edits a column of the selected rows and deletes rows, with the prompts each action shows.
void TestExcelImport::batchEditAndDeleteRows()
{
    REQUIRE_TEST_DB(db);
    login(db.dm());
    const QString path = m_dir.filePath(QStringLiteral("edit.xlsx"));
    QFile::remove(path);
    QVERIFY(writeBook(QStringLiteral("lxw-inline"), path, complete(db.dm(), QStringLiteral("t_goods"), goods())));
    MessageScript messages;
    DialogScript dialogs;
    TfrmExcelImport w;
    w.setKind(ImportKind::Goods);
    w.prepare(QStringLiteral("t_goods"));
    QVERIFY(toPreview(w, path));
    ImportPreviewModel *p = w.previewModel();
    const int unit = p->columnOf(QStringLiteral("F_Unit"));

    // Nothing selected.
    w.previewGrid()->selectionModel()->clearSelection();
    w.BatchEditClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请选中要更新的行，前面的固定行显示为箭头，\r表示选中行！")});

    // Two rows get the value; an empty value changes nothing.
    selectRows(w, {0, 2}, unit);
    // Scripts the text the batch-edit prompt returns; row 1 is not selected and keeps 盒.
    dialogs.enterText(QStringLiteral("件"));
    w.BatchEditClick();
    QCOMPARE(p->text(0, unit), QStringLiteral("件"));
    QCOMPARE(p->text(1, unit), QStringLiteral("盒"));
    QCOMPARE(p->text(2, unit), QStringLiteral("件"));
    // An empty entry leaves the selected cells unchanged.
    dialogs.enterText(QString());
    w.BatchEditClick();
    QCOMPARE(p->text(0, unit), QStringLiteral("件"));

    // Deleting the selected rows asks first; declining keeps them.
    messages.clear();
    // Answer 2 declines the deletion and keeps all three rows; answer 1 then removes rows 0 and 2,
    // leaving G002.
    messages.answer(2);
    w.DeleteRowsClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("真的要删除当前选中的多行数据吗？")});
    QCOMPARE(p->count(), 3);
    messages.answer(1);
    w.DeleteRowsClick();
    QCOMPARE(p->count(), 1);
    QCOMPARE(p->text(0, p->columnOf(QStringLiteral("F_Code"))), QStringLiteral("G002"));

    // Without a selection the current row is the one asked about.
    messages.clear();
    w.previewGrid()->setCurrentIndex(p->index(0, 0));
    w.previewGrid()->selectionModel()->clearSelection();
    messages.answer(1);
    // With no selection, the prompt asks about the current row, and deleting it empties the
    // preview.
    w.DeleteRowsClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("真的要删除当前行吗？")});
    QCOMPARE(p->count(), 0);
    messages.clear();
    // Finishing with no rows refuses with one message and imports nothing.
    w.Button4Click();
    QCOMPARE(w.step(), 3);
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY(!messages.contains(TfrmExcelImport::MsgSucceeded));
}

// Each kind shows its sample file name read-only, opens that file, and reads back through the
// preview with no problem and no message.
void TestExcelImport::sampleWorkbooks()
{
    REQUIRE_TEST_DB(db);
    login(db.dm());
    MessageScript messages;
    DialogScript dialogs;
    for (int kind : {int(ImportKind::Suppliers), int(ImportKind::Goods), int(ImportKind::ReceiptLines),
                     int(ImportKind::ReturnLines), int(ImportKind::OrderLines)}) {
        TfrmExcelImport w;
        w.setKind(kind);
        w.prepare(ImportKind::targetTable(kind));
        QCOMPARE(QFileInfo(w.findChild<QLineEdit *>(QStringLiteral("edtSample"))->text()).fileName(),
                 ImportKind::sampleFile(kind));
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("edtSample"))->isReadOnly());
        // The samples are made at build time into the samples folder beside the program; each reads back with the
        // columns of its mapping.
        QVERIFY2(QFileInfo::exists(w.samplePath()), qPrintable(w.samplePath()));
        // The open button hands the sample path to the scripted dialogs.
        w.Button1Click();
        QCOMPARE(dialogs.opened().last(), w.samplePath());
        // Each sample is read both at its path and at that path with an 'x' appended.
        for (const QString &file : {w.samplePath(), w.samplePath() + QLatin1Char('x')}) {
            QVERIFY2(toPreview(w, file), qPrintable(file + QLatin1Char(' ') + messages.texts().join('|')));
            QVERIFY(w.previewModel()->count() > 0);
            QVERIFY2(w.previewModel()->firstProblem().isEmpty(), qPrintable(w.previewModel()->firstProblem()));
            // Every preview column of row 0 has text unless its field is mapped to no workbook
            // column.
            for (int c = 0; c < w.previewModel()->columnCount(); ++c)
                QVERIFY2(!w.previewModel()->text(0, c).isEmpty() || w.previewModel()->fields().at(c).column.isEmpty(),
                         qPrintable(w.previewModel()->fields().at(c).caption));
            // Three back clicks return to page 0 before the next file.
            w.Button3Click();
            w.Button3Click();
            w.Button3Click();
        }
    }
    QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
}

// After the demo data is filled, the goods named in the samples must match the stored goods field
// by field.
void TestExcelImport::sampleGoodsAreTheDemoCompanys()
{
    REQUIRE_TEST_DB(db);
    TdmData &dm = db.dm();
    QString error;
    QVERIFY2(DemoData::fill(dm, DemoData::demoProfile(), nullptr, &error), qPrintable(error));
    // The goods of the goods sample and the lines sample are the demo company's, under the
    // same codes, names, specifications and units.
    for (int kind : {int(ImportKind::Goods), int(ImportKind::ReceiptLines)}) {
        TfrmExcelImport w;
        w.setKind(kind);
        w.prepare(ImportKind::targetTable(kind));
        for (const QString &file : {w.samplePath(), w.samplePath() + QLatin1Char('x')}) {
            Workbook book;
            QVERIFY2(WorkbookReader::read(file, &book, &error), qPrintable(file + ": " + error));
            const WorkbookSheet &sheet = book.sheets.first();
            // indexOf gives -1 when 编号 is absent, which the next check rejects.
            const int code = int(sheet.columns.indexOf(QStringLiteral("编号")));
            QVERIFY(code >= 0);
            QCOMPARE(sheet.rows.size(), 3);
            const QList<QPair<QString, QString>> compared{{QStringLiteral("名称"), QStringLiteral("F_Name")},
                                                          {QStringLiteral("规格"), QStringLiteral("F_Spec")},
                                                          {QStringLiteral("单位"), QStringLiteral("F_Unit")}};
            for (const WorkbookRow &row : sheet.rows)
                for (const auto &[title, field] : compared) {
                    // The stored field is looked up by the row's code as a bound parameter; the
                    // field name comes from the fixed list above.
                    const QVariant stored =
                        value(dm, QStringLiteral("select %1 from t_goods where F_Code = ?").arg(field), {row.value(code)});
                    QCOMPARE(stored.toString(), row.value(int(sheet.columns.indexOf(title))).toString());
                }
        }
    }
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestExcelImport)
#include "tst_excelimport.moc"
