/*
 * Qt Test cases for the data grid widget, its result and line models, and the shared grid helpers
 * for formats, custom fields and column choice. Most cases build a Fixture, which is a small
 * in-memory SQLite table. They load it into a GridResultModel (a query result) or a GridLineModel
 * (editable rows with change states), attach that to a DataGrid carrying designedColumns(), and
 * read texts back through the grid's view model in view order. Sorting, filtering and edits made
 * through the view are checked against source rows, so the expected lists are the fixture's rows
 * reordered. Session is a shared singleton, so each number-format case sets every value it reads.
 * Cases that need header clicks, geometry or pixels show the grid and wait for it to be exposed
 * first.
 */
#include "data/numberformats.h"
#include "data/session.h"
#include "platform/showmess.h"
#include "widgets/datagrid.h"
#include "widgets/gridcolumnvalues.h"
#include "widgets/gridfooterbar.h"
#include "widgets/gridlinemodel.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridprinter.h"
#include "widgets/gridservices.h"
#include "widgets/tfrmdispfieldxz.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

namespace {

// A small result: codes, names, quantities, remarks.
class Fixture
{
public:
    // Builds a fresh in-memory table under one fixed connection name, so only one Fixture may
    // exist at a time. Rows go in as 003, 001, 004, 002, 005, and every load orders by rowid,
    // which makes source rows 0 to 4 those codes.
    Fixture()
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grid_fixture"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
        QSqlQuery q(db);
        q.exec("CREATE TABLE t (F_Code TEXT, F_Name TEXT, F_Amount REAL, F_Mem TEXT, F_Flag INTEGER)");
        // An empty string in the amount or remark column becomes NULL. Row 002 has no amount and
        // row 005 no remark, and these are the cases the tests use for empty cells and for where
        // nulls sort.
        const char *rows[][5] = {{"003", "上海", "5", "b", "0"},  {"001", "北京", "-2", "c", "1"},
                                 {"004", "天津", "12.5", "a", "0"}, {"002", "安庆", "", "d", "0"},
                                 {"005", "北京", "7", "", "0"}};
        for (auto &r : rows) {
            q.prepare("INSERT INTO t VALUES (?, ?, ?, ?, ?)");
            q.addBindValue(QString::fromUtf8(r[0]));
            q.addBindValue(QString::fromUtf8(r[1]));
            // A null typed as double keeps the missing amount distinct from zero. Its cell then
            // shows empty text rather than 0.00, and the sum 5 - 2 + 12.5 + 7 = 22.5 leaves it
            // out.
            q.addBindValue(*r[2] ? QVariant(QString(r[2]).toDouble()) : QVariant(QMetaType::fromType<double>()));
            q.addBindValue(*r[3] ? QVariant(QString(r[3])) : QVariant(QMetaType::fromType<QString>()));
            q.addBindValue(QString(r[4]).toInt());
            q.exec();
        }
    }
    ~Fixture()
    {
        db.close();
        // The handle is cleared before removeDatabase because Qt warns about a connection still in
        // use while any QSqlDatabase copy refers to it. Removing the name lets the next case's
        // Fixture add it again.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("grid_fixture"));
    }
    // Runs the given query, by default every row in insertion order, and hands the executed query
    // to loadFrom. QVERIFY here returns only from this helper, so a failed query records the
    // failure and skips the load.
    void load(GridResultModel &m, const QString &sql = QStringLiteral("SELECT * FROM t ORDER BY rowid"))
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QVERIFY(q.exec(sql));
        m.loadFrom(q);
    }
    void load(GridLineModel &m)
    {
        QSqlQuery q(db);
        // The line model also gets the rowid as F_ID ahead of the table's fields, so its field
        // positions are shifted by one against the result model's; code using it looks fields up
        // by name.
        QVERIFY(q.exec("SELECT rowid AS F_ID, * FROM t ORDER BY rowid"));
        m.loadFrom(q);
    }
    QSqlDatabase db;
};

// Reads one grid column through the view model, row by row in view order. The list therefore
// reflects sorting, the row filter and the column's display format, not the raw source values.
QStringList columnTexts(const DataGrid &g, int column)
{
    QStringList out;
    for (int r = 0; r < g.viewModel()->rowCount(); ++r)
        out << g.viewModel()->cellText(r, column);
    return out;
}

// Grid columns 0 to 3 map to F_Code, F_Name, F_Amount and F_Mem, with widths 60, 100, 70 and 90;
// F_Flag has no column. The code column carries a fixed footer label and the amount column a
// two-decimal format and a summed footer.
QList<GridColumn> designedColumns()
{
    GridColumn code(QStringLiteral("F_Code"), QStringLiteral("编号"), 60);
    code.setFooterText(QStringLiteral("合  计"));
    GridColumn name(QStringLiteral("F_Name"), QStringLiteral("名称"), 100);
    GridColumn amount(QStringLiteral("F_Amount"), QStringLiteral("数量"), 70);
    amount.setFormat(QStringLiteral("0.00"));
    amount.setFooterSum();
    GridColumn mem(QStringLiteral("F_Mem"), QStringLiteral("备注"), 90);
    return {code, name, amount, mem};
}

} // namespace

class TstDataGrid : public QObject
{
    Q_OBJECT
private slots:
    void resultModelHoldsTypedValues();
    void textColumnKnowsPlainAscii_data();
    void textColumnKnowsPlainAscii();
    void resultRowFilter();
    void modelsPassTheTester();
    void columnsFormatsAndFooters();
    void titleClickSortsDescendingFirst();
    void titleClickAscendingFirstAndRemarks();
    void titleClickDoesNothingWhileClosed();
    void sortingKeepsCurrentRow();
    void chineseTextSortsByPinyin();
    void rowColoursAndSelection();
    void lineModelEditsUpdateFooter();
    void lineModelTypesTypedText();
    void prepareLineGridForEdit();
    void editButtonEmitsFieldAndRow();
    void chooseColumnsOkAndCancel();
    void popupMenuEntries();
    void numberFormatProfiles_data();
    void numberFormatProfiles();
    void buildNumberFormats();
    void applyNumberFormatsToGrid();
    void customFieldColumns();
    void columnDragMovesColumn();
    void twoLevelTitles();
};

