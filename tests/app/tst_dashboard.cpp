// The dashboard page of the desktop: the cards an operator's rights allow, the figures worked
// out off the user-interface thread, a click opening the window behind a card with the same
// total, the refresh when another desk saves, the settings of the page and the overdue
// reminder at login. Both backends.

#include "shellfixture.h"
#include "support/testdatabase.h"

#include "../documents/savereceipt.h"

#include "admin/tfrmsysinfogl.h"
#include "app/dashboardpage.h"
#include "app/tfrmbtnimage.h"
#include "app/tfrmmain.h"
#include "data/dashboardsettings.h"
#include "data/session.h"
#include "platform/inifile.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"
#include "reports/reportwindowbase.h"
#include "reports/tfrmddoverduecx.h"
#include "reports/tfrmincaigoudeptcx.h"
#include "widgets/gridresultmodel.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace ShellFixture;
using Card = DashboardFigures::Card;

Q_DECLARE_METATYPE(QList<Card>)

namespace {

// Waits for the round of figures going on (or the next one) to end.
bool waitRefreshed(DashboardPage *page, int ms = 60000)
{
    QSignalSpy spy(page, &DashboardPage::refreshed);
    return spy.wait(ms);
}

// The main window of the administrator, shown; its dashboard (nullptr when the login failed).
DashboardPage *showAsAdministrator(TdmData &dm, TFrmMain &main)
{
    if (!loginDirect(dm, "000", &main))
        return nullptr;
    main.resize(1200, 800);
    main.show();
    return main.findChild<TFrmBtnImage *>()->dashboard();
}

// The rows' total of a field as the window's footer shows it.
double footer(const ReportWindowBase &w, const char *field)
{
    return w.model()->columnSum(w.model()->fieldIndex(QLatin1String(field)));
}

// An order of `quantity` at 10, audited, due `due`, nothing received.
void addOrder(TdmData &dm, const QString &code, const QDate &due, double quantity)
{
    dm.exec(QStringLiteral("insert into ddDepotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_JHdate, F_Client,"
                           " F_Depot, F_CheckFlag) values (:c, 1, 1, :m, :m2, :d, '供应商甲', '一号仓库', 1)"),
            {{"c", code}, {"m", Sql::date(due.addDays(-10))}, {"m2", Sql::date(due.addDays(-10))}, {"d", Sql::date(due)}});
    dm.exec(QStringLiteral("insert into ddDepotD (F_Code, F_GoodCode, F_GoodName, F_Amount, F_Price, F_Rate, F_TotalPrice)"
                           " values (:c, 'G001', '螺丝', :q, 10, 1, :t)"),
            {{"c", code}, {"q", quantity}, {"t", quantity * 10}});
}

} // namespace

