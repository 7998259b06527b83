// Each dashboard figure is the total of the report window its card opens: the window opened
// with the card's filters shows the same rows, the same count and the same footer sums, and
// both agree with figures worked out by hand over fixture.sql with the rows of
// orderexecution.sql or aging.sql. Both backends.

#include "reportfixture.h"

#include "../documents/receiptfixture.h"

#include "data/depotfilter.h"
#include "platform/showmess.h"
#include "reports/dashboardfigures.h"
#include "reports/reportrunner.h"
#include "reports/tfrmcaigoudddetailtj.h"
#include "reports/tfrmcaigoupricefx.h"
#include "reports/tfrmddoverduecx.h"
#include "reports/tfrmfkagingfx.h"
#include "reports/tfrmincaigoudeptcx.h"
#include "support/testdatabase.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"

#include <QSet>
#include <QTest>

#include <memory>

using DashboardFigures::Card;

namespace {

std::unique_ptr<ReportWindowBase> windowOf(Card card)
{
    switch (card) {
    case Card::TodayReceipts:
        return std::make_unique<TFrmInCaiGouDeptCX>();
    case Card::OpenOrders:
        return std::make_unique<TFrmCaigouDdDetailTj>();
    case Card::OverdueOrders:
        return std::make_unique<TfrmDDoverdueCX>();
    case Card::Payables:
        return std::make_unique<TfrmFkAgingFx>();
    case Card::MonthPurchases:
        return std::make_unique<TfrmCaigouPriceFx>();
    }
    return nullptr;
}

// The footer sum of a field as the window shows it.
double footer(const ReportWindowBase &w, const char *field)
{
    return w.model()->columnSum(w.model()->fieldIndex(QLatin1String(field)));
}

} // namespace

Q_DECLARE_METATYPE(Card)

