// A receipt of 5,000 lines in the receipt window: the footer sums follow every edit, delete
// and insert (checked against sums worked out here), the save stores every line, and editing
// the stored receipt writes only what changed.

#include "receiptfixture.h"
#include "support/testdatabase.h"

#include "data/displayformat.h"
#include "documents/documentlinegrid.h"
#include "documents/documentlinemodel.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "platform/showmess.h"

#include <QLineEdit>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace ReceiptFixture;

namespace {

// Enough lines to check footers, saving and a second save on a large receipt.
constexpr int kLines = 5000;

// The goods the test appends, with the unit price used both for the lines and for the expected
// sums.
struct Goods {
    const char *code, *name;
    double price;
};
const Goods kGoods[] = {{"G001", "电视机", 1200.5}, {"G002", "收音机", 85.25}, {"G003", "铅笔", 0.35}, {"G005", "钢笔", 12}};

// Line i: goods i % 4, quantity 1 + i % 7.
double quantityOf(int i) { return 1 + i % 7; }
const Goods &goodsOf(int i) { return kGoods[i % 4]; }

// What the footer of a column shows for a sum.
QString footerFor(DataGrid *grid, const char *field, double sum)
{
    // Formats the sum with the column's own footer format, so the comparison is text against text,
    // as the grid shows it.
    return DisplayFormat::formatNumber(sum, grid->gridColumn(grid->findColumn(field)).footerFormat);
}

struct Sums {
    double quantity = 0, amount = 0;
};

// The sums the lines should have: worked out from the values the test put in, not read from
// the window's model.
class Expected
{
public:
    void add(double quantity, double price) { m_lines.push_back({quantity, price}); }
    // Rows are indexed as in the window, so each edit here must mirror the window's own row
    // positions.
    void set(int row, double quantity) { m_lines[size_t(row)].first = quantity; }
    // Erasing shifts later rows up by one, as deleting a row in the window does.
    void remove(int row) { m_lines.erase(m_lines.begin() + row); }
    Sums sums() const
    {
        Sums s;
        for (const auto &[q, p] : m_lines) {
            s.quantity += q;
            // Each line's total is rounded to four decimals before it is added, so the sum is of
            // per-line totals, e.g. 40 × 0.35 = 14.
            s.amount += std::round(q * p * 10000) / 10000;
        }
        return s;
    }
    int size() const { return int(m_lines.size()); }

private:
    // Pairs of quantity and price, kept in window row order.
    std::vector<std::pair<double, double>> m_lines;
};

// The when label names the step in the failure message. The last check also compares the model's
// own column sum, to within 1e-6, with the expected amount.
void checkFooters(TFrmInCaiGouDeptGl *w, const Expected &e, const char *when)
{
    const Sums s = e.sums();
    DataGrid *grid = w->lineGrid();
    QVERIFY2(grid->footerText(grid->findColumn("F_Amount")) == footerFor(grid, "F_Amount", s.quantity),
             qPrintable(QString("%1: quantity footer %2, expected %3").arg(when, grid->footerText(grid->findColumn("F_Amount"))).arg(s.quantity)));
    QVERIFY2(grid->footerText(grid->findColumn("F_TotalPrice")) == footerFor(grid, "F_TotalPrice", s.amount),
             qPrintable(QString("%1: amount footer %2, expected %3").arg(when, grid->footerText(grid->findColumn("F_TotalPrice"))).arg(s.amount, 0, 'f', 4)));
    QVERIFY(std::abs(w->lines()->columnSum(w->lines()->fieldIndex("F_TotalPrice")) - s.amount) < 1e-6);
}

} // namespace

