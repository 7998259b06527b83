// The purchase order window driven as a clerk drives it: entering and saving an order by
// keyboard, copying it, auditing it, deleting, and "采购入库" making a receipt from it; the
// rows in ddDepotM, ddDepotD, depotM and depotD checked afterwards.

#include "receiptfixture.h"
#include "support/widgetdriver.h"
#include "support/testdatabase.h"

#include "data/session.h"
#include "documents/documentlinegrid.h"
#include "documents/documentlinemodel.h"
#include "documents/tfrmincaigouddgl.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"
#include "widgets/gridresultmodel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

using namespace ReceiptFixture;
using Mode = DocumentWindowBase::Mode;

namespace {

using WidgetDriver::child;

// A frame with the MDI area and the commands the order window asks about.
struct MainFrame {
    // The frame owns the MDI area and the action as Qt children, so both are destroyed with the
    // frame when the test function returns.
    QMainWindow frame;
    QMdiArea *area;
    QAction *receipts;
    MainFrame()
    {
        area = new QMdiArea(&frame);
        area->setObjectName("mdiArea");
        frame.setCentralWidget(area);
        // The receipt command is known by its object name; hiding it later makes 采购入库 open no
        // receipt window.
        receipts = new QAction("采购进货管理", &frame);
        receipts->setObjectName("Action302");
        frame.addAction(receipts);
        frame.resize(1200, 800);
        // The frame is shown and exposed before any document window opens, so key and focus events
        // reach real widgets; a failed wait only warns.
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame))
            qWarning("frame not exposed");
    }
};

} // namespace