class TestDashboard : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init()
    {
        // Every test starts from the settings' defaults.
        QFile::remove(QDir(m_dir.path()).filePath("Config.ini"));
        resetSession(m_dir.path());
    }

    // The cards follow the operator's rights; without any the page is hidden and the desktop
    // opens on its first page as before.
    void cardsFollowRights_data()
    {
        QTest::addColumn<QString>("oper");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QList<Card>>("cards");
        QTest::newRow("administrator") << "000" << QStringList{} << DashboardFigures::cards();
        QTest::newRow("receipts only") << "zs" << QStringList{"302", "307"} << QList<Card>{Card::TodayReceipts};
        QTest::newRow("orders") << "zs" << QStringList{"301", "402", "412"} << QList<Card>{Card::OpenOrders, Card::OverdueOrders};
        QTest::newRow("payables and purchases") << "zs" << QStringList{"501", "505"}
                                                << QList<Card>{Card::Payables, Card::MonthPurchases};
        QTest::newRow("none") << "zs" << QStringList{"102"} << QList<Card>{};
    }
    void cardsFollowRights()
    {
        REQUIRE_TEST_DB(t);
        QFETCH(QString, oper);
        QFETCH(QStringList, rights);
        QFETCH(QList<Card>, cards);
        MessageScript msgs;
        QVERIFY(addRole(t.dm(), "R1", rights));
        QVERIFY(addOperator(t.dm(), {"zs", "张三", "", "R1"}));
        TFrmMain main;
        QVERIFY(loginDirect(t.dm(), oper, &main));
        main.resize(1200, 800);
        main.show();
        auto *desktop = main.findChild<TFrmBtnImage *>();
        QVERIFY(desktop);
        DashboardPage *page = desktop->dashboard();
        QCOMPARE(page->heldCards(), cards);
        QTabWidget *pages = desktop->pageControl();
        const int tab = pages->indexOf(pages->findChild<QWidget *>("tsDashboard"));
        QVERIFY(tab >= 0);
        QCOMPARE(pages->isTabVisible(tab), !cards.isEmpty());
        if (cards.isEmpty()) {
            QVERIFY(pages->currentIndex() != tab);
            return;
        }
        QCOMPARE(pages->currentIndex(), tab);
        QVERIFY(waitRefreshed(page));
        for (Card c : DashboardFigures::cards()) {
            QCOMPARE(page->card(c)->isVisibleTo(page), cards.contains(c));
            QCOMPARE(bool(page->figures(c)), cards.contains(c));
        }
        QVERIFY(msgs.shown().isEmpty());
    }

    // A click on a card opens its window with the card's filters, showing the card's total;
    // a receipt saved by another desk moves the figure without any action here.
    void clickOpensWindowAndOtherDesksRefresh()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        TestReceipt::saveNew(t.dm(), 2);
        addOrder(t.dm(), "CDD-LATE", QDate::currentDate().addDays(-9), 5);
        addOrder(t.dm(), "CDD-SOON", QDate::currentDate().addDays(-2), 3);
        addOrder(t.dm(), "CDD-LATER", QDate::currentDate().addDays(3), 4);
        TFrmMain main;
        DashboardPage *page = showAsAdministrator(t.dm(), main);
        QVERIFY(page && waitRefreshed(page));
        QCOMPARE(page->figures(Card::TodayReceipts)->count, 1);
        QCOMPARE(page->figures(Card::TodayReceipts)->amount, 20.0);
        QCOMPARE(page->figures(Card::OverdueOrders)->count, 2);
        QCOMPARE(page->figures(Card::OverdueOrders)->amount, 80.0);
        QCOMPARE(page->figures(Card::OpenOrders)->count, 3);
        QCOMPARE(page->valueText(Card::OverdueOrders), QString("2 张"));

        // Clicking the overdue card: the window as of today, its rows the card's orders.
        QTest::mouseClick(page->card(Card::OverdueOrders), Qt::LeftButton);
        auto *overdue = qobject_cast<TfrmDDoverdueCX *>(Mdi::findOpen(TfrmDDoverdueCX::staticMetaObject, main.mdiArea()));
        QVERIFY(overdue);
        QTRY_VERIFY(overdue->queried() && !overdue->running());
        QCOMPARE(overdue->filterValues().date("dtpAsOfDate"), QDate::currentDate());
        QCOMPARE(overdue->rowCount(), 2);
        QCOMPARE(footer(*overdue, "F_weiWG2"), page->figures(Card::OverdueOrders)->amount);
        // The red row is the one nine days late.
        QCOMPARE(overdue->rowValue(0, "F_JHcode").toString(), QString("CDD-LATE"));
        QCOMPARE(overdue->rowValue(0, "F_days").toInt(), 9);

        // Enter on the receipts card: today's receipts and returns.
        page->card(Card::TodayReceipts)->setFocus();
        QTest::keyClick(page->card(Card::TodayReceipts), Qt::Key_Return);
        auto *receipts = qobject_cast<TFrmInCaiGouDeptCX *>(Mdi::findOpen(TFrmInCaiGouDeptCX::staticMetaObject, main.mdiArea()));
        QVERIFY(receipts);
        QTRY_VERIFY(receipts->queried() && !receipts->running());
        QCOMPARE(receipts->filterValues().date("dtpFromDate"), QDate::currentDate());
        QCOMPARE(receipts->rowCount(), page->figures(Card::TodayReceipts)->count);
        QCOMPARE(footer(*receipts, "F_totalprice"), page->figures(Card::TodayReceipts)->amount);

        // The runs of the page and of the windows (scratch tables only) start no new round.
        {
            QSignalSpy quiet(page, &DashboardPage::refreshed);
            QVERIFY(!quiet.wait(1500));
        }

        // Another desk saves a receipt of three lines: the page follows by itself.
        main.findChild<TFrmBtnImage *>()->pageControl()->setCurrentWidget(main.findChild<QWidget *>("tsDashboard"));
        Mdi::activate(main.findChild<TFrmBtnImage *>());
        std::unique_ptr<TdmData> other = t.secondClient();
        QVERIFY(other);
        TestReceipt::saveNew(*other, 3);
        QTRY_COMPARE_WITH_TIMEOUT(page->figures(Card::TodayReceipts)->count, 2, 30000);
        QCOMPARE(page->figures(Card::TodayReceipts)->amount, 50.0);
        QVERIFY(msgs.shown().isEmpty());
    }

    // The settings dialog keeps the reminder and the refresh interval in Config.ini; with the
    // reminder on, the login asks once whether to open the overdue orders.
    void settingsAndLoginReminder()
    {
        REQUIRE_TEST_DB(t);
        addOrder(t.dm(), "CDD-LATE", QDate::currentDate().addDays(-9), 5);
        QVERIFY(loginDirect(t.dm(), "000", nullptr));
        {
            MessageScript msgs;
            TfrmSysInfoGl dlg;
            dlg.show();
            auto *tip = dlg.findChild<QCheckBox *>("chkOverdueTip");
            auto *every = dlg.findChild<QSpinBox *>("rseDashRefresh");
            QVERIFY(tip && every);
            QVERIFY(!tip->isChecked());
            QCOMPARE(every->value(), DashboardSettings::kDefaultRefreshSeconds);
            QTest::mouseClick(tip, Qt::LeftButton, {}, QPoint(5, tip->height() / 2));
            every->setValue(30);
            QTest::mouseClick(dlg.findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
        }
        IniFile ini(Session::instance().iniFile->path());
        ini.load();
        QVERIFY(DashboardSettings::overdueReminder(ini));
        QCOMPARE(DashboardSettings::refreshSeconds(ini), 30);

        MessageScript msgs;   // the question is confirmed
        TFrmMain main;
        DashboardPage *page = showAsAdministrator(t.dm(), main);
        QVERIFY(page && waitRefreshed(page));
        QTRY_VERIFY(Mdi::findOpen(TfrmDDoverdueCX::staticMetaObject, main.mdiArea()));
        QCOMPARE(msgs.shown().size(), 1);
        QVERIFY(msgs.shown().at(0).text.contains("1 张订单已过交货日期"));
        // Once per login: the next round asks nothing.
        page->refresh();
        QVERIFY(waitRefreshed(page));
        QCOMPARE(msgs.shown().size(), 1);
    }
};

QTEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
