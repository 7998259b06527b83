/*
 * Exercises GridLineModel against a test database, once for each backend row that
 * initTestCase_data adds. Rows are loaded with a parameterised SELECT, then edited, appended and
 * removed in memory. apply writes them inside a DbTransaction, and acceptChanges confirms them.
 * The helper stored reads the table back, so each test compares what reached the database rather
 * than what the model holds. The tests rely on this order: load or setFields, then edits, then
 * apply in a committed transaction, then acceptChanges. A failed apply leaves the rows dirty, so
 * revert or a second apply can follow.
 */
#include "support/testdatabase.h"

#include "data/dberror.h"
#include "platform/showmess.h"
#include "widgets/gridlinemodel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

// Filters by depot through the named parameter :d. Ordering by F_ID gives the row numbers the
// tests address, with A, B and C as rows 0, 1 and 2.
const char *const Select = "SELECT F_ID, F_GoodCode, F_Depot, F_Amount, F_Price FROM t_begDept WHERE F_Depot = :d ORDER BY F_ID";
// These are the columns apply writes. F_ID is left out because it is passed to apply separately as
// the key.
const QStringList Written{"F_GoodCode", "F_Depot", "F_Amount", "F_Price"};

// Lists every row of t_begDept as code/depot/amount, sorted by code and across all depots, so rows
// outside the loaded depot show they were left alone.
QStringList stored(TdmData &dm)
{
    QSqlQuery q = dm.newQuery();
    q.exec("SELECT F_GoodCode, F_Depot, F_Amount FROM t_begDept ORDER BY F_GoodCode");
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1/%2/%3").arg(q.value(0).toString(), q.value(1).toString()).arg(q.value(2).toDouble());
    return out;
}

} // namespace

class TstGridLineModel : public QObject
{
    Q_OBJECT
private slots:
    // Every test runs once per backend row added here; sumsFollowEveryChange reads that row's
    // backend value through QFETCH_GLOBAL.
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void applyWritesInsertsChangesAndDeletes();
    void failedApplyLeavesDatabaseAndRows();
    void newDocumentRowsGetKeys();
    void batchedInsertsKeepOrder();
    void sumsFollowEveryChange_data();
    void sumsFollowEveryChange();
};

