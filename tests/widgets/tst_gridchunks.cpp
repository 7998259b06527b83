#include "support/testdatabase.h"

#include "data/dberror.h"
#include "platform/busyjob.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

constexpr int Rows = 2500;
constexpr int Chunk = 100;

const QString Select = QStringLiteral("SELECT F_Code, F_Name, F_Amount, F_Qty, F_Mem FROM grid_rows ORDER BY F_ID");

// grid_rows: codes, a few names, amounts with empty ones and many equal ones, whole numbers.
bool fill(TdmData &dm)
{
    try {
        dm.exec("CREATE TABLE grid_rows (F_ID INTEGER, F_Code VARCHAR(20), F_Name VARCHAR(40), F_Amount DOUBLE PRECISION, "
                "F_Qty INTEGER, F_Mem VARCHAR(40))");
        DbTransaction tx(dm);
        static const QStringList names{"上海", "北京", "天津", "安庆", "Zhangjiakou"};
        for (int i = 0; i < Rows; ++i) {
            const QVariant amount = i % 13 == 0 ? QVariant(QMetaType::fromType<double>()) : QVariant((i * 37 % 101) * 1.25 - 20);
            const QVariant mem = i % 3 == 0 ? QVariant(QString::number(i % 7)) : QVariant(QStringLiteral("备注%1").arg(i % 5));
            dm.exec("INSERT INTO grid_rows VALUES (:id, :code, :name, :amount, :qty, :mem)",
                    {{"id", i}, {"code", QStringLiteral("G%1").arg((i * 7919) % 10007, 6, 10, QLatin1Char('0'))},
                     {"name", names.at(i % names.size())}, {"amount", amount}, {"qty", i % 17 - 3}, {"mem", mem}});
        }
        tx.commit();
    } catch (const DbError &e) {
        qWarning("%s", qPrintable(e.message()));
        return false;
    }
    return true;
}

QStringList column(const GridDataModel &m, int c, const QVector<int> &order = {})
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.value(order.isEmpty() ? r : order.at(r), c).toString();
    return out;
}

} // namespace

