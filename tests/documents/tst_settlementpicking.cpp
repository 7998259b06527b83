// The purchase-document picking dialog of payments and invoices: what is still to be paid or
// invoiced of each receipt and return of one supplier, its filters, the documents already on
// the calling document left out, picking with the cursor moving on, suppliers whose names hold
// LIKE wildcards and quotes, and two clients computing at the same time.

#include "receiptfixture.h"
#include "support/testdatabase.h"

#include "data/session.h"
#include "documents/settlementpicktarget.h"
#include "documents/tdlgcgdxz.h"
#include "forms/checkeddateedit.h"
#include "platform/showmess.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridviewmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace ReceiptFixture;

namespace {

// A receipt (flag 1) or return (flag -1) as the document windows store it.
struct Doc {
    QString code;
    int flag = 1;
    double total = 0;
    QString supplier = QStringLiteral("供应商甲");
    QDate date = QDate::currentDate();
    QString depot = QStringLiteral("一号仓库");
    QString employee = QString();
    QString oldCode = QString();
    bool audited = false;
};

void store(TdmData &dm, const Doc &d)
{
    dm.exec(QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag, F_date, F_MakeDate, F_Client, F_Depot, F_EmpName, "
                           "F_OldCode, F_Maker, F_Amount, F_TotalPrice, F_CheckFlag) "
                           "values (:c, :f, :f, :d, :d, :cl, :dep, :e, :o, '管理员', 1, :t, :k)"),
            {{"c", d.code}, {"f", d.flag}, {"d", Sql::date(d.date)}, {"cl", d.supplier}, {"dep", d.depot},
             {"e", d.employee}, {"o", d.oldCode}, {"t", d.total}, {"k", d.audited ? 1 : 0}});
}

// A settlement line against a purchase document: a payment line (cashPayD) or an invoice line
// (KPdepotD).
void pay(TdmData &dm, const QString &document, double amount, const QString &payment = QStringLiteral("FKD20240101001"))
{
    dm.exec(QStringLiteral("insert into cashPayD (F_Code, F_CGDcode, F_TotalPrice) values (:c, :g, :t)"),
            {{"c", payment}, {"g", document}, {"t", amount}});
}
void invoice(TdmData &dm, const QString &document, double amount, const QString &invoiceCode = QStringLiteral("CKP20240101001"))
{
    dm.exec(QStringLiteral("insert into KPdepotD (F_Code, F_CGDcode, F_TotalPrice) values (:c, :g, :t)"),
            {{"c", invoiceCode}, {"g", document}, {"t", amount}});
}

// The payment or invoice being edited: its lines in memory.
class Target : public SettlementPickTarget
{
public:
    QString code = QStringLiteral("FKD20991231001");
    QList<QVariantMap> lines;

    QString settlementPickCode() const override { return code; }
    QStringList settlementPickDocuments() const override
    {
        QStringList out;
        for (const QVariantMap &l : lines)
            out << l.value(QStringLiteral("F_CGDcode")).toString();
        return out;
    }
    void appendSettlementLine(const QVariantMap &values) override { lines << values; }
};

// One listed row: code, total, settled, outstanding.
struct Row {
    QString code;
    double total, settled, outstanding;
    bool operator==(const Row &o) const
    {
        return code == o.code && total == o.total && settled == o.settled && outstanding == o.outstanding;
    }
};
char *toString(const Row &r)
{
    return QTest::toString(QStringLiteral("%1 %2 %3 %4").arg(r.code).arg(r.total).arg(r.settled).arg(r.outstanding));
}

QList<Row> listed(TDlgCGDXZ &dlg)
{
    QList<Row> rows;
    GridResultModel *m = dlg.model();
    GridViewModel *view = dlg.grid()->viewModel();
    for (int v = 0; v < view->rowCount(); ++v) {
        const int r = view->sourceRow(v);
        rows << Row{m->value(r, "F_code").toString(), m->value(r, "F_totalprice").toDouble(), m->value(r, "F_yishou").toDouble(),
                    m->value(r, "F_yinShou").toDouble()};
    }
    return rows;
}

QStringList listedCodes(TDlgCGDXZ &dlg)
{
    QStringList codes;
    for (const Row &r : listed(dlg))
        codes << r.code;
    return codes;
}

