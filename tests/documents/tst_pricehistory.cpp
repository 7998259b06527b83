// The price history of a document line in the receipt and order windows: Ctrl+H (or the line
// button) opens the panel with this supplier's prices first, Enter takes a price and discount
// into the line, Esc closes, an empty history says so.

#include "receiptfixture.h"
#include "support/testdatabase.h"

#include "data/sqlparams.h"
#include "documents/documentlinegrid.h"
#include "documents/documentlinemodel.h"
#include "documents/pricehistorypanel.h"
#include "documents/tfrmincaigouddgl.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "platform/showmess.h"
#include "widgets/gridresultmodel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <memory>

using namespace ReceiptFixture;

namespace {

// A stored document line of goods for a supplier (flag 1 receipts and orders, -1 returns).
void storeLine(TdmData &dm, const char *master, const char *lines, const QString &code, int flag, const QString &client,
               const QDate &day, const QString &goods, double price, double rate, double quantity)
{
    dm.exec(QStringLiteral("insert into %1 (F_Code, F_Flag, F_OperFlag, F_Client, F_date) values (:c, :f, :f, :cl, :d)")
                .arg(QLatin1String(master)),
            {{"c", code}, {"f", flag}, {"cl", client}, {"d", Sql::date(day)}});
    dm.exec(QStringLiteral("insert into %1 (F_Code, F_GoodCode, F_Price, F_Rate, F_Amount) values (:c, :g, :p, :r, :a)")
                .arg(QLatin1String(lines)),
            {{"c", code}, {"g", goods}, {"p", price}, {"r", rate}, {"a", quantity}});
}

// G001's history: 供应商甲 delivered it in January (8 at 0.9) and ordered it in February (9);
// 供应商乙 delivered it in March (10) and ordered it in April (11 at 0.95); a return of
// 供应商甲 and a receipt of other goods do not count.
void storeHistory(TdmData &dm)
{
    storeLine(dm, "depotM", "depotD", "CGD20240110001", 1, "供应商甲", QDate(2024, 1, 10), "G001", 8, 0.9, 5);
    storeLine(dm, "ddDepotM", "ddDepotD", "CDD20240205001", 1, "供应商甲", QDate(2024, 2, 5), "G001", 9, 1, 6);
    storeLine(dm, "depotM", "depotD", "CGD20240301001", 1, "供应商乙", QDate(2024, 3, 1), "G001", 10, 1, 7);
    storeLine(dm, "ddDepotM", "ddDepotD", "CDD20240402001", 1, "供应商乙", QDate(2024, 4, 2), "G001", 11, 0.95, 8);
    storeLine(dm, "depotM", "depotD", "CTD20240501001", -1, "供应商甲", QDate(2024, 5, 1), "G001", 3, 1, 1);
    storeLine(dm, "depotM", "depotD", "CGD20240502001", 1, "供应商甲", QDate(2024, 5, 2), "G003", 0.4, 1, 100);
}

template<class Window>
std::unique_ptr<Window> newDocument(const QString &supplier)
{
    auto w = std::make_unique<Window>();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window not active");
    click(w.get(), "tbNew");
    w->template findChild<QLineEdit *>("cbeClient")->setText(supplier);
    w->lineGrid()->setFocus();
    return w;
}

// The open price-history panel of a window (nullptr when none is shown; a closed one may
// still wait for its deletion).
PriceHistoryPanel *openPanel(QWidget *window)
{
    const QList<PriceHistoryPanel *> panels = window->findChildren<PriceHistoryPanel *>("PriceHistoryPanel");
    for (PriceHistoryPanel *p : panels)
        if (p->isVisible())
            return p;
    return nullptr;
}

// Ctrl+H in the line grid and the panel it opened.
PriceHistoryPanel *pressPriceHistory(QWidget *window, DataGrid *grid)
{
    QTest::keyClick(grid, Qt::Key_H, Qt::ControlModifier);
    return openPanel(window);
}

QStringList column(PriceHistoryPanel *panel, const char *field)
{
    auto *rows = static_cast<GridDataModel *>(panel->grid()->sourceModel());
    QStringList out;
    for (int r = 0; r < rows->rowCount(); ++r) {
        const QVariant v = rows->value(r, QString::fromLatin1(field));
        out << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : Sql::toDate(v).isValid() && QByteArray(field) == "F_date"
                                                                                      ? Sql::toDate(v).toString("yyyy-MM-dd")
                                                                                      : v.toString());
    }
    return out;
}

} // namespace

class TestPriceHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { loginAs(); }

    // The panel lists this supplier's receipts and orders first, newest first, then the other
    // suppliers'; returns and other goods stay out. Both supplier orders are checked.
    void thisSupplierFirst_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("clients");
        QTest::newRow("供应商甲") << "供应商甲"
                               << QStringList{"CDD20240205001", "CGD20240110001", "CDD20240402001", "CGD20240301001"}
                               << QStringList{"供应商甲", "供应商甲", "供应商乙", "供应商乙"};
        QTest::newRow("供应商乙") << "供应商乙"
                               << QStringList{"CDD20240402001", "CGD20240301001", "CDD20240205001", "CGD20240110001"}
                               << QStringList{"供应商乙", "供应商乙", "供应商甲", "供应商甲"};
    }
    void thisSupplierFirst()
    {
        REQUIRE_TEST_DB(t);
        QFETCH(QString, supplier);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, clients);
        seed(t.dm());
        storeHistory(t.dm());
        MessageScript messages;
        auto w = newDocument<TFrmInCaiGouDeptGl>(supplier);
        typeCell(w->lineGrid(), "G001");
        PriceHistoryPanel *panel = pressPriceHistory(w.get(), w->lineGrid());
        QVERIFY2(panel, qPrintable(messages.texts().join('|')));
        QCOMPARE(column(panel, "F_Code"), codes);
        QCOMPARE(column(panel, "F_Client"), clients);
        QCOMPARE(column(panel, "F_Own"), (QStringList{"1", "1", "0", "0"}));
        if (supplier == "供应商甲") {
            QCOMPARE(column(panel, "F_date"), (QStringList{"2024-02-05", "2024-01-10", "2024-04-02", "2024-03-01"}));
            QCOMPARE(column(panel, "F_Price"), (QStringList{"9", "8", "11", "10"}));
            QCOMPARE(column(panel, "F_Rate"), (QStringList{"1", "0.9", "0.95", "1"}));
            QCOMPARE(column(panel, "F_Amount"), (QStringList{"6", "5", "8", "7"}));
            QCOMPARE(column(panel, "F_Kind"), (QStringList{"采购订单", "采购入库单", "采购订单", "采购入库单"}));
        }
        QCOMPARE(panel->grid()->currentRow(), 0);
        QVERIFY(panel->noteText().contains(supplier));
        QTest::keyClick(panel->grid(), Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        QVERIFY(messages.shown().isEmpty());
    }

    // Arrows choose a row, Enter takes its price and discount into the line (the amount
    // follows); the saved line holds them. The line button opens the same panel.
    void enterTakesPrice()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        storeHistory(dm);
        MessageScript messages;
        auto w = newDocument<TFrmInCaiGouDeptGl>("供应商甲");
        DocumentLineGrid *grid = w->lineGrid();
        typeCell(grid, "G001");
        typeCell(grid, "10");
        // Back on the first line; its price was the goods' purchase price.
        grid->setCurrentCell(0, grid->findColumn("F_Price"));
        QCOMPARE(w->lines()->value(0, "F_Price").toDouble(), 1200.5);
        PriceHistoryPanel *panel = pressPriceHistory(w.get(), grid);
        QVERIFY(panel);
        QPointer<PriceHistoryPanel> alive(panel);
        QTest::keyClick(panel->grid(), Qt::Key_Down);
        QTest::keyClick(panel->grid(), Qt::Key_Return);
        QTRY_VERIFY(!alive || !alive->isVisible());
        QCOMPARE(w->lines()->value(0, "F_Price").toDouble(), 8.0);
        QCOMPARE(w->lines()->value(0, "F_Rate").toDouble(), 0.9);
        QCOMPARE(w->lines()->value(0, "F_TotalPrice").toDouble(), 72.0);

        // The button beside the line buttons, on the second line: 供应商乙's order at 0.95.
        QTest::keyClick(w.get(), Qt::Key_F9);
        QCOMPARE(w->lines()->rowCount(), 2);
        typeCell(grid, "G001");
        typeCell(grid, "2");
        grid->setCurrentCell(1, grid->findColumn("F_Price"));
        click(w.get(), "btn_actPriceHistory");
        panel = openPanel(w.get());
        QVERIFY(panel);
        QTest::keyClick(panel->grid(), Qt::Key_Down);
        QTest::keyClick(panel->grid(), Qt::Key_Down);
        QTest::keyClick(panel->grid(), Qt::Key_Enter);
        QCOMPARE(w->lines()->value(1, "F_Price").toDouble(), 11.0);
        QCOMPARE(w->lines()->value(1, "F_TotalPrice").toDouble(), 20.9);

        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        const QString code = w->findChild<QLineEdit *>("edtCode")->text();
        QCOMPARE(dm.QueryFloat("select sum(F_Price * F_Amount * F_Rate) from depotD where F_Code = :c", {{"c", code}}), 92.9);
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from depotM where F_Code = :c", {{"c", code}}), 92.9);
    }

    // Goods never bought: the panel says so, Enter takes nothing, Esc leaves the line as it
    // was. A line without goods opens no panel.
    void emptyHistory()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        storeHistory(t.dm());
        MessageScript messages;
        auto w = newDocument<TFrmInCaiGouDeptGl>("供应商甲");
        DocumentLineGrid *grid = w->lineGrid();
        QVERIFY(!pressPriceHistory(w.get(), grid));
        QCOMPARE(messages.texts(), QStringList{"请先输入货品编号！"});
        messages.clear();
        typeCell(grid, "G002");
        PriceHistoryPanel *panel = pressPriceHistory(w.get(), grid);
        QVERIFY(panel);
        QCOMPARE(panel->rowCount(), 0);
        QCOMPARE(panel->noteText(), QString("该货品没有历史价格"));
        QTest::keyClick(panel->grid(), Qt::Key_Return);
        QVERIFY(panel->isVisible());
        QTest::keyClick(panel->grid(), Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        QCOMPARE(w->lines()->value(0, "F_Price").toDouble(), 85.25);
        QVERIFY(messages.shown().isEmpty());
    }

    // The order window offers the same panel; browsing offers none.
    void orderWindowAndBrowseMode()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        storeHistory(t.dm());
        MessageScript messages;
        auto w = newDocument<TFrmInCaigouDdGl>("供应商乙");
        typeCell(w->lineGrid(), "G001");
        PriceHistoryPanel *panel = pressPriceHistory(w.get(), w->lineGrid());
        QVERIFY2(panel, qPrintable(messages.texts().join('|')));
        QCOMPARE(column(panel, "F_Code").first(), QString("CDD20240402001"));
        QTest::keyClick(panel->grid(), Qt::Key_Return);
        QCOMPARE(w->lines()->value(0, "F_Price").toDouble(), 11.0);
        QCOMPARE(w->lines()->value(0, "F_Rate").toDouble(), 0.95);
        click(w.get(), "tbCancel");
        QVERIFY(!w->findChild<QAction *>("actPriceHistory")->isEnabled());
    }
};

QTEST_MAIN(TestPriceHistory)
#include "tst_pricehistory.moc"
