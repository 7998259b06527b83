// The purchase invoice and purchase payment windows: lines picked from the supplier's open
// receipts and returns, the purchase total, the quoted code list, the save checks, both amounts
// of a payment, audit without audit date, un-audit keeping the memo, the line question, Enter
// wrapping in the grid, printing with the capital amount, and the receipt's and return's
// buttons that start them prefilled.

#include "receiptfixture.h"
#include "support/widgetdriver.h"
#include "support/testdatabase.h"

#include "data/session.h"
#include "documents/documentlinegrid.h"
#include "documents/documentlinemodel.h"
#include "documents/tdlgcgdxz.h"
#include "documents/tfrmfkcaigoudeptgl.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "documents/tfrmkpcaigoudeptgl.h"
#include "forms/numberedit.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"
#include "reporting/reportservice.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridviewmodel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace ReceiptFixture;
using Mode = DocumentWindowBase::Mode;

namespace {

using WidgetDriver::child;

// A frame with the MDI area and the commands of the document windows.
struct MainFrame {
    QMainWindow frame;
    QMdiArea *area;
    QAction *invoices;
    QAction *payments;
    MainFrame()
    {
        // The area and both actions are parented to the frame, so they are destroyed with it at
        // the end of each test, which also closes every MDI window opened into the area.
        area = new QMdiArea(&frame);
        area->setObjectName("mdiArea");
        frame.setCentralWidget(area);
        // The startedFromReceipt test hides this frame's payment action to check that the receipt
        // window then opens no payment window, so the actions must exist before any document
        // window is opened.
        invoices = new QAction("采购开票管理", &frame);
        invoices->setObjectName("Action304");
        payments = new QAction("采购付款管理", &frame);
        payments->setObjectName("Action305");
        frame.resize(1200, 800);
        // The frame is shown and exposed before any window opens, so the focus changes and key
        // clicks the tests send reach real widgets; if exposure times out, only a warning is
        // logged and the test goes on.
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame))
            qWarning("frame not exposed");
    }
};

// A receipt (flag 1) or return (flag -1) of today as the document windows store it.
void storeDocument(TdmData &dm, const QString &code, int flag, double total, bool audited = false,
                   const QString &supplier = QStringLiteral("供应商甲"))
{
    // F_Flag and F_OperFlag are both bound to the same flag and both dates to today, so a return
    // carries -1 in both columns. The employee 张三 and old code SUP-1 are fixed here and later
    // expected in the windows that the receipt window prefills; F_CheckFlag is 1 only when audited
    // is set.
    dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag, F_date, F_MakeDate, F_Client, F_Depot, F_EmpName, F_OldCode, "
            "F_Maker, F_Amount, F_TotalPrice, F_CheckFlag) values (:c, :f, :f, :d, :d, :cl, '一号仓库', '张三', 'SUP-1', "
            "'管理员', 1, :t, :k)",
            {{"c", code}, {"f", flag}, {"d", Sql::date(QDate::currentDate())}, {"cl", supplier}, {"t", total},
             {"k", audited ? 1 : 0}});
}

