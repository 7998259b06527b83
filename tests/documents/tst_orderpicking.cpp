// The order picking dialog: the ordered / received / returned / outstanding figures per order
// line of one supplier, its filters, the lines already on the document left out, picking into
// a receipt (outstanding quantity) and into a return (received minus returned), suppliers
// whose names hold LIKE wildcards and quotes, and two clients computing at the same time.

#include "orderfixture.h"
#include "receiptfixture.h"
#include "support/testdatabase.h"

#include "documents/documentlinegrid.h"
#include "documents/documentlinemodel.h"
#include "documents/orderexecution.h"
#include "documents/tdlgcgddxz.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "documents/tfrmoutcaigoudeptgl.h"
#include "platform/showmess.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridviewmodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace ReceiptFixture;
using OrderFixture::Line;

namespace {

const QString kOrder1 = "CDD20240101001";
const QString kOrder2 = "CDD20240101002";

template <class W>
std::unique_ptr<W> newDocument(const QString &supplier)
{
    auto w = std::make_unique<W>();
    if (!WidgetDriver::showActive(w.get()))
        qWarning("window not active");
    click(w.get(), "tbNew");
    w->template findChild<QLineEdit *>("cbeClient")->setText(supplier);
    return w;
}

// One listed row: order, goods, ordered, received, returned, outstanding.
struct Row {
    QString order, goods;
    double ordered, received, returned, outstanding;
    bool operator==(const Row &o) const
    {
        return order == o.order && goods == o.goods && ordered == o.ordered && received == o.received
               && returned == o.returned && outstanding == o.outstanding;
    }
};
char *toString(const Row &r)
{
    return QTest::toString(QStringLiteral("%1/%2 %3 %4 %5 %6").arg(r.order, r.goods).arg(r.ordered).arg(r.received).arg(r.returned).arg(r.outstanding));
}

QList<Row> listed(TDlgCgddXz &dlg)
{
    QList<Row> rows;
    GridResultModel *m = dlg.model();
    GridViewModel *view = dlg.grid()->viewModel();
    for (int v = 0; v < view->rowCount(); ++v) {
        const int r = view->sourceRow(v);
        rows << Row{m->value(r, "F_OLDcode").toString(), m->value(r, "F_code").toString(), m->value(r, "F_yinWg").toDouble(),
                    m->value(r, "F_yiWg").toDouble(), m->value(r, "F_yiTH").toDouble(), m->value(r, "F_weiWg").toDouble()};
    }
    return rows;
}

// Runs `action` on the order picking dialog once it shows modally, then closes it with Esc.
void whileDialogOpen(const std::function<void(TDlgCgddXz &)> &action, bool *ran)
{
    QTimer::singleShot(0, [action, ran] {
        auto *dlg = qobject_cast<TDlgCgddXz *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        *ran = true;
        action(*dlg);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
}

// The worked example: an order of 10, received 4 against it, 1 of them returned; a second
// order line with nothing received; a second order fully returned.
void storeWorkedExample(TdmData &dm)
{
    OrderFixture::store(dm, 0, kOrder1, "供应商甲", {{"G001", 10, 100}, {"G002", 10, 80}}, true);
    OrderFixture::store(dm, 0, kOrder2, "供应商甲", {{"G003", 5, 2}}, true);
    OrderFixture::store(dm, 1, "CGD20240102001", "供应商甲", {{"G001", 4, 100, kOrder1}, {"G003", 2, 2, kOrder2}});
    OrderFixture::store(dm, -1, "CTD20240103001", "供应商甲", {{"G001", 1, 100, kOrder1}, {"G003", 2, 2, kOrder2}});
    // Another supplier's order never shows.
    OrderFixture::store(dm, 0, "CDD20240101003", "供应商乙", {{"G001", 9, 100}});
}

} // namespace

class TestOrderPicking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { loginAs(); }

    void workedExampleInAReceipt()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        storeWorkedExample(dm);
        MessageScript messages;
        auto w = newDocument<TFrmInCaiGouDeptGl>("供应商甲");
        QCOMPARE(w->lines()->rowCount(), 1); // the placeholder

        // "采购订单" (F6) opens the dialog for the supplier; F2 picks the current row.
        bool ran = false;
        QList<Row> before, after;
        whileDialogOpen(
            [&](TDlgCgddXz &dlg) {
                QCOMPARE(dlg.windowTitle(), QString("采购订单货品选择"));
                QCOMPARE(dlg.mode(), int(TDlgCgddXz::ToReceipt));
                before = listed(dlg);
                QVERIFY(dlg.locate(kOrder1, "G001"));
                auto *choose = dlg.findChild<QPushButton *>("btnSLT");
                QVERIFY(choose->isVisible());
                // It covers no value of the row: it stands beside the last column.
                DataGrid *grid = dlg.grid();
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    if (!grid->isColumnHidden(c))
                        QVERIFY2(choose->geometry().left() >= grid->columnViewportPosition(c) + grid->columnWidth(c),
                                 qPrintable(grid->model()->headerData(c, Qt::Horizontal).toString()));
                if (const QString keep = qEnvironmentVariable("PM_SHOT_DIR"); !keep.isEmpty())
                    dlg.grab().save(QDir(keep).filePath("order-picker.png"));
                // The modal dialog takes over the keys once it is the active window.
                dlg.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&dlg));
                dlg.grid()->setFocus();
                QTest::keyClick(dlg.grid(), Qt::Key_F2);
                after = listed(dlg);
            },
            &ran);
        w->lineGrid()->setFocus();
        QTest::keyClick(w->lineGrid(), Qt::Key_F6);
        QVERIFY(ran);
        // Ordered 10, received 4, returned 1: 7 outstanding. The second order had 2 received
        // and both returned, so all 5 are outstanding again.
        QCOMPARE(before, (QList<Row>{{kOrder1, "G001", 10, 4, 1, 7}, {kOrder1, "G002", 10, 0, 0, 10}, {kOrder2, "G003", 5, 2, 2, 5}}));
        // The picked row is not offered again.
        QCOMPARE(after, (QList<Row>{{kOrder1, "G002", 10, 0, 0, 10}, {kOrder2, "G003", 5, 2, 2, 5}}));
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));

        DocumentLineModel *lines = w->lines();
        QCOMPARE(lines->rowCount(), 1); // the placeholder made way
        QCOMPARE(lines->value(0, "F_JHcode").toString(), kOrder1);
        QCOMPARE(lines->value(0, "F_GoodCode").toString(), QString("G001"));
        QCOMPARE(lines->value(0, "F_GoodName").toString(), QString("电视机"));
        QCOMPARE(lines->value(0, "F_Unit").toString(), QString("台"));
        QCOMPARE(lines->value(0, "F_Amount").toDouble(), 7.0);
        QCOMPARE(lines->value(0, "F_Price").toDouble(), 100.0);
        QCOMPARE(lines->value(0, "F_Rate").toDouble(), 1.0);
        QCOMPARE(lines->value(0, "F_TotalPrice").toDouble(), 700.0);
        QCOMPARE(lines->value(0, "F_Code").toString(), w->currentCode());

        // A second opening still leaves out the line on the receipt; picking with a double-click.
        {
            TDlgCgddXz dlg(w.get());
            dlg.setSupplier("供应商甲");
            dlg.setTarget(w.get());
            QVERIFY(dlg.prepare());
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QCOMPARE(listed(dlg).size(), 2);
            QVERIFY(dlg.locate(kOrder2, "G003"));
            emit dlg.grid()->doubleClicked(dlg.grid()->currentIndex());
            QCOMPARE(listed(dlg), (QList<Row>{{kOrder1, "G002", 10, 0, 0, 10}}));
        }
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->value(1, "F_Amount").toDouble(), 5.0);

        // Removing the line offers its row again.
        w->lineGrid()->setCurrentCell(0, 0);
        click(w.get(), "btn_actDel");
        {
            TDlgCgddXz dlg(w.get());
            dlg.setSupplier("供应商甲");
            dlg.setTarget(w.get());
            QVERIFY(dlg.prepare());
            QCOMPARE(listed(dlg).size(), 2);
            QCOMPARE(listed(dlg).first(), (Row{kOrder1, "G001", 10, 4, 1, 7}));
        }

        click(w.get(), "tbSave");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(dm.QueryString("select F_JHcode from depotD where F_Code = :c", {{"c", w->currentCode()}}), kOrder2);
    }

    void workedExampleInAReturn()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        storeWorkedExample(dm);
        MessageScript messages;
        auto w = newDocument<TFrmOutCaigouDeptGl>("供应商甲");
        TDlgCgddXz dlg(w.get());
        dlg.setSupplier("供应商甲");
        dlg.setMode(TDlgCgddXz::ToReturn);
        dlg.setTarget(w.get());
        QVERIFY(dlg.prepare());
        dlg.show();
        // Only order lines with something received are offered.
        QCOMPARE(listed(dlg), (QList<Row>{{kOrder1, "G001", 10, 4, 1, 7}, {kOrder2, "G003", 5, 2, 2, 5}}));
        // Fully returned: refused.
        QVERIFY(dlg.locate(kOrder2, "G003"));
        dlg.chooseCurrent();
        QCOMPARE(messages.texts(), QStringList{"此订单没有需要退货的当前货品！"});
        QCOMPARE(messages.shown().first().kind, int(MessWarning));
        QCOMPARE(w->lines()->rowCount(), 1); // still only the placeholder
        QCOMPARE(w->lines()->value(0, "F_GoodCode").toString(), QString());
        // 4 received - 1 returned: a return line of 3.
        QVERIFY(dlg.locate(kOrder1, "G001"));
        dlg.findChild<QPushButton *>("btnSLT")->click();
        QCOMPARE(w->lines()->rowCount(), 1);
        QCOMPARE(w->lines()->value(0, "F_Amount").toDouble(), 3.0);
        QCOMPARE(w->lines()->value(0, "F_JHcode").toString(), kOrder1);
        QCOMPARE(w->lines()->value(0, "F_TotalPrice").toDouble(), 300.0);
        QCOMPARE(listed(dlg), (QList<Row>{{kOrder2, "G003", 5, 2, 2, 5}}));
        dlg.close();

        // The return's "采购退货" (F6) opens the dialog in return mode.
        bool ran = false;
        int mode = 0;
        whileDialogOpen([&](TDlgCgddXz &d) { mode = d.mode(); }, &ran);
        w->lineGrid()->setFocus();
        QTest::keyClick(w->lineGrid(), Qt::Key_F6);
        QVERIFY(ran);
        QCOMPARE(mode, int(TDlgCgddXz::ToReturn));
    }

    void emptySupplierOpensNothing()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        MessageScript messages;
        auto w = newDocument<TFrmInCaiGouDeptGl>("  ");
        bool ran = false;
        whileDialogOpen([](TDlgCgddXz &) {}, &ran);
        click(w.get(), "btn_actCgd");
        QVERIFY(!ran);
        QCOMPARE(messages.texts(), QStringList{"采购供应商不能为空，请选择！"});
        QCOMPARE(messages.shown().first().kind, int(MessNotice));
        QCOMPARE(QApplication::focusWidget(), w->findChild<QLineEdit *>("cbeClient"));
        // Browse mode: the action is disabled.
        click(w.get(), "tbCancel");
        QVERIFY(!w->findChild<QAction *>("actCgd")->isEnabled());
    }

    // A receipt line priced differently from its order line is a row of its own with nothing
    // ordered; the check boxes choose rows by the sign of the outstanding quantity.
    void differentPriceAndTheCheckBoxes()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        OrderFixture::store(dm, 0, kOrder1, "供应商甲", {{"G001", 10, 100}, {"G002", 3, 80}});
        OrderFixture::store(dm, 1, "CGD20240102001", "供应商甲", {{"G001", 4, 90, kOrder1}, {"G002", 3, 80, kOrder1}});
        // A receipt line without an order code does not count.
        OrderFixture::store(dm, 1, "CGD20240102002", "供应商甲", {{"G001", 50, 100}});
        MessageScript messages;
        auto w = newDocument<TFrmInCaiGouDeptGl>("供应商甲");
        TDlgCgddXz dlg(w.get());
        dlg.setSupplier("供应商甲");
        dlg.setTarget(w.get());
        QVERIFY(dlg.prepare());
        dlg.show();
        QCOMPARE(listed(dlg), (QList<Row>{{kOrder1, "G001", 10, 0, 0, 10}}));
        auto box = [&](const char *name) { return dlg.findChild<QCheckBox *>(name); };
        QVERIFY(box("CheckBox1")->isChecked());
        QVERIFY(!box("CheckBox2")->isChecked() && !box("CheckBox3")->isChecked());
        QTest::mouseClick(box("CheckBox1"), Qt::LeftButton);
        QCOMPARE(dlg.rowCount(), 0); // no box ticked: nothing
        QTest::mouseClick(box("CheckBox3"), Qt::LeftButton);
        QCOMPARE(listed(dlg), (QList<Row>{{kOrder1, "G001", 0, 4, 0, -4}}));
        QCOMPARE(dlg.model()->value(0, "F_price").toDouble(), 90.0);
        QTest::mouseClick(box("CheckBox2"), Qt::LeftButton);
        QCOMPARE(listed(dlg), (QList<Row>{{kOrder1, "G001", 0, 4, 0, -4}, {kOrder1, "G002", 3, 3, 0, 0}}));
        // Picking the over-received row takes its negative quantity.
        QVERIFY(dlg.locate(kOrder1, "G001"));
        dlg.chooseCurrent();
        QCOMPARE(w->lines()->value(0, "F_Amount").toDouble(), -4.0);
        QCOMPARE(w->lines()->value(0, "F_Price").toDouble(), 90.0);
        QCOMPARE(w->lines()->value(0, "F_TotalPrice").toDouble(), -360.0);
        // The order code and goods code leave out every row of that pair.
        QCOMPARE(listed(dlg), (QList<Row>{{kOrder1, "G002", 3, 3, 0, 0}}));
        QVERIFY(messages.shown().isEmpty());
    }

    // The floating "选择(F2)" rides on the current row from the first show on and follows it;
    // Enter in a search box searches; F4, Alt+Down and the field's button open the type picker.
    void chooseButtonSearchKeysAndTypePicker()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        storeWorkedExample(dm);
        MessageScript messages;
        auto w = newDocument<TFrmInCaiGouDeptGl>("供应商甲");
        TDlgCgddXz dlg(w.get());
        dlg.setSupplier("供应商甲");
        dlg.setTarget(w.get());
        QStringList pickerAsked;
        dlg.setTypePicker([&](QWidget *parent, const QString &current) {
            pickerAsked << current;
            return parent == &dlg ? QStringLiteral("\\\\电器") : current;
        });
        QVERIFY(dlg.prepare());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.rowCount(), 3);

        DataGrid *grid = dlg.grid();
        auto *button = dlg.findChild<QPushButton *>("btnSLT");
        QVERIFY(button);
        // On the current row, right of every column (in the viewport's coordinates).
        auto onCurrentRow = [&] {
            const int row = grid->currentRow();
            const QRect g = button->geometry().translated(-grid->viewport()->pos());
            const int last = grid->horizontalHeader()->logicalIndex(grid->horizontalHeader()->count() - 1);
            const int cellsRight = qMin(grid->viewport()->width(), grid->columnViewportPosition(last) + grid->columnWidth(last));
            return button->isVisible() && button->parentWidget() == grid && row >= 0
                && g.top() == grid->rowViewportPosition(row) && g.height() == grid->rowHeight(row) && g.left() >= cellsRight;
        };
        QCOMPARE(grid->currentRow(), 0);
        QVERIFY(onCurrentRow());
        grid->setCurrentRow(2);
        QVERIFY(onCurrentRow());
        QVERIFY(button->geometry().top() > grid->rowViewportPosition(0));

        // Enter in each search box runs the search (the dialog stays open).
        auto *code = dlg.findChild<QLineEdit *>("edtCode");
        code->setFocus();
        code->setText("G002");
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(listed(dlg), (QList<Row>{{kOrder1, "G002", 10, 0, 0, 10}}));
        QVERIFY(dlg.isVisible());
        code->clear();
        auto *order = dlg.findChild<QLineEdit *>("edtJHcode");
        order->setText("1002");
        QTest::keyClick(order, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(listed(dlg).size(), 1);
        QCOMPARE(listed(dlg).first().goods, QString("G003"));
        order->clear();
        auto *name = dlg.findChild<QLineEdit *>("edtName");
        name->setText("音");
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(listed(dlg).size(), 1);
        QCOMPARE(listed(dlg).first().goods, QString("G002"));
        name->clear();
        QVERIFY(onCurrentRow());

        // The type field: F4, Alt+Down and its button ask the picker with the field's text.
        auto *type = dlg.findChild<QLineEdit *>("edttype");
        auto *typeButton = dlg.findChild<QAction *>("SpeedButton1");
        QVERIFY(type && typeButton);
        QVERIFY(type->actions().contains(typeButton));
        type->setFocus();
        QTest::keyClick(type, Qt::Key_F4);
        QCOMPARE(pickerAsked, QStringList{QString()});
        QCOMPARE(type->text(), QString("\\\\电器"));
        QTest::keyClick(type, Qt::Key_Down, Qt::AltModifier);
        typeButton->trigger();
        QCOMPARE(pickerAsked, (QStringList{QString(), "\\\\电器", "\\\\电器"}));
        // The picked type narrows the next search.
        QTest::keyClick(dlg.findChild<QLineEdit *>("edtCode"), Qt::Key_Return);
        QStringList goods;
        for (const Row &r : listed(dlg))
            goods << r.goods;
        QCOMPARE(goods, (QStringList{"G001", "G002"}));
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("goods");
        QTest::newRow("goods code prefix") << "edtCode" << "g00" << QStringList{"G001", "G002", "G003"};
        QTest::newRow("goods code not inside") << "edtCode" << "001" << QStringList{};
        QTest::newRow("goods code wildcard is literal") << "edtCode" << "G_0" << QStringList{};
        QTest::newRow("goods name contains") << "edtName" << "音" << QStringList{"G002"};
        QTest::newRow("goods name percent is literal") << "edtName" << "%" << QStringList{};
        QTest::newRow("order code contains, trimmed") << "edtJHcode" << " 0102 " << QStringList{"G003"};
        QTest::newRow("order code underscore is literal") << "edtJHcode" << "_" << QStringList{};
        QTest::newRow("type prefix") << "edttype" << "\\\\电器" << QStringList{"G001", "G002"};
        QTest::newRow("type not inside") << "edttype" << "电器" << QStringList{};
    }

    void filters()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QStringList, goods);
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        OrderFixture::store(dm, 0, "CDD20240101001", "供应商甲", {{"G001", 1, 1}, {"G002", 1, 1}});
        OrderFixture::store(dm, 0, "CDD20240102001", "供应商甲", {{"G003", 1, 1}});
        MessageScript messages; // a failure is recorded rather than shown
        auto w = newDocument<TFrmInCaiGouDeptGl>("供应商甲");
        TDlgCgddXz dlg(w.get());
        dlg.setSupplier("供应商甲");
        dlg.setTarget(w.get());
        QVERIFY(dlg.prepare());
        dlg.findChild<QLineEdit *>(box)->setText(text);
        dlg.findChild<QPushButton *>("BitBtn3")->click();
        QStringList found;
        for (const Row &r : listed(dlg))
            found << r.goods;
        QCOMPARE(found, goods);
    }

    // The supplier's name is a prefix matched literally: a quote, % and _ stand for themselves.
    void supplierWithQuotePercentAndUnderscore()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        const QString own = "O'Hara%_1";
        OrderFixture::store(dm, 0, "CDD20240101001", own, {{"G001", 1, 1}});
        OrderFixture::store(dm, 1, "CGD20240101001", own, {{"G001", 1, 1, "CDD20240101001"}});
        // Each of these would match if % or _ were wildcards.
        OrderFixture::store(dm, 0, "CDD20240101002", "O'HaraX_1", {{"G002", 1, 1}});
        OrderFixture::store(dm, 0, "CDD20240101003", "O'Hara%Z1", {{"G003", 1, 1}});
        OrderFixture::store(dm, 0, "CDD20240101004", "O'Hara%_2", {{"G005", 1, 1}});
        OrderFixture::store(dm, 1, "CGD20240101002", "O'HaraX_1", {{"G001", 5, 1, "CDD20240101001"}});
        MessageScript messages;
        auto w = newDocument<TFrmInCaiGouDeptGl>(own);
        TDlgCgddXz dlg(w.get());
        dlg.setSupplier(own);
        dlg.setTarget(w.get());
        QVERIFY(dlg.prepare());
        dlg.findChild<QCheckBox *>("CheckBox2")->click();
        dlg.findChild<QCheckBox *>("CheckBox3")->click();
        QCOMPARE(listed(dlg), (QList<Row>{{"CDD20240101001", "G001", 1, 1, 0, 0}}));

        // A name that begins with the supplier's counts too, as the prefix rule has it.
        OrderFixture::store(dm, 0, "CDD20240101005", own + " 分店", {{"G002", 2, 1}});
        QVERIFY(dlg.prepare());
        QCOMPARE(listed(dlg), (QList<Row>{{"CDD20240101001", "G001", 1, 1, 0, 0}, {"CDD20240101005", "G002", 2, 0, 0, 2}}));
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
    }

    // The figures as the execution statistics key them: per order and goods, whatever the price.
    void orderAndGoodsKey()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        OrderFixture::store(dm, 0, kOrder1, "供应商甲", {{"G001", 10, 100}});
        OrderFixture::store(dm, 1, "CGD20240102001", "供应商甲", {{"G001", 4, 90, kOrder1}});
        OrderExecution::Scope s = OrderExecution::supplierScope("供应商甲");
        s.key = OrderExecution::RowKey::OrderGoods;
        OrderExecution::build(dm, s);
        QCOMPARE(dm.QueryInt("select count(*) from tempDdGood"), 1);
        QCOMPARE(dm.QueryFloat("select F_weiWg from tempDdGood where F_flag = 1"), 6.0);
        // An order code prefix narrows the orders and the deliveries alike.
        OrderExecution::build(dm, OrderExecution::supplierScope("供应商甲", "CDD2023"));
        QCOMPARE(dm.QueryInt("select count(*) from tempDdGood"), 0);
    }

    // Two clients computing at the same time each list only their own supplier's rows.
    void twoClientsAtOnce()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        OrderFixture::store(dm, 0, "CDD20240101001", "供应商甲", {{"G001", 1, 1}, {"G002", 1, 1}});
        OrderFixture::store(dm, 0, "CDD20240101002", "供应商乙", {{"G003", 1, 1}});
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        const QStringList suppliers{"供应商甲", "供应商乙"};
        QList<QProcess *> clients;
        for (const QString &s : suppliers) {
            auto *p = new QProcess(this);
            p->start(QCoreApplication::applicationDirPath() + "/order_pick_client", {cfg.path(), s});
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
        QCOMPARE(outputs.at(0), QByteArray("CDD20240101001 G001\nCDD20240101001 G002\nend\n"));
        QCOMPARE(outputs.at(1), QByteArray("CDD20240101002 G003\nend\n"));
    }
};

QTEST_MAIN(TestOrderPicking)
#include "tst_orderpicking.moc"
