// Closing an order's remainder (结案) and reopening it: the closed quantity each line keeps, the
// order execution figures counting it as closed and not outstanding, closed lines leaving order
// picking into receipts, the change log, the refusals (unaudited order, another desk's change,
// un-auditing a closed order), and the order window's 结案 / 取消结案 with the closing right.

#include "orderfixture.h"
#include "receiptfixture.h"
#include "support/testdatabase.h"
#include "support/widgetdriver.h"

#include "data/changelog.h"
#include "data/rowversion.h"
#include "data/session.h"
#include "documents/documentlinemodel.h"
#include "documents/orderclosing.h"
#include "documents/orderexecution.h"
#include "documents/orderpickstatements.h"
#include "documents/tdlgorderclose.h"
#include "documents/tfrmincaigouddgl.h"
#include "platform/showmess.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

using namespace ReceiptFixture;
using WidgetDriver::child;

namespace {

const QString kOrder = "CDD20240101001";

// The order of the worked example: G001 10 (4 received, 1 returned: 3 delivered), G002 on two
// lines of 3 and 2 with 4 received (the first line has all 3, the second 1), G003 5 with
// nothing received, G004 2 with 3 received (over-delivered).
void storeOrder(TdmData &dm, bool audited = true)
{
    OrderFixture::store(dm, 0, kOrder, "供应商甲",
                        {{"G001", 10, 100}, {"G002", 3, 80}, {"G002", 2, 80}, {"G003", 5, 2}, {"G004", 2, 9}}, audited);
    OrderFixture::store(dm, 1, "CGD20240102001", "供应商甲",
                        {{"G001", 4, 100, kOrder}, {"G002", 4, 80, kOrder}, {"G004", 3, 9, kOrder}});
    OrderFixture::store(dm, -1, "CTD20240103001", "供应商甲", {{"G001", 1, 100, kOrder}});
}

QList<qint64> lineIds(TdmData &dm, const QString &goods)
{
    QList<qint64> ids;
    QSqlQuery q = dm.newQuery();
    dm.exec(q, "select F_ID from ddDepotD where F_Code = :c and F_GoodCode = :g order by F_ID",
            {{"c", kOrder}, {"g", goods}});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

QList<qint64> idsOf(TdmData &dm, const QStringList &goods)
{
    QList<qint64> ids;
    for (const QString &g : goods)
        ids << lineIds(dm, g);
    return ids;
}

// Closed quantities of the order's lines, in line order.
QList<double> closedPerLine(TdmData &dm)
{
    QList<double> out;
    QSqlQuery q = dm.newQuery();
    dm.exec(q, "select coalesce(F_CloseAmount,0) from ddDepotD where F_Code = :c order by F_ID", {{"c", kOrder}});
    while (q.next())
        out << q.value(0).toDouble();
    return out;
}

// The execution figures per goods of the order, as the order execution windows count them:
// "ordered/received/returned/closed/outstanding".
QMap<QString, QString> figures(TdmData &dm)
{
    OrderExecution::Scope scope = OrderExecution::supplierScope("供应商甲");
    scope.key = OrderExecution::RowKey::OrderGoods;
    OrderExecution::build(dm, scope);
    QMap<QString, QString> out;
    QSqlQuery q = dm.newQuery();
    dm.exec(q, "select F_code, F_yinWg, F_yiWg, F_yiTH, F_closeWg, F_weiWg from tempDdGood where F_OLDcode = :c",
            {{"c", kOrder}});
    while (q.next())
        out.insert(q.value(0).toString(),
                   QStringLiteral("%1/%2/%3/%4/%5")
                       .arg(q.value(1).toDouble())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble())
                       .arg(q.value(4).toDouble())
                       .arg(q.value(5).toDouble()));
    return out;
}

// The goods the order picking dialog lists for a receipt (outstanding above zero).
QStringList pickable(TdmData &dm, int mode = OrderPickStatements::ToReceipt)
{
    for (const SqlStatement &s : OrderPickStatements::build("供应商甲", mode))
        dm.exec(s.sql, s.params);
    dm.exec(OrderPickStatements::clearExclusions().sql);
    OrderPickStatements::ListFilter f;
    if (mode == OrderPickStatements::ToReturn)
        f.zero = f.below = true;
    const SqlStatement list = OrderPickStatements::list(f);
    QStringList out;
    QSqlQuery q = dm.newQuery();
    dm.exec(q, list.sql, list.params);
    while (q.next())
        out << q.value(1).toString();
    return out;
}

} // namespace