void TstGridLineModel::applyWritesInsertsChangesAndDeletes()
{
    REQUIRE_TEST_DB(t);
    MessageScript msgs;
    TdmData &dm = t.dm();
    QVERIFY(dm.ExecCommand("INSERT INTO t_begDept (F_GoodCode, F_Depot, F_Amount, F_Price) VALUES "
                           "('A', '一库', 1, 2), ('B', '一库', 3, 4), ('C', '一库', 5, 6), ('Z', '二库', 9, 9)"));
    GridLineModel lines;
    // Checks the model's signals and invariants on every change and fails the running test through
    // QtTest.
    QAbstractItemModelTester tester(&lines, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(lines.load(dm, Select, {{"d", "一库"}}));
    QCOMPARE(lines.rowCount(), 3);
    // The amount is given as text, yet A reads back as 7.5 after apply.
    QVERIFY(lines.setValue(0, "F_Amount", QStringLiteral("7.5")));
    // B is a loaded row, so its removal has to reach the database as a delete of its key.
    QVERIFY(lines.removeRows(1, 1));
    lines.appendRow({{"F_GoodCode", "D"}, {"F_Depot", "一库"}, {"F_Amount", 2.0}, {"F_Price", 1.0}});
    // A row inserted and removed again never reaches the database.
    lines.appendRow({{"F_GoodCode", "E"}});
    // After B's removal the rows are A, C, D, E, so row 3 is the just-appended E.
    lines.removeRows(3, 1);
    QVERIFY(lines.isDirty());
    {
        DbTransaction tr(dm);
        lines.apply(dm, "t_begDept", "F_ID", Written);
        tr.commit();
    }
    lines.acceptChanges();
    QVERIFY(!lines.isDirty());
    // Z in the other depot is untouched, B is gone and E never appears.
    QCOMPARE(stored(dm), (QStringList{"A/一库/7.5", "C/一库/5", "D/一库/2", "Z/二库/9"}));
    // The inserted row knows its key now: a second change updates it, nothing is inserted twice.
    QVERIFY(!lines.value(2, "F_ID").isNull());
    lines.setValue(2, "F_Amount", 4.0);
    {
        DbTransaction tr(dm);
        lines.apply(dm, "t_begDept", "F_ID", Written);
        tr.commit();
    }
    lines.acceptChanges();
    // Only D's amount changes and the count stays at four, so the second apply updated D instead
    // of inserting it again.
    QCOMPARE(stored(dm), (QStringList{"A/一库/7.5", "C/一库/5", "D/一库/4", "Z/二库/9"}));
    QVERIFY(msgs.shown().isEmpty());
}

void TstGridLineModel::failedApplyLeavesDatabaseAndRows()
{
    REQUIRE_TEST_DB(t);
    MessageScript msgs;
    TdmData &dm = t.dm();
    QVERIFY(dm.ExecCommand("INSERT INTO t_begDept (F_GoodCode, F_Depot, F_Amount) VALUES ('A', 'x', 1), ('B', 'x', 2)"));
    GridLineModel lines;
    QVERIFY(lines.load(dm, Select, {{"d", "x"}}));
    lines.removeRows(0, 1);
    lines.setValue(0, "F_Amount", 20.0);
    lines.appendRow({{"F_GoodCode", "C"}, {"F_Depot", "x"}, {"F_Amount", 3.0}});
    bool failed = false;
    {
        DbTransaction tr(dm);
        try {
            // The last statement fails: an unknown column.
            lines.apply(dm, "t_begDept", "F_ID", Written, {{"F_NoSuchColumn", 1}});
            tr.commit();
        } catch (const DbError &) {
            failed = true;
        }
    }
    QVERIFY(failed);
    // A is still there and B still holds 2, so neither the delete nor the update stayed in the
    // table.
    QCOMPARE(stored(dm), (QStringList{"A/x/1", "B/x/2"}));
    // The rows are as the operator left them; a corrected save goes through.
    QVERIFY(lines.isDirty());
    // The rows are B and C: A's removal, B's new amount of 20 and the insert of C are all still
    // pending.
    QCOMPARE(lines.rowCount(), 2);
    {
        DbTransaction tr(dm);
        lines.apply(dm, "t_begDept", "F_ID", Written);
        tr.commit();
    }
    lines.acceptChanges();
    // A was deleted, B updated to 20 and C inserted.
    QCOMPARE(stored(dm), (QStringList{"B/x/20", "C/x/3"}));
    // Names that are not plain identifiers are refused before anything runs.
    lines.setValue(0, "F_Amount", 1.0);
    // apply throws on a table name that is not a plain identifier, while the edit to row 0 is
    // still pending.
    QVERIFY_THROWS_EXCEPTION(DbError, lines.apply(dm, "t_begDept; DROP TABLE t_goods", "F_ID", Written));
    // revert drops the pending edit, so B returns to the 20 accepted earlier.
    lines.revert();
    QCOMPARE(lines.value(0, "F_Amount").toDouble(), 20.0);
}

void TstGridLineModel::newDocumentRowsGetKeys()
{
    REQUIRE_TEST_DB(t);
    TdmData &dm = t.dm();
    GridLineModel lines;
    // An empty result still lets rows be appended and their F_ID be read after apply.
    QVERIFY(lines.load(dm, Select, {{"d", "none"}}));
    QCOMPARE(lines.rowCount(), 0);
    lines.appendRow({{"F_GoodCode", "N1"}, {"F_Amount", 1.0}});
    lines.appendRow({{"F_GoodCode", "N2"}, {"F_Amount", 2.0}});
    {
        DbTransaction tr(dm);
        // Fixed values go into every written row (here the depot, as a document code would).
        lines.apply(dm, "t_begDept", "F_ID", Written, {{"F_Depot", "新库"}});
        tr.commit();
    }
    lines.acceptChanges();
    QCOMPARE(stored(dm), (QStringList{"N1/新库/1", "N2/新库/2"}));
    const qint64 k1 = lines.value(0, "F_ID").toLongLong();
    const qint64 k2 = lines.value(1, "F_ID").toLongLong();
    // By default apply reads each new key back into its row. Distinct positive keys, and k2
    // finding N2, show that each key landed in the right row.
    QVERIFY(k1 > 0 && k2 > 0 && k1 != k2);
    QCOMPARE(dm.QueryString("SELECT F_GoodCode FROM t_begDept WHERE F_ID = :id", {{"id", k2}}), QStringLiteral("N2"));
}

// Rows inserted without reading their keys go in statements of many rows, in their order, next
// to updates and deletes of the same apply; more rows than one statement takes, and a last
// statement shorter than the others.
void TstGridLineModel::batchedInsertsKeepOrder()
{
    REQUIRE_TEST_DB(t);
    TdmData &dm = t.dm();
    QVERIFY(dm.ExecCommand("INSERT INTO t_begDept (F_GoodCode, F_Depot, F_Amount, F_Price) VALUES "
                           "('A', '一库', 1, 2), ('B', '一库', 3, 4)"));
    GridLineModel lines;
    QVERIFY(lines.load(dm, Select, {{"d", "一库"}}));
    lines.setValue(0, "F_Amount", 8.0);
    lines.removeRows(1, 1);
    // 1234 rows is meant to exceed one statement's share and to leave a shorter last statement, as
    // the comment above describes.
    const int added = 1234;
    // Codes are zero-padded to four digits (N0000 to N1233) so that they compare as text. Rows
    // with i = 0, 3, 6 and so on get a null price.
    for (int i = 0; i < added; ++i)
        lines.appendRow({{"F_GoodCode", QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0'))}, {"F_Amount", double(i)},
                         {"F_Price", i % 3 == 0 ? QVariant() : QVariant(1.5)}});
    {
        DbTransaction tr(dm);
        // NotRead skips reading keys back, which allows the inserts to be batched. The appended
        // rows get their keys only when the model is loaded again.
        lines.apply(dm, "t_begDept", "F_ID", Written, {{"F_Depot", "一库"}}, GridLineModel::NewKeys::NotRead);
        tr.commit();
    }
    lines.acceptChanges();
    // 1234 inserted rows plus A; B was deleted.
    QCOMPARE(dm.QueryInt("SELECT count(*) FROM t_begDept"), added + 1);
    QCOMPARE(dm.QueryFloat("SELECT F_Amount FROM t_begDept WHERE F_GoodCode = 'A'"), 8.0);
    QCOMPARE(dm.QueryInt("SELECT count(*) FROM t_begDept WHERE F_GoodCode = 'B'"), 0);
    // Null prices come from i = 0, 3, …, 1233, which is (1234 + 2) / 3 = 412 rows.
    QCOMPARE(dm.QueryInt("SELECT count(*) FROM t_begDept WHERE F_Price IS NULL"), (added + 2) / 3);
    // In key order the rows read as they were appended.
    QSqlQuery q = dm.newQuery();
    QVERIFY(q.exec("SELECT F_GoodCode FROM t_begDept WHERE F_GoodCode <> 'A' ORDER BY F_ID"));
    int i = 0;
    bool inOrder = true;
    while (q.next())
        inOrder = inOrder && q.value(0).toString() == QStringLiteral("N%1").arg(i++, 4, 10, QLatin1Char('0'));
    QVERIFY(inOrder);
    // i counts the rows read, so all 1234 appear exactly in append order.
    QCOMPARE(i, added);
    // Read again, the rows have their keys.
    QVERIFY(lines.load(dm, Select, {{"d", "一库"}}));
    // Ordered by F_ID, A is row 0, so row 1234 is the last appended row, N1233.
    QVERIFY(!lines.value(added, "F_ID").isNull());
}

// The cached column sums follow each kind of change without being worked out again: after
// every step they equal a sum over all rows.
void TstGridLineModel::sumsFollowEveryChange_data()
{
    // Each row is a word script. "set ROW VALUE" stores a number ("-" for null), "text ROW VALUE"
    // stores a string, "append VALUE" adds a row, "remove ROW" deletes one, and "revert" and
    // "accept" take no argument.
    QTest::addColumn<QString>("steps");
    QTest::newRow("edit") << "set 1 5";
    QTest::newRow("edit to empty and back") << "set 0 - set 0 2.25";
    QTest::newRow("text typed as number") << "text 2 3.5";
    // Worked through: 7.5 + 4 = 11.5; removing row 0 (1) gives 10.5; rows are then 2.5, 4, 4, and
    // removing row 2 (the appended 4) gives 6.5.
    QTest::newRow("append and remove") << "append 4 remove 0 remove 2";
    // revert drops both the edit and the appended row, bringing the sum back to 7.5.
    QTest::newRow("revert") << "set 1 100 append 7 revert";
    QTest::newRow("accept then edit") << "append 3 accept set 3 1";
}
void TstGridLineModel::sumsFollowEveryChange()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, steps);
    if (backend != "sqlite")
        QSKIP("the sums do not depend on the backend");
    GridLineModel lines;
    // No database is used: fields and types are set directly, and three accepted rows give the
    // starting sum 1 + 2.5 + 4 = 7.5.
    lines.setFields({"F_ID", "F_GoodCode", "F_Amount"}, {QMetaType(QMetaType::LongLong), QMetaType(QMetaType::QString),
                                                          QMetaType(QMetaType::Double)});
    for (double v : {1.0, 2.5, 4.0})
        lines.appendRow({{"F_GoodCode", "G"}, {"F_Amount", v}});
    lines.acceptChanges();
    const int amount = lines.fieldIndex("F_Amount");
    auto fullSum = [&] {
        double s = 0;
        for (int r = 0; r < lines.rowCount(); ++r) {
            bool ok = false;
            // number reports through ok whether the cell holds a number; other cells count as
            // zero.
            const double v = lines.number(r, amount, &ok);
            s += ok ? v : 0;
        }
        return s;
    };
    QCOMPARE(lines.columnSum(amount), 7.5);
    const QStringList words = steps.split(' ');
    for (int i = 0; i < words.size(); ++i) {
        const QString &w = words.at(i);
        if (w == "set" || w == "text") {
            const int row = words.at(++i).toInt();
            const QString value = words.at(++i);
            // With "text" the value stays a QString, so the cached sum and number have to agree on
            // how it is read.
            lines.setValue(row, "F_Amount", value == "-" ? QVariant() : w == "text" ? QVariant(value) : QVariant(value.toDouble()));
        } else if (w == "append") {
            lines.appendRow({{"F_Amount", words.at(++i).toDouble()}});
        } else if (w == "remove") {
            lines.removeRows(words.at(++i).toInt(), 1);
        } else if (w == "revert") {
            lines.revert();
        } else if (w == "accept") {
            lines.acceptChanges();
        }
        // Adding 1 to both sides keeps qFuzzyCompare usable when a sum is 0, where a purely
        // relative comparison cannot succeed.
        QVERIFY2(qFuzzyCompare(1 + lines.columnSum(amount), 1 + fullSum()),
                 qPrintable(QString("after %1: %2 instead of %3").arg(w).arg(lines.columnSum(amount)).arg(fullSum())));
    }
}

QTEST_MAIN(TstGridLineModel)
#include "tst_gridlinemodel.moc"