// Runs `action` on the purchase-document picking dialog once it shows modally, then closes it.
void whileDialogOpen(const std::function<void(TDlgCGDXZ &)> &action, bool *ran)
{
    *ran = false;
    // A zero-delay timer fires at the next event-loop pass, which is inside the modal dialog's own
    // loop, so the lambda can find the dialog through activeModalWidget. If no picking dialog is
    // modal by then, it returns and ran stays false, which is how a refused pick is detected.
    QTimer::singleShot(0, [action, ran] {
        auto *dlg = qobject_cast<TDlgCGDXZ *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        *ran = true;
        action(*dlg);
        // Escape closes the dialog after the action, so the click that opened it returns. Picks
        // made with chooseCurrent have already been applied by then, and the caller checks the
        // resulting lines afterwards.
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
}

// Returns the codes in the order the dialog's grid shows them. Going through the view model's row
// mapping keeps the dialog's own filtering and order instead of the stored row order.
QStringList listedCodes(TDlgCGDXZ &dlg)
{
    QStringList codes;
    GridViewModel *view = dlg.grid()->viewModel();
    for (int v = 0; v < view->rowCount(); ++v)
        codes << dlg.model()->value(view->sourceRow(v), "F_code").toString();
    return codes;
}

// Gives one purchase code and amount pair per line, in the line model's order; a return's line
// carries a negative amount, so comparing these pairs checks both the picking order and the sign.
QList<std::pair<QString, double>> lineValues(DocumentWindowBase *w)
{
    QList<std::pair<QString, double>> out;
    for (int r = 0; r < w->lines()->rowCount(); ++r)
        out.append({w->lines()->value(r, "F_CGDcode").toString(), w->lines()->value(r, "F_TotalPrice").toDouble()});
    return out;
}

double boxValue(QWidget *w, const char *name)
{
    return child<NumberEdit>(w, name)->value();
}

// Sets the value without typing. typedAmountSavedWithCtrlS types into the box instead, to check
// what a clerk's keystrokes store.
void setBoxValue(QWidget *w, const char *name, double v)
{
    child<NumberEdit>(w, name)->setValue(v);
}

} // namespace

// Every test builds its own MainFrame and MessageScript, so windows and scripted answers do not
// carry over from one test to the next; init logs the default operator in again before each test.
class TestSettlementWindow : public QObject
{
    Q_OBJECT
private slots:
    // Rows added as global data make QtTest run every test function once for each row added here.
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    // With the default login, the tests expect 管理员 as maker and auditor; invoiceLifecycle switches
    // to another operator partway through.
    void init() { loginAs(); }

    // An invoice over a receipt of 1000 and a return of 200: 采购金额 800, both codes quoted;
    // the save checks, audit, un-audit, the line question and Enter in the grid.
    void invoiceLifecycle()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        const QString receipt = "CGD" + today() + "001";
        const QString ret = "CTD" + today() + "001";
        // The receipt is audited and the return is not, yet both are offered below, so the invoice
        // pick does not depend on the audit flag.
        storeDocument(dm, receipt, 1, 1000, true);
        storeDocument(dm, ret, -1, 200);
        // A third document for a different supplier; the offered list must leave it out.
        storeDocument(dm, "CGD" + today() + "002", 1, 50, false, "供应商乙");
        MessageScript messages;
        MainFrame main;
        auto *w = Mdi::openOrActivate<TfrmKPcaigouDeptGL>(main.area);
        QCOMPARE(w->windowTitle(), QString("采购开票管理"));
        QCOMPARE(child<QLabel>(w, "Label1")->text(), QString("采购开票单"));
        QVERIFY(!child<QToolButton>(w, "tbPrint")->menu());
        QCOMPARE(w->lineGrid()->gridColumn(0).caption, QString("采购单编号"));
        QCOMPARE(w->lineGrid()->gridColumn(1).caption, QString("本次开票金额"));

        // With an empty KPdepotM, the new code is the first of the day: the prefix, today and 001.
        click(w, "tbNew");
        QCOMPARE(w->mode(), Mode::New);
        const QString code = "CKP" + today() + "001";
        QCOMPARE(child<QLineEdit>(w, "edtCode")->text(), code);
        QCOMPARE(child<QLineEdit>(w, "edtMaker")->text(), QString());
        QCOMPARE(child<QLineEdit>(w, "edtDate")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(boxValue(w, "ceKPprice"), 0.0);
        // The purchase-code column carries its button while editing.
        QVERIFY(w->lineGrid()->gridColumn(0).editButton && w->lineGrid()->gridColumn(0).editButtonAlways);

        // "增行" needs the supplier.
        bool ran = false;
        // An empty action: the supplier check must stop the pick before the dialog opens, so ran
        // stays false.
        whileDialogOpen([](TDlgCGDXZ &) {}, &ran);
        click(w, "btn_actAdd");
        QVERIFY(!ran);
        QCOMPARE(messages.texts(), QStringList{"供应商不能为空，请选择！"});
        messages.clear();
        // Lets the queued timer from the refused pick fire now, with no dialog open. Otherwise it
        // would fire inside the next dialog, set ran and press Escape before any choice is made.
        QCoreApplication::processEvents();

        // Both of the supplier's documents picked; the other supplier's is not offered.
        child<QLineEdit>(w, "cbeCLTname")->setText("供应商甲");
        QStringList offered;
        QString caption;
        whileDialogOpen(
            [&](TDlgCGDXZ &dlg) {
                caption = dlg.windowTitle();
                offered = listedCodes(dlg);
                // Two calls pick both listed documents; the line order checked below shows the
                // receipt first, then the return.
                dlg.chooseCurrent();
                dlg.chooseCurrent();
            },
            &ran);
        click(w, "btn_actAdd");
        QVERIFY(ran);
        QCOMPARE(caption, QString("采购开票选择"));
        QCOMPARE(offered, (QStringList{receipt, ret}));
        // The return was stored with a positive 200 but becomes a line of -200 through its flag,
        // so the total is 1000 + (-200) = 800.
        QCOMPARE(lineValues(w), (QList<std::pair<QString, double>>{{receipt, 1000}, {ret, -200}}));
        QCOMPARE(boxValue(w, "ceTotalPrice"), 800.0);
        // Each code is wrapped in single quotes and joined with commas, in line order; the same
        // text is stored as F_CGDcode on save.
        QCOMPARE(w->purchaseCodeList(), "'" + receipt + "','" + ret + "'");

        // The amount may not be 0.
        child<QPlainTextEdit>(w, "Memo1")->setPlainText("三月");
        // The typed invoice amount is still 0 here even though the lines total 800, so the save is
        // refused, nothing reaches KPdepotM and the window stays New.
        click(w, "tbSave");
        QCOMPARE(messages.texts(), QStringList{"开票金额不能为零！"});
        QCOMPARE(messages.shown().first().kind, int(MessNotice));
        QCOMPARE(w->mode(), Mode::New);
        QCOMPARE(dm.QueryInt("select count(*) from KPdepotM"), 0);
        messages.clear();
        setBoxValue(w, "ceKPprice", 800);
        child<QLineEdit>(w, "cbeCLTname")->clear();
        click(w, "tbSave");
        QCOMPARE(messages.texts(), QStringList{"供应商名称不能为空！"});
        messages.clear();
        child<QLineEdit>(w, "cbeCLTname")->setText("供应商甲");
        // The invoice number typed here is stored as F_KPcode.
        child<QLineEdit>(w, "edtKPcode")->setText("INV-9");
        click(w, "tbSave");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(w->mode(), Mode::Browse);
        const SqlParams byCode{{"c", code}};
        // F_TotalPrice comes from the lines and F_KPprice from the typed amount; both are 800 here
        // only because 800 was typed.
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from KPdepotM where F_Code = :c", byCode), 800.0);
        QCOMPARE(dm.QueryFloat("select F_KPprice from KPdepotM where F_Code = :c", byCode), 800.0);
        QCOMPARE(dm.QueryString("select F_CGDcode from KPdepotM where F_Code = :c", byCode), "'" + receipt + "','" + ret + "'");
        QCOMPARE(dm.QueryString("select F_KPcode from KPdepotM where F_Code = :c", byCode), QString("INV-9"));
        // The invoice master is stored with flag -1.
        QCOMPARE(dm.QueryInt("select F_Flag from KPdepotM where F_Code = :c", byCode), -1);
        QCOMPARE(dm.QueryString("select F_Maker from KPdepotM where F_Code = :c", byCode), QString("管理员"));
        QCOMPARE(dm.QueryInt("select count(*) from KPdepotD where F_Code = :c", byCode), 2);
        QCOMPARE(child<QLineEdit>(w, "edtMaker")->text(), QString("管理员"));
        QCOMPARE(boxValue(w, "ceTotalPrice"), 800.0);

        // Audit without an audit date; the auditor shows.
        click(w, "tbCheck");
        // Any message shown by the audit is discarded unchecked.
        messages.clear();
        QCOMPARE(dm.QueryInt("select F_CheckFlag from KPdepotM where F_Code = :c", byCode), 1);
        QCOMPARE(dm.QueryString("select F_Auditer from KPdepotM where F_Code = :c", byCode), QString("管理员"));
        // Audit sets the flag and the auditor but leaves every audit date empty.
        QCOMPARE(dm.QueryInt("select count(*) from KPdepotM where F_AudDate is not null"), 0);
        QCOMPARE(child<QLabel>(w, "Label22")->text(), QString("已审核"));
        // Both refusals come in the order clicked, and neither changes the stored document.
        click(w, "tbDel");
        click(w, "tbEdit");
        QCOMPARE(messages.texts(), (QStringList{"此单据已经审核，不能再删除！", "此单据已经审核，不能再修改！"}));
        messages.clear();

        // Un-audit keeps the memo and names the operator who did it, shown while unaudited.
        loginAs("000", "李四");
        click(w, "tbFcheck");
        QCOMPARE(dm.QueryInt("select F_CheckFlag from KPdepotM where F_Code = :c", byCode), 0);
        QCOMPARE(dm.QueryString("select F_memo1 from KPdepotM where F_Code = :c", byCode), QString("三月"));
        QCOMPARE(dm.QueryString("select F_Auditer from KPdepotM where F_Code = :c", byCode), QString("李四"));
        QCOMPARE(child<QLineEdit>(w, "edtAuditer")->text(), QString("李四"));
        messages.clear();

        // Enter in the grid goes through the columns and back to the first.
        click(w, "tbEdit");
        QCOMPARE(w->mode(), Mode::Edit);
        DocumentLineGrid *grid = w->lineGrid();
        grid->setFocus();
        // Row 1 is the return's line. It stays current after the Enter loop, which is why the
        // delete question below quotes the return's code.
        grid->setCurrentCell(1, 0);
        // From column 0 Enter moves to 1, from 1 to 2, and from column 2 it wraps back to 0.
        for (int expected : {1, 2, 0}) {
            QTest::keyClick(grid, Qt::Key_Return);
            QCOMPARE(grid->currentColumn(), expected);
        }

        // "删行" asks with the purchase code; declining keeps the line.
        messages.answer(2);
        click(w, "btn_actDel");
        QCOMPARE(messages.texts(), QStringList{"真的要删除当前采购开票编号为 \"" + ret + "\" 开票记录吗？"});
        QCOMPARE(w->lines()->rowCount(), 2);
        messages.clear();
        // After clear, the next question is accepted, so the return's line goes and the total
        // drops to 1000.
        click(w, "btn_actDel");
        QCOMPARE(w->lines()->rowCount(), 1);
        QCOMPARE(boxValue(w, "ceTotalPrice"), 1000.0);
        click(w, "tbSave");
        // Saving an edited document shows exactly one message, unlike the first save of the new
        // one.
        QVERIFY2(messages.shown().size() == 1, qPrintable(messages.texts().join('|')));
        QCOMPARE(dm.QueryString("select F_CGDcode from KPdepotM where F_Code = :c", byCode), "'" + receipt + "'");
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from KPdepotM where F_Code = :c", byCode), 1000.0);
        QCOMPARE(dm.QueryInt("select count(*) from KPdepotD where F_Code = :c", byCode), 1);
        // A save after un-audit keeps the un-auditing operator as F_Auditer.
        QCOMPARE(dm.QueryString("select F_Auditer from KPdepotM where F_Code = :c", byCode), QString("李四"));
        messages.clear();

        // Deleting asks with the code and removes master and lines.
        click(w, "tbDel");
        QCOMPARE(messages.texts(), QStringList{"真的要删除当前采购开票单 " + code + "吗？"});
        // Both tables are empty afterwards, so the master and its lines are deleted together.
        QCOMPARE(dm.QueryInt("select count(*) from KPdepotM"), 0);
        QCOMPARE(dm.QueryInt("select count(*) from KPdepotD"), 0);
        QCOMPARE(child<QLineEdit>(w, "edtCode")->text(), QString());
    }

    // A payment of 500 against lines of 800 keeps both amounts; account and supplier required;
    // the pay modes are offered at once; a payment without lines stores no codes.
    void paymentAmountsAndChecks()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        // One account row and two pay-mode rows; the pay-mode box lists only the two paymode rows.
        for (const auto &[name, type] : {std::pair{"现金", "Account"}, std::pair{"支票", "paymode"}, std::pair{"电汇", "paymode"}})
            dm.exec("insert into t_code (F_name, F_type) values (:n, :t)", {{"n", name}, {"t", type}});
        const QString first = "CGD" + today() + "001";
        const QString second = "CGD" + today() + "002";
        // Two unaudited receipts of the same supplier, 600 and 200, both open for payment.
        storeDocument(dm, first, 1, 600);
        storeDocument(dm, second, 1, 200);
        MessageScript messages;
        MainFrame main;
        auto *w = Mdi::openOrActivate<TfrmFkCaiGouDeptGl>(main.area);
        QCOMPARE(w->windowTitle(), QString("采购付款管理"));
        QCOMPARE(child<QComboBox>(w, "cbbPaymode")->count(), 2);
        QCOMPARE(w->lineGrid()->gridColumn(1).caption, QString("本次付款金额"));

        click(w, "tbNew");
        click(w, "btn_actAdd");
        QCOMPARE(messages.texts(), QStringList{"采购供应商不能为空，请选择！"});
        messages.clear();
        // Lets any queued events run before the supplier is filled in and the next pick starts.
        QCoreApplication::processEvents();
        child<QLineEdit>(w, "cbeClient")->setText("供应商甲");
        bool ran = false;
        QString caption;
        whileDialogOpen(
            [&](TDlgCGDXZ &dlg) {
                caption = dlg.windowTitle();
                dlg.chooseCurrent();
                dlg.chooseCurrent();
            },
            &ran);
        // The purchase-code column's button picks as "增行" does.
        w->lineGrid()->setFocus();
        w->lineGrid()->setCurrentCell(0, 0);
        // Emitting the grid's signal stands in for pressing the button in the purchase-code cell
        // of row 0.
        emit w->lineGrid()->editButtonClicked("F_CGDcode", 0);
        QVERIFY(ran);
        QCOMPARE(caption, QString("采购付款选择"));
        QCOMPARE(lineValues(w), (QList<std::pair<QString, double>>{{first, 600}, {second, 200}}));
        QCOMPARE(boxValue(w, "ceTotalPrice"), 800.0);

        // A picked document is offered again once its unsaved line is gone.
        QStringList offered;
        whileDialogOpen([&](TDlgCGDXZ &dlg) { offered = listedCodes(dlg); }, &ran);
        click(w, "btn_actAdd");
        // With both documents already in the lines, the dialog opens with nothing to offer, so
        // unsaved lines count as taken.
        QVERIFY(ran && offered.isEmpty());
        w->lineGrid()->setCurrentCell(1, 0);
        click(w, "btn_actDel");
        QCOMPARE(messages.texts(), QStringList{"真的要删除当前采购编号为 \"" + second + "\" 付款记录吗？"});
        messages.clear();
        // Deleting the 200 line leaves 600; the second document is offered again only after its
        // line is gone.
        QCOMPARE(boxValue(w, "ceTotalPrice"), 600.0);
        whileDialogOpen(
            [&](TDlgCGDXZ &dlg) {
                offered = listedCodes(dlg);
                dlg.chooseCurrent();
            },
            &ran);
        click(w, "btn_actAdd");
        QCOMPARE(offered, QStringList{second});
        QCOMPARE(boxValue(w, "ceTotalPrice"), 800.0);

        // The paid amount 500 differs from the lines' total 800; the save keeps both, in separate
        // columns.
        setBoxValue(w, "ceSKprice", 500);
        click(w, "tbSave");
        QCOMPARE(messages.texts(), QStringList{"收款帐户不能为空！"});
        messages.clear();
        child<QComboBox>(w, "cbbAccount")->setEditText("现金");
        // A supplier of only a space is refused like an empty one.
        child<QLineEdit>(w, "cbeClient")->setText(" ");
        click(w, "tbSave");
        QCOMPARE(messages.texts(), QStringList{"供应商不能为空！"});
        messages.clear();
        child<QLineEdit>(w, "cbeClient")->setText("供应商甲");
        // The stored pay mode is the text of the chosen item, not its index.
        child<QComboBox>(w, "cbbPaymode")->setCurrentIndex(1);
        click(w, "tbSave");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        const QString code = "FKD" + today() + "001";
        const SqlParams byCode{{"c", code}};
        QCOMPARE(dm.QueryFloat("select F_SKprice from cashPayM where F_Code = :c", byCode), 500.0);
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from cashPayM where F_Code = :c", byCode), 800.0);
        QCOMPARE(dm.QueryString("select F_CGDcode from cashPayM where F_Code = :c", byCode), "'" + first + "','" + second + "'");
        QCOMPARE(dm.QueryString("select F_Account from cashPayM where F_Code = :c", byCode), QString("现金"));
        QCOMPARE(dm.QueryString("select F_PayMode from cashPayM where F_Code = :c", byCode),
                 child<QComboBox>(w, "cbbPaymode")->itemText(1));
        // The payment master is stored with F_OperFlag -1.
        QCOMPARE(dm.QueryInt("select F_OperFlag from cashPayM where F_Code = :c", byCode), -1);

        // A payment without lines: paid amount as typed, no codes, total 0.
        click(w, "tbNew");
        child<QComboBox>(w, "cbbAccount")->setEditText("现金");
        child<QLineEdit>(w, "cbeClient")->setText("供应商乙");
        // No lines and a zero payment still save; the code is the second of the day.
        setBoxValue(w, "ceSKprice", 0);
        click(w, "tbSave");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        const SqlParams second2{{"c", "FKD" + today() + "002"}};
        // coalesce makes a null and an empty code list compare alike.
        QCOMPARE(dm.QueryString("select coalesce(F_CGDcode, '') from cashPayM where F_Code = :c", second2), QString());
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from cashPayM where F_Code = :c", second2), 0.0);
        // With no lines, the payment window offers the template ending in 1.
        QCOMPARE(w->documentTemplate(), QString("frFKcaigouDeptGL1"));
    }

    // What the clerk sees is what is stored: an amount typed over the shown one and saved with
    // Ctrl+S while the focus is still in the box, on a new and on an edited document.
    void typedAmountSavedWithCtrlS_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::newRow("invoice") << true;
        QTest::newRow("payment") << false;
    }
    // Runs once per row above: invoice window or payment window.
    void typedAmountSavedWithCtrlS()
    {
        REQUIRE_TEST_DB(t);
        QFETCH(bool, invoice);
        TdmData &dm = t.dm();
        seed(dm);
        MessageScript messages;
        MainFrame main;
        DocumentWindowBase *w = nullptr;
        if (invoice)
            w = Mdi::openOrActivate<TfrmKPcaigouDeptGL>(main.area);
        else
            w = Mdi::openOrActivate<TfrmFkCaiGouDeptGl>(main.area);
        const SqlParams byCode{{"c", (invoice ? "CKP" : "FKD") + today() + "001"}};
        // Picks the amount column and table matching the window, so one body checks both.
        const QString stored = QString("select %1 from %2 where F_Code = :c")
                                   .arg(invoice ? "F_KPprice" : "F_SKprice", invoice ? "KPdepotM" : "cashPayM");
        auto *amount = child<NumberEdit>(w, invoice ? "ceKPprice" : "ceSKprice");
        const auto typeAmount = [&](const char *typed) {
            amount->setFocus();
            // selectAll makes the typed text replace what is shown; Ctrl+S goes to the box while
            // it still has focus, so the save must take the typed value before leaving the box.
            amount->selectAll();
            QTest::keyClicks(amount, typed);
            QTest::keyClick(amount, Qt::Key_S, Qt::ControlModifier);
        };

        // Ctrl+A starts a new document just as tbNew does.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w->mode(), Mode::New);
        child<QLineEdit>(w, invoice ? "cbeCLTname" : "cbeClient")->setText("供应商甲");
        if (!invoice)
            child<QComboBox>(w, "cbbAccount")->setEditText("现金");
        typeAmount("300");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(w->mode(), Mode::Browse);
        QCOMPARE(dm.QueryFloat(stored, byCode), 300.0);
        QCOMPARE(amount->value(), 300.0);

        QTest::keyClick(w, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(w->mode(), Mode::Edit);
        // Typing 1 over the selected 300 must store 1, not 300 and not 3001.
        typeAmount("1");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(w->mode(), Mode::Browse);
        QCOMPARE(dm.QueryFloat(stored, byCode), 1.0);
        QCOMPARE(amount->value(), 1.0);
    }

    // The receipt's "采购开票" and "采购付款" start an invoice or payment for what is still open.
    void startedFromReceipt()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        const QString receipt = "CGD" + today() + "001";
        const QString empty = "CGD" + today() + "002";
        // The receipt of 1000 and a receipt of 0, both audited and for the same supplier.
        storeDocument(dm, receipt, 1, 1000, true);
        storeDocument(dm, empty, 1, 0, true);
        // A payment line of 300 and an invoice line of 400 against the receipt, with no masters.
        // What stays open is 1000 - 300 = 700 to pay and 1000 - 400 = 600 to invoice.
        dm.exec("insert into cashPayD (F_Code, F_CGDcode, F_TotalPrice) values ('FKD1', :g, 300)", {{"g", receipt}});
        dm.exec("insert into KPdepotD (F_Code, F_CGDcode, F_TotalPrice) values ('CKP1', :g, 400)", {{"g", receipt}});
        MessageScript messages;
        MainFrame main;
        auto *w = Mdi::openOrActivate<TFrmInCaiGouDeptGl>(main.area);
        auto *invoiceAction = child<QAction>(w, "Action1");
        auto *paymentAction = child<QAction>(w, "Action2");
        QCOMPARE(invoiceAction->text(), QString("采购开票"));
        QCOMPARE(paymentAction->text(), QString("采购付款"));

        // A receipt of 0 has nothing to settle.
        click(w, "tbLast");
        QCOMPARE(child<QLineEdit>(w, "edtCode")->text(), empty);
        // The commands stay enabled for an audited receipt of 0 and refuse only when triggered,
        // one message each.
        QVERIFY(invoiceAction->isEnabled() && paymentAction->isEnabled());
        invoiceAction->trigger();
        paymentAction->trigger();
        QCOMPARE(messages.texts(), (QStringList{"当前单据金额为0，不能开票！", "当前单据金额为0，不能付款！"}));
        messages.clear();

        // Without the command nothing opens.
        click(w, "tbFirst");
        // With the frame's payment command hidden, the receipt's button opens nothing.
        main.payments->setVisible(false);
        click(w, "btn_Action2");
        QVERIFY(!Mdi::findOpen(TfrmFkCaiGouDeptGl::staticMetaObject, main.area));
        main.payments->setVisible(true);

        // After a saved payment line of 300: a payment of 700, unsaved.
        Mdi::activate(w);
        click(w, "btn_Action2");
        auto *pay = qobject_cast<TfrmFkCaiGouDeptGl *>(Mdi::findOpen(TfrmFkCaiGouDeptGl::staticMetaObject, main.area));
        QVERIFY(pay);
        QCOMPARE(pay->mode(), Mode::New);
        QCOMPARE(lineValues(pay), (QList<std::pair<QString, double>>{{receipt, 700}}));
        // The prefilled line already carries the new payment's code, the first of the day.
        QCOMPARE(pay->lines()->value(0, "F_Code").toString(), "FKD" + today() + "001");
        QCOMPARE(boxValue(pay, "ceSKprice"), 700.0);
        QCOMPARE(boxValue(pay, "ceTotalPrice"), 700.0);
        QCOMPARE(child<QLineEdit>(pay, "cbeClient")->text(), QString("供应商甲"));
        QCOMPARE(child<QComboBox>(pay, "cbbEmpName")->currentText(), QString("张三"));
        QCOMPARE(child<QLineEdit>(pay, "edtOldCode")->text(), QString("SUP-1"));
        // Prefilling stores nothing; cashPayM stays empty until the account is set and the payment
        // saved.
        QCOMPARE(dm.QueryInt("select count(*) from cashPayM"), 0);
        child<QComboBox>(pay, "cbbAccount")->setEditText("现金");
        click(pay, "tbSave");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));

        // Paid in full now.
        Mdi::activate(w);
        w->lineGrid()->setFocus();
        // F8 in the receipt's grid starts a payment. The saved 700 plus the earlier 300 cover
        // 1000, so it is refused.
        QTest::keyClick(w->lineGrid(), Qt::Key_F8);
        QCOMPARE(messages.texts(), QStringList{"当前采购单据已经付完款！"});
        // A plain notice: one 确定 button, no question.
        QCOMPARE(messages.shown().first().kind, int(MessNotice));
        messages.clear();

        // Invoiced 400 of 1000: an invoice of 600 with the source number as invoice number.
        QTest::keyClick(w->lineGrid(), Qt::Key_F7);
        auto *inv = qobject_cast<TfrmKPcaigouDeptGL *>(Mdi::findOpen(TfrmKPcaigouDeptGL::staticMetaObject, main.area));
        QVERIFY(inv);
        QCOMPARE(inv->mode(), Mode::New);
        QCOMPARE(lineValues(inv), (QList<std::pair<QString, double>>{{receipt, 600}}));
        QCOMPARE(boxValue(inv, "ceKPprice"), 600.0);
        QCOMPARE(boxValue(inv, "ceTotalPrice"), 600.0);
        // The receipt's old code becomes the invoice number.
        QCOMPARE(child<QLineEdit>(inv, "edtKPcode")->text(), QString("SUP-1"));
        QCOMPARE(child<QComboBox>(inv, "cbbKPemp")->currentText(), QString("张三"));

        // An invoice being edited gives way to the next one started from the receipt.
        child<QLineEdit>(inv, "cbeCLTname")->setText("供应商乙");
        Mdi::activate(w);
        click(w, "btn_Action1");
        QCOMPARE(inv->mode(), Mode::New);
        QCOMPARE(child<QLineEdit>(inv, "cbeCLTname")->text(), QString("供应商甲"));
        // The same window is reused: it is back in New with the receipt's supplier and its single
        // line.
        QCOMPARE(inv->lines()->rowCount(), 1);

        // Without the right to create documents nothing happens.
        click(inv, "tbCancel");
        Session::instance().bNew = false;
        Mdi::activate(w);
        click(w, "btn_Action1");
        QCOMPARE(inv->mode(), Mode::Browse);
        QVERIFY(messages.shown().isEmpty());

        // Unaudited or while editing: not offered.
        Session::instance().bNew = true;
        // Every stored receipt becomes unaudited. Both commands are checked once setBrowseDate has
        // run with the stored flags at zero.
        dm.exec("update depotM set F_CheckFlag = 0");
        w->setBrowseDate(QDate::currentDate());
        QVERIFY(!invoiceAction->isEnabled() && !paymentAction->isEnabled());
    }

    // The template follows the current line; the capital amount is that of the lines' total.
    void printing()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        Session::instance().sCorpName = "测试公司";
        const QString code = "CKP" + today() + "001";
        // F_CGDcode 'x' is never shown; the printed capital amount must come from the lines, not
        // from the master.
        dm.exec("insert into KPdepotM (F_Code, F_Flag, F_date, F_MakeDate, F_CLTname, F_KPprice, F_TotalPrice, F_CGDcode, F_Maker) "
                "values (:c, -1, :d, :d, '供应商甲', 800, 800, 'x', '管理员')",
                {{"c", code}, {"d", Sql::date(QDate::currentDate())}});
        // The lines sum to 1000 - 200 + 0 = 800. The third line has an empty code, which selects
        // the other template.
        for (const auto &[doc, amount] : {std::pair{"CGD20240101001", 1000.0}, std::pair{"CTD20240101001", -200.0}, std::pair{"", 0.0}})
            dm.exec("insert into KPdepotD (F_Code, F_CGDcode, F_TotalPrice) values (:c, :g, :t)",
                    {{"c", code}, {"g", QString::fromUtf8(doc)}, {"t", amount}});
        MessageScript messages;
        MainFrame main;
        auto *w = Mdi::openOrActivate<TfrmKPcaigouDeptGL>(main.area);
        QCOMPARE(w->lines()->rowCount(), 3);
        w->lineGrid()->setCurrentCell(0, 0);
        // Row 0 has a code, so the template without the suffix is chosen.
        QCOMPARE(w->documentTemplate(), QString("frKPcaigouDeptGL"));
        const ReportJob job = w->documentJob(w->documentTemplate());
        // The capital form of 800, the lines' total.
        QCOMPARE(job.values("memoPrice").value_or(QVariant()).toString(), QString("捌佰零拾零元整"));
        QCOMPARE(job.values("sCurKHname").value_or(QVariant()).toString(), QString("测试公司"));
        w->lineGrid()->setCurrentCell(2, 0);
        // On the empty-code line the template ending in 1 is chosen.
        QCOMPARE(w->documentTemplate(), QString("frKPcaigouDeptGL1"));

        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        w->lineGrid()->setCurrentCell(0, 0);
        QTemporaryDir dir;
        // Both templates are exported by name, so each PDF does not depend on the current line.
        for (const QString &name : {QString("frKPcaigouDeptGL"), QString("frKPcaigouDeptGL1")}) {
            const QString pdf = dir.filePath(name + ".pdf");
            QString error;
            QVERIFY2(ReportService::of(dm).exportPdf(w->documentJob(name), pdf, &error), qPrintable(error));
            const QString text = pdfText(pdf);
            QVERIFY2(text.contains("金额大写：捌佰零拾零元整"), qPrintable(text));
            QVERIFY(text.contains("测试公司"));
            QVERIFY(text.contains(code));
            // Only the template without the suffix prints the return's code.
            QCOMPARE(text.contains("CTD20240101001"), name == "frKPcaigouDeptGL");
        }
        QVERIFY(messages.shown().isEmpty());
    }
};

QTEST_MAIN(TestSettlementWindow)
#include "tst_settlementwindow.moc"
