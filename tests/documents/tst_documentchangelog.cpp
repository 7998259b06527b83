/*
 * Checks that each save, audit, un-audit and delete of a receipt through DocumentStore writes one
 * ChangeLog entry, and that an edit adds a ChangeLogD row for each changed field or line. An entry
 * records operator, desk, table, title, memo and date. A failed save leaves no entry, and a store
 * with logging switched off writes none. actions and lastChanges read the log back, and saveEdit
 * drives an edit the way the window saves one. init sets the operator before every test because
 * each entry carries it.
 */
#include "savereceipt.h"
#include "support/testdatabase.h"

#include "data/changelog.h"
#include "data/session.h"
#include "documents/documentlinemodel.h"

#include <QSqlQuery>
#include <QSysInfo>

namespace {

// One ChangeLogD row held as strings, so whole lists of changes can be compared with QCOMPARE.
struct LoggedChange {
    QString line, field, oldValue, newValue;
    bool operator==(const LoggedChange &o) const
    {
        return line == o.line && field == o.field && oldValue == o.oldValue && newValue == o.newValue;
    }
};

char *toString(const LoggedChange &c)
{
    // Joins the four fields with bars, so a failed comparison prints each change on one line;
    // QTest frees the string it returns.
    return QTest::toString(QStringLiteral("%1|%2|%3|%4").arg(c.line, c.field, c.oldValue, c.newValue));
}

// The entries of a code, oldest first: action per entry.
QStringList actions(TdmData &dm, const QString &code)
{
    QSqlQuery q(dm.db());
    // Ordering by F_ID lists the entries in the order their ids were given, so the newest action
    // comes last.
    dm.exec(q, "select F_Action from ChangeLog where F_Code = :c order by F_ID", {{"c", code}});
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The changed fields of the newest entry of a code.
QList<LoggedChange> lastChanges(TdmData &dm, const QString &code)
{
    QSqlQuery q(dm.db());
    // The subquery picks the entry with the largest F_ID for the code; when the code has no entry,
    // max is null and no rows come back.
    dm.exec(q,
            "select F_Line, F_Field, F_OldValue, F_NewValue from ChangeLogD where F_LogID = "
            "(select max(F_ID) from ChangeLog where F_Code = :c) order by F_ID",
            {{"c", code}});
    QList<LoggedChange> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

// An edit of a stored receipt through the store as the window saves it: the lines loaded into
// the window's model, changed by `edit`, applied inside the save; the header as stored.
void saveEdit(TdmData &dm, const QString &code, const std::function<void(DocumentLineModel &)> &edit,
              const QString &updateStatement = TestReceipt::kUpdate)
{
    DocumentStore store(dm, DocKind::Receipt);
    DocumentLineModel lines;
    // Rows load in F_ID order, which is the order the lines were written.
    lines.load(dm, "select * from depotD where F_Code = :c order by F_ID", {{"c", code}});
    edit(lines);
    // F_ID and F_Code are left out of the written columns because apply gets F_ID as its key and
    // F_Code as a fixed value.
    QStringList columns;
    for (const QString &f : lines.fieldNames())
        if (f.compare("F_ID", Qt::CaseInsensitive) != 0 && f.compare("F_Code", Qt::CaseInsensitive) != 0)
            columns << f;
    // The count is taken before the save, so TotalPrice is 10 per stored line; three lines give
    // 30, matching how saveNew values its lines.
    const int count = dm.QueryInt("select count(*) from depotD where F_Code = :c", {{"c", code}});
    DocumentStore::Save s;
    s.isNew = false;
    s.id = store.idOfCode(code);
    s.code = code;
    s.updateStatement = updateStatement;
    s.values = {{"MakeDate", Sql::date(QDate::currentDate())}, {"Maker", "测试员"}, {"Depot", "一号仓库"},
                {"TotalPrice", 10.0 * count}, {"Client", "供应商甲"}, {"date", Sql::date(QDate::currentDate())},
                {"Amount", double(count)}};
    // Captures lines, columns and dm by reference; this holds because store.save runs before
    // saveEdit returns.
    s.writeLines = [&](const QString &c) { lines.apply(dm, "depotD", "F_ID", columns, {{"F_Code", c}}); };
    store.save(s);
}

// Returns the first row with that goods code, or -1 when none has it.
int row(const DocumentLineModel &lines, const QString &goods)
{
    for (int r = 0; r < lines.rowCount(); ++r)
        if (lines.value(r, "F_GoodCode").toString() == goods)
            return r;
    return -1;
}

} // namespace

class TestDocumentChangeLog : public QObject
{
    Q_OBJECT
private slots:
    // Every test runs once for each backend row that TestDatabase adds.
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void init()
    {
        Session &s = Session::instance();
        s.sOperCode = "101";
        s.sOperName = "张会计";
    }

    // A new receipt is one entry with who, where and how big; editing the price of one line
    // logs exactly that field of that line, old and new value.
    void priceEditLogsThatFieldOnly()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        // Three lines of 10 each, so the memo reads three lines and amount 30.
        const QString code = TestReceipt::saveNew(dm, 3);
        QCOMPARE(actions(dm, code), QStringList{"新增"});
        QSqlQuery q(dm.db());
        dm.exec(q, "select F_OperCode, F_OperName, F_Desk, F_Table, F_Title, F_Memo, F_OperDate from ChangeLog where F_Code = :c",
                {{"c", code}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("101"));
        QCOMPARE(q.value(1).toString(), QString("张会计"));
        // The desk is the machine's host name.
        QCOMPARE(q.value(2).toString(), QSysInfo::machineHostName());
        QCOMPARE(q.value(3).toString(), QString("depotM"));
        QCOMPARE(q.value(4).toString(), QString("采购入库单"));
        QCOMPARE(q.value(5).toString(), QString("3 行，金额 30"));
        QCOMPARE(Sql::toDate(q.value(6)), QDate::currentDate());
        // Releases the result set before the next statements run on the same connection.
        q.finish();
        // A new document's entry has no field rows.
        QVERIFY(lastChanges(dm, code).isEmpty());

        saveEdit(dm, code, [](DocumentLineModel &lines) { lines.setValue(row(lines, "000002"), "F_Price", 12.5); });
        QCOMPARE(actions(dm, code), (QStringList{"新增", "修改"}));
        // The line label is the row number plus the goods code; the price goes from 10 to 12.5.
        QCOMPARE(lastChanges(dm, code), (QList<LoggedChange>{{"第2行 000002", "F_Price", "10", "12.5"}}));
    }

    // Lines added, removed and given other goods or quantities, and a header field, in one save.
    void linesAddedRemovedAndChanged()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        const QString code = TestReceipt::saveNew(dm, 3);
        // Row 3 gets other goods, row 2 is removed and a row is appended. The expected labels show
        // that the removal keeps its old position, row 2. The changed line is then labelled by its
        // new position, row 2 with G9, and the added line is row 3.
        saveEdit(dm, code, [](DocumentLineModel &lines) {
            lines.setValue(row(lines, "000001"), "F_Amount", 4);
            lines.setValue(row(lines, "000003"), "F_GoodCode", "G9");
            lines.removeRows(row(lines, "000002"), 1);
            lines.appendRow({{"F_GoodCode", "G7"}, {"F_Amount", 2}, {"F_Price", 3}, {"F_Rate", 1}, {"F_TotalPrice", 6}});
        });
        // Three lines before and three after: the header's total and quantity stay as written.
        QCOMPARE(lastChanges(dm, code),
                 (QList<LoggedChange>{{"第1行 000001", "F_Amount", "1", "4"},
                                      {"第2行 000002", "删行", "F_GoodCode=000002 F_Amount=1 F_Price=10 F_Rate=1 F_TotalPrice=10", ""},
                                      {"第2行 G9", "F_GoodCode", "000003", "G9"},
                                      {"第3行 G7", "增行", "", "F_GoodCode=G7 F_Amount=2 F_Price=3 F_Rate=1 F_TotalPrice=6"}}));
    }

    // A save that fails anywhere leaves no entry, just as it leaves no row: the header refused,
    // the lines refused after header and some lines were written, a new document's lines refused.
    void failedSaveLogsNothing_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("linesFail");
        // This header statement names a column that does not exist, so the save fails at the
        // header.
        QTest::newRow("header refused") << false << "update depotM set F_NoSuchColumn = 1 where F_ID = :ID" << false;
        QTest::newRow("lines refused") << false << TestReceipt::kUpdate << true;
        QTest::newRow("new, lines refused") << true << TestReceipt::kInsert << true;
    }
    void failedSaveLogsNothing()
    {
        REQUIRE_TEST_DB(t);
        QFETCH(bool, isNew);
        QFETCH(QString, header);
        QFETCH(bool, linesFail);
        TdmData &dm = t.dm();
        const QString code = TestReceipt::saveNew(dm, 2);
        const int entries = dm.QueryInt("select count(*) from ChangeLog");
        DocumentStore store(dm, DocKind::Receipt);
        DocumentStore::Save s;
        s.isNew = isNew;
        // A new document has no id yet, so it is given id 0 and the store's next code.
        s.id = isNew ? 0 : store.idOfCode(code);
        s.code = isNew ? store.nextCode() : code;
        (isNew ? s.insertStatement : s.updateStatement) = header;
        s.values = {{"MakeDate", Sql::date(QDate::currentDate())}, {"Maker", "m"}, {"Depot", "d"}, {"TotalPrice", 0.0},
                    {"Client", "c"}, {"date", Sql::date(QDate::currentDate())}, {"Amount", 0.0}};
        // Raises the stored prices to 11 before the failing insert. The check that the maximum
        // price is still 10 shows that this update was undone too.
        s.writeLines = [&](const QString &c) {
            dm.exec("update depotD set F_Price = 11 where F_Code = :c", {{"c", c}});
            if (linesFail)
                dm.exec("insert into depotD (F_NoSuchColumn) values (1)");
        };
        QVERIFY_THROWS_EXCEPTION(DocumentSaveError, store.save(s));
        QCOMPARE(dm.QueryInt("select count(*) from ChangeLog"), entries);
        // Only new receipts were logged before this, and they add no field rows, so any ChangeLogD
        // row would come from the failed save.
        QCOMPARE(dm.QueryInt("select count(*) from ChangeLogD"), 0);
        QCOMPARE(dm.QueryFloat("select max(F_Price) from depotD"), 10.0);
        // The maker is not the "m" this save sent, so the header update was undone as well.
        QCOMPARE(dm.QueryString("select F_Maker from depotM where F_Code = :c", {{"c", code}}), QString("测试员"));
    }

