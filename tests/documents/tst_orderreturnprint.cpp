// Printing the purchase order and the purchase return through their templates in Qr/: PDFs of
// each variant read back with pdftotext, and the price permission.

#include "orderfixture.h"
#include "receiptfixture.h"
#include "support/testdatabase.h"

#include "data/session.h"
#include "documents/tfrmincaigouddgl.h"
#include "documents/tfrmoutcaigoudeptgl.h"
#include "reporting/moneymintobig.h"
#include "reporting/reportservice.h"

#include <QAction>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using namespace ReceiptFixture;

namespace {

// The text of the shown document printed in a variant.
template <class W>
QString printed(TdmData &dm, W *w, int variant, QString *templateName)
{
    // Records the job's template name before exporting, so the caller can compare it even when
    // nothing prints. An empty template name or a failed export returns an empty string, which the
    // callers' later checks then fail on.
    ReportService &report = ReportService::of(dm);
    const ReportJob job = w->printJob(variant);
    *templateName = job.templateName;
    // The temporary directory is removed when it goes out of scope, so the PDF is read back before
    // returning.
    QTemporaryDir dir;
    QString error;
    if (job.templateName.isEmpty() || !report.exportPdf(job, dir.filePath("doc.pdf"), &error)) {
        qWarning("%s", qPrintable(error));
        return QString();
    }
    return pdfText(dir.filePath("doc.pdf"));
}

template <class W>
std::unique_ptr<W> openWindow()
{
    auto w = std::make_unique<W>();
    w->show();
    // A window that never shows only logs a warning, and the test goes on to its own checks.
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    return w;
}

} // namespace

class TestOrderReturnPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void initTestCase()
    {
        // Every check in this class reads its PDF back through pdftotext, so QSKIP here skips the
        // whole class instead of failing each test.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
    }
    void init() { loginAs(); }

    void order_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("templateName");
        // Each variant number picks a template: 1 and 2 append their digit to the standard name,
        // and 2 leaves out prices.
        QTest::newRow("standard") << 0 << "frCaigouInddDept";
        QTest::newRow("A4") << 1 << "frCaigouInddDept1";
        QTest::newRow("without prices") << 2 << "frCaigouInddDept2";
    }

    void order()
    {
        QFETCH(int, variant);
        QFETCH(QString, templateName);
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        // The code carries today's date, and the printed text must contain it.
        const QString code = "CDD" + today() + "001";
        OrderFixture::store(dm, 0, code, "供应商甲", {{"G001", 3, 1200.5}, {"G003", 10, 0.35}});
        // Sets the delivery date and salesperson on every order header row, so the printout can be
        // checked for "交货日期：2031-05-06" and "业务员：张三".
        dm.exec("update ddDepotM set F_JHdate = '2031-05-06', F_EmpName = '张三'");
        auto w = openWindow<TFrmInCaigouDdGl>();
        QString name;
        const QString text = printed(dm, w.get(), variant, &name);
        QCOMPARE(name, templateName);
        QVERIFY2(!text.isEmpty(), "nothing printed");
        // pdftotext ends each page with a form feed, so exactly one means the order fits on a
        // single page.
        QCOMPARE(text.count(QLatin1Char('\f')), 1);
        for (const char *expected : {"测试公司", "采购订单", "订货日期", "交货日期：2031-05-06", "业务员：张三", "供应商甲",
                                     "李四", "021-5550001", "上海市中山路1号", "电视机", "铅笔", "G003"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(text.contains(code));
        // 3 × 1200.5 = 3601.5 plus 10 × 0.35 = 3.5 gives 3605, printed as "3,605.00", with its
        // capital form appearing once.
        const QString capital = MoneyMinToBig(3 * 1200.5 + 10 * 0.35);
        // The price-free variant must show neither the amount in words nor a unit price.
        if (variant == 2) {
            QVERIFY(!text.contains("金额大写"));
            QVERIFY(!text.contains("1,200.5"));
        } else {
            QCOMPARE(text.count(capital), 1);
            QVERIFY(text.contains("3,605.00"));
        }
    }

    // Reuses the order rows for their variant numbers; the expected template name is built below
    // instead of fetched.
    void returnDocument_data() { order_data(); }

    void returnDocument()
    {
        QFETCH(int, variant);
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        const QString code = "CTD" + today() + "001";
        OrderFixture::store(dm, -1, code, "供应商甲", {{"G002", 2, 85.25, "CDD20240101001"}});
        auto w = openWindow<TFrmOutCaigouDeptGl>();
        QString name;
        const QString text = printed(dm, w.get(), variant, &name);
        // For example, variant 0 expects frCaigouOutDept and variant 2 expects frCaigouOutDept2.
        QCOMPARE(name, QStringLiteral("frCaigouOutDept") + (variant ? QString::number(variant) : QString()));
        for (const char *expected : {"测试公司", "采购退货单", "供应商甲", "李四", "收音机", "010-12345678"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(text.contains(code));
        if (variant == 2) {
            QVERIFY(text.contains("CDD20240101001"));
            QVERIFY(!text.contains("金额大写"));
        } else {
            // Two units at 85.25 give 170.5, whose capital form must appear exactly once.
            QCOMPARE(text.count(MoneyMinToBig(170.5)), 1);
        }
    }

    // Without the price right only the third variant is offered and run.
    void withoutThePriceRight()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        // Clears the price right in the shared session before either window opens.
        Session::instance().bPrice = false;
        auto order = openWindow<TFrmInCaigouDdGl>();
        auto ret = openWindow<TFrmOutCaigouDeptGl>();
        // Without the price right, both windows default to variant 2, the template without prices.
        QCOMPARE(order->templateName(order->defaultVariant()), QString("frCaigouInddDept2"));
        QCOMPARE(ret->templateName(ret->defaultVariant()), QString("frCaigouOutDept2"));
        // Both pointers are cast to QWidget so that the initializer list has a single element
        // type.
        for (QWidget *w : {static_cast<QWidget *>(order.get()), static_cast<QWidget *>(ret.get())}) {
            QVERIFY(!w->findChild<QAction *>("actPrint0")->isVisible());
            QVERIFY(!w->findChild<QAction *>("actDesign1")->isVisible());
            QVERIFY(w->findChild<QAction *>("actPrint2")->isVisible());
        }
        QCOMPARE(order->findChild<QAction *>("actPrint2")->text(), QString("打印采购订单(不含单价和金额)"));
        QCOMPARE(ret->findChild<QAction *>("actDesign2")->text(), QString("设置采购退货单(不含单价和金额)"));
    }
};

QTEST_MAIN(TestOrderReturnPrint)
#include "tst_orderreturnprint.moc"
