// "逾期未到货订单" on both backends over fixture.sql with the rows of orderexecution.sql, the
// figures worked out by hand: a line received and partly returned, a line partly received and
// returned, a line received short (0.4 left), an order due on the as-of date (not yet overdue),
// an unaudited order with everything outstanding (never listed), the supplier, employee and
// goods filters; red rows past seven days; the order opened by double-click; the template.

#include "reportfixture.h"

#include "../documents/receiptfixture.h"
#include "../reporting/reportfixtures.h"

#include "documents/tfrmincaigouddgl.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"
#include "reporting/reportscript.h"
#include "reports/reportcatalogue.h"
#include "reports/tfrmddoverduecx.h"
#include "support/testdatabase.h"
#include "widgets/gridresultmodel.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QTest>

namespace {

// Order, goods, days overdue, outstanding quantity, outstanding amount.
struct Row {
    QString order;
    QString goods;
    int days;
    double quantity;
    double amount;
    bool operator==(const Row &o) const
    {
        return order == o.order && goods == o.goods && days == o.days && qFuzzyCompare(1 + quantity, 1 + o.quantity)
            && qFuzzyCompare(1 + amount, 1 + o.amount);
    }
};
using Rows = QList<Row>;

char *toString(const Row &r)
{
    return qstrdup(QStringLiteral("%1 %2 %3 %4 %5").arg(r.order, r.goods).arg(r.days).arg(r.quantity).arg(r.amount).toUtf8());
}

Rows result(const ReportWindowBase &w)
{
    Rows rows;
    for (int r = 0; r < w.rowCount(); ++r)
        rows << Row{w.rowValue(r, "F_JHcode").toString(), w.rowValue(r, "F_code").toString(),
                    w.rowValue(r, "F_days").toInt(), w.rowValue(r, "F_weiWG").toDouble(), w.rowValue(r, "F_weiWG2").toDouble()};
    return rows;
}

struct MainFrame {
    QMainWindow frame;
    QMdiArea *area;
    MainFrame()
    {
        area = new QMdiArea(&frame);
        area->setObjectName("mdiArea");
        frame.setCentralWidget(area);
        frame.resize(1400, 900);
        frame.show();
    }
};

} // namespace

Q_DECLARE_METATYPE(Rows)

class TestOverdueWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { ReceiptFixture::loginAs(); }

    void rows_data()
    {
        QTest::addColumn<QDate>("asOf");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Rows>("expected");
        // CDD20240225001 (due 03-15): 10 received, 2 returned, 2 at 100 outstanding;
        // CDD20240320001 (04-01): nothing received, 10 at 12; CDD20240503001 (05-15): 2 of 2.4
        // received; CDD20240501001 (05-20): G001 10 at 90 with 6 received and 2 returned,
        // G002 on two lines (3 + 2) with 4 received. Longest overdue first.
        const Rows june{{"CDD20240225001", "G001", 78, 2, 200},
                        {"CDD20240320001", "G003", 61, 10, 120},
                        {"CDD20240503001", "G003", 17, 0.4, 4},
                        {"CDD20240501001", "G001", 12, 6, 540},
                        {"CDD20240501001", "G002", 12, 1, 50}};
        QTest::newRow("June") << QDate(2024, 6, 1) << QString() << QString() << june;
        QTest::newRow("supplier") << QDate(2024, 6, 1) << "cbeClient" << "华东电子" << Rows{june.at(0), june.at(3), june.at(4)};
        QTest::newRow("part of a supplier's name") << QDate(2024, 6, 1) << "cbeClient" << "华东" << Rows{};
        QTest::newRow("employee") << QDate(2024, 6, 1) << "cbbempName" << "李四" << Rows{june.at(2)};
        QTest::newRow("goods") << QDate(2024, 6, 1) << "cbeGoodCode" << "G002" << Rows{june.at(4)};
        // Due on the as-of date: not yet overdue.
        QTest::newRow("due on the day") << QDate(2024, 5, 20) << QString() << QString()
                                        << Rows{{"CDD20240225001", "G001", 66, 2, 200},
                                                {"CDD20240320001", "G003", 49, 10, 120},
                                                {"CDD20240503001", "G003", 5, 0.4, 4}};
        // CDD20240301001 (due 03-20, nothing received) is not audited.
        QTest::newRow("unaudited left out") << QDate(2024, 3, 25) << QString() << QString()
                                            << Rows{{"CDD20240225001", "G001", 10, 2, 200}};
        QTest::newRow("nothing due yet") << QDate(2024, 3, 15) << QString() << QString() << Rows{};
    }
    void rows()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(QDate, asOf);
        QFETCH(QString, filter);
        QFETCH(QString, value);
        QFETCH(Rows, expected);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error, "orderexecution.sql"), qPrintable(error));
        MessageScript messages;

        TfrmDDoverdueCX w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("逾期未到货订单"));
        QCOMPARE(w.filterValues().date("dtpAsOfDate"), QDate::currentDate());
        w.setFilterValue("dtpAsOfDate", asOf);
        if (!filter.isEmpty())
            w.setFilterValue(filter, value);
        QVERIFY(w.tbQueryClick());
        QCOMPARE(result(w), expected);
        QVERIFY(messages.shown().isEmpty());
    }

    // Red text past seven days overdue: 7 days is not red yet, 8 days is.
    void lateRowsRed_data()
    {
        QTest::addColumn<QDate>("asOf");
        QTest::addColumn<bool>("red");
        QTest::newRow("7 days") << QDate(2024, 5, 22) << false;
        QTest::newRow("8 days") << QDate(2024, 5, 23) << true;
    }
    void lateRowsRed()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(QDate, asOf);
        QFETCH(bool, red);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error, "orderexecution.sql"), qPrintable(error));
        TfrmDDoverdueCX w;
        w.show();
        w.setFilterValue("dtpAsOfDate", asOf);
        w.setFilterValue("cbeClient", QString("东华电子"));
        QVERIFY(w.tbQueryClick());
        // 东华电子: CDD20240320001 long overdue, CDD20240503001 due 05-15.
        QCOMPARE(w.rowCount(), 2);
        const ReportDescriptor &d = TfrmDDoverdueCX::descriptor();
        for (int r = 0; r < w.model()->rowCount(); ++r) {
            const bool late = w.model()->value(r, "F_days").toInt() > 7;
            const QColor text = d.rowStyle(*w.model(), r, r).text;
            if (w.model()->value(r, "F_JHcode").toString() == "CDD20240503001")
                QCOMPARE(text == QColor(Qt::red), red);
            QCOMPARE(text == QColor(Qt::red), late);
        }
    }

    // A double-click opens the order; the print goes through the window's template; the window
    // is the report centre's command 412.
    void openOrderAndPrint()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error, "orderexecution.sql"), qPrintable(error));
        MessageScript messages;
        MainFrame main;
        auto *w = Mdi::openOrActivate<TfrmDDoverdueCX>(main.area);
        w->setFilterValue("dtpAsOfDate", QDate(2024, 6, 1));
        QVERIFY(w->tbQueryClick());
        int row = -1;
        for (int r = 0; r < w->rowCount(); ++r)
            if (w->rowValue(r, "F_JHcode").toString() == "CDD20240501001")
                row = r;
        QVERIFY(row >= 0);
        QVERIFY(w->openRowDocument(row));
        auto *orders = qobject_cast<TFrmInCaigouDdGl *>(Mdi::findOpen(TFrmInCaigouDdGl::staticMetaObject, main.area));
        QVERIFY(orders);
        QCOMPARE(orders->shownValue("F_Code").toString(), QString("CDD20240501001"));

        ReportScript script;
        w->tbPrintClick();
        QCOMPARE(script.entries().size(), 1);
        QCOMPARE(script.entries().at(0).name, QString("frDDoverdueCX"));
        QCOMPARE(ReportFixtures::printedTexts(script.entries().at(0).report, "Cell1").size(), 5);
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(ReportCatalogue::find("TfrmDDoverdueCX")->command, 412);
    }
};

QTEST_MAIN(TestOverdueWindow)
#include "tst_overduewindow.moc"