// The result model keeps database types: text stays text, amounts are doubles and NULL stays null.
// Field lookups ignore case, as f_amount and F_NAME show. columnSum(2) adds 5 - 2 + 12.5 + 7 =
// 22.5 and skips the NULL of row 3.
void TstDataGrid::resultModelHoldsTypedValues()
{
    Fixture f;
    GridResultModel m;
    QVERIFY(!m.isOpen());
    f.load(m);
    QVERIFY(m.isOpen());
    QCOMPARE(m.rowCount(), 5);
    QCOMPARE(m.fieldNames(), (QStringList{"F_Code", "F_Name", "F_Amount", "F_Mem", "F_Flag"}));
    QCOMPARE(m.fieldIndex("f_amount"), 2);
    QCOMPARE(m.value(0, 0), QVariant(QStringLiteral("003")));
    QCOMPARE(m.value(2, 2).toDouble(), 12.5);
    QVERIFY(m.value(3, 2).isNull());
    QVERIFY(m.isNumericColumn(2));
    QVERIFY(!m.isNumericColumn(0));
    QCOMPARE(m.columnSum(2), 22.5);
    QCOMPARE(m.value(1, "F_NAME").toString(), QStringLiteral("北京"));
    // Closing empties the model, so rowCount drops to zero as well as isOpen turning false.
    m.close();
    QVERIFY(!m.isOpen());
    QCOMPARE(m.rowCount(), 0);
}

// The flag is true only when every character is below 0x80. DEL (0x7f) still counts as ASCII and
// an empty text changes nothing, while é, or a single 0x80 buried between 80 ASCII letters, makes
// the column non-ASCII.
void TstDataGrid::textColumnKnowsPlainAscii_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("ascii");
    QTest::newRow("codes") << QStringList{"A-001", "", "zz~\x7f", "0"} << true;
    QTest::newRow("chinese first") << QStringList{"北京", "A-001"} << false;
    QTest::newRow("chinese last") << QStringList{"A-001", "B", "货品"} << false;
    QTest::newRow("latin letter") << QStringList{"caf\u00e9"} << false;
    QTest::newRow("inside a long text") << QStringList{QString(40, QLatin1Char('x')) + QChar(0x80) + QString(40, QLatin1Char('y'))}
                                        << false;
}

// Sorting reads texts of plain ASCII by their code units: one other character anywhere in the
// column tells it otherwise; the texts are kept as they came.
void TstDataGrid::textColumnKnowsPlainAscii()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, ascii);
    GridColumnValues c;
    for (const QString &t : std::as_const(texts))
        c.append(QVariant(t));
    // The trailing null must neither change the ASCII verdict nor shift the texts stored before
    // it.
    c.append(QVariant());
    QCOMPARE(c.isAsciiText(), ascii);
    for (int r = 0; r < texts.size(); ++r)
        QCOMPARE(c.text(r), texts.at(r));
    QVERIFY(c.isNull(int(texts.size())));
}

// A row filter hides loaded rows without a new load: values, footer sums and sorting follow
// the rows shown; the filter holds for the next load; an empty filter shows every row again.
void TstDataGrid::resultRowFilter()
{
    Fixture f;
    GridResultModel m;
    // The tester checks every change notification the filter, the sort and the reload send through
    // the model.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.load(m);
    DataGrid grid;
    grid.setColumns(designedColumns());
    grid.setSourceModel(&m);
    grid.setFooterVisible(true);
    // Keeps rows whose amount parses and is above zero. Rows 001 (-2) and 002 (NULL) fail it,
    // leaving 003, 004 and 005.
    const auto positive = [](const GridDataModel &rows, int row) {
        bool ok = false;
        return rows.number(row, rows.fieldIndex("F_Amount"), &ok) > 0 && ok;
    };
    m.setRowFilter(positive);
    QCOMPARE(m.loadedRowCount(), 5);
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(columnTexts(grid, 0), (QStringList{"003", "004", "005"}));
    // The footer sums only the rows shown: 5 + 12.5 + 7 = 24.50.
    QCOMPARE(grid.footerText(2), QStringLiteral("24.50"));
    grid.sortRows(2, Qt::DescendingOrder);
    // Descending by amount over the shown rows gives 12.5 (004), 7 (005), 5 (003).
    QCOMPARE(columnTexts(grid, 0), (QStringList{"004", "005", "003"}));
    // The reload drops 004 in SQL. The filter set earlier still applies and hides 001 and 002,
    // leaving 003 and 005.
    f.load(m, "SELECT * FROM t WHERE F_Code <> '004' ORDER BY rowid");
    QCOMPARE(columnTexts(grid, 0), (QStringList{"003", "005"}));
    m.setRowFilter({});
    QCOMPARE(columnTexts(grid, 0), (QStringList{"003", "001", "002", "005"}));
    // Without a filter the four loaded rows come back and the footer becomes 5 - 2 + 7 = 10.00.
    QCOMPARE(grid.footerText(2), QStringLiteral("10.00"));
}