class TestOrderWindow : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs every test function once for each backend row added here.
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    // Runs before each test function, so each one starts logged in.
    void init() { loginAs(); }

    void enterCopyAuditAndReceive()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        // Collects the messages the windows show; texts(), shown() and clear() read and reset
        // them, and answer() scripts the reply to a question.
        MessageScript messages;
        MainFrame main;
        // The order window opens inside the MDI area, where the receipt window is looked for
        // later.
        auto *w = Mdi::openOrActivate<TFrmInCaigouDdGl>(main.area);
        QCOMPARE(w->windowTitle(), QString("采购订单管理"));
        QCOMPARE(child<QLabel>(w, "Label1")->text(), QString("采购订单"));
        QVERIFY(child<QToolButton>(w, "tbCopy")->isEnabled());

        // A new order by keyboard; the depot may stay empty.
        click(w, "tbNew");
        // The first order of the day is numbered CDD plus today plus 001; the copy later takes
        // 002.
        const QString code = "CDD" + today() + "001";
        QCOMPARE(child<QLineEdit>(w, "edtCode")->text(), code);
        QVERIFY(!child<QToolButton>(w, "tbCopy")->isEnabled());
        QCOMPARE(child<QLineEdit>(w, "edtMaker")->text(), QString("管理员"));
        QCOMPARE(child<QDateEdit>(w, "dtpJHdate")->date(), QDate::currentDate());
        // An arrival date ten days ahead, checked in F_JHdate after saving and again in the copy.
        child<QDateEdit>(w, "dtpJHdate")->setDate(QDate::currentDate().addDays(10));
        child<QComboBox>(w, "cbbDepot")->setEditText("");
        child<QLineEdit>(w, "cbeClient")->setText("供应商甲");
        child<QComboBox>(w, "cbbEmpName")->setEditText("张三");
        QTest::keyClicks(child<QLineEdit>(w, "edtOldCode"), "PO-7");
        DocumentLineGrid *grid = w->lineGrid();
        grid->setFocus();
        // typeCell enters text into the current cell and moves on, so the sequence G001, 10, G002,
        // 3 fills code and quantity of two lines.
        typeCell(grid, "G001");
        // An order line takes only the description of the goods, priced from the last order.
        QCOMPARE(w->lines()->value(0, "F_GoodName").toString(), QString("电视机"));
        QCOMPARE(w->lines()->value(0, "F_Address").toString(), QString("北京"));
        QVERIFY(w->lines()->value(0, "F_TMcode").toString().isEmpty());
        QVERIFY(w->lines()->value(0, "F_ZF1").toString().isEmpty());
        QCOMPARE(w->lines()->value(0, "F_Price").toDouble(), 1200.5);
        // Ten at 1200.5 makes 12005 for the first line.
        typeCell(grid, "10");
        typeCell(grid, "G002");
        typeCell(grid, "3");
        // An unknown code: the message, and the column stays where it was.
        typeCell(grid, "NOPE");
        QCOMPARE(messages.texts(), QStringList{"商品\"NOPE\"不存在，请检查输入？"});
        QCOMPARE(grid->currentFieldName(), QString("F_GoodCode"));
        messages.clear();
        // The line keeps the unknown code until it is deleted (at once in an order).
        QCOMPARE(w->lines()->rowCount(), 3);
        // F10 deletes the current line without a question, leaving the G001 and G002 lines.
        QTest::keyClick(grid, Qt::Key_F10);
        QCOMPARE(w->lines()->rowCount(), 2);
        QVERIFY(messages.shown().isEmpty());
        // Ctrl+S saves; an empty message list means no check refused the order.
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(w->mode(), Mode::Browse);

        QCOMPARE(dm.QueryInt("select count(*) from ddDepotM"), 1);
        QCOMPARE(dm.QueryString("select F_Depot from ddDepotM"), QString());
        QCOMPARE(dm.QueryString("select F_Client from ddDepotM"), QString("供应商甲"));
        QCOMPARE(dm.QueryString("select F_EmpName from ddDepotM"), QString("张三"));
        QCOMPARE(dm.QueryString("select F_OldCode from ddDepotM"), QString("PO-7"));
        // Flag and operation flag 1 are the values stored for a purchase order.
        QCOMPARE(dm.QueryInt("select F_Flag from ddDepotM"), 1);
        QCOMPARE(dm.QueryInt("select F_OperFlag from ddDepotM"), 1);
        QVERIFY(dm.QueryString("select F_JHdate from ddDepotM").startsWith(QDate::currentDate().addDays(10).toString("yyyy-MM-dd")));
        // 13 = 10 + 3, and 12260.75 = 10 × 1200.5 + 3 × 85.25, with 85.25 being G002's price.
        QCOMPARE(dm.QueryFloat("select F_Amount from ddDepotM"), 13.0);
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from ddDepotM"), 12260.75);
        QCOMPARE(dm.QueryInt("select count(*) from ddDepotD where F_Code = :c", {{"c", code}}), 2);
        // Saving an order writes no receipt lines.
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), 0);

        // Source lines with a barcode and custom value, and one without a goods name.
        dm.exec("update ddDepotD set F_TMcode = '690001', F_ZF1 = '红色', F_Mem = '加急' where F_GoodCode = 'G001'");
        dm.exec("insert into ddDepotD (F_Code, F_GoodCode, F_Amount, F_Price, F_Rate, F_TotalPrice) values (:c, 'X9', 1, 1, 1, 1)",
                {{"c", code}});
        // Reloading today's orders in browse mode brings in the third, nameless X9 line.
        w->setBrowseDate(QDate::currentDate());
        QCOMPARE(w->lines()->rowCount(), 3);

        // Copy: a new unaudited order with the same header and the named lines.
        click(w, "tbCopy");
        QCOMPARE(w->mode(), Mode::New);
        QVERIFY(!w->editFlag());
        const QString copy = "CDD" + today() + "002";
        QCOMPARE(child<QLineEdit>(w, "edtCode")->text(), copy);
        QCOMPARE(child<QLineEdit>(w, "cbeClient")->text(), QString("供应商甲"));
        QCOMPARE(child<QLineEdit>(w, "edtOldCode")->text(), QString("PO-7"));
        QCOMPARE(child<QComboBox>(w, "cbbEmpName")->currentText(), QString("张三"));
        QCOMPARE(child<QDateEdit>(w, "dtpJHdate")->date(), QDate::currentDate().addDays(10));
        QCOMPARE(child<QLabel>(w, "Label22")->text(), QString("未审核"));
        QCOMPARE(child<QLineEdit>(w, "edtDate")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(w->lines()->rowCount(), 2);
        QCOMPARE(w->lines()->value(0, "F_GoodCode").toString(), QString("G001"));
        QCOMPARE(w->lines()->value(0, "F_Amount").toDouble(), 10.0);
        QCOMPARE(w->lines()->value(0, "F_Mem").toString(), QString("加急"));
        QVERIFY(w->lines()->value(0, "F_TMcode").toString().isEmpty());
        QVERIFY(w->lines()->value(0, "F_ZF1").toString().isEmpty());
        // 采购入库 stays off while the order is unaudited.
        QVERIFY(!child<QAction>(w, "actBill")->isEnabled());
        click(w, "tbSave");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(dm.QueryInt("select count(*) from ddDepotM"), 2);
        QCOMPARE(dm.QueryInt("select count(*) from ddDepotD where F_Code = :c", {{"c", copy}}), 2);
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from ddDepotM where F_Code = :c", {{"c", copy}}), 12260.75);
        // The source still holds its three lines, X9 included.
        QCOMPARE(dm.QueryInt("select count(*) from ddDepotD where F_Code = :c", {{"c", code}}), 3); // the source unchanged

        // Audit the first order; "采购入库" becomes available (F8).
        dm.exec("delete from ddDepotD where F_GoodCode = 'X9'");
        // tbFirst goes back to the first order of the day, the one saved by keyboard.
        click(w, "tbFirst");
        QCOMPARE(child<QLineEdit>(w, "edtCode")->text(), code);
        QVERIFY(!child<QAction>(w, "actBill")->isEnabled());
        click(w, "tbCheck");
        // Whatever the audit showed is cleared before the next checks.
        messages.clear();
        QCOMPARE(child<QLabel>(w, "Label22")->text(), QString("已审核"));
        QVERIFY(child<QAction>(w, "actBill")->isEnabled());
        QCOMPARE(dm.QueryInt("select F_CheckFlag from ddDepotM where F_Code = :c", {{"c", code}}), 1);

        // Without the receipt command nothing happens.
        main.receipts->setVisible(false);
        child<QAction>(w, "actBill")->trigger();
        QVERIFY(!Mdi::findOpen(TFrmInCaiGouDeptGl::staticMetaObject, main.area));
        main.receipts->setVisible(true);

        // With it: a new receipt in the receipt window, its lines carrying the order's code.
        Mdi::activate(w);
        click(w, "btn_actBill");
        auto *receipt = qobject_cast<TFrmInCaiGouDeptGl *>(Mdi::findOpen(TFrmInCaiGouDeptGl::staticMetaObject, main.area));
        QVERIFY(receipt);
        QCOMPARE(receipt->mode(), Mode::New);
        const QString receiptCode = "CGD" + today() + "001";
        QCOMPARE(child<QLineEdit>(receipt, "edtCode")->text(), receiptCode);
        QCOMPARE(child<QLineEdit>(receipt, "cbeClient")->text(), QString("供应商甲"));
        QCOMPARE(child<QLineEdit>(receipt, "edtOLDcode")->text(), QString("PO-7"));
        QCOMPARE(child<QComboBox>(receipt, "cbbEmpName")->currentText(), QString("张三"));
        QCOMPARE(receipt->lines()->rowCount(), 2);
        // Row r of the receipt matches row r of the order, so the lines keep the order's sequence.
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(receipt->lines()->value(r, "F_JHcode").toString(), code);
            QCOMPARE(receipt->lines()->value(r, "F_GoodCode").toString(), w->lines()->value(r, "F_GoodCode").toString());
            QCOMPARE(receipt->lines()->value(r, "F_Amount").toDouble(), w->lines()->value(r, "F_Amount").toDouble());
            QCOMPARE(receipt->lines()->value(r, "F_TotalPrice").toDouble(), w->lines()->value(r, "F_TotalPrice").toDouble());
            QCOMPARE(receipt->lines()->value(r, "F_Code").toString(), receiptCode);
        }
        click(receipt, "tbSave");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        // Receipt lines keep the order code in F_JHcode; the stored totals equal the order's
        // 12260.75 and 13.
        QCOMPARE(dm.QueryInt("select count(*) from depotD where F_JHcode = :c", {{"c", code}}), 2);
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from depotM where F_Code = :c", {{"c", receiptCode}}), 12260.75);
        QCOMPARE(dm.QueryFloat("select sum(F_Amount) from depotD where F_Code = :c", {{"c", receiptCode}}), 13.0);

        // A receipt being edited gives way to the next one made from the order.
        click(receipt, "tbNew");
        child<QLineEdit>(receipt, "cbeClient")->setText("供应商乙");
        Mdi::activate(w);
        w->lineGrid()->setFocus();
        QTest::keyClick(w->lineGrid(), Qt::Key_F8);
        QCOMPARE(receipt->mode(), Mode::New);
        QCOMPARE(child<QLineEdit>(receipt, "cbeClient")->text(), QString("供应商甲"));
        QCOMPARE(receipt->lines()->rowCount(), 2);
        // Cancelling stores nothing of this second receipt.
        click(receipt, "tbCancel");

        // Delete the unaudited copy: the window shows the last order of the day.
        click(w, "tbLast");
        QCOMPARE(child<QLineEdit>(w, "edtCode")->text(), copy);
        // The scripted answer to the deletion question lets the deletion go ahead.
        messages.answer(1);
        click(w, "tbDel");
        QCOMPARE(messages.shown().last().text, QString("真的要删除当前采购订单单 ") + copy + "吗？");
        QCOMPARE(dm.QueryInt("select count(*) from ddDepotM"), 1);
        QCOMPARE(dm.QueryInt("select count(*) from ddDepotD where F_Code = :c", {{"c", copy}}), 0);
        QCOMPARE(child<QLineEdit>(w, "edtCode")->text(), code);

        // Un-audit marks the remark.
        click(w, "tbFcheck");
        QCOMPARE(dm.QueryString("select F_Mem from ddDepotM"), QString("反审"));
        // Once un-audited, the order can no longer make a receipt.
        QVERIFY(!child<QAction>(w, "actBill")->isEnabled());
    }

    void requiredSupplierEmptyCopyAndNewKeepsSourceNumber()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        MessageScript messages;
        // A window on its own, outside any MDI area, with no order stored yet.
        auto w = std::make_unique<TFrmInCaigouDdGl>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        click(w.get(), "tbCopy");
        QCOMPARE(messages.texts(), QStringList{"此表为空，没有记录能复制！"});
        // An empty table is reported as an error, and the window stays in browse mode.
        QCOMPARE(messages.shown().first().kind, int(MessError));
        QCOMPARE(w->mode(), Mode::Browse);
        messages.clear();

        click(w.get(), "tbNew");
        child<QLineEdit>(w.get(), "edtOldCode")->setText("KEEP");
        click(w.get(), "tbSave");
        // Saving without a supplier is refused, and the window stays in new mode.
        QCOMPARE(messages.texts(), QStringList{"采购供应商不能为空！"});
        QCOMPARE(w->mode(), Mode::New);
        click(w.get(), "tbCancel");
        // 新增 leaves the source number as it was.
        click(w.get(), "tbNew");
        QCOMPARE(child<QLineEdit>(w.get(), "edtOldCode")->text(), QString("KEEP"));
        QCOMPARE(child<QComboBox>(w.get(), "cbbDepot")->currentText(), QString());
        // Neither attempt stored an order.
        QCOMPARE(dm.QueryInt("select count(*) from ddDepotM"), 0);

        // Without the right to create, 复制 is disabled with 新增.
        click(w.get(), "tbCancel");
        // The right is taken away before the second window is built, and that window's buttons are
        // what is checked.
        Session::instance().bNew = false;
        auto other = std::make_unique<TFrmInCaigouDdGl>();
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other.get()));
        QVERIFY(!child<QToolButton>(other.get(), "tbNew")->isEnabled());
        QVERIFY(!child<QToolButton>(other.get(), "tbCopy")->isEnabled());
    }
};

QTEST_MAIN(TestOrderWindow)
#include "tst_orderwindow.moc"