class TestOrderClosing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { loginAs(); }

    void closingFigures_data()
    {
        QTest::addColumn<QStringList>("goods");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QList<double>>("closed");
        QTest::addColumn<QStringList>("execution"); // G001, G002, G003, G004
        QTest::addColumn<QStringList>("picked");
        // Worked by hand: G001 10 - 4 + 1 = 7 left; G002 lines 3 and 2 share 4 delivered (3 + 1):
        // 1 left on the second; G003 5 left; G004 over-delivered: nothing left.
        QTest::newRow("nothing closed") << QStringList{} << 0 << QList<double>{0, 0, 0, 0, 0}
                                        << QStringList{"10/4/1/0/7", "5/4/0/0/1", "5/0/0/0/5", "2/3/0/0/-1"}
                                        << QStringList{"G001", "G002", "G003"};
        QTest::newRow("one line") << QStringList{"G001"} << 1 << QList<double>{7, 0, 0, 0, 0}
                                  << QStringList{"10/4/1/7/0", "5/4/0/0/1", "5/0/0/0/5", "2/3/0/0/-1"}
                                  << QStringList{"G002", "G003"};
        QTest::newRow("lines sharing a goods")
            << QStringList{"G002"} << 1 << QList<double>{0, 0, 1, 0, 0}
            << QStringList{"10/4/1/0/7", "5/4/0/1/0", "5/0/0/0/5", "2/3/0/0/-1"} << QStringList{"G001", "G003"};
        QTest::newRow("whole order") << QStringList{"G001", "G002", "G003", "G004"} << 3 << QList<double>{7, 0, 1, 5, 0}
                                     << QStringList{"10/4/1/7/0", "5/4/0/1/0", "5/0/0/5/0", "2/3/0/0/-1"} << QStringList{};
        QTest::newRow("over-delivered only")
            << QStringList{"G004"} << 0 << QList<double>{0, 0, 0, 0, 0}
            << QStringList{"10/4/1/0/7", "5/4/0/0/1", "5/0/0/0/5", "2/3/0/0/-1"} << QStringList{"G001", "G002", "G003"};
    }

    void closingFigures()
    {
        QFETCH(QStringList, goods);
        QFETCH(int, changed);
        QFETCH(QList<double>, closed);
        QFETCH(QStringList, execution);
        QFETCH(QStringList, picked);
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        storeOrder(dm);
        QCOMPARE(OrderClosing::close(dm, kOrder, idsOf(dm, goods)), changed);
        QCOMPARE(closedPerLine(dm), closed);
        const QMap<QString, QString> f = figures(dm);
        QCOMPARE(f.value("G001"), execution.at(0));
        QCOMPARE(f.value("G002"), execution.at(1));
        QCOMPARE(f.value("G003"), execution.at(2));
        QCOMPARE(f.value("G004"), execution.at(3));
        QCOMPARE(pickable(dm), picked);
        // Closing again changes nothing; what was received on a closed line can still be returned.
        QCOMPARE(OrderClosing::close(dm, kOrder, idsOf(dm, goods)), 0);
        QVERIFY(pickable(dm, OrderPickStatements::ToReturn).contains("G001"));
    }

    void reopenAndLog()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        storeOrder(dm);
        QCOMPARE(OrderClosing::close(dm, kOrder, idsOf(dm, {"G001", "G003"})), 2);
        const QList<OrderClosing::Line> lines = OrderClosing::lines(dm, kOrder);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0).delivered, 3.0);
        QCOMPARE(lines.at(0).closed, 7.0);
        QCOMPARE(lines.at(0).outstanding(), 0.0);
        QCOMPARE(lines.at(2).delivered, 1.0);
        QCOMPARE(lines.at(2).outstanding(), 1.0);

        // Reopening one line gives its outstanding quantity back; the other stays closed.
        QCOMPARE(OrderClosing::reopen(dm, kOrder, lineIds(dm, "G001")), 1);
        QCOMPARE(closedPerLine(dm), (QList<double>{0, 0, 0, 5, 0}));
        QCOMPARE(figures(dm).value("G001"), QString("10/4/1/0/7"));
        QCOMPARE(pickable(dm), (QStringList{"G001", "G002"}));

        // Each change is in the log with the lines it changed.
        QSqlQuery q = dm.newQuery();
        dm.exec(q,
                "select c.F_Action, d.F_Line, d.F_Field, d.F_OldValue, d.F_NewValue from ChangeLog c "
                "join ChangeLogD d on d.F_LogID = c.F_ID where c.F_Code = :c order by c.F_ID, d.F_ID",
                {{"c", kOrder}});
        QStringList log;
        while (q.next())
            log << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(4).toString()}
                       .join(' ');
        QCOMPARE(log,
                 (QStringList{"结案 1 G001 F_CloseAmount 0 7", "结案 4 G003 F_CloseAmount 0 5",
                              "取消结案 1 G001 F_CloseAmount 7 0"}));
    }

    void refusals()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        storeOrder(dm, false);
        // An unaudited order is not closed.
        try {
            OrderClosing::close(dm, kOrder, lineIds(dm, "G001"));
            QFAIL("closed an unaudited order");
        } catch (const RowConflict &) {
            QFAIL("conflict instead of the audit refusal");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), OrderClosing::notAuditedText());
        }
        QCOMPARE(closedPerLine(dm), (QList<double>{0, 0, 0, 0, 0}));

        // Another desk changed the order since it was read: nothing is closed.
        dm.exec("update ddDepotM set F_CheckFlag = 1 where F_Code = :c", {{"c", kOrder}});
        const qint64 read = dm.QueryInt("select coalesce(F_RowVer,0) from ddDepotM where F_Code = :c", {{"c", kOrder}});
        QCOMPARE(OrderClosing::close(dm, kOrder, lineIds(dm, "G003"), read), 1);
        QVERIFY_THROWS_EXCEPTION(RowConflict, OrderClosing::close(dm, kOrder, lineIds(dm, "G001"), read));
        QCOMPARE(closedPerLine(dm), (QList<double>{0, 0, 0, 5, 0}));
    }

    void windowClosesChosenLines()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        storeOrder(dm);
        OrderFixture::store(dm, 0, "CDD20240101002", "供应商甲", {{"G003", 1, 2}}, false);
        MessageScript messages;
        TFrmInCaigouDdGl w;
        QVERIFY(WidgetDriver::showActive(&w));
        click(&w, "tbFirst");
        QCOMPARE(child<QLineEdit>(&w, "edtCode")->text(), kOrder);
        auto *close = child<QAction>(&w, "actClose");
        auto *reopen = child<QAction>(&w, "actReopen");
        QVERIFY(child<QToolButton>(&w, "btn_actClose")->isVisible());
        QVERIFY(close->isEnabled());
        QVERIFY(reopen->isEnabled());

        // 结案 with only G001 and G003 ticked.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<TDlgOrderClose *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            ran = true;
            // A failed check leaves the dialog closed, not waiting.
            const auto closeLeftOpen = qScopeGuard([dlg] {
                if (dlg->isVisible())
                    dlg->reject();
            });
            QCOMPARE(dlg->windowTitle(), QString("订单结案"));
            auto *table = dlg->findChild<QTableWidget *>("lvLines");
            QCOMPARE(table->rowCount(), 5);
            QCOMPARE(table->item(0, 7)->text(), QString("7"));
            // The over-delivered line has nothing to close.
            QVERIFY(!(table->item(4, 0)->flags() & Qt::ItemIsEnabled));
            dlg->choose({"G001", "G003"});
            if (const QString keep = qEnvironmentVariable("PM_SHOT_DIR"); !keep.isEmpty())
                dlg->grab().save(QDir(keep).filePath("order-close-dialog.png"));
            dlg->btnOkClick();
        });
        close->trigger();
        QVERIFY(ran);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().at(0).startsWith("结案以后，所选 2 行货品"));
        QCOMPARE(closedPerLine(dm), (QList<double>{7, 0, 0, 5, 0}));
        // The order is read again: its lines show the closed quantities.
        QCOMPARE(w.lines()->value(0, "F_CloseAmount").toDouble(), 7.0);
        QCOMPARE(w.lines()->value(3, "F_CloseAmount").toDouble(), 5.0);
        if (const QString keep = qEnvironmentVariable("PM_SHOT_DIR"); !keep.isEmpty()) {
            w.resize(1500, 520);
            QTest::qWait(50);
            w.grab().save(QDir(keep).filePath("order-closed.png"));
        }

        // An order with closed lines is reopened before it is un-audited.
        messages.clear();
        click(&w, "tbFcheck");
        QCOMPARE(messages.texts(), QStringList{"此订单已有结案的货品，请先取消结案再反审！"});
        QCOMPARE(dm.QueryInt("select F_CheckFlag from ddDepotM where F_Code = :c", {{"c", kOrder}}), 1);

        // An unaudited order offers neither.
        click(&w, "tbNext");
        QCOMPARE(child<QLineEdit>(&w, "edtCode")->text(), QString("CDD20240101002"));
        QVERIFY(!close->isEnabled());
        QVERIFY(!reopen->isEnabled());
    }

    void withoutTheRight()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        storeOrder(dm);
        loginAs("101", "张三");
        Session::instance().limitCodes = {"301"};
        TFrmInCaigouDdGl w;
        QVERIFY(WidgetDriver::showActive(&w));
        QVERIFY(!child<QToolButton>(&w, "btn_actClose")->isVisible());
        QVERIFY(!child<QToolButton>(&w, "btn_actReopen")->isVisible());
        child<QAction>(&w, "actClose")->trigger();
        QCOMPARE(closedPerLine(dm), (QList<double>{0, 0, 0, 0, 0}));
    }
};

QTEST_MAIN(TestOrderClosing)
#include "tst_orderclosing.moc"