// A large result read in chunks as the grid scrolls: the same sums, order and rows as one read
// whole.
class TestGridChunks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    // The footer sums of a partly read result come from the database and equal those of the
    // result read whole; so does the count.
    void sumsOfAPartlyReadResult()
    {
        REQUIRE_TEST_DB(db);
        QVERIFY(fill(db.dm()));
        GridResultModel whole;
        QVERIFY(whole.load(db.dm(), Select));
        QCOMPARE(whole.rowCount(), Rows);

        GridResultModel chunked;
        chunked.setFetchInChunks(Chunk);
        QAbstractItemModelTester tester(&chunked, QAbstractItemModelTester::FailureReportingMode::QtTest);
        tester.setUseFetchMore(false);   // the test reads further itself, as a view does
        QVERIFY(chunked.load(db.dm(), Select));
        QCOMPARE(chunked.rowCount(), Chunk);
        QVERIFY(chunked.canFetchMore());
        QCOMPARE(chunked.resultRowCount(), Rows);
        for (const char *field : {"F_Amount", "F_Qty"}) {
            const int c = whole.fieldIndex(field);
            QVERIFY(qAbs(chunked.columnSum(c) - whole.columnSum(c)) < 1e-6);
        }
        QCOMPARE(chunked.rowCount(), Chunk);   // sums alone read no rows

        // Texts that are numbers count as in a whole result; the rest of the rows is read.
        const int mem = whole.fieldIndex("F_Mem");
        QCOMPARE(chunked.columnSum(mem), whole.columnSum(mem));

        chunked.fetchMore();
        QVERIFY(chunked.rowCount() == 2 * Chunk || chunked.rowCount() == Rows);
        QVERIFY(chunked.fetchAll());
        QCOMPARE(chunked.rowCount(), Rows);
        QVERIFY(!chunked.canFetchMore());
        for (int c = 0; c < whole.columnCount(); ++c)
            QCOMPARE(column(chunked, c), column(whole, c));
        const int amount = whole.fieldIndex("F_Amount");
        QVERIFY(qAbs(chunked.columnSum(amount) - whole.columnSum(amount)) < 1e-6);
    }

    // A title click on a partly read result orders it through the database: still partly
    // read, in the order (ties and empty values included) a sort of the whole result gives.
    void sortingAPartlyReadResult_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("descending");
        QTest::newRow("amount, descending") << "F_Amount" << true;
        QTest::newRow("amount, ascending") << "F_Amount" << false;
        QTest::newRow("code") << "F_Code" << false;
        QTest::newRow("whole numbers, descending") << "F_Qty" << true;
    }
    void sortingAPartlyReadResult()
    {
        QFETCH(QString, field);
        QFETCH(bool, descending);
        REQUIRE_TEST_DB(db);
        QVERIFY(fill(db.dm()));
        const Qt::SortOrder order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
        GridResultModel whole;
        QVERIFY(whole.load(db.dm(), Select));
        const int c = whole.fieldIndex(field);
        const QVector<int> sorted = whole.sortedRows(c, order);

        GridResultModel chunked;
        chunked.setFetchInChunks(Chunk);
        DataGrid grid;
        grid.setSourceModel(&chunked);
        QAbstractItemModelTester tester(grid.viewModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        tester.setUseFetchMore(false);   // the test reads further itself, as a view does
        QVERIFY(chunked.load(db.dm(), Select));
        chunked.fetchMore();
        grid.sortRows(grid.findColumn(field), order);
        QCOMPARE(chunked.rowCount(), Chunk);
        QVERIFY(chunked.canFetchMore());
        QVERIFY(!grid.viewModel()->isSorted());   // the rows themselves are in order
        // Read further as a view does, then whole: every field follows the order.
        while (grid.viewModel()->canFetchMore(QModelIndex()) && chunked.rowCount() < 5 * Chunk)
            grid.viewModel()->fetchMore(QModelIndex());
        QVERIFY(chunked.fetchAll());
        QCOMPARE(chunked.rowCount(), Rows);
        for (int k = 0; k < whole.columnCount(); ++k)
            QCOMPARE(column(chunked, k), column(whole, k, sorted));
        // Read whole, a title click sorts on the client.
        grid.sortRows(grid.findColumn(field), descending ? Qt::AscendingOrder : Qt::DescendingOrder);
        QVERIFY(grid.viewModel()->isSorted());
    }

    // A row filter, an export or a print, and work that needs the connection to itself see
    // every row.
    void everyRowIsReadWhenNeeded_data()
    {
        QTest::addColumn<QString>("need");
        QTest::newRow("row filter") << "filter";
        QTest::newRow("export") << "export";
        QTest::newRow("connection to itself") << "connection";
    }
    void everyRowIsReadWhenNeeded()
    {
        QFETCH(QString, need);
        REQUIRE_TEST_DB(db);
        QVERIFY(fill(db.dm()));
        GridResultModel chunked;
        chunked.setFetchInChunks(Chunk);
        DataGrid grid;
        grid.setSourceModel(&chunked);
        QAbstractItemModelTester tester(&chunked, QAbstractItemModelTester::FailureReportingMode::QtTest);
        tester.setUseFetchMore(false);   // the test reads further itself, as a view does
        QVERIFY(chunked.load(db.dm(), Select));
        QCOMPARE(chunked.rowCount(), Chunk);
        if (need == "filter") {
            const int qty = chunked.fieldIndex("F_Qty");
            chunked.setRowFilter([qty](const GridDataModel &m, int row) { return m.value(row, qty).toInt() == 0; });
            QCOMPARE(chunked.loadedRowCount(), Rows);
            int expected = 0;
            for (int i = 0; i < Rows; ++i)
                expected += i % 17 == 3;
            QCOMPARE(chunked.rowCount(), expected);
        } else if (need == "export") {
            BusyJob job(&grid, QStringLiteral("正在导出 ..."));
            QVERIFY(grid.readAllRows(job));
            QCOMPARE(grid.viewModel()->rowCount(), Rows);
        } else {
            db.dm().endPendingReads();
            QVERIFY(chunked.allRowsRead());
            QCOMPARE(chunked.rowCount(), Rows);
        }
        // A second result forgets the first.
        QVERIFY(chunked.load(db.dm(), "SELECT F_Code FROM grid_rows WHERE F_Qty > 100"));
        QCOMPARE(chunked.rowCount(), 0);
        QVERIFY(!chunked.canFetchMore());
    }
};

QTEST_MAIN(TestGridChunks)
#include "tst_gridchunks.moc"