    // Audit, un-audit and delete: one entry each, in that order; without logging, none.
    void auditUnauditDeleteOneEntryEach()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        const QString code = TestReceipt::saveNew(dm, 2);
        DocumentStore store(dm, DocKind::Receipt);
        QVERIFY(store.audit(code, "审核员"));
        QVERIFY(store.unaudit(code, "审核员"));
        store.remove(code);
        QCOMPARE(actions(dm, code), (QStringList{"新增", "审核", "反审", "删除"}));
        // The delete entry's memo gives the document's size when it was deleted: two lines, amount
        // 20.
        QCOMPARE(dm.QueryString("select F_Memo from ChangeLog where F_Code = :c and F_Action = '删除'", {{"c", code}}),
                 QString("2 行，金额 20"));
        QCOMPARE(dm.QueryInt("select count(*) from ChangeLogD"), 0);

        const QString quiet = TestReceipt::saveNew(dm, 1);
        const int entries = dm.QueryInt("select count(*) from ChangeLog");
        // A second store on the same data with logging off; the count taken just before shows that
        // its audit and delete added nothing.
        DocumentStore unlogged(dm, DocKind::Receipt);
        unlogged.setChangeLogging(false);
        QVERIFY(unlogged.audit(quiet, "审核员"));
        unlogged.remove(quiet);
        QCOMPARE(dm.QueryInt("select count(*) from ChangeLog"), entries);
    }
};

// Supplies main, which creates the application and runs every slot of the test class.
QTEST_MAIN(TestDocumentChangeLog)
#include "tst_documentchangelog.moc"
