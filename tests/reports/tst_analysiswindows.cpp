// The payables analyses and the period purchase analyses driven offscreen on both backends:
// the worked payables example through the windows and through purchase-report, the running
// balance, the supplier rules, the zero-supplier box, ten-day and month periods across month
// ends, returns shown positive, average prices per goods, and the charts that follow each result
// (their titles, points, tooltips, PNG and print).

#include "reportfixture.h"

#include "../documents/receiptfixture.h"

#include "platform/dialogscript.h"
#include "platform/showmess.h"
#include "reports/reportchart.h"
#include "reports/tfrmcaigougoodfx.h"
#include "reports/tfrmcaigoupricefx.h"
#include "reports/tfrmfkchangedetailfx.h"
#include "reports/tfrmfkchangetotalfx.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

void supplier(TdmData &dm, const QString &code, const QString &name, double opening, int use = 0, int oper = 0)
{
    dm.exec(QStringLiteral(
                "insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (:o, :c, :n, :b, :u)"),
            {{"o", oper}, {"c", code}, {"n", name}, {"b", opening}, {"u", use}});
}

// A receipt (flag 1) or return (flag -1) of one line.
void document(TdmData &dm, const QString &code, int flag, const QString &date, const QString &client, double amount,
              double total, const QString &goods = QStringLiteral("G001"), const QString &entryDate = QString(),
              const QString &depot = QStringLiteral("一号仓库"))
{
    dm.exec(
        QStringLiteral(
            "insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice)"
            " values (:c, :f, :f2, :d, :e, :n, :dp, :a, :t)"),
        {{"c", code},
         {"f", flag},
         {"f2", flag},
         {"d", date},
         {"e", entryDate.isEmpty() ? date : entryDate},
         {"n", client},
         {"dp", depot},
         {"a", amount},
         {"t", total}});
    dm.exec(QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, "
                           "F_Rate, F_TotalPrice)"
                           " values (:c, :g, :n, '五金', 'M6', '个', :a, :p, 1, :t)"),
            {{"c", code},
             {"g", goods},
             {"n", QStringLiteral("货品") + goods},
             {"a", amount},
             {"p", amount != 0 ? total / amount : 0},
             {"t", total}});
}

void payment(TdmData &dm, const QString &code, const QString &date, const QString &client, double paid, int flag = -1)
{
    dm.exec(QStringLiteral(
                "insert into cashPayM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_TotalPrice, F_SKprice)"
                " values (:c, :f, -1, :d, :d2, :n, :t, :s)"),
            {{"c", code}, {"f", flag}, {"d", date}, {"d2", date}, {"n", client}, {"t", paid}, {"s", paid}});
}

// The worked example: opening 1000; before February a receipt of 500 and a payment of 300; in
// February a receipt of 200, a return of 50 and a payment of 400.
void workedExample(TdmData &dm)
{
    supplier(dm, "A01", "甲方五金", 1000);
    document(dm, "CGD20240110001", 1, "2024-01-10", "甲方五金", 5, 500);
    payment(dm, "FKD20240120001", "2024-01-20", "甲方五金", 300);
    document(dm, "CGD20240205001", 1, "2024-02-05", "甲方五金", 2, 200);
    document(dm, "CTD20240210001", -1, "2024-02-10", "甲方五金", 1, 50);
    payment(dm, "FKD20240215001", "2024-02-15", "甲方五金", 400);
}

void february(ReportWindowBase &w)
{
    w.setFilterValue("dtpFromDate", QDate(2024, 2, 1));
    w.setFilterValue("dtpToDate", QDate(2024, 2, 29));
}

double number(const ReportWindowBase &w, int row, const char *field)
{
    return w.rowValue(row, QLatin1String(field)).toDouble();
}

int rowOf(const ReportWindowBase &w, const char *field, const QString &value)
{
    for (int r = 0; r < w.rowCount(); ++r)
        if (w.rowValue(r, QLatin1String(field)).toString() == value)
            return r;
    return -1;
}