class TestLongDocument : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { loginAs(); }

    void longReceipt()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        MessageScript messages;
        auto w = std::make_unique<TFrmInCaiGouDeptGl>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        click(w.get(), "tbNew");
        w->findChild<QLineEdit *>("cbeClient")->setText("供应商甲");
        // The new receipt's code, used below to restrict every stored-row query to this receipt.
        const QString code = w->findChild<QLineEdit *>("edtCode")->text();
        DocumentLineGrid *grid = w->lineGrid();

        Expected e;
        for (int i = 0; i < kLines; ++i) {
            const Goods &g = goodsOf(i);
            w->appendGoodsLine({{"F_GoodCode", g.code}, {"F_GoodName", g.name}, {"F_Price", g.price}, {"F_Rate", 1.0},
                                {"F_Amount", quantityOf(i)}, {"F_Code", code}});
            e.add(quantityOf(i), g.price);
        }
        QCOMPARE(w->lines()->rowCount(), kLines);
        checkFooters(w.get(), e, "filled");
        // For the last line: 2 × 12 = 24, matching the example at goodsOf.
        QCOMPARE(w->lines()->value(kLines - 1, "F_TotalPrice").toDouble(), std::round(quantityOf(kLines - 1) * goodsOf(kLines - 1).price * 10000) / 10000);

        // An edit in the middle: the quantity of line 2,500 typed as 9.
        grid->setFocus();
        grid->setCurrentCell(2500, grid->findColumn("F_Amount"));
        typeCell(grid, "9");
        e.set(2500, 9);
        checkFooters(w.get(), e, "edited");

        // A delete near the top.
        grid->setCurrentCell(100, 0);
        // F10 deletes the current row; e.remove(100) keeps the expected rows lined up with the
        // window's.
        QTest::keyClick(w.get(), Qt::Key_F10);
        e.remove(100);
        QCOMPARE(w->lines()->rowCount(), kLines - 1);
        checkFooters(w.get(), e, "deleted");

        // An insert at the end typed as a clerk does.
        QTest::keyClick(w.get(), Qt::Key_F9);
        typeCell(grid, "G003");
        typeCell(grid, "40");
        e.add(40, 0.35);
        checkFooters(w.get(), e, "inserted");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));

        // Ctrl+S saves; the window has to be back in Browse mode for the save to count as done.
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(w->mode(), DocumentWindowBase::Mode::Browse);
        const Sums s = e.sums();
        // 5000 lines, less the one deleted, plus the one typed, gives 5000 stored rows.
        QCOMPARE(dm.QueryInt("select count(*) from depotD where F_Code = :c", {{"c", code}}), kLines);
        QCOMPARE(dm.QueryFloat("select sum(F_Amount) from depotD where F_Code = :c", {{"c", code}}), s.quantity);
        // The stored amounts are compared within 1e-4 rather than exactly.
        QVERIFY(std::abs(dm.QueryFloat("select sum(F_TotalPrice) from depotD where F_Code = :c", {{"c", code}}) - s.amount) < 1e-4);
        QVERIFY(std::abs(dm.QueryFloat("select F_TotalPrice from depotM where F_Code = :c", {{"c", code}}) - s.amount) < 1e-4);
        QCOMPARE(dm.QueryFloat("select F_Amount from depotM where F_Code = :c", {{"c", code}}), s.quantity);
        // The lines keep their order: the typed line is the last one.
        QCOMPARE(dm.QueryString("select F_GoodCode from depotD where F_Code = :c order by F_ID desc limit 1", {{"c", code}}),
                 QString("G003"));
        // After saving, the window shows the stored receipt again with all its lines.
        QCOMPARE(w->lines()->rowCount(), kLines);
        checkFooters(w.get(), e, "shown again");

        // Editing the stored receipt: one quantity changed, one line deleted, one appended.
        click(w.get(), "tbEdit");
        grid->setFocus();
        grid->setCurrentCell(10, grid->findColumn("F_Amount"));
        typeCell(grid, "2");
        e.set(10, 2);
        grid->setCurrentCell(20, 0);
        QTest::keyClick(w.get(), Qt::Key_F10);
        e.remove(20);
        QTest::keyClick(w.get(), Qt::Key_F9);
        typeCell(grid, "G005");
        typeCell(grid, "3");
        // The appended G005 line adds 3 to the quantity and 3 × 12 = 36 to the amount.
        e.add(3, 12);
        checkFooters(w.get(), e, "edited again");
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        const Sums s2 = e.sums();
        // One deleted and one appended again leaves 5000 stored rows, with the new quantity sum.
        QCOMPARE(dm.QueryInt("select count(*) from depotD where F_Code = :c", {{"c", code}}), kLines);
        QCOMPARE(dm.QueryFloat("select sum(F_Amount) from depotD where F_Code = :c", {{"c", code}}), s2.quantity);
        QVERIFY(std::abs(dm.QueryFloat("select F_TotalPrice from depotM where F_Code = :c", {{"c", code}}) - s2.amount) < 1e-4);
        checkFooters(w.get(), e, "saved again");
    }
};

// QTEST_MAIN creates the application and runs the private slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestLongDocument)
#include "tst_longdocument.moc"