QString currentCode(TDlgCGDXZ &dlg)
{
    const int r = dlg.grid()->currentSourceRow();
    return r < 0 ? QString() : dlg.model()->value(r, "F_code").toString();
}

QString columnTitle(TDlgCGDXZ &dlg, const char *field)
{
    return dlg.grid()->gridColumn(dlg.grid()->findColumn(field)).caption;
}

// The worked example: a receipt paid (and invoiced) in full, one paid in part, an unsettled
// return, a receipt paid beyond its total; another supplier's receipt never shows.
void storeWorkedExample(TdmData &dm)
{
    store(dm, {.code = "CGD20240101001", .total = 1000, .audited = true});
    store(dm, {.code = "CGD20240101002", .total = 1000});
    store(dm, {.code = "CTD20240101001", .flag = -1, .total = 200});
    store(dm, {.code = "CGD20240101003", .total = 100});
    store(dm, {.code = "CGD20240101004", .total = 500, .supplier = "供应商乙"});
    pay(dm, "CGD20240101001", 300);
    pay(dm, "CGD20240101001", 700, "FKD20240102001");
    pay(dm, "CGD20240101002", 300);
    pay(dm, "CGD20240101003", 150);
    invoice(dm, "CGD20240101001", 1000);
    invoice(dm, "CGD20240101003", 40);
}

} // namespace

