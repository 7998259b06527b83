// The purchase return window: numbering apart from the receipts, the maker left blank until
// saved, amounts without the discount, lines without goods code dropped at saving, the question
// before "删行", and "采购退票" and "采购退款" with their checks.

#include "receiptfixture.h"
#include "support/widgetdriver.h"
#include "support/testdatabase.h"

#include "data/session.h"
#include "documents/documentlinegrid.h"
#include "documents/documentlinemodel.h"
#include "documents/tfrmfkcaigoudeptgl.h"
#include "documents/tfrmkpcaigoudeptgl.h"
#include "documents/tfrmoutcaigoudeptgl.h"
#include "forms/numberedit.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"
#include "widgets/gridresultmodel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QToolButton>

#include <memory>

using namespace ReceiptFixture;
using Mode = DocumentWindowBase::Mode;

namespace {

using WidgetDriver::child;

// Creates and shows the window, then waits until it is on screen. A failure here is only a
// warning, because QVERIFY returns from a void function and cannot be used in one that returns a
// value.
std::unique_ptr<TFrmOutCaigouDeptGl> openWindow()
{
    auto w = std::make_unique<TFrmOutCaigouDeptGl>();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    return w;
}

} // namespace

class TestReturnWindow : public QObject
{
    Q_OBJECT
private slots:
    // Each row added here makes every test in the class run once against that database backend.
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    // Runs before every test, so the session's user is set; that user's name is the maker expected
    // after saving.
    void init() { loginAs(); }