class TestDashboardFigures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { ReceiptFixture::loginAs(); }

    void figureEqualsItsWindow_data()
    {
        QTest::addColumn<Card>("card");
        QTest::addColumn<QString>("rows");      // added to fixture.sql
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("second");     // -1: not worked out by hand
        // 05-07: one receipt of 320 (two lines); 05-08: one return of 190, counted negative.
        QTest::newRow("receipts of a day") << Card::TodayReceipts << "orderexecution.sql" << QDate(2024, 5, 7) << 1 << 320.0 << 0.0;
        QTest::newRow("a return of a day") << Card::TodayReceipts << "orderexecution.sql" << QDate(2024, 5, 8) << 1 << -190.0 << 0.0;
        QTest::newRow("no receipts") << Card::TodayReceipts << "orderexecution.sql" << QDate(2024, 5, 2) << 0 << 0.0 << 0.0;
        // Audited orders still expecting goods: 2 x 100, 10 x 12, 6 x 90 + 1 x 50, 0.4 x 10.
        QTest::newRow("open orders") << Card::OpenOrders << "orderexecution.sql" << QDate(2024, 6, 1) << 4 << 914.0 << 0.0;
        QTest::newRow("overdue orders") << Card::OverdueOrders << "orderexecution.sql" << QDate(2024, 6, 1) << 4 << 914.0 << 0.0;
        // CDD20240501001 is due that day.
        QTest::newRow("overdue, one due today") << Card::OverdueOrders << "orderexecution.sql" << QDate(2024, 5, 20) << 3
                                                << 324.0 << 0.0;
        // Due within the week (24 to 30 days old on 06-30): 丙's 40 of 05-31 and 戊's 100 of
        // 06-01; the overdue part is the window's own.
        QTest::newRow("payables") << Card::Payables << "aging.sql" << QDate(2024, 6, 30) << 0 << 140.0 << -1.0;
        // May: 570 + 250 + 320 - 190 + 200; April: 36.
        QTest::newRow("purchases of the month") << Card::MonthPurchases << "orderexecution.sql" << QDate(2024, 5, 31) << 0
                                                << 1150.0 << 36.0;
    }
    void figureEqualsItsWindow()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(Card, card);
        QFETCH(QString, rows);
        QFETCH(QDate, today);
        QFETCH(int, count);
        QFETCH(double, amount);
        QFETCH(double, second);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error, rows), qPrintable(error));
        MessageScript messages;

        const auto figures = DashboardFigures::compute(db.dm(), card, today, DepotFilter(), &error);
        QVERIFY2(figures, qPrintable(error));
        QCOMPARE(figures->count, count);
        QCOMPARE(figures->amount, amount);
        if (second >= 0)
            QCOMPARE(figures->second, second);

        // The window the card opens, with the card's filters.
        const auto w = windowOf(card);
        QCOMPARE(w->descriptor().command, DashboardFigures::command(card));
        w->show();
        w->setFilterValues(DashboardFigures::filters(card, today));
        QVERIFY(w->tbQueryClick());
        QVERIFY(messages.shown().isEmpty());
        switch (card) {
        case Card::TodayReceipts:
            QCOMPARE(w->rowCount(), figures->count);
            QCOMPARE(footer(*w, "F_totalprice"), figures->amount);
            break;
        case Card::OpenOrders:
        case Card::OverdueOrders: {
            QSet<QString> orders;
            for (int r = 0; r < w->rowCount(); ++r)
                orders.insert(w->rowValue(r, "F_JHcode").toString());
            QCOMPARE(int(orders.size()), figures->count);
            QCOMPARE(footer(*w, "F_weiWG2"), figures->amount);
            break;
        }
        case Card::Payables:
            QCOMPARE(footer(*w, "F_Days2"), figures->amount);
            QCOMPARE(footer(*w, "F_Days3") + footer(*w, "F_Days4"), figures->second);
            QCOMPARE(w->grid()->gridColumn(w->grid()->findColumn("F_Days2")).caption, QString("24-30天"));
            break;
        case Card::MonthPurchases: {
            // Twelve months, the months without purchases at 0; the window lists those with some.
            QCOMPARE(figures->months.size(), 12);
            QCOMPARE(figures->months.first().first, QString("2023-06"));
            QCOMPARE(figures->months.last().first, QString("2024-05"));
            double total = 0;
            for (const auto &m : figures->months)
                total += m.second;
            QCOMPARE(footer(*w, "F_Sale"), total);
            for (int r = 0; r < w->rowCount(); ++r) {
                const QString month = w->rowValue(r, "F_MakeDate").toString();
                for (const auto &m : figures->months)
                    if (m.first == month)
                        QCOMPARE(m.second, w->rowValue(r, "F_Sale").toDouble());
            }
            break;
        }
        }
    }

    // Where the operator holds both, the overdue orders come from the open orders' run: the
    // same figures as the overdue window's own run.
    void overdueFromTheOpenOrders_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::newRow("all overdue") << QDate(2024, 6, 1);
        QTest::newRow("one due today") << QDate(2024, 5, 20);
        QTest::newRow("before the audited ones") << QDate(2024, 3, 25);
        QTest::newRow("none yet") << QDate(2024, 3, 1);
    }
    void overdueFromTheOpenOrders()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(QDate, today);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error, "orderexecution.sql"), qPrintable(error));
        const QList<Card> held{Card::TodayReceipts, Card::OpenOrders, Card::OverdueOrders};
        QCOMPARE(DashboardFigures::runs(held), (QList<Card>{Card::TodayReceipts, Card::OpenOrders}));
        QCOMPARE(DashboardFigures::runs({Card::OverdueOrders}), QList<Card>{Card::OverdueOrders});

        GridResultModel::Rows rows;
        const ReportRunner::Result run =
            ReportRunner::collect(db.dm(), DashboardFigures::query(Card::OpenOrders, today, DepotFilter()), &rows);
        QVERIFY2(run.ok(), qPrintable(run.error));
        const auto shared = DashboardFigures::fromRun(Card::OpenOrders, held, rows, today);
        QCOMPARE(shared.size(), 2);
        QCOMPARE(shared.at(1).first, Card::OverdueOrders);
        const auto own = DashboardFigures::compute(db.dm(), Card::OverdueOrders, today, DepotFilter(), &error);
        QVERIFY2(own, qPrintable(error));
        QCOMPARE(shared.at(1).second.count, own->count);
        QCOMPARE(shared.at(1).second.amount, own->amount);
        const auto open = DashboardFigures::compute(db.dm(), Card::OpenOrders, today, DepotFilter(), &error);
        QVERIFY2(open, qPrintable(error));
        QCOMPARE(shared.at(0).second.count, open->count);
        QCOMPARE(shared.at(0).second.amount, open->amount);
    }
};

QTEST_MAIN(TestDashboardFigures)
#include "tst_dashboardfigures.moc"