class TestSettlementPicking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { loginAs(); }

    void paymentMode()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        storeWorkedExample(dm);
        MessageScript messages;
        Target target;
        TDlgCGDXZ dlg;
        dlg.setMode(TDlgCGDXZ::ForPayment);
        dlg.setSupplier("供应商甲");
        dlg.setTarget(&target);
        QVERIFY(dlg.prepare());
        QCOMPARE(dlg.windowTitle(), QString("采购付款选择"));
        QCOMPARE(columnTitle(dlg, "F_yishou"), QString("已付金额"));
        QCOMPARE(columnTitle(dlg, "F_yinShou"), QString("未付金额"));
        QCOMPARE(columnTitle(dlg, "F_totalprice"), QString("采购金额"));
        // Paid 300 + 700 of 1000: gone. Paid 300: 700 open. The return: -200 open. Paid beyond
        // the total: a negative amount open. Audit states do not matter.
        QCOMPARE(listed(dlg), (QList<Row>{{"CGD20240101002", 1000, 300, 700},
                                          {"CGD20240101003", 100, 150, -50},
                                          {"CTD20240101001", -200, 0, -200}}));
        QCOMPARE(dlg.findChild<QLabel *>("lblCGnum")->text(), QString("记录条数： 3 条"));
        QCOMPARE(dlg.grid()->footerText(0), QString("合  计"));
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));

        // Picking the return adds a payment line of -200 and takes it off the list.
        QVERIFY(dlg.locate("CTD20240101001"));
        dlg.chooseCurrent();
        QCOMPARE(target.lines.size(), 1);
        QCOMPARE(target.lines.at(0).value("F_CGDcode").toString(), QString("CTD20240101001"));
        QCOMPARE(target.lines.at(0).value("F_TotalPrice").toDouble(), -200.0);
        QCOMPARE(target.lines.at(0).value("F_Code").toString(), target.code);
        QCOMPARE(listedCodes(dlg), (QStringList{"CGD20240101002", "CGD20240101003"}));
        QCOMPARE(dlg.findChild<QLabel *>("lblCGnum")->text(), QString("记录条数： 2 条"));
    }

    void invoiceMode()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        storeWorkedExample(dm);
        MessageScript messages;
        Target target;
        target.code = "CKP20991231001";
        TDlgCGDXZ dlg;
        dlg.setMode(TDlgCGDXZ::ForInvoice);
        dlg.setSupplier("供应商甲");
        dlg.setTarget(&target);
        QVERIFY(dlg.prepare());
        QCOMPARE(dlg.windowTitle(), QString("采购开票选择"));
        QCOMPARE(columnTitle(dlg, "F_yishou"), QString("已开票额"));
        QCOMPARE(columnTitle(dlg, "F_yinShou"), QString("未开票额"));
        // The invoiced sums count, the payments do not.
        QCOMPARE(listed(dlg), (QList<Row>{{"CGD20240101002", 1000, 0, 1000},
                                          {"CGD20240101003", 100, 40, 60},
                                          {"CTD20240101001", -200, 0, -200}}));
        dlg.chooseCurrent();
        QCOMPARE(target.lines.size(), 1);
        QCOMPARE(target.lines.at(0).value("F_CGDcode").toString(), QString("CGD20240101002"));
        QCOMPARE(target.lines.at(0).value("F_TotalPrice").toDouble(), 1000.0);
        QCOMPARE(target.lines.at(0).value("F_Code").toString(), target.code);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
    }

    // Amounts settled in parts that add up to the total in binary fractions still leave
    // exactly nothing open; a cent left open keeps the document listed.
    void settledInFractions()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        store(dm, {.code = "CGD20240101001", .total = 0.3});
        store(dm, {.code = "CGD20240101002", .total = 100});
        pay(dm, "CGD20240101001", 0.1);
        pay(dm, "CGD20240101001", 0.2);
        for (int i = 0; i < 3; ++i)
            pay(dm, "CGD20240101002", 33.33);
        MessageScript messages;
        Target target;
        TDlgCGDXZ dlg;
        dlg.setSupplier("供应商甲");
        dlg.setTarget(&target);
        QVERIFY(dlg.prepare());
        QCOMPARE(listed(dlg), (QList<Row>{{"CGD20240101002", 100, 99.99, 0.01}}));
    }

    // Documents on the calling document are not offered until their line is gone.
    void exclusion()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        storeWorkedExample(dm);
        MessageScript messages;
        Target target;
        target.lines << QVariantMap{{"F_CGDcode", "cgd20240101003"}, {"F_TotalPrice", 10.0}} << QVariantMap{{"F_CGDcode", ""}};
        TDlgCGDXZ dlg;
        dlg.setSupplier("供应商甲");
        dlg.setTarget(&target);
        QVERIFY(dlg.prepare());
        QCOMPARE(listedCodes(dlg), (QStringList{"CGD20240101002", "CTD20240101001"}));
        dlg.chooseCurrent();
        QCOMPARE(listedCodes(dlg), (QStringList{"CTD20240101001"}));
        // The line removed and the dialog run again: offered again. Unsaved lines do not count
        // as settled.
        target.lines.removeLast();
        TDlgCGDXZ again;
        again.setSupplier("供应商甲");
        again.setTarget(&target);
        QVERIFY(again.prepare());
        QCOMPARE(listed(again), (QList<Row>{{"CGD20240101002", 1000, 300, 700}, {"CTD20240101001", -200, 0, -200}}));
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
    }

    // Double-click, "选择(F2)" and F2 pick; the row after the picked one becomes current, the
    // first when the picked row was the last.
    void pickingMovesTheCursor()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        for (const char *code : {"CGD20240101001", "CGD20240101002", "CGD20240101003", "CGD20240101004"})
            store(dm, {.code = code, .total = 10});
        MessageScript messages;
        Target target;
        TDlgCGDXZ dlg;
        dlg.setSupplier("供应商甲");
        dlg.setTarget(&target);
        QVERIFY(dlg.prepare());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto *choose = dlg.findChild<QPushButton *>("btnSLT");
        QVERIFY(choose->isVisible());

        QVERIFY(dlg.locate("CGD20240101002"));
        emit dlg.grid()->doubleClicked(dlg.grid()->currentIndex());
        QCOMPARE(currentCode(dlg), QString("CGD20240101003"));

        QTest::mouseClick(choose, Qt::LeftButton);
        QCOMPARE(currentCode(dlg), QString("CGD20240101004"));

        // The last row: the cursor goes to the first.
        dlg.grid()->setFocus();
        QTest::keyClick(dlg.grid(), Qt::Key_F2);
        QCOMPARE(currentCode(dlg), QString("CGD20240101001"));
        QCOMPARE(listedCodes(dlg), QStringList{"CGD20240101001"});

        QTest::keyClick(dlg.grid(), Qt::Key_F2);
        QCOMPARE(dlg.rowCount(), 0);
        QVERIFY(!choose->isVisible());
        // Nothing to pick: F2 adds nothing.
        QTest::keyClick(dlg.grid(), Qt::Key_F2);
        QStringList picked;
        for (const QVariantMap &l : target.lines)
            picked << l.value("F_CGDcode").toString();
        QCOMPARE(picked, (QStringList{"CGD20240101002", "CGD20240101003", "CGD20240101004", "CGD20240101001"}));
        QCOMPARE(dlg.findChild<QLabel *>("lblCGnum")->text(), QString("记录条数： 0 条"));
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
    }

    // run() shows the dialog modally; Esc closes it.
    void runShowsModally()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        store(dm, {.code = "CGD20240101001", .total = 10});
        MessageScript messages;
        Target target;
        TDlgCGDXZ dlg;
        dlg.setSupplier("供应商甲");
        dlg.setTarget(&target);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *shown = qobject_cast<TDlgCGDXZ *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            ran = true;
            shown->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(shown));
            QTest::keyClick(shown->grid(), Qt::Key_F2);
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        QCOMPARE(dlg.run(), int(QDialog::Rejected));
        QVERIFY(ran);
        QCOMPARE(target.lines.size(), 1);
    }

    void filterLists()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        store(dm, {.code = "CGD20240101001", .total = 10, .depot = "一号仓库"});
        // An operator restricted to one depot: only it is offered, all documents still count.
        Session &s = Session::instance();
        s.iCKflag = 1;
        s.operDepotList = QStringList{"二号仓库"};
        MessageScript messages;
        TDlgCGDXZ dlg;
        dlg.setSupplier("供应商甲");
        QVERIFY(dlg.prepare());
        s.iCKflag = 0;
        s.operDepotList.clear();
        auto *depots = dlg.findChild<QComboBox *>("cbbDepot");
        QCOMPARE(depots->count(), 1);
        QCOMPARE(depots->itemText(0), QString("二号仓库"));
        QCOMPARE(depots->currentText(), QString());
        auto *employees = dlg.findChild<QComboBox *>("cbbEmpName");
        QCOMPARE(employees->count(), 1);
        QCOMPARE(employees->itemText(0), QString("张三"));
        QCOMPARE(listedCodes(dlg), QStringList{"CGD20240101001"});
        // The date bounds start at the first of the month and today, both off.
        const QDate today = QDate::currentDate();
        auto *from = dlg.findChild<CheckedDateEdit *>("dtpFromDate");
        auto *to = dlg.findChild<CheckedDateEdit *>("dtpToDate");
        QCOMPARE(from->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(to->date(), today);
        QVERIFY(!from->isChecked() && !to->isChecked());
    }

    void filters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        const QStringList none;
        QTest::newRow("code contains") << "edtCGDCode" << "0101002" << QStringList{"CGD20240101002"};
        QTest::newRow("code trimmed") << "edtCGDCode" << " ctd " << QStringList{"CTD20240101001"};
        QTest::newRow("code percent is literal") << "edtCGDCode" << "%" << none;
        QTest::newRow("depot prefix") << "cbbDepot" << "二号" << QStringList{"CGD20240101002"};
        QTest::newRow("depot not inside") << "cbbDepot" << "仓库" << none;
        QTest::newRow("depot underscore is literal") << "cbbDepot" << "_" << none;
        QTest::newRow("employee prefix") << "cbbEmpName" << "张" << QStringList{"CGD20240101001"};
        QTest::newRow("employee not inside") << "cbbEmpName" << "三" << none;
        QTest::newRow("original number contains") << "edtOLDcode" << "O-" << QStringList{"CGD20240101001"};
        QTest::newRow("original number percent is literal") << "edtOLDcode" << "%" << QStringList{"CGD20240101002"};
        QTest::newRow("original number quote") << "edtOLDcode" << "'" << QStringList{"CGD20240101002"};
        QTest::newRow("original number underscore is literal") << "edtOLDcode" << "_" << none;
        // Dates: "from" switched on at its start value, the first of the month; "to" switched
        // on and set to the day before it.
        QTest::newRow("from the first of the month") << "dtpFromDate" << "" << QStringList{"CGD20240101002", "CTD20240101001"};
        QTest::newRow("to the end of last month") << "dtpToDate" << "" << QStringList{"CGD20240101001"};
    }

    void filters()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        const QDate today = QDate::currentDate();
        const QDate lastMonth = QDate(today.year(), today.month(), 1).addDays(-1);
        store(dm, {.code = "CGD20240101001", .total = 100, .date = lastMonth, .employee = "张三", .oldCode = "PO-1"});
        store(dm, {.code = "CGD20240101002", .total = 200, .depot = "二号仓库", .employee = "李四", .oldCode = "X%Y'"});
        store(dm, {.code = "CTD20240101001", .flag = -1, .total = 50});
        MessageScript messages; // a failure is recorded rather than shown
        Target target;
        TDlgCGDXZ dlg;
        dlg.setSupplier("供应商甲");
        dlg.setTarget(&target);
        QVERIFY(dlg.prepare());
        QCOMPARE(dlg.rowCount(), 3);
        if (auto *edit = dlg.findChild<QLineEdit *>(box))
            edit->setText(text);
        else if (auto *combo = dlg.findChild<QComboBox *>(box))
            combo->setEditText(text);
        else if (auto *date = dlg.findChild<CheckedDateEdit *>(box)) {
            date->setChecked(true);
            if (box == "dtpToDate")
                date->setDate(lastMonth);
        } else
            QFAIL("no such filter");
        dlg.findChild<QPushButton *>("BitBtn3")->click();
        QCOMPARE(listedCodes(dlg), codes);
        QCOMPARE(dlg.findChild<QLabel *>("lblCGnum")->text(), QString("记录条数： %1 条").arg(codes.size()));
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
    }

    // The supplier's name is a prefix matched literally: a quote, % and _ stand for themselves.
    void supplierWithQuotePercentAndUnderscore()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        const QString own = "O'Hara%_1";
        store(dm, {.code = "CGD20240101001", .total = 10, .supplier = own});
        // Each of these would match if % or _ were wildcards.
        store(dm, {.code = "CGD20240101002", .total = 10, .supplier = "O'HaraX_1"});
        store(dm, {.code = "CGD20240101003", .total = 10, .supplier = "O'Hara%Z1"});
        store(dm, {.code = "CGD20240101004", .total = 10, .supplier = "O'Hara%_2"});
        store(dm, {.code = "CGD20240101005", .total = 10, .supplier = "O''Hara%_1"});
        MessageScript messages;
        TDlgCGDXZ dlg;
        dlg.setSupplier(own);
        QVERIFY(dlg.prepare());
        QCOMPARE(listedCodes(dlg), QStringList{"CGD20240101001"});
        // A name that begins with the supplier's counts too, as the prefix rule has it.
        store(dm, {.code = "CGD20240101006", .total = 10, .supplier = own + " 分店"});
        QVERIFY(dlg.prepare());
        QCOMPARE(listedCodes(dlg), (QStringList{"CGD20240101001", "CGD20240101006"}));
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
    }

    // Two clients computing at the same time each list only their own supplier's rows.
    void twoClientsAtOnce()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        store(dm, {.code = "CGD20240101001", .total = 100});
        store(dm, {.code = "CGD20240101002", .total = 200});
        store(dm, {.code = "CGD20240101003", .total = 300, .supplier = "供应商乙"});
        pay(dm, "CGD20240101002", 50);
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        const QStringList suppliers{"供应商甲", "供应商乙"};
        QList<QProcess *> clients;
        for (const QString &s : suppliers) {
            auto *p = new QProcess(this);
            p->start(QCoreApplication::applicationDirPath() + "/settlement_pick_client", {cfg.path(), s});
            clients << p;
        }
        // Both build before either lists.
        for (QProcess *p : clients) {
            QVERIFY(p->waitForStarted(30000));
            while (!p->canReadLine())
                QVERIFY2(p->waitForReadyRead(60000), qPrintable(p->readAllStandardError()));
            QCOMPARE(p->readLine().trimmed(), QByteArray("built"));
        }
        for (QProcess *p : clients)
            p->write("go\n");
        QList<QByteArray> outputs;
        for (QProcess *p : clients) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
            outputs << p->readAllStandardOutput();
            delete p;
        }
        QCOMPARE(outputs.at(0), QByteArray("CGD20240101001 100\nCGD20240101002 150\nend\n"));
        QCOMPARE(outputs.at(1), QByteArray("CGD20240101003 300\nend\n"));
    }
};

QTEST_MAIN(TestSettlementPicking)
#include "tst_settlementpicking.moc"
