// The payables aging ("应付帐款帐龄分析") on both backends over fixture.sql with the rows of
// aging.sql, whose buckets are worked out there by hand: payments larger than the oldest items
// spilling into the next, a return, opening payables, a supplier paid in full, documents after
// the date, bucket bounds on the day, an overpaid supplier; edited and invalid bucket limits;
// the chart of the buckets in the window and from purchase-report.

#include "reportfixture.h"

#include "../documents/receiptfixture.h"

#include "platform/showmess.h"
#include "reports/reportchart.h"
#include "reports/tfrmfkagingfx.h"
#include "support/testdatabase.h"
#include "widgets/datagrid.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QTabWidget>
#include <QTest>

namespace {

using Buckets = QList<double>; // balance, then the four buckets
using AgingRows = QMap<QString, Buckets>;

// The rows of a run as supplier -> amounts.
AgingRows result(const ReportWindowBase &w)
{
    AgingRows rows;
    for (int r = 0; r < w.rowCount(); ++r) {
        Buckets b;
        for (const char *f : {"F_Balance", "F_Days1", "F_Days2", "F_Days3", "F_Days4"})
            b << w.rowValue(r, QLatin1String(f)).toDouble();
        rows.insert(w.rowValue(r, "F_Unit").toString(), b);
    }
    return rows;
}

} // namespace

class TestAgingWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { ReceiptFixture::loginAs(); }

    void buckets_data()
    {
        QTest::addColumn<QDate>("asOf");
        QTest::addColumn<QStringList>("limits");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<AgingRows>("expected");
        const QStringList usual{"0-30天", "31-60天", "61-90天", "90天以上"};
        // 甲: opening 1000 and 300 of the January receipt settled by the payment of 1300, 100
        // more by the return; 丙: the payment settles 100 of the March receipt (91 days), the
        // receipts of 05-31 and 06-30 are 30 and 0 days old; 丁 overpaid; 戊 300 of its opening
        // open; 乙 paid in full: no row.
        QTest::newRow("end of June") << QDate(2024, 6, 30) << QStringList{"30", "60", "90"} << usual
                                     << AgingRows{{"账龄甲", {1900, 400, 600, 800, 100}},
                                                               {"账龄丙", {400, 290, 60, 0, 50}},
                                                               {"账龄丁", {-300, 0, 0, 0, 0}},
                                                               {"账龄戊", {400, 100, 0, 0, 300}}};
        // Limits 10 / 40 / 70: 甲's April receipt (71 days) joins the oldest bucket, the May one
        // (41 days) moves to the third; 丙's 30- and 31-day receipts and 戊's 29-day one fall
        // into the second.
        QTest::newRow("edited limits") << QDate(2024, 6, 30) << QStringList{"10", "40", "70"}
                                       << QStringList{"0-10天", "11-40天", "41-70天", "70天以上"}
                                       << AgingRows{{"账龄甲", {1900, 400, 0, 600, 900}},
                                                                 {"账龄丙", {400, 250, 100, 0, 50}},
                                                                 {"账龄丁", {-300, 0, 0, 0, 0}},
                                                                 {"账龄戊", {400, 0, 100, 0, 300}}};
        // End of May: 甲 without the June receipt and the return, 200 of January open; 丙 with
        // two receipts and no payment; 丁 already overpaid; 乙 not yet paid; 戊 all of its
        // opening.
        QTest::newRow("end of May") << QDate(2024, 5, 31) << QStringList{"30", "60", "90"} << usual
                                    << AgingRows{{"账龄丁", {-300, 0, 0, 0, 0}},
                                                              {"账龄丙", {250, 100, 0, 150, 0}},
                                                              {"账龄乙", {300, 300, 0, 0, 0}},
                                                              {"账龄戊", {500, 0, 0, 0, 500}},
                                                              {"账龄甲", {1600, 600, 800, 0, 200}}};
    }
    void buckets()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(QDate, asOf);
        QFETCH(QStringList, limits);
        QFETCH(QStringList, titles);
        QFETCH(AgingRows, expected);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error, "aging.sql"), qPrintable(error));
        MessageScript messages;

        TfrmFkAgingFx w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("应付帐款帐龄分析"));
        QCOMPARE(w.filterValues().text("edtDays1"), QString("30"));
        QCOMPARE(w.filterValues().text("edtDays3"), QString("90"));
        w.setFilterValue("dtpToDate", asOf);
        w.setFilterValue("cbeClient", QString("账龄"));
        w.setFilterValue("edtDays1", limits.at(0));
        w.setFilterValue("edtDays2", limits.at(1));
        w.setFilterValue("edtDays3", limits.at(2));
        QVERIFY(w.tbQueryClick());
        QCOMPARE(result(w), expected);
        QVERIFY(messages.shown().isEmpty());
        // Each row's buckets add up to its balance where something is open.
        for (const Buckets &b : expected)
            if (b.at(0) > 0)
                QCOMPARE(b.at(1) + b.at(2) + b.at(3) + b.at(4), b.at(0));
        for (int i = 0; i < titles.size(); ++i) {
            const int column = w.grid()->findColumn(QStringLiteral("F_Days%1").arg(i + 1));
            QVERIFY(column >= 0);
            QCOMPARE(w.grid()->gridColumn(column).caption, titles.at(i));
        }
        // The chart: one bar per supplier in each of the four bucket series.
        QCOMPARE(w.pages()->count(), 2);
        QCOMPARE(w.chart()->seriesCount(), 4);
        QCOMPARE(w.chart()->pointCount(0), int(expected.size()));
        // The legend and the printed headings name the same buckets as the columns.
        const ReportDescriptor &d = TfrmFkAgingFx::descriptor();
        for (int i = 0; i < titles.size(); ++i) {
            QCOMPARE(w.chart()->seriesTitle(i), titles.at(i));
            QCOMPARE(d.printValue(QStringLiteral("memoDays%1").arg(i + 1), w.filterValues()).value_or(QVariant()), QVariant(titles.at(i)));
        }
    }

    // Limits that make no buckets stop the run with a message; the last result stays.
    void invalidLimits_data()
    {
        QTest::addColumn<QStringList>("limits");
        QTest::newRow("not ascending") << QStringList{"30", "30", "90"};
        QTest::newRow("negative") << QStringList{"-5", "60", "90"};
    }
    void invalidLimits()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(QStringList, limits);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error, "aging.sql"), qPrintable(error));
        MessageScript messages;
        TfrmFkAgingFx w;
        w.show();
        w.setFilterValue("dtpToDate", QDate(2024, 6, 30));
        w.setFilterValue("cbeClient", QString("账龄"));
        QVERIFY(w.tbQueryClick());
        const auto before = result(w);
        QCOMPARE(before.size(), 4);
        w.setFilterValue("edtDays1", limits.at(0));
        w.setFilterValue("edtDays2", limits.at(1));
        w.setFilterValue("edtDays3", limits.at(2));
        QVERIFY(!w.tbQueryClick());
        QVERIFY(!messages.shown().isEmpty());
        QCOMPARE(result(w), before);
    }

    // The limit boxes take digits only; a box left empty counts with its usual limit.
    void limitBoxesTakeDigits()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error, "aging.sql"), qPrintable(error));
        TfrmFkAgingFx w;
        w.show();
        w.setFilterValue("dtpToDate", QDate(2024, 6, 30));
        w.setFilterValue("cbeClient", QString("账龄"));
        auto *edit = qobject_cast<QLineEdit *>(w.filterControl("edtDays2"));
        QVERIFY(edit);
        edit->clear();
        QTest::keyClicks(edit, "6x-0");
        QCOMPARE(edit->text(), QString("60"));
        edit->clear();
        QTest::keyClicks(edit, "sixty");
        QCOMPARE(edit->text(), QString());
        QVERIFY(w.tbQueryClick());
        QCOMPARE(result(w).value("账龄甲"), Buckets({1900, 400, 600, 800, 100}));
    }

    // purchase-report --format png draws the bars of the buckets.
    void chartFromPurchaseReport()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error, "aging.sql"), qPrintable(error));
        db.writeConfig(db.dir());
        const QString file = QDir(db.dir()).filePath("aging.png");
        QProcess p;
        p.start(QDir(QCoreApplication::applicationDirPath()).filePath("purchase-report"),
                {"--config", QDir(db.dir()).filePath("Config.ini"), "--operator", "000", "--window", "TfrmFkAgingFx", "--filter",
                 "dtpToDate=2024-06-30", "--filter", "cbeClient=账龄", "--format", "png", "--output", file});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
        const QImage image(file);
        QVERIFY(!image.isNull());
        if (const QString keep = qEnvironmentVariable("PM_CHART_DIR"); !keep.isEmpty()) {
            QFile::remove(QDir(keep).filePath("aging.png"));
            QFile::copy(file, QDir(keep).filePath("aging.png"));
        }
        // The four bucket colours are drawn.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y) & 0xffffff);
        for (const QColor c : {QColor(Qt::darkGreen), QColor(Qt::blue), QColor(255, 140, 0), QColor(Qt::red)})
            QVERIFY2(colours.contains(c.rgb() & 0xffffff), qPrintable(c.name()));
    }
};

QTEST_MAIN(TestAgingWindow)
#include "tst_agingwindow.moc"