// purchase-report on the test database: false with its message when it fails.
bool purchaseReport(const TestDatabase &db, const QStringList &arguments, QByteArray *out, QString *error)
{
    db.writeConfig(db.dir());
    QProcess p;
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath("purchase-report"),
            QStringList{"--config", QDir(db.dir()).filePath("Config.ini"), "--operator", "000"} + arguments);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *out = p.readAllStandardOutput();
    *error = QString::fromUtf8(p.readAllStandardError());
    return ok;
}

} // namespace

class TestAnalysisWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { ReceiptFixture::loginAs(); }

    // 1200 / 150 / 400 / 950 in the window and from purchase-report; the detail starts from the
    // 1200 and chains each row's end into the next row's start, ending at 950.
    void workedPayablesExample()
    {
        REQUIRE_TEST_DB(db);
        workedExample(db.dm());
        MessageScript messages;

        TfrmFkChangeTotalFx total;
        total.show();
        february(total);
        QVERIFY(total.tbQueryClick());
        QCOMPARE(total.rowCount(), 1);
        QCOMPARE(total.rowValue(0, "F_Unit").toString(), QString("甲方五金"));
        QCOMPARE(number(total, 0, "F_Begin"), 1200.0);
        QCOMPARE(number(total, 0, "F_Enter"), 150.0);
        QCOMPARE(number(total, 0, "F_Out"), 400.0);
        QCOMPARE(number(total, 0, "F_End"), 950.0);
        QCOMPARE(total.statusPanel(2)->text(), QString("记录数/1"));

        QString error;
        QByteArray csv;
        QVERIFY2(purchaseReport(db,
                                {"--window", "TfrmFkChangeTotalFx", "--filter", "dtpFromDate=2024-02-01", "--filter",
                                 "dtpToDate=2024-02-29", "--raw"},
                                &csv, &error),
                 qPrintable(error));
        QCOMPARE(QString::fromUtf8(csv), QString("F_Unit,F_Begin,F_Enter,F_Out,F_End\n甲方五金,1200,150,400,950\n"));

        TfrmFkChangeDetailFx detail;
        detail.show();
        february(detail);
        QVERIFY(detail.tbQueryClick());
        const QStringList codes{"CGD20240205001", "CTD20240210001", "FKD20240215001"};
        QCOMPARE(detail.rowCount(), codes.size());
        QCOMPARE(number(detail, 0, "F_beginPrice"), 1200.0);
        for (int r = 0; r < detail.rowCount(); ++r) {
            QCOMPARE(detail.rowValue(r, "F_goodcode").toString(), codes.at(r));
            QCOMPARE(number(detail, r, "F_endPrice"),
                     number(detail, r, "F_beginPrice") + number(detail, r, "F_enterPrice")
                         - number(detail, r, "F_outPrice"));
            if (r > 0)
                QCOMPARE(number(detail, r, "F_beginPrice"), number(detail, r - 1, "F_endPrice"));
        }
        // The return lowers the balance but stands in "本期借方" as a negative amount.
        QCOMPARE(number(detail, 1, "F_enterPrice"), -50.0);
        QCOMPARE(number(detail, detail.rowCount() - 1, "F_endPrice"), 950.0);

        QByteArray detailCsv;
        QVERIFY2(purchaseReport(db,
                                {"--window", "TfrmFkChangeDetailFx", "--filter", "dtpFromDate=2024-02-01", "--filter",
                                 "dtpToDate=2024-02-29", "--raw"},
                                &detailCsv, &error),
                 qPrintable(error));
        QCOMPARE(QString::fromUtf8(detailCsv),
                 QString("F_makeDate,F_goodcode,F_beginPrice,F_enterPrice,F_outPrice,F_endPrice\n"
                         "2024-02-05,CGD20240205001,1200,200,0,1400\n"
                         "2024-02-10,CTD20240210001,1400,-50,0,1350\n"
                         "2024-02-15,FKD20240215001,1350,0,400,950\n"));
        QVERIFY(messages.shown().isEmpty());
    }

    // Which suppliers and documents count: in-use suppliers only; a document of a name without a
    // t_client row counts; a name held by two supplier rows counts its documents once; payments
    // with F_Flag -8 count; unticked dates take the whole history into the period.
    void supplierRules()
    {
        REQUIRE_TEST_DB(db);
        workedExample(db.dm());
        supplier(db.dm(), "B01", "乙方停用", 700, 1);
        document(db.dm(), "CGD20240206001", 1, "2024-02-06", "乙方停用", 1, 70);
        supplier(db.dm(), "C01", "丙方客户", 0, 0, 1); // a customer, not a supplier
        document(db.dm(), "CGD20240207001", 1, "2024-02-07", "丙方客户", 1, 80);
        document(db.dm(), "CGD20240208001", 1, "2024-02-08", "丁方无档案", 1, 90);
        supplier(db.dm(), "D01", "戊方重名", 10);
        supplier(db.dm(), "D02", "戊方重名", 20);
        document(db.dm(), "CGD20240209001", 1, "2024-02-09", "戊方重名", 1, 100);
        payment(db.dm(), "FKD20240209001", "2024-02-09", "戊方重名", 5, -8);

        TfrmFkChangeTotalFx total;
        total.show();
        february(total);
        QVERIFY(total.tbQueryClick());
        QCOMPARE(rowOf(total, "F_Unit", "乙方停用"), -1);
        QCOMPARE(rowOf(total, "F_Unit", "丙方客户"), -1);
        const int orphan = rowOf(total, "F_Unit", "丁方无档案");
        QVERIFY(orphan >= 0);
        QCOMPARE(number(total, orphan, "F_Enter"), 90.0);
        const int twice = rowOf(total, "F_Unit", "戊方重名");
        QVERIFY(twice >= 0);
        QCOMPARE(number(total, twice, "F_Begin"), 30.0);
        QCOMPARE(number(total, twice, "F_Enter"), 100.0);
        QCOMPARE(number(total, twice, "F_Out"), 5.0);
        QCOMPARE(number(total, twice, "F_End"), 125.0);

        // The detail over the same period counts the same documents: its last balance is the
        // summary's total end.
        TfrmFkChangeDetailFx detail;
        detail.show();
        february(detail);
        QVERIFY(detail.tbQueryClick());
        double totalEnd = 0;
        for (int r = 0; r < total.rowCount(); ++r)
            totalEnd += number(total, r, "F_End");
        QCOMPARE(number(detail, detail.rowCount() - 1, "F_endPrice"), totalEnd);

        // Unticked dates: every document is a movement, the start holds the opening payables.
        total.setFilterValue("dtpFromDate", QDate());
        total.setFilterValue("dtpToDate", QDate());
        QVERIFY(total.tbQueryClick());
        const int a = rowOf(total, "F_Unit", "甲方五金");
        QCOMPARE(number(total, a, "F_Begin"), 1000.0);
        QCOMPARE(number(total, a, "F_Enter"), 650.0);
        QCOMPARE(number(total, a, "F_Out"), 700.0);
        QCOMPARE(number(total, a, "F_End"), 950.0);
    }

    // A supplier without any amount is hidden until "显示零库存" is ticked; the box filters the
    // result it has without running the analysis again.
    void zeroSuppliersHidden()
    {
        REQUIRE_TEST_DB(db);
        workedExample(db.dm());
        supplier(db.dm(), "Z01", "零额供应", 0);
        TfrmFkChangeTotalFx total;
        total.show();
        auto *box = total.findChild<QCheckBox *>("CheckBox1");
        QVERIFY(box);
        QCOMPARE(box->text(), QString("显示零库存"));
        QVERIFY(!box->isChecked());
        february(total);
        QVERIFY(total.tbQueryClick());
        QCOMPARE(total.rowCount(), 1);
        QCOMPARE(rowOf(total, "F_Unit", "零额供应"), -1);
        // Rows written since the run are not picked up by the box: it filters the open result.
        supplier(db.dm(), "Z02", "后来供应", 0);
        box->click();
        QCOMPARE(total.rowCount(), 2);
        QVERIFY(rowOf(total, "F_Unit", "零额供应") >= 0);
        QCOMPARE(total.statusPanel(2)->text(), QString("记录数/2"));
        box->click();
        QCOMPARE(total.rowCount(), 1);
    }

    // Without a matching supplier the opening is 0 and the first document keeps its row; without
    // documents the grid is empty.
    void detailWithoutOpeningOrDocuments()
    {
        REQUIRE_TEST_DB(db);
        workedExample(db.dm());
        document(db.dm(), "CGD20240211001", 1, "2024-02-11", "己方无档案", 1, 60);
        TfrmFkChangeDetailFx detail;
        detail.show();
        february(detail);
        detail.setFilterValue("cbeClient", "己方");
        QVERIFY(detail.tbQueryClick());
        QCOMPARE(detail.rowCount(), 1);
        QCOMPARE(number(detail, 0, "F_beginPrice"), 0.0);
        QCOMPARE(number(detail, 0, "F_endPrice"), 60.0);
        detail.setFilterValue("cbeClient", "甲方");
        detail.setFilterValue("dtpFromDate", QDate(2024, 3, 1));
        detail.setFilterValue("dtpToDate", QDate(2024, 3, 31));
        QVERIFY(detail.tbQueryClick());
        QCOMPARE(detail.rowCount(), 0);
        QCOMPARE(detail.statusPanel(2)->text(), QString("记录数/0"));
    }

    // Periods across month ends: labels, the dates they are plotted at, time order, sums.
    void periods_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QList<double>>("quantities");
        QTest::newRow("day") << 0 << QStringList{"2024-01-10", "2024-01-11", "2024-01-20", "2024-01-21",
                                                 "2024-01-31", "2024-02-28", "2024-02-29", "2024-03-01"}
                             << QStringList{"2024-01-10", "2024-01-11", "2024-01-20", "2024-01-21",
                                            "2024-01-31", "2024-02-28", "2024-02-29", "2024-03-01"}
                             << QList<double>{1, 2, 4, 8, 16, 32, 64, 128};
        QTest::newRow("ten days") << 1 << QStringList{"2024-01 上", "2024-01 中", "2024-01 下", "2024-02 下", "2024-03 上"}
                                  << QStringList{"2024-01-01", "2024-01-11", "2024-01-21", "2024-02-21", "2024-03-01"}
                                  << QList<double>{1, 6, 24, 96, 128};
        QTest::newRow("month") << 2 << QStringList{"2024-01", "2024-02", "2024-03"}
                               << QStringList{"2024-01-21", "2024-02-21", "2024-03-21"} << QList<double>{31, 96, 128};
    }
    void periods()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(int, period);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, dates);
        QFETCH(QList<double>, quantities);
        const QStringList days{"2024-01-10", "2024-01-11", "2024-01-20", "2024-01-21",
                               "2024-01-31", "2024-02-28", "2024-02-29", "2024-03-01"};
        double q = 1;
        for (int i = 0; i < days.size(); ++i, q *= 2)
            document(db.dm(), QString("CGD%1").arg(i), 1, days.at(i), "甲方五金", q, q * 10);

        TfrmCaigouPriceFx w;
        w.show();
        w.setFilterValue("dtpFromDate", QDate());
        w.setFilterValue("dtpToDate", QDate());
        w.setFilterValue("RadioGroup1", period);
        QVERIFY(w.tbQueryClick());
        QCOMPARE(w.rowCount(), labels.size());
        for (int r = 0; r < w.rowCount(); ++r) {
            QCOMPARE(w.rowValue(r, "F_MakeDate").toString(), labels.at(r));
            QCOMPARE(Sql::toDate(w.rowValue(r, "F_TempDate")), QDate::fromString(dates.at(r), "yyyy-MM-dd"));
            QCOMPARE(number(w, r, "F_amount"), quantities.at(r));
            QCOMPARE(number(w, r, "F_Sale"), quantities.at(r) * 10);
        }
        // The chart has one point per period, at its date, with the period's values.
        ReportChart *chart = w.chart();
        QCOMPARE(chart->pointCount(0), labels.size());
        QCOMPARE(chart->pointCount(1), labels.size());
        for (int p = 0; p < labels.size(); ++p) {
            QCOMPARE(chart->pointValue(0, p), quantities.at(p) * 10);
            QCOMPARE(chart->pointValue(1, p), quantities.at(p));
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(chart->data().dates.at(p)).date(),
                     QDate::fromString(dates.at(p), "yyyy-MM-dd"));
        }
        QCOMPARE(chart->pointToolTip(0, 0), QString("%1\n采购金额：%2").arg(labels.first()).arg(quantities.first() * 10));
    }

    // "退货" shows returns as positive figures; with "全部" a period of returns only is negative.
    // The analysed date may be the entry date; the date bounds still test the document date.
    void returnsAndEntryDate()
    {
        REQUIRE_TEST_DB(db);
        document(db.dm(), "CGD1", 1, "2024-05-09", "甲方五金", 4, 40, "G001", "2024-05-12");
        document(db.dm(), "CTD1", -1, "2024-05-25", "甲方五金", 1, 15, "G001", "2024-06-02");
        TfrmCaigouPriceFx w;
        w.show();
        w.setFilterValue("dtpFromDate", QDate(2024, 5, 1));
        w.setFilterValue("dtpToDate", QDate(2024, 5, 31));
        w.setFilterValue("RadioGroup1", 1);
        QVERIFY(w.tbQueryClick());
        QCOMPARE(w.rowCount(), 2);
        QCOMPARE(w.rowValue(1, "F_MakeDate").toString(), QString("2024-05 下"));
        QCOMPARE(number(w, 1, "F_Sale"), -15.0);
        QCOMPARE(number(w, 1, "F_amount"), -1.0);
        w.setFilterValue("RadioGroup2", 2);
        QVERIFY(w.tbQueryClick());
        QCOMPARE(w.rowCount(), 1);
        QCOMPARE(number(w, 0, "F_Sale"), 15.0);
        QCOMPARE(number(w, 0, "F_amount"), 1.0);
        QCOMPARE(w.chart()->pointValue(0, 0), 15.0);
        // Entry dates: the receipt falls into May's 中 period, the return into June's 上.
        w.setFilterValue("RadioGroup2", 0);
        w.setFilterValue("RadioGroup3", 1);
        QVERIFY(w.tbQueryClick());
        QCOMPARE(w.rowCount(), 2);
        QCOMPARE(w.rowValue(0, "F_MakeDate").toString(), QString("2024-05 中"));
        QCOMPARE(w.rowValue(1, "F_MakeDate").toString(), QString("2024-06 上"));
    }

    // Average prices per goods; the chart has one point per goods and follows every result.
    void goodsAnalysis()
    {
        REQUIRE_TEST_DB(db);
        document(db.dm(), "CGD1", 1, "2024-05-02", "甲方五金", 4, 100, "G001");
        document(db.dm(), "CGD2", 1, "2024-05-03", "甲方五金", 6, 120, "G001");
        document(db.dm(), "CGD3", 1, "2024-05-04", "甲方五金", 10, 100, "G002");
        document(db.dm(), "CTD3", -1, "2024-05-05", "甲方五金", 10, 100, "G002");
        TfrmCaigouGoodFx w;
        w.show();
        QCOMPARE(w.pages()->count(), 2);
        QCOMPARE(w.pages()->tabText(0), QString("数据显示表格"));
        QCOMPARE(w.pages()->tabText(1), QString("数据分析图"));
        // The analysis windows keep their result buttons on from the start.
        QVERIFY(w.findChild<QToolButton *>("tbPrint")->isEnabled());
        QVERIFY(w.findChild<QToolButton *>("tbSet")->isEnabled());
        QVERIFY(!w.findChild<QToolButton *>("tbExport")->isVisible());
        w.setFilterValue("dtpFromDate", QDate());
        w.setFilterValue("dtpToDate", QDate());
        QVERIFY(w.tbQueryClick());
        QCOMPARE(w.rowCount(), 2);
        QCOMPARE(number(w, 0, "F_Amount"), 10.0);
        QCOMPARE(number(w, 0, "F_Price"), 22.0);
        QCOMPARE(number(w, 0, "F_TotalPrice"), 220.0);
        QCOMPARE(number(w, 1, "F_Amount"), 0.0);
        QCOMPARE(number(w, 1, "F_Price"), 0.0);
        QCOMPARE(number(w, 1, "F_TotalPrice"), 0.0);

        ReportChart *chart = w.chart();
        QCOMPARE(chart->objectName(), QString("Chart1"));
        QCOMPARE(chart->seriesCount(), 2);
        QCOMPARE(chart->seriesTitle(0), QString("金额"));
        QCOMPARE(chart->seriesTitle(1), QString("数量"));
        QCOMPARE(chart->axisTitle(Qt::AlignLeft), QString("采购金额及采购数量"));
        // One title, the kind of chart it is; the x axis names the goods.
        QCOMPARE(chart->spec().title, QString("商品采购变化折线图"));
        QCOMPARE(chart->axisTitle(Qt::AlignBottom), QString("货品名称"));
        QCOMPARE(chart->axisTitle(Qt::AlignTop), QString());
        QCOMPARE(chart->xLabels(), QStringList({"货品G001", "货品G002"}));
        QCOMPARE(chart->pointCount(0), 2);
        QCOMPARE(chart->pointValue(0, 0), 220.0);
        QCOMPARE(chart->pointValue(1, 0), 10.0);
        QCOMPARE(chart->pointToolTip(1, 0), QString("货品G001\n数量：10"));

        // A result without rows empties the chart.
        w.setFilterValue("cbeGoodCode", "G999");
        QVERIFY(w.tbQueryClick());
        QCOMPARE(w.rowCount(), 0);
        QCOMPARE(chart->pointCount(0), 0);
    }

    // "保存图片" writes the chart as shown; "打印图表" draws it on a page.
    void chartPictureAndPrint()
    {
        REQUIRE_TEST_DB(db);
        workedExample(db.dm());
        TfrmCaigouPriceFx w;
        w.show();
        w.setFilterValue("dtpFromDate", QDate());
        w.setFilterValue("dtpToDate", QDate());
        QVERIFY(w.tbQueryClick());
        QCOMPARE(w.chart()->objectName(), QString("DBChart1"));
        QCOMPARE(w.chart()->axisTitle(Qt::AlignBottom), QString("采购日期"));

        const QString png = QDir(db.dir()).filePath("chart.png");
        DialogScript script;
        script.chooseFile(png);
        QAction *save = w.chart()->findChild<QAction *>("actChartPng");
        QVERIFY(save);
        save->trigger();
        QImage image(png);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() >= 800 && image.height() >= 500);

        const QString pdf = QDir(db.dir()).filePath("chart.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        w.chart()->printTo(&printer);
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QVERIFY(out.size() > 1000);
        QCOMPARE(out.read(4), QByteArray("%PDF"));
    }

    // Names that do not fit their room under the x axis are set aslant and thinned out, so
    // that the ones written are whole; few names are all written straight.
    void xLabelsStayReadable()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend != QLatin1String("sqlite"))
            QSKIP("no database involved: checked once");
        ReportChartSpec spec;
        spec.title = "采购";
        spec.xField = "F_GoodName";
        spec.series = {{"金额", "F_TotalPrice", QColor(Qt::blue)}};
        ReportChartData many;
        for (int i = 0; i < 60; ++i) {
            many.labels << QStringLiteral("不锈钢六角螺栓第%1号").arg(i);
            many.values.resize(1);
            many.values[0] << i;
        }
        ReportChart chart(spec);
        chart.resize(700, 450);
        chart.show();
        chart.showData(many);
        const QStringList written = chart.xLabels();
        QVERIFY2(written.size() > 1 && written.size() < 20, qPrintable(QString::number(written.size())));
        QCOMPARE(written.first(), many.labels.first());
        QCOMPARE(chart.xLabelAngle(), -45);
        if (const QString keep = qEnvironmentVariable("PM_CHART_DIR"); !keep.isEmpty()) {
            QString error;
            QVERIFY2(chart.savePng(QDir(keep).filePath("many-goods.png"), &error), qPrintable(error));
        }

        ReportChartData few;
        few.labels = {"螺栓", "螺母", "垫圈"};
        few.values = {{1, 2, 3}};
        chart.showData(few);
        QCOMPARE(chart.xLabels(), few.labels);
        QCOMPARE(chart.xLabelAngle(), 0);
    }

    // Bars (as a payables-aging chart will draw them) share the description: one set per bar
    // series over the category axis, values and tooltips per bar, a picture without a window.
    void barChart()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend != QLatin1String("sqlite"))
            QSKIP("no database involved: checked once");
        ReportChartSpec spec;
        spec.title = "账龄";
        spec.leftTitle = "金额";
        spec.bottomTitle = "账龄段";
        spec.xField = "F_Bucket";
        spec.series = {{"应付", "F_Due", QColor(Qt::darkCyan), ReportChartSeries::Kind::Bar},
                       {"已付", "F_Paid", QColor(Qt::darkYellow), ReportChartSeries::Kind::Bar}};
        ReportChartData data;
        data.labels = {"30天内", "31-60天", "61-90天", "30天内"}; // a repeated label keeps its own bar
        data.values = {{100, 250.5, 0, 7}, {40, 0, 10, 1}};
        ReportChart chart(spec);
        chart.resize(900, 500);
        chart.show();
        chart.showData(data);
        QCOMPARE(chart.seriesCount(), 2);
        QCOMPARE(chart.pointCount(0), 4);
        QCOMPARE(chart.axisTitle(Qt::AlignBottom), QString("账龄段"));
        QCOMPARE(chart.pointToolTip(0, 1), QString("31-60天\n应付：250.5"));
        QCOMPARE(chart.pointToolTip(1, 3), QString("30天内\n已付：1"));
        QTemporaryDir dir;
        QString error;
        QVERIFY2(chart.savePng(dir.filePath("bars.png"), &error), qPrintable(error));
        QVERIFY(!QImage(dir.filePath("bars.png")).isNull());
        if (const QString keep = qEnvironmentVariable("PM_CHART_DIR"); !keep.isEmpty()) {
            QFile::remove(QDir(keep).filePath("bars.png"));
            QFile::copy(dir.filePath("bars.png"), QDir(keep).filePath("bars.png"));
        }
    }

    // purchase-report --format png writes the chart of each analysis; windows without a chart
    // refuse the format.
    void chartFromPurchaseReport_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("filters");
        QTest::newRow("period analysis") << "TfrmCaigouPriceFx" << QStringList{"--filter", "RadioGroup1=1"};
        QTest::newRow("goods analysis") << "TfrmCaigouGoodFx" << QStringList{};
    }
    void chartFromPurchaseReport()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(QString, window);
        QFETCH(QStringList, filters);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        const QString file = QDir(db.dir()).filePath(window + ".png");
        QByteArray out;
        QVERIFY2(purchaseReport(db,
                                QStringList{"--window", window, "--filter", "dtpFromDate=off", "--filter", "dtpToDate=off",
                                            "--format", "png", "--output", file}
                                    + filters,
                                &out, &error),
                 qPrintable(error));
        const QImage image(file);
        QVERIFY(!image.isNull());
        // PM_CHART_DIR keeps the pictures for a look.
        if (const QString keep = qEnvironmentVariable("PM_CHART_DIR"); !keep.isEmpty()) {
            QFile::remove(QDir(keep).filePath(window + ".png"));
            QFile::copy(file, QDir(keep).filePath(window + ".png"));
        }
        QCOMPARE(image.size(), QSize(1000, 600));
        // Not one colour: the chart was drawn.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        QVERIFY(colours.size() > 10);

        QVERIFY(!purchaseReport(db, {"--window", "TfrmFkChangeTotalFx", "--format", "png", "--output", file + ".none"}, &out,
                                &error));
        QVERIFY2(error.contains("has no chart"), qPrintable(error));
    }
};

QTEST_MAIN(TestAnalysisWindows)
#include "tst_analysiswindows.moc"