// Drives each model through loads, a reload, appends, removals, a revert, a sort, a column move, a
// source swap and a close while a tester watches. Any inconsistent row or column notification
// fails the case.
void TstDataGrid::modelsPassTheTester()
{
    Fixture f;
    GridResultModel result;
    QAbstractItemModelTester t1(&result, QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.load(result);
    f.load(result);

    GridLineModel lines;
    QAbstractItemModelTester t2(&lines, QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.load(lines);
    lines.appendRow();
    lines.setValue(5, "F_Code", "006");
    lines.removeRows(1, 2);
    // revert drops the appended row and restores the two removed ones, giving back the five loaded
    // rows.
    lines.revert();
    QCOMPARE(lines.rowCount(), 5);

    DataGrid grid;
    // The view model is watched before it has columns or a source, so the tester also sees the
    // first setColumns and setSourceModel.
    QAbstractItemModelTester t3(grid.viewModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setColumns(designedColumns());
    grid.setSourceModel(&lines);
    grid.setTitleSort(DataGrid::TitleSort::DescendingFirst);
    grid.titleClick(0);
    lines.appendRow({{"F_Code", "000"}});
    lines.removeRows(0, 1);
    lines.setValue(0, "F_Amount", 3.0);
    grid.moveGridColumn(0, 2);
    // The source is swapped while the line model is sorted and the columns are moved, and the view
    // must still reset consistently.
    grid.setSourceModel(&result);
    grid.titleClick(1);
    result.close();
}

void TstDataGrid::columnsFormatsAndFooters()
{
    Fixture f;
    GridResultModel m;
    f.load(m);
    DataGrid grid;
    grid.setColumns(designedColumns());
    grid.setSourceModel(&m);
    grid.setFooterVisible(true);
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // The 0.00 format pads each amount to two decimals. Row 002's NULL amount stays empty text
    // instead of becoming 0.00.
    QCOMPARE(columnTexts(grid, 2), (QStringList{"5.00", "-2.00", "12.50", "", "7.00"}));
    // A format changed after the cells were shown reaches them; so does a column taking
    // another's place.
    grid.editColumn(2, [](GridColumn &c) { c.setFormat(QStringLiteral("￥,0.0")); });
    // With ￥,0.0 the minus sign goes ahead of the currency sign, as in -￥2.0, and one decimal is
    // kept.
    QCOMPARE(columnTexts(grid, 2), (QStringList{"￥5.0", "-￥2.0", "￥12.5", "", "￥7.0"}));
    // designedColumns() builds new columns each call, so the ￥ edit does not carry over. View
    // column 0 now shows amounts in the designed 0.00 format.
    grid.setColumns({designedColumns().at(2), designedColumns().at(0)});
    QCOMPARE(columnTexts(grid, 0), (QStringList{"5.00", "-2.00", "12.50", "", "7.00"}));
    grid.setColumns(designedColumns());
    QCOMPARE(columnTexts(grid, 2), (QStringList{"5.00", "-2.00", "12.50", "", "7.00"}));
    QCOMPARE(grid.footerText(0), QStringLiteral("合  计"));
    QCOMPARE(grid.footerText(1), QString());
    // 22.50 is the sum of all five loaded amounts in the 0.00 format. The name column has no
    // footer and gives empty text.
    QCOMPARE(grid.footerText(2), QStringLiteral("22.50"));
    // Numbers align right by default, texts left; a set alignment wins.
    QCOMPARE(grid.viewModel()->cellAlignment(2), Qt::AlignRight);
    QCOMPARE(grid.viewModel()->cellAlignment(1), Qt::AlignLeft);
    grid.editColumn(1, [](GridColumn &c) { c.setAlignment(GridColumn::Align::Center); });
    QCOMPARE(grid.viewModel()->cellAlignment(1), Qt::AlignHCenter);
    QCOMPARE(grid.viewModel()->footerAlignment(1), Qt::AlignHCenter);
    // The footer sits under the rows, as wide as the viewport.
    QVERIFY(grid.footerBar()->isVisible());
    QCOMPARE(grid.footerBar()->width(), grid.viewport()->width());
    QVERIFY(grid.footerBar()->geometry().top() > grid.viewport()->geometry().bottom());
    // Widths and hidden columns reach the header.
    QCOMPARE(grid.horizontalHeader()->sectionSize(1), 100);
    // Hiding a grid column must hide its header section too.
    grid.setGridColumnVisible(3, false);
    QVERIFY(grid.isColumnHidden(3));
    grid.horizontalHeader()->resizeSection(1, 140);
    // A header resize is written back into the grid column's width, keeping the two in step.
    QCOMPARE(grid.gridColumn(1).width, 140);
    // A column whose field the result lacks stays empty.
    grid.appendColumn(GridColumn("F_Missing", "缺"));
    QCOMPARE(grid.viewModel()->cellText(0, 4), QString());
}

// With DescendingFirst the first click on a column sorts it descending and sets Up, and later
// clicks alternate. NULL counts as the smallest value, so it comes last when descending and first
// when ascending.
void TstDataGrid::titleClickSortsDescendingFirst()
{
    Fixture f;
    GridResultModel m;
    f.load(m);
    DataGrid grid;
    grid.setColumns(designedColumns());
    grid.setSourceModel(&m);
    grid.setTitleSort(DataGrid::TitleSort::DescendingFirst);

    grid.titleClick(2);
    QCOMPARE(grid.gridColumn(2).sortMarker, GridColumn::SortMarker::Up);
    QCOMPARE(columnTexts(grid, 2), (QStringList{"12.50", "7.00", "5.00", "-2.00", ""}));
    grid.titleClick(2);
    QCOMPARE(grid.gridColumn(2).sortMarker, GridColumn::SortMarker::Down);
    QCOMPARE(columnTexts(grid, 2), (QStringList{"", "-2.00", "5.00", "7.00", "12.50"}));
    grid.titleClick(2);
    QCOMPARE(grid.gridColumn(2).sortMarker, GridColumn::SortMarker::Up);
    QCOMPARE(columnTexts(grid, 2), (QStringList{"12.50", "7.00", "5.00", "-2.00", ""}));
    // Only the clicked column's marker changes.
    grid.titleClick(0);
    QCOMPARE(grid.gridColumn(0).sortMarker, GridColumn::SortMarker::Up);
    QCOMPARE(grid.gridColumn(2).sortMarker, GridColumn::SortMarker::Up);
    // The code column had not been clicked, so its first click also sorts descending: 005 down to
    // 001.
    QCOMPARE(columnTexts(grid, 0), (QStringList{"005", "004", "003", "002", "001"}));
    // The real title click does the same.
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Clicks 5 pixels inside the first section in header viewport coordinates. Column 0 is already
    // Up, so this click gives Down and ascending codes.
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(grid.gridColumn(0).sortMarker, GridColumn::SortMarker::Down);
    QCOMPARE(columnTexts(grid, 0), (QStringList{"001", "002", "003", "004", "005"}));
    // A new result arrives unsorted, without markers.
    f.load(m);
    QCOMPARE(grid.gridColumn(0).sortMarker, GridColumn::SortMarker::None);
    QCOMPARE(grid.gridColumn(2).sortMarker, GridColumn::SortMarker::None);
    QCOMPARE(columnTexts(grid, 0).first(), QStringLiteral("003"));
}

// AscendingFirst reverses the cycle: the first click sorts ascending and the second descending.
void TstDataGrid::titleClickAscendingFirstAndRemarks()
{
    Fixture f;
    GridResultModel m;
    f.load(m);
    DataGrid grid;
    grid.setColumns(designedColumns());
    grid.setSourceModel(&m);
    grid.setTitleSort(DataGrid::TitleSort::AscendingFirst);
    grid.titleClick(0);
    QCOMPARE(columnTexts(grid, 0), (QStringList{"001", "002", "003", "004", "005"}));
    grid.titleClick(0);
    QCOMPARE(columnTexts(grid, 0), (QStringList{"005", "004", "003", "002", "001"}));

    // A remarks column changes its marker but does not sort.
    const QStringList before = columnTexts(grid, 3);
    grid.titleClick(3);
    QCOMPARE(grid.gridColumn(3).sortMarker, GridColumn::SortMarker::Up);
    QCOMPARE(columnTexts(grid, 3), before);
    // Unless the window sorts remarks too.
    grid.setSortRemarks(true);
    grid.titleClick(3);
    // This is the column's second click, so it sorts descending, with the NULL remark of 005 last.
    QCOMPARE(columnTexts(grid, 3), (QStringList{"d", "c", "b", "a", ""}));
}

// A grid over a model that was never loaded ignores title clicks and sets no marker.
void TstDataGrid::titleClickDoesNothingWhileClosed()
{
    GridResultModel m;
    DataGrid grid;
    grid.setColumns(designedColumns());
    grid.setSourceModel(&m);
    grid.setTitleSort(DataGrid::TitleSort::DescendingFirst);
    grid.titleClick(0);
    QCOMPARE(grid.gridColumn(0).sortMarker, GridColumn::SortMarker::None);
    // Windows without the handler: markers never change.
    Fixture f;
    f.load(m);
    // TitleSort::None leaves the markers and the query order alone, even with data loaded.
    grid.setTitleSort(DataGrid::TitleSort::None);
    grid.titleClick(0);
    QCOMPARE(grid.gridColumn(0).sortMarker, GridColumn::SortMarker::None);
    QCOMPARE(columnTexts(grid, 0).first(), QStringLiteral("003"));
}

// The current row follows its record through a sort. Source row 2 (code 004) is view row 2 before
// the sort and view row 3 after the codes go 001, 002, 003, 004, 005.
void TstDataGrid::sortingKeepsCurrentRow()
{
    Fixture f;
    GridResultModel m;
    f.load(m);
    DataGrid grid;
    grid.setColumns(designedColumns());
    grid.setSourceModel(&m);
    grid.setRowSelect(true);
    grid.setTitleSort(DataGrid::TitleSort::AscendingFirst);
    grid.setCurrentRow(2); // code 004
    QCOMPARE(grid.currentSourceRow(), 2);
    grid.titleClick(0);
    QCOMPARE(grid.currentSourceRow(), 2);
    QCOMPARE(grid.currentRow(), 3);
    QCOMPARE(grid.viewModel()->cellText(grid.currentRow(), 0), QStringLiteral("004"));
}

void TstDataGrid::chineseTextSortsByPinyin()
{
    Fixture f;
    GridResultModel m;
    f.load(m);
    DataGrid grid;
    grid.setColumns(designedColumns());
    grid.setSourceModel(&m);
    grid.sortRows(1, Qt::AscendingOrder);
    // an(qing), bei(jing), bei(jing), shang(hai), tian(jin); equal names keep their order.
    QCOMPARE(columnTexts(grid, 1), (QStringList{"安庆", "北京", "北京", "上海", "天津"}));
    // The sort keeps equal names in source order: 北京 of 001 (source row 1) stays ahead of 北京 of
    // 005 (source row 4).
    QCOMPARE(columnTexts(grid, 0), (QStringList{"002", "001", "005", "003", "004"}));
    // Letters sort without regard to case.
    GridLineModel lines;
    lines.setFields({"F_Name"});
    for (const char *n : {"beta", "Alpha", "alpha2", "Beta1"})
        lines.appendRow({{"F_Name", n}});
    // sortedRows gives source row numbers in sorted order: Alpha (1), alpha2 (2), beta (0), Beta1
    // (3). Case is ignored, and a text sorts before its longer extension.
    QCOMPARE(lines.sortedRows(0, Qt::AscendingOrder), (QVector<int>{1, 2, 0, 3}));
}

void TstDataGrid::rowColoursAndSelection()
{
    Fixture f;
    GridResultModel m;
    f.load(m);
    DataGrid grid;
    grid.setColumns(designedColumns());
    grid.setSourceModel(&m);
    // The hook colours a whole row from one field. Row 1 (001, amount -2) gets red text, while row
    // 0 (amount 5) returns no foreground at all rather than black.
    grid.setRowStyleHook(DataGrid::redWhenNegative("F_Amount"));
    const QAbstractItemModel *vm = grid.model();
    QCOMPARE(vm->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!vm->index(0, 0).data(Qt::ForegroundRole).isValid());
    // The flag hook reads F_Flag, where only 001 holds 1. That row also gets the palette's button
    // colour as its background.
    grid.setRowStyleHook(DataGrid::redWhenFlag("F_Flag"));
    QCOMPARE(vm->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(vm->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QPalette().color(QPalette::Button));
    QVERIFY(!vm->index(2, 1).data(Qt::ForegroundRole).isValid());

    grid.setRowSelect(true);
    grid.setMultiSelect(true);
    // Rows are selected while the view is still in query order, so view rows 1 and 3 are also
    // source rows 1 and 3.
    grid.selectionModel()->select(vm->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(vm->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(grid.selectedSourceRows(), (QList<int>{1, 3}));
    grid.sortRows(0, Qt::AscendingOrder); // rows 1 (001) and 3 (002) come first
    // After the sort 001 and 002 sit at view rows 0 and 1. The selection moves with them and still
    // reports source rows 1 and 3.
    QCOMPARE(grid.selectedSourceRows(), (QList<int>{1, 3}));
    QVERIFY(grid.selectionModel()->isRowSelected(0, {}));
    QVERIFY(grid.selectionModel()->isRowSelected(1, {}));
}

void TstDataGrid::lineModelEditsUpdateFooter()
{
    Fixture f;
    GridLineModel lines;
    f.load(lines);
    DataGrid grid;
    grid.setColumns(designedColumns());
    grid.setSourceModel(&lines);
    QCOMPARE(grid.footerText(2), QStringLiteral("22.50"));
    QVERIFY(!lines.isDirty());
    QVERIFY(lines.setValue(0, "F_Amount", 10.0));
    // Row 0's amount goes from 5 to 10: 22.50 + 5 = 27.50.
    QCOMPARE(grid.footerText(2), QStringLiteral("27.50"));
    QCOMPARE(lines.rowState(0), GridLineModel::RowState::Changed);
    const int r = lines.appendRow({{"F_Code", "006"}, {"F_Amount", 0.25}});
    // Appended rows go to the end, here source row 5, and are marked Inserted; the footer adds
    // 0.25 to give 27.75.
    QCOMPARE(r, 5);
    QCOMPARE(lines.rowState(5), GridLineModel::RowState::Inserted);
    QCOMPARE(grid.footerText(2), QStringLiteral("27.75"));
    lines.removeRows(1, 1);
    // Removing row 1 takes away its -2, so 27.75 + 2 = 29.75. The row is counted as deleted rather
    // than simply gone.
    QCOMPARE(grid.footerText(2), QStringLiteral("29.75"));
    QCOMPARE(lines.deletedCount(), 1);
    QVERIFY(lines.isDirty());
    lines.revert();
    QVERIFY(!lines.isDirty());
    // revert returns the loaded values, row states and sum.
    QCOMPARE(grid.footerText(2), QStringLiteral("22.50"));
    // Setting a value back to what was loaded leaves the row unchanged.
    lines.setValue(2, "F_Code", "x");
    lines.setValue(2, "F_Code", "004");
    QCOMPARE(lines.rowState(2), GridLineModel::RowState::Changed);
    // Through the grid (view order) while sorted: the edit reaches the right source row.
    grid.setReadOnly(false);
    grid.sortRows(0, Qt::DescendingOrder); // 005 first = source row 4
    // View row 0 after the descending sort is source row 4 (005). The typed text 8 becomes a
    // number, replacing 7, so the footer is 22.50 + 1 = 23.50.
    QVERIFY(grid.model()->setData(grid.model()->index(0, 2), QStringLiteral("8")));
    QCOMPARE(lines.value(4, "F_Amount").toDouble(), 8.0);
    QCOMPARE(grid.footerText(2), QStringLiteral("23.50"));
}

void TstDataGrid::lineModelTypesTypedText()
{
    Fixture f;
    GridLineModel lines;
    f.load(lines);
    // The amount field is a number: typed text becomes a number, empty text an empty value,
    // and a text that is not a number is refused.
    QVERIFY(lines.setData(lines.index(0, lines.fieldIndex("F_Amount")), QStringLiteral(" 3.5 ")));
    QCOMPARE(lines.value(0, "F_Amount").typeId(), int(QMetaType::Double));
    QCOMPARE(lines.value(0, "F_Amount").toDouble(), 3.5);
    // Empty text stores null, not 0.
    QVERIFY(lines.setData(lines.index(0, lines.fieldIndex("F_Amount")), QString()));
    QVERIFY(lines.value(0, "F_Amount").isNull());
    // A refused text leaves the earlier value in place, here the null just stored.
    QVERIFY(!lines.setData(lines.index(0, lines.fieldIndex("F_Amount")), QStringLiteral("abc")));
    QVERIFY(lines.value(0, "F_Amount").isNull());
    // Text fields keep text as typed.
    QVERIFY(lines.setData(lines.index(0, lines.fieldIndex("F_Code")), QStringLiteral("00012")));
    // Leading zeros survive because F_Code is a text field.
    QCOMPARE(lines.value(0, "F_Code").toString(), QStringLiteral("00012"));
}

// PrepareLineGridForEdit makes the grid editable and sets by field name which columns take edits.
// F_goodName, F_type, F_spec, F_address and F_unit become read-only and the others editable.
void TstDataGrid::prepareLineGridForEdit()
{
    GridLineModel lines;
    lines.setFields({"F_goodCode", "F_goodName", "F_type", "F_spec", "F_address", "F_unit", "F_amount", "F_price"});
    lines.appendRow();
    DataGrid grid;
    grid.setSourceModel(&lines);
    // Column 6 is F_amount. The loop below expects it editable, so the read-only flag set here
    // does not survive the preparation.
    grid.editColumn(6, [](GridColumn &c) { c.readOnly = true; });
    QVERIFY(grid.isReadOnly());
    // Before preparation the default grid refuses edits in every cell.
    QVERIFY(!(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable));
    PrepareLineGridForEdit(&grid);
    QVERIFY(!grid.isReadOnly());
    const QStringList readOnly{"F_goodName", "F_type", "F_spec", "F_address", "F_unit"};
    for (int c = 0; c < grid.gridColumnCount(); ++c) {
        const bool editable = grid.model()->flags(grid.model()->index(0, c)) & Qt::ItemIsEditable;
        QCOMPARE(editable, !readOnly.contains(grid.gridColumn(c).fieldName));
    }
    // findColumn matches field names without regard to case. F_goodName gets an edit button that
    // shows at all times; the code column gets none.
    const GridColumn good = grid.gridColumn(grid.findColumn("f_goodname"));
    QVERIFY(good.editButton);
    QVERIFY(good.editButtonAlways);
    QVERIFY(!grid.gridColumn(0).editButton);
}

void TstDataGrid::editButtonEmitsFieldAndRow()
{
    GridLineModel lines;
    lines.setFields({"F_goodCode", "F_goodName"});
    lines.appendRow({{"F_goodCode", "A"}});
    lines.appendRow({{"F_goodCode", "B"}});
    DataGrid grid;
    grid.setSourceModel(&lines);
    PrepareLineGridForEdit(&grid);
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Each emission carries the field name and the source row.
    QSignalSpy spy(&grid, &DataGrid::editButtonClicked);
    const QRect cell = grid.visualRect(grid.model()->index(1, 1));
    // The button sits at the right end of the cell, on every row.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 6, cell.center().y()));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("F_goodName"));
    QCOMPARE(spy.at(0).at(1).toInt(), 1);
    // Clicking the cell's text part does not press the button.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 5, cell.center().y()));
    QCOMPARE(spy.count(), 1);
    // Ctrl+Enter on the cell presses it too.
    grid.setCurrentIndex(grid.model()->index(0, 1));
    // Ctrl+Return acts on the current cell, here row 0 of the name column.
    QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(1).toInt(), 0);
}

void TstDataGrid::chooseColumnsOkAndCancel()
{
    DataGrid grid;
    grid.setColumns(designedColumns());
    grid.setGridColumnVisible(3, false);
    // ChooseGridColumns opens a modal field list, so the reply is queued on a zero-delay timer
    // that runs inside the dialog's event loop. It checks the captions and the ticks that mirror
    // visibility, unticks column 1, ticks column 3, then presses OK or Cancel.
    auto answer = [](bool accept) {
        QTimer::singleShot(0, [accept] {
            auto *dlg = qobject_cast<TFrmDispFieldXZ *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("字段列表"));
            QCOMPARE(dlg->fieldCount(), 4);
            QCOMPARE(dlg->CheckListBox1->item(0)->text(), QStringLiteral("编号"));
            QVERIFY(dlg->isChecked(0));
            QVERIFY(!dlg->isChecked(3));
            dlg->setChecked(1, false);
            dlg->setChecked(3, true);
            (accept ? dlg->btnOK : dlg->btnCancel)->click();
        });
    };
    answer(false);
    ChooseGridColumns(&grid);
    // Cancel keeps both visibilities as they were.
    QVERIFY(grid.gridColumn(1).visible);
    QVERIFY(!grid.gridColumn(3).visible);
    answer(true);
    ChooseGridColumns(&grid);
    QVERIFY(!grid.gridColumn(1).visible);
    QVERIFY(grid.gridColumn(3).visible);
    // OK also reaches the header sections, not only the GridColumn flags.
    QVERIFY(grid.isColumnHidden(1));
    QVERIFY(!grid.isColumnHidden(3));
}

void TstDataGrid::popupMenuEntries()
{
    DataGrid grid;
    grid.setColumns(designedColumns());
    // Stores the layout name and adds two actions, one to show the field list and one to save the
    // current layout, each with a fixed object name.
    grid.enableLayoutMenu("goodgl");
    QCOMPARE(grid.layoutName(), QStringLiteral("goodgl"));
    const QList<QAction *> acts = grid.popupMenu()->actions();
    QCOMPARE(acts.size(), 2);
    QCOMPARE(acts.at(0)->text(), QStringLiteral("显示字段列表"));
    QCOMPARE(acts.at(1)->text(), QStringLiteral("保存当前设置"));
    QCOMPARE(acts.at(0)->objectName(), QStringLiteral("actDisp"));
    QCOMPARE(acts.at(1)->objectName(), QStringLiteral("actSave"));
    // Declining the question saves nothing (no data module is even needed).
    MessageScript msgs;
    msgs.answer(2);
    grid.saveLayoutAction()->trigger();
    QCOMPARE(msgs.texts(), QStringList{QStringLiteral("真的要保存当前网格设置吗？")});
    QCOMPARE(msgs.shown().first().kind, int(MessQuestion));
}

// kindForField picks a format kind from a field name and a profile number. Names match without
// regard to case, and the same field can differ by profile: F_price is Price in 1 but None in 2
// and 3. An unknown profile such as 6 gives None.
void TstDataGrid::numberFormatProfiles_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("kind");
    using K = NumberFormats::Kind;
    QTest::newRow("1 totalPrice") << 1 << "F_totalPrice" << int(K::Amount);
    QTest::newRow("1 price") << 1 << "F_price" << int(K::Price);
    QTest::newRow("1 amount") << 1 << "F_amount" << int(K::Quantity);
    QTest::newRow("1 rate") << 1 << "F_rate" << int(K::Quantity);
    QTest::newRow("1 cbprice") << 1 << "F_CBprice" << int(K::Amount);
    QTest::newRow("1 code") << 1 << "F_Code" << int(K::None);
    QTest::newRow("2 totalprice") << 2 << "F_TotalPrice" << int(K::Amount);
    QTest::newRow("2 price") << 2 << "F_price" << int(K::None);
    QTest::newRow("3 enterPrice") << 3 << "F_enterPrice" << int(K::Amount);
    QTest::newRow("3 enter") << 3 << "F_enter" << int(K::Quantity);
    QTest::newRow("3 endprice") << 3 << "F_EndPrice" << int(K::Amount);
    QTest::newRow("3 outAmount") << 3 << "F_outAmount" << int(K::Quantity);
    QTest::newRow("4 rate") << 4 << "F_wgRate" << int(K::Quantity);
    QTest::newRow("4 yinWg") << 4 << "F_yinWg" << int(K::Quantity);
    QTest::newRow("4 yinWg2") << 4 << "F_yinWg2" << int(K::Amount);
    QTest::newRow("4 yiTH2") << 4 << "F_yiTH2" << int(K::Amount);
    QTest::newRow("4 name") << 4 << "F_name" << int(K::None);
    QTest::newRow("5 begin") << 5 << "F_Begin" << int(K::Amount);
    QTest::newRow("5 code") << 5 << "F_code" << int(K::None);
    QTest::newRow("6 unknown profile") << 6 << "F_totalPrice" << int(K::None);
    // Money columns no test of the profile names take the amount format.
    QTest::newRow("1 invoiced") << 1 << "F_KPprice" << int(K::Amount);
    QTest::newRow("2 paid") << 2 << "F_SKprice" << int(K::Amount);
    QTest::newRow("3 invoice total") << 3 << "F_totalprice" << int(K::Amount);
    QTest::newRow("3 invoiced") << 3 << "F_KPprice" << int(K::Amount);
    QTest::newRow("5 outstanding") << 5 << "F_yinShou" << int(K::Amount);
    QTest::newRow("2 opening payable") << 2 << "F_BegPrice" << int(K::Amount);
    QTest::newRow("2 invoice number") << 2 << "F_KPcode" << int(K::None);
    QTest::newRow("3 price") << 3 << "F_price" << int(K::None);
}

void TstDataGrid::numberFormatProfiles()
{
    QFETCH(int, profile);
    QFETCH(QString, field);
    QFETCH(int, kind);
    QCOMPARE(int(NumberFormats::kindForField(field, profile)), kind);
}

// BuildNumberFormats derives the three shared formats from the decimal counts. Quantities use only
// optional digits: 2 gives 0.## and 0 gives 0. (a bare point). Prices and totals take the ￥ and
// grouping prefix, then up to two fixed zeros with the rest optional: 3 gives ￥,0.00#, 5 gives
// ￥,0.00### and 1 gives ￥,0.0.
void TstDataGrid::buildNumberFormats()
{
    // Session is one shared instance, so values set here stay for later cases.
    Session &s = Session::instance();
    struct Case {
        int q, p, a;
        const char *fq, *fp, *fa;
    } cases[] = {{0, 3, 2, "0.", "￥,0.00#", "￥,0.00"},
                 {2, 4, 0, "0.##", "￥,0.00##", "￥,0."},
                 {1, 1, 5, "0.#", "￥,0.0", "￥,0.00###"}};
    for (const Case &c : cases) {
        s.iAmountDec = c.q;
        s.iPriceDec = c.p;
        s.iTotalDec = c.a;
        BuildNumberFormats();
        QCOMPARE(s.sAmountFmt, QString::fromUtf8(c.fq));
        QCOMPARE(s.sPriceFmt, QString::fromUtf8(c.fp));
        QCOMPARE(s.sTotalFmt, QString::fromUtf8(c.fa));
    }
}

// With 2, 4 and 2 decimals, profile 1 gives F_price the price format ￥,0.00##, F_amount 0.## and
// F_totalPrice ￥,0.00, and leaves F_Code without a format.
void TstDataGrid::applyNumberFormatsToGrid()
{
    Session &s = Session::instance();
    s.iAmountDec = 2;
    s.iPriceDec = 4;
    s.iTotalDec = 2;
    BuildNumberFormats();
    DataGrid grid;
    GridColumn total("F_totalPrice", "金额");
    total.setFormat("0.0000");
    grid.setColumns({GridColumn("F_Code", "编号"), GridColumn("F_price", "单价"), GridColumn("F_amount", "数量"), total});
    ApplyNumberFormats(&grid, 1);
    QCOMPARE(grid.gridColumn(0).displayFormat, QString());
    QCOMPARE(grid.gridColumn(1).displayFormat, QStringLiteral("￥,0.00##"));
    QCOMPARE(grid.gridColumn(2).displayFormat, QStringLiteral("0.##"));
    // The shared format wins over the one the column had, on cells and footer.
    QCOMPARE(grid.gridColumn(3).displayFormat, QStringLiteral("￥,0.00"));
    QCOMPARE(grid.gridColumn(3).footerFormat, QStringLiteral("￥,0.00"));
}

// ApplyCustomFieldColumns sets caption and visibility for the eleven custom fields from
// KeyValueText and KeyValueFlag at 1 to 11. The numbers follow the order F_ZF1 to F_ZF5, F_SZ1 to
// F_SZ3, F_RQ1 to F_RQ3, which is grid columns 1 to 11 here.
void TstDataGrid::customFieldColumns()
{
    Session &s = Session::instance();
    const QStringList fields{"F_ZF1", "F_ZF2", "F_ZF3", "F_ZF4", "F_ZF5", "F_SZ1", "F_SZ2", "F_SZ3", "F_RQ1", "F_RQ2", "F_RQ3"};
    for (int n = 1; n <= 11; ++n) {
        s.KeyValueText[n] = QStringLiteral("自定义%1").arg(n);
        // Odd numbers are visible and even ones hidden, so both flag values get checked.
        s.KeyValueFlag[n] = n % 2 == 1;
    }
    QList<GridColumn> cols{GridColumn("F_Code", "编号")};
    for (const QString &f : fields)
        cols << GridColumn(f, f);
    DataGrid grid;
    grid.setColumns(cols);
    ApplyCustomFieldColumns(&grid);
    for (int n = 1; n <= 11; ++n) {
        QCOMPARE(grid.gridColumn(n).caption, QStringLiteral("自定义%1").arg(n));
        QCOMPARE(grid.gridColumn(n).visible, n % 2 == 1);
    }
    QCOMPARE(grid.gridColumn(0).caption, QStringLiteral("编号"));

    // A grid without F_SZ2: the captions before it are set, nothing after, no visibility.
    cols.removeAt(7);
    DataGrid partial;
    partial.setColumns(cols);
    ApplyCustomFieldColumns(&partial);
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(partial.gridColumn(n).caption, QStringLiteral("自定义%1").arg(n));
    // Columns from F_SZ3 on keep the caption they were built with, their field name.
    for (int i = 7; i < partial.gridColumnCount(); ++i)
        QCOMPARE(partial.gridColumn(i).caption, partial.gridColumn(i).fieldName);
    // With a field absent no visibility is applied, so every column keeps the visible state it was
    // built with.
    for (int i = 0; i < partial.gridColumnCount(); ++i)
        QVERIFY(partial.gridColumn(i).visible);
}

// A header section move becomes a change to the grid's own column list, announced once by
// columnsChanged. The header is then put back in identity order, so visual and logical indexes
// agree again.
void TstDataGrid::columnDragMovesColumn()
{
    DataGrid grid;
    grid.setColumns(designedColumns());
    grid.resize(500, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy spy(&grid, &DataGrid::columnsChanged);
    // What a title drag does: the header moves a section.
    grid.horizontalHeader()->moveSection(0, 2);
    QCOMPARE(spy.count(), 1);
    QStringList fields;
    for (const GridColumn &c : grid.columns())
        fields << c.fieldName;
    QCOMPARE(fields, (QStringList{"F_Name", "F_Amount", "F_Code", "F_Mem"}));
    // The header shows the column order again one to one, with the widths kept.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(grid.horizontalHeader()->visualIndex(i), i);
    // The code column, now at index 2, keeps its width of 60.
    QCOMPARE(grid.horizontalHeader()->sectionSize(2), 60);
}

// "订货|数量" and "订货|金额" side by side: two title rows, "订货" once over both; the other
// titles fill both rows. Printed the same way (PM_SHOT_DIR keeps a picture and the PDF).
void TstDataGrid::twoLevelTitles()
{
    GridLineModel lines;
    // Captions containing | split into an upper and a lower title. Adjacent columns with the same
    // upper text share one upper cell.
    lines.setFields({"F_Code", "F_yinWG", "F_yinWG2", "F_yiWG", "F_yiWG2"});
    lines.appendRow({{"F_Code", "CDD001"}, {"F_yinWG", 10.0}, {"F_yinWG2", 1000.0}, {"F_yiWG", 6.0}, {"F_yiWG2", 600.0}});
    DataGrid grid;
    grid.setColumns({GridColumn("F_Code", "计划单号", 110), GridColumn("F_yinWG", "订货|数量", 70),
                     GridColumn("F_yinWG2", "订货|金额", 85), GridColumn("F_yiWG", "已发|数量", 70),
                     GridColumn("F_yiWG2", "已发|金额", 85)});
    grid.setSourceModel(&lines);
    grid.resize(480, 160);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The two-row height and picture are taken before the captions change, because the comparisons
    // below need them.
    const int twoRows = grid.horizontalHeader()->height();
    const QImage withLevels = grid.horizontalHeader()->grab().toImage();
    // Only when PM_SHOT_DIR is set are a grid picture and a printed PDF written there; a failed
    // render reports its error text.
    const QString keep = qEnvironmentVariable("PM_SHOT_DIR");
    if (!keep.isEmpty()) {
        grid.grab().save(QDir(keep).filePath("two-level-titles.png"));
        QString error;
        QVERIFY2(GridPrinter::renderPdf(grid, {"订货执行", 0, "", ""}, QDir(keep).filePath("two-level-titles.pdf"), &error),
                 qPrintable(error));
    }
    // One-level titles: one row, about half as high.
    grid.editColumn(1, [](GridColumn &c) { c.caption = "订货数量"; });
    grid.editColumn(2, [](GridColumn &c) { c.caption = "订货金额"; });
    grid.editColumn(3, [](GridColumn &c) { c.caption = "已发数量"; });
    grid.editColumn(4, [](GridColumn &c) { c.caption = "已发金额"; });
    // QTRY_VERIFY waits for the header to lay out again. One title row must come out below three
    // quarters of the two-row height.
    QTRY_VERIFY(grid.horizontalHeader()->height() < twoRows * 3 / 4);
    // The shared upper cell is drawn across the section border between its two columns: the
    // border line shows only in the lower row there.
    const int border = grid.horizontalHeader()->sectionViewportPosition(2) - 1;
    const QColor upper = withLevels.pixelColor(border, twoRows / 4);
    const QColor lower = withLevels.pixelColor(border, twoRows * 3 / 4);
    QVERIFY2(upper != lower, qPrintable(upper.name() + " " + lower.name()));
}

// QTEST_MAIN creates the QApplication the widget cases need. The moc include is required because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstDataGrid)
#include "tst_datagrid.moc"