    void enterAndSave()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        // A receipt of today does not move the return series.
        dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag, F_date) values (:c, 1, 1, :d)",
                {{"c", "CGD" + today() + "005"}, {"d", Sql::date(QDate::currentDate())}});
        // Records each message the window raises and gives the scripted answers to questions, so
        // it must exist before the window opens.
        MessageScript messages;
        auto w = openWindow();
        QCOMPARE(w->windowTitle(), QString("采购退货管理"));
        QCOMPARE(child<QLabel>(w.get(), "Label1")->text(), QString("采购退货单"));
        // With no return on the current day, no document is current and the code reads "-1".
        QCOMPARE(w->currentCode(), QString("-1"));
        // The day has no return: the entry date stays blank.
        QVERIFY(child<QLineEdit>(w.get(), "edtDate")->text().isEmpty());
        // The new code ends in 001 although a receipt numbered 005 exists today, so the return
        // series is counted on its own.
        click(w.get(), "tbNew");
        const QString code = "CTD" + today() + "001";
        QCOMPARE(child<QLineEdit>(w.get(), "edtCode")->text(), code);
        QVERIFY(child<QLineEdit>(w.get(), "edtMaker")->text().isEmpty());
        child<QLineEdit>(w.get(), "cbeClient")->setText("供应商甲");
        DataGrid *grid = w->lineGrid();
        // The grid needs focus so that the typed text reaches its current cell.
        grid->setFocus();
        typeCell(grid, "G001");
        // All of the goods but the barcode.
        QCOMPARE(w->lines()->value(0, "F_GoodName").toString(), QString("电视机"));
        QCOMPARE(w->lines()->value(0, "F_ZF1").toString(), QString("红色"));
        QVERIFY(w->lines()->value(0, "F_TMcode").toString().isEmpty());
        typeCell(grid, "2");
        // 2 at 10.00 with the discount factor 0.5: 20.00, the factor is not applied.
        w->lines()->setValue(0, "F_Price", 10.0);
        w->lines()->setValue(0, "F_Rate", 0.5);
        // Quantity 2 times price 10.00 gives 20.00; the rate of 0.5 is stored with the line but
        // does not change the total.
        QCOMPARE(w->lines()->value(0, "F_TotalPrice").toDouble(), 20.0);
        // Two lines without goods code, each with a remark.
        w->appendGoodsLine({{"F_Mem", "空一"}, {"F_Amount", 1.0}});
        w->appendGoodsLine({{"F_Mem", "空二"}});
        // Three lines before saving; only the one with a goods code is written, so the database
        // shows a count of 1.
        QCOMPARE(w->lines()->rowCount(), 3);
        click(w.get(), "tbSave");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(w->mode(), Mode::Browse);
        QCOMPARE(dm.QueryInt("select count(*) from depotD where F_Code = :c", {{"c", code}}), 1);
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from depotD where F_Code = :c", {{"c", code}}), 20.0);
        QCOMPARE(dm.QueryFloat("select F_Rate from depotD where F_Code = :c", {{"c", code}}), 0.5);
        // Both flags are -1 for a return, against 1 for the receipt inserted above.
        QCOMPARE(dm.QueryInt("select F_Flag from depotM where F_Code = :c", {{"c", code}}), -1);
        QCOMPARE(dm.QueryInt("select F_OperFlag from depotM where F_Code = :c", {{"c", code}}), -1);
        // The header sums only the kept line: 20.00 and a quantity of 2; the remark-only line's
        // quantity of 1 is not added.
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from depotM where F_Code = :c", {{"c", code}}), 20.0);
        QCOMPARE(dm.QueryFloat("select F_Amount from depotM where F_Code = :c", {{"c", code}}), 2.0);
        QCOMPARE(dm.QueryString("select F_Maker from depotM where F_Code = :c", {{"c", code}}), QString("管理员"));
        QCOMPARE(child<QLineEdit>(w.get(), "edtMaker")->text(), QString("管理员"));
        // The window lists returns only.
        QCOMPARE(w->dayList()->rowCount(), 1);

        // "删行" asks with the goods name; declined, the line stays.
        click(w.get(), "tbEdit");
        // The first line is made current so that the question names its goods, 电视机.
        w->lineGrid()->setCurrentCell(0, 0);
        // Answer 2 declines, as the line count staying at 1 shows; answer 1 below accepts.
        messages.answer(2);
        click(w.get(), "btn_actDel");
        QCOMPARE(messages.texts(), QStringList{"真的要删除当前商品 \"电视机\" 吗？"});
        QCOMPARE(messages.shown().first().kind, int(MessQuestion));
        QCOMPARE(w->lines()->rowCount(), 1);
        messages.answer(1);
        click(w.get(), "btn_actDel");
        QCOMPARE(w->lines()->rowCount(), 0);
        // Cancelling drops the unsaved deletion, and the stored line comes back.
        click(w.get(), "tbCancel");
        QCOMPARE(w->lines()->rowCount(), 1);

        // Depot and supplier are required.
        messages.clear();
        click(w.get(), "tbNew");
        // A depot of only a space counts as empty and blocks the first save.
        child<QComboBox>(w.get(), "cbbDepot")->setEditText(" ");
        click(w.get(), "tbSave");
        child<QComboBox>(w.get(), "cbbDepot")->setEditText("一号仓库");
        click(w.get(), "tbSave");
        // Each save stops at its first failing check: first the depot, then, with the depot
        // filled, the supplier.
        QCOMPARE(messages.texts(), (QStringList{"进货仓库不能为空！", "采购供应商不能为空！"}));
        QCOMPARE(w->mode(), Mode::New);
        // "采购退货" with an empty supplier.
        messages.clear();
        click(w.get(), "btn_actBill");
        QCOMPARE(messages.texts(), QStringList{"采购供应商不能为空，请选择！"});
    }

    void negativeInvoiceAndPayment()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        const QString day = Sql::date(QDate::currentDate()).toString();
        // An audited return of 0 and one of 150 for 供应商甲.
        dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag, F_date, F_Client, F_Depot, F_TotalPrice, F_CheckFlag, F_OldCode, F_EmpName) "
                "values (:c, -1, -1, :d, '供应商甲', '一号仓库', 0, 1, '', '')",
                {{"c", "CTD" + today() + "001"}, {"d", day}});
        dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag, F_date, F_Client, F_Depot, F_TotalPrice, F_CheckFlag, F_OldCode, F_EmpName) "
                "values (:c, -1, -1, :d, '供应商甲', '一号仓库', 150, 1, 'R-1', '张三')",
                {{"c", "CTD" + today() + "002"}, {"d", day}});
        MessageScript messages;
        // The invoice and payment windows are opened inside an MDI area, so a main window with an
        // area named "mdiArea" hosts the return window.
        QMainWindow frame;
        auto *area = new QMdiArea(&frame);
        area->setObjectName("mdiArea");
        frame.setCentralWidget(area);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto *w = Mdi::openOrActivate<TFrmOutCaigouDeptGl>(area);
        // Action1 is the 退票 command and Action2 the 退款 command, as their messages below show.
        auto *refund = child<QAction>(w, "Action1");
        auto *repay = child<QAction>(w, "Action2");
        QVERIFY(refund->isEnabled() && repay->isEnabled());

        // The first return is the one of amount 0, so both commands stop at the amount check.
        click(w, "tbFirst");
        refund->trigger();
        repay->trigger();
        QCOMPARE(messages.texts(), (QStringList{"当前单据金额为0，不能退票！", "当前单据金额为0，不能退款！"}));
        QCOMPARE(messages.shown().first().kind, int(MessNotice));
        messages.clear();

        // The last return totals 150 but has no invoice or payment for its supplier yet.
        click(w, "tbLast");
        refund->trigger();
        repay->trigger();
        QCOMPARE(messages.texts(), (QStringList{"当前采购单据并没有开票，不用退票！", "当前采购单据并没有付款，不用退款！"}));
        messages.clear();

        // Invoiced and paid (to another supplier as well): without the invoice and payment
        // commands nothing more happens.
        dm.exec("insert into KPdepotM (F_Code, F_Flag, F_CLTname, F_TotalPrice) values ('CKP1', -1, '供应商甲', 500)");
        dm.exec("insert into cashPayM (F_Code, F_Flag, F_OperFlag, F_Client, F_TotalPrice) values ('FKD1', -1, -1, '供应商乙', 500)");
        refund->trigger();
        repay->trigger();
        QCOMPARE(messages.texts(), QStringList{"当前采购单据并没有付款，不用退款！"});
        const auto openInvoice = [area] { return Mdi::findOpen(TfrmKPcaigouDeptGL::staticMetaObject, area); };
        const auto openPayment = [area] { return Mdi::findOpen(TfrmFkCaiGouDeptGl::staticMetaObject, area); };
        // Neither window opens, because no invoice or payment command exists yet.
        QVERIFY(!openInvoice() && !openPayment());
        messages.clear();

        // Without the right to create documents, or without the window's command, nothing opens.
        auto *invoices = new QAction("采购开票管理", &frame);
        invoices->setObjectName("Action304");
        auto *payments = new QAction("采购付款管理", &frame);
        payments->setObjectName("Action305");
        // From here on the payment belongs to the return's supplier, so only the right and the
        // commands decide.
        dm.exec("update cashPayM set F_Client = '供应商甲'");
        // Without the right to create documents, both triggers open nothing and show nothing.
        Session::instance().bNew = false;
        refund->trigger();
        repay->trigger();
        QVERIFY(!openInvoice() && !openPayment());
        Session::instance().bNew = true;
        // Hidden commands block the opening just as the missing right does.
        invoices->setVisible(false);
        payments->setVisible(false);
        refund->trigger();
        repay->trigger();
        QVERIFY(!openInvoice() && !openPayment());
        QVERIFY(messages.shown().isEmpty());

        // With both: a new, unsaved invoice and payment of minus the return's total, without lines,
        // with the return's supplier, employee and source number.
        invoices->setVisible(true);
        payments->setVisible(true);
        // The return window is made active again before each trigger, so the command acts on its
        // current return.
        Mdi::activate(w);
        refund->trigger();
        auto *inv = qobject_cast<TfrmKPcaigouDeptGL *>(openInvoice());
        QVERIFY(inv);
        Mdi::activate(w);
        repay->trigger();
        auto *pay = qobject_cast<TfrmFkCaiGouDeptGl *>(openPayment());
        QVERIFY(pay);
        QVERIFY(messages.shown().isEmpty());
        // Object names of the fields to check in each window, so one loop covers both the invoice
        // and the payment.
        const struct {
            DocumentWindowBase *window;
            const char *supplier, *employee, *number, *amount;
        } opened[] = {{inv, "cbeCLTname", "cbbKPemp", "edtKPcode", "ceKPprice"},
                      {pay, "cbeClient", "cbbEmpName", "edtOldCode", "ceSKprice"}};
        for (const auto &o : opened) {
            QCOMPARE(o.window->mode(), Mode::New);
            QCOMPARE(child<QLineEdit>(o.window, o.supplier)->text(), QString("供应商甲"));
            QCOMPARE(child<QComboBox>(o.window, o.employee)->currentText(), QString("张三"));
            QCOMPARE(child<QLineEdit>(o.window, o.number)->text(), QString("R-1"));
            // The return's total of 150 carried over with its sign reversed.
            QCOMPARE(child<NumberEdit>(o.window, o.amount)->value(), -150.0);
            QCOMPARE(child<NumberEdit>(o.window, "ceTotalPrice")->value(), -150.0);
            // The new document has no lines, so its line total is 0.
            QCOMPARE(o.window->lines()->sum("F_TotalPrice"), 0.0);
        }
        // Still one row in each table: the opened documents are new and unsaved.
        QCOMPARE(dm.QueryInt("select count(*) from KPdepotM"), 1);
        QCOMPARE(dm.QueryInt("select count(*) from cashPayM"), 1);

        // Disabled for an unaudited return and while editing.
        dm.exec("update depotM set F_CheckFlag = 0");
        w->setBrowseDate(QDate::currentDate());
        QVERIFY(!refund->isEnabled() && !repay->isEnabled());
    }
};

// Creates the application object and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestReturnWindow)
#include "tst_returnwindow.moc"
