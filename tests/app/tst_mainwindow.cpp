/*
 * Tests of the main window: menus built from the command table and checked against the limit
 * catalogue, and visibility of commands, menu groups and desktop pages from the operator's rights.
 * They also cover MDI children through the Mdi helpers, the window menu, closing and exiting,
 * settings read when the window is shown, and the auxiliary programs and web addresses. The last
 * tests cover a restore that reloads the session and a link to another database. Probe widgets
 * record each close request and may refuse it. URL handlers and PATH changes catch what the
 * program hands to the desktop. Tests without REQUIRE_TEST_DB run with no database.
 */
#include "shellfixture.h"
#include "support/testdatabase.h"

#include "admin/databasebackup.h"
#include "admin/tfrmdataback.h"
#include "app/commandtable.h"
#include "app/desktopprograms.h"
#include "app/tdlgdblink.h"
#include "app/tfrmbtnimage.h"
#include "app/tfrmmain.h"
#include "data/limitcatalogue.h"
#include "data/session.h"
#include "platform/dialogscript.h"
#include "platform/inifile.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace ShellFixture;

// MDI children for the tests: each records its close and may refuse it.
class ProbeChild : public QWidget
{
    Q_OBJECT
public:
    explicit ProbeChild(const QString &name, QWidget *parent = nullptr) : QWidget(parent)
    {
        // The name is also the title, so closeLog entries and window-menu texts such as "&1 A"
        // show which probe is meant.
        setObjectName(name);
        setWindowTitle(name);
        resize(200, 120);
    }
    // When true, closeEvent ignores the event and the child stays open.
    bool refuse = false;
    // Static and shared by all probes, it records close requests in arrival order. init clears it.
    static QStringList closeLog;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Logged before the accept or ignore, so refused requests appear too and the log shows the
        // order in which children were asked.
        closeLog << objectName();
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};
QStringList ProbeChild::closeLog;

// Each probe has its own class and QMetaObject. findOpen and openCount compare the exact
// metaObject, so A, B and C are found and counted apart.
class ProbeA : public ProbeChild
{
    Q_OBJECT
public:
    ProbeA() : ProbeChild("A") {}
};
class ProbeB : public ProbeChild
{
    Q_OBJECT
public:
    ProbeB() : ProbeChild("B") {}
};
class ProbeC : public ProbeChild
{
    Q_OBJECT
public:
    ProbeC() : ProbeChild("C") {}
};

class ProbeDialog : public QDialog
{
    Q_OBJECT
public:
    // The object name lets whenModal scripts recognise the dialog.
    explicit ProbeDialog(QWidget *parent) : QDialog(parent) { setObjectName("ProbeDialog"); }
};

// Receives the addresses the program asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to the desktop, in the order it came.
    QList<QUrl> urls;
public slots:
    // setUrlHandler calls this slot by the name "open", so the name must stay as it is.
    void open(const QUrl &url) { urls << url; }
};

namespace {

QStringList actionNames(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << (a->isSeparator() ? QString("-") : a->objectName());
    return out;
}

int openCount(TFrmMain &main, const QMetaObject &cls)
{
    int n = 0;
    // Only visible sub-windows count, and only when the widget's class is exactly cls. A subclass
    // does not match.
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        if (sub->isVisible() && sub->widget() && sub->widget()->metaObject() == &cls)
            ++n;
    return n;
}

// Delivers pending deleteLater events, so closed sub-windows are destroyed before the next check
// or lookup.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void writeExecutable(const QString &path, const QByteArray &script)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(script);
    f.close();
    // Owner read, write and execute are set, so a lookup through PATH treats the script as
    // runnable.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// The main window: menus from the command table, permissions, MDI children, window menu,
// desktop, status bar, exit and the auxiliary programs.
class TestMainWindow : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init()
    {
        QFile::remove(m_dir.filePath("Config.ini"));
        resetSession(m_dir.path());
        // The close log is static, so it is cleared here along with the settings.
        ProbeChild::closeLog.clear();
    }

    void commandTableMatchesTheCatalogue()
    {
        TFrmMain main;
        int previous = 0;
        for (const CommandRow &row : commandTable()) {
            // Codes must rise strictly, which also rules out duplicates.
            QVERIFY2(row.code > previous, "rows in ascending code order");
            previous = row.code;
            const LimitEntry *e = findLimit(QString::number(row.code));
            QVERIFY(e);
            // Catalogue captions and categories are UTF-8 byte strings, so they are decoded before
            // comparing.
            QCOMPARE(row.caption, QString::fromUtf8(e->caption));
            QCOMPARE(row.category, QString::fromUtf8(e->category));
            QAction *a = main.findChild<QAction *>(row.objectName());
            QVERIFY(a);
            // Each row's action is found both by its object name and through command(code), and
            // both must be the same object.
            QCOMPARE(a, main.command(row.code));
            QCOMPARE(a->text(), row.caption);
        }
        QVERIFY(main.command(102) && main.command(109));
    }

    void menusInTheirOrder()
    {
        TFrmMain main;
        QStringList top;
        for (QAction *a : main.menuBar()->actions())
            top << a->text();
        QCOMPARE(top, (QStringList{"系统管理", "基本资料", "业务管理", "报表中心", "采购分析", "窗体", "辅助", "导航图"}));
        // The last top-level entry is the N41 action itself, not a submenu.
        QCOMPARE(main.menuBar()->actions().last()->objectName(), QString("N41"));
        auto *mi100 = main.findChild<QMenu *>("mi100");
        QVERIFY(mi100);
        // Entries of commands that exist, in the menu's order; the fixed entries at the end.
        QStringList names = actionNames(mi100->actions());
        names.removeAll("-");
        // Entries follow the menu's own order, not code order: 110 and 111 come before 104. An
        // unnamed entry follows the commands, then N43 and N5.
        QCOMPARE(names, (QStringList{"Action101", "Action102", "Action103", "Action110", "Action111", "Action104", "Action105",
                                     "Action108", "Action109", "", "N43", "N5"}));
        // In the raw list, with separators kept, the entry third from the end is a separator, so
        // N43 and N5 sit below a separator.
        QCOMPARE(mi100->actions().at(mi100->actions().size() - 3)->isSeparator(), true);
        QCOMPARE(main.findChild<QAction *>("N43")->text(), QString("重新登录"));
        QCOMPARE(main.findChild<QAction *>("N5")->text(), QString("退出系统"));
        QStringList windowMenu;
        for (QAction *a : main.findChild<QMenu *>("vWindows")->actions())
            windowMenu << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(windowMenu, (QStringList{"重叠", "横向重排", "纵向重排", "-", "切换", "关闭", "全部关闭"}));
        QStringList aux;
        for (QAction *a : main.findChild<QMenu *>("nFz")->actions())
            aux << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(aux, (QStringList{"计算器", "笔记本", "-", "帮助文件", "关于我们", "访问我们的网站"}));
    }

    void roleWithoutRowsShowsNoCommandMenus()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        QVERIFY(addRole(t.dm(), "R0", {}));
        QVERIFY(addOperator(t.dm(), {"zs", "张三", "", "R0"}));
        TFrmMain main;
        QVERIFY(loginDirect(t.dm(), "zs", &main));
        main.show();
        // A role with no PartLimit rows hides groups 1 to 5, every command and every desktop tab.
        // The window menu, the auxiliary menu and N41 stay visible.
        for (int g = 1; g <= 5; ++g)
            QVERIFY2(!main.isGroupVisible(g), qPrintable(QString::number(g)));
        for (const CommandRow &row : commandTable())
            QVERIFY(!main.command(row.code)->isVisible());
        QVERIFY(main.findChild<QMenu *>("vWindows")->menuAction()->isVisible());
        QVERIFY(main.findChild<QMenu *>("nFz")->menuAction()->isVisible());
        QVERIFY(main.findChild<QAction *>("N41")->isVisible());
        auto *desktop = main.findChild<TFrmBtnImage *>();
        QVERIFY(desktop);
        for (int i = 0; i < desktop->pageControl()->count(); ++i)
            QVERIFY(!desktop->pageControl()->isTabVisible(i));
    }

    void roleGrantsItsCommands()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        // A granted code without a command of its own changes nothing.
        QVERIFY(addRole(t.dm(), "R1", {"102", "999"}));
        QVERIFY(addOperator(t.dm(), {"zs", "张三", "", "R1"}));
        TFrmMain main;
        QVERIFY(loginDirect(t.dm(), "zs", &main));
        main.show();
        QVERIFY(main.command(102)->isVisible());
        QVERIFY(!main.command(109)->isVisible());
        QVERIFY(main.isGroupVisible(1));
        for (int g = 2; g <= 5; ++g)
            QVERIFY(!main.isGroupVisible(g));
        auto *desktop = main.findChild<TFrmBtnImage *>();
        QTabWidget *pages = desktop->pageControl();
        QVERIFY(pages->isTabVisible(pages->indexOf(desktop->page(1))));
        QVERIFY(!pages->isTabVisible(pages->indexOf(desktop->page(3))));
        // Page 1 is current because it is the only visible page.
        QCOMPARE(pages->currentWidget(), desktop->page(1));
        auto *button = desktop->findChild<QWidget *>("btnAction102");
        QVERIFY(button);
        QVERIFY(button->isVisibleTo(desktop->page(1)));
        QCOMPARE(qobject_cast<QToolButton *>(button)->text(), QString("更改用户密码"));
    }

    void adminHoldsEveryCommandWithoutRoleRows()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        // PartLimit is empty, yet the administrator sees every command.
        QCOMPARE(t.dm().QueryInt("select count(*) from PartLimit"), 0);
        TFrmMain main;
        QVERIFY(loginDirect(t.dm(), "000", &main));
        for (const CommandRow &row : commandTable())
            QVERIFY(main.command(row.code)->isVisible());
        QVERIFY(main.isGroupVisible(1));
    }

    void reloginWithFewerRightsHidesCommandsAndPages()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        QVERIFY(addRole(t.dm(), "R0", {}));
        QVERIFY(addOperator(t.dm(), {"zs", "张三", "", "R0"}));
        TFrmMain main;
        QVERIFY(loginDirect(t.dm(), "000", &main));
        main.show();
        auto *desktop = main.findChild<TFrmBtnImage *>();
        QTabWidget *pages = desktop->pageControl();
        auto *button = desktop->findChild<QWidget *>("btnAction102");
        QVERIFY(button->isVisibleTo(desktop->page(1)));
        QVERIFY(pages->isTabVisible(pages->indexOf(desktop->page(1))));
        // Logging in again on the same window hides what the first login showed, so visibility is
        // recomputed both ways.
        QVERIFY(loginDirect(t.dm(), "zs", &main));
        QVERIFY(!button->isVisibleTo(desktop->page(1)));
        QVERIFY(!pages->isTabVisible(pages->indexOf(desktop->page(1))));
        QVERIFY(!main.isGroupVisible(1));
    }

    void hiddenCommandDoesNotRun()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        QVERIFY(addRole(t.dm(), "R0", {}));
        QVERIFY(addOperator(t.dm(), {"zs", "张三", "", "R0"}));
        TFrmMain main;
        QVERIFY(loginDirect(t.dm(), "zs", &main));
        QWidget *opened = nullptr;
        // Any modal window opened by the trigger is recorded and, if it is a dialog, rejected.
        whenModal([&](QWidget *w) {
            opened = w;
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        });
        main.command(102)->trigger();
        // The short wait lets queued work run before checking that nothing was opened.
        QTest::qWait(20);
        QVERIFY(!opened);
    }

    void openingTwiceLeavesOneWindow()
    {
        TFrmMain main;
        main.show();
        // A command row for a probe child built in the test, using a code above the table's.
        const CommandRow row = Commands::mdi<ProbeA>(901, "x", "y");
        row.execute(main);
        auto *first = qobject_cast<ProbeA *>(Mdi::findOpen(ProbeA::staticMetaObject, main.mdiArea()));
        QVERIFY(first);
        // A second execute activates the open window instead of adding one.
        row.execute(main);
        QCOMPARE(openCount(main, ProbeA::staticMetaObject), 1);
        // A minimised window comes back restored.
        auto *sub = qobject_cast<QMdiSubWindow *>(first->parentWidget());
        sub->showMinimized();
        QVERIFY(sub->isMinimized());
        // A minimised child is restored and made current.
        row.execute(main);
        QCOMPARE(openCount(main, ProbeA::staticMetaObject), 1);
        QVERIFY(!sub->isMinimized());
        QCOMPARE(main.mdiArea()->currentSubWindow(), sub);
        // Once closed, the next call makes a new one.
        sub->close();
        // The closed sub-window must be deleted first, so the next execute has to build a new
        // ProbeA.
        flushDeletes();
        row.execute(main);
        QCOMPARE(openCount(main, ProbeA::staticMetaObject), 1);
        QVERIFY(Mdi::findOpen(ProbeA::staticMetaObject, main.mdiArea()) != nullptr);
        // Other windows reach the commands through the MDI helper.
        QCOMPARE(Mdi::command(102), main.command(102));
        QCOMPARE(Mdi::command(999), nullptr);
        QCOMPARE(Mdi::mainArea(), main.mdiArea());
        // The desktop follows the same rule.
        main.findChild<QAction *>("N41")->trigger();
        main.findChild<QAction *>("N41")->trigger();
        QCOMPARE(openCount(main, TFrmBtnImage::staticMetaObject), 1);
    }

    void desktopFollowsTheFrameUntilPlaced()
    {
        TFrmMain main;
        main.resize(700, 500);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.findChild<QAction *>("N41")->trigger();
        auto *desktop = main.findChild<TFrmBtnImage *>();
        QVERIFY(desktop);
        auto *sub = qobject_cast<QMdiSubWindow *>(desktop->parentWidget());
        QVERIFY(sub);
        QWidget *viewport = main.mdiArea()->viewport();
        // The frame grows (as when it is maximised after the desktop opened): the desktop grows too.
        main.resize(1200, 900);
        // Resize events arrive later, so the check retries until the desktop's sub-window fills
        // the viewport.
        QTRY_COMPARE(sub->geometry(), viewport->rect());
        // Placed by the operator, it stays where he put it.
        const QRect placed(10, 10, 400, 300);
        sub->setGeometry(placed);
        main.resize(1000, 800);
        QTest::qWait(20);
        // After a manual setGeometry, later frame resizes leave the desktop where it was put.
        QCOMPARE(sub->geometry(), placed);
    }

    void modalCommandsRunAndReport()
    {
        TFrmMain main;
        int result = -1;
        // The callback receives the dialog, exec's result and the main window. The script accepts,
        // so the result is Accepted.
        const CommandRow row = Commands::modal<ProbeDialog>(902, "x", "y", {},
                                                            [&](ProbeDialog &, int r, TFrmMain &) { result = r; });
        whenModal([](QWidget *w) {
            QCOMPARE(w->objectName(), QString("ProbeDialog"));
            qobject_cast<QDialog *>(w)->accept();
        });
        row.execute(main);
        QCOMPARE(result, int(QDialog::Accepted));
        // No ProbeDialog is left as a child, so the dialog is gone once the command returns.
        QVERIFY(!main.findChild<ProbeDialog *>());
    }

    void closeAllAsksEveryChildFromTheLast()
    {
        TFrmMain main;
        main.show();
        // The main window opens the desktop by itself, so it is closed first to leave only the
        // probes.
        main.closeAllChildren(); // the desktop
        flushDeletes();
        Mdi::openOrActivate<ProbeA>(main.mdiArea());
        auto *b = Mdi::openOrActivate<ProbeB>(main.mdiArea());
        Mdi::openOrActivate<ProbeC>(main.mdiArea());
        b->refuse = true;
        main.findChild<QAction *>("miCloseAll")->trigger();
        flushDeletes();
        // Children are asked from the last opened to the first. B's refusal does not stop A being
        // asked, and only B stays open.
        QCOMPARE(ProbeChild::closeLog, (QStringList{"C", "B", "A"}));
        QCOMPARE(openCount(main, ProbeA::staticMetaObject), 0);
        QCOMPARE(openCount(main, ProbeB::staticMetaObject), 1);
        QCOMPARE(openCount(main, ProbeC::staticMetaObject), 0);
        // "关闭" closes the current child.
        b->refuse = false;
        // miClose acts on the active sub-window, so B is made active first.
        main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(b->parentWidget()));
        main.findChild<QAction *>("miClose")->trigger();
        flushDeletes();
        QCOMPARE(openCount(main, ProbeB::staticMetaObject), 0);
    }

    void exitAsksAndChildrenMayRefuse()
    {
        TFrmMain main;
        main.show();
        MessageScript msgs;
        auto *a = Mdi::openOrActivate<ProbeA>(main.mdiArea());
        // With answer 2 queued, the close is refused at the question and no child is asked.
        msgs.answer(2);
        QVERIFY(!main.close());
        QVERIFY(main.isVisible());
        QCOMPARE(openCount(main, ProbeA::staticMetaObject), 1);
        QCOMPARE(msgs.texts(), QStringList{"真的要退出“Quenvar采购管理软件 ”软件吗？"});
        QVERIFY(ProbeChild::closeLog.isEmpty());

        a->refuse = true;
        // With answer 1 and A refusing, the close fails. The desktop has already been closed, so
        // children asked before the refusal stay closed.
        msgs.answer(1);
        QVERIFY(!main.close());
        QVERIFY(main.isVisible());
        QCOMPARE(openCount(main, ProbeA::staticMetaObject), 1);
        QCOMPARE(openCount(main, TFrmBtnImage::staticMetaObject), 0);

        a->refuse = false;
        msgs.clear();
        msgs.answer(1);
        QVERIFY(main.close());
        QVERIFY(!main.isVisible());
    }

    void endingByRequestDoesNotAsk()
    {
        TFrmMain main;
        main.show();
        MessageScript msgs;
        // endProgram closes without the exit question and sets endRequested.
        main.endProgram();
        QVERIFY(!main.isVisible());
        QVERIFY(main.endRequested());
        QVERIFY(msgs.shown().isEmpty());
    }

    void tileAndCascade()
    {
        TFrmMain main;
        main.resize(1000, 700);
        main.show();
        main.closeAllChildren();
        flushDeletes();
        auto *a = qobject_cast<QMdiSubWindow *>(Mdi::openOrActivate<ProbeA>(main.mdiArea())->parentWidget());
        auto *b = qobject_cast<QMdiSubWindow *>(Mdi::openOrActivate<ProbeB>(main.mdiArea())->parentWidget());
        const QRect area = main.mdiArea()->viewport()->rect();
        // Horizontal tiling gives both children the full width, one above the other. Vertical
        // tiling gives both the full height, side by side.
        main.findChild<QAction *>("miTileHorizontal")->trigger();
        QCOMPARE(a->width(), area.width());
        QCOMPARE(b->width(), area.width());
        QVERIFY(a->geometry().bottom() < b->geometry().top());
        main.findChild<QAction *>("miTileVertical")->trigger();
        QCOMPARE(a->height(), area.height());
        QCOMPARE(b->height(), area.height());
        QVERIFY(a->geometry().right() < b->geometry().left());
        main.findChild<QAction *>("miCascade")->trigger();
        QVERIFY(a->geometry().topLeft() != b->geometry().topLeft());
        // The window list names the open children and switches to them.
        auto *menu = main.findChild<QMenu *>("vWindows");
        // The window list is rebuilt in aboutToShow. Invoking that signal by name fills it without
        // opening the menu.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QAction *toA = nullptr;
        for (QAction *act : menu->actions())
            if (act->text() == "&1 A")
                toA = act;
        QVERIFY(toA);
        toA->trigger();
        QCOMPARE(main.mdiArea()->currentSubWindow(), a);
        // miNext moves from A to the next child, B.
        main.findChild<QAction *>("miNext")->trigger();
        QCOMPARE(main.mdiArea()->currentSubWindow(), b);
    }

    void showReadsSettingsAndFillsTheStatusBar()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        IniFile &ini = *Session::instance().iniFile;
        ini.setValue("CONFIG", "ibak", "2");
        ini.setValue("config", "iPrintNum", "8");
        ini.setValue("config", "bTM", "1");
        QVERIFY(ini.save());
        // Decimal places 3, 4 and 1 are checked below against the formats they give. F_b2, F_b3
        // and F_b4 set bAutoGoodCode, bLastPrice and bLastClientPrice.
        QVERIFY(t.dm().ExecCommand("update SysInfo set F_iAmount = 3, F_iPrice = 4, F_iTotal = 1, F_b2 = 1, F_b3 = 0, F_b4 = 1"));
        TFrmMain main;
        QVERIFY(loginDirect(t.dm(), "000", &main));
        main.show();
        const Session &s = Session::instance();
        QCOMPARE(s.iBakMode, 2);
        QCOMPARE(s.iPrintNum, 8);
        QVERIFY(s.bBarcode);
        QCOMPARE(s.iAmountDec, 3);
        QCOMPARE(s.iPriceDec, 4);
        QCOMPARE(s.iTotalDec, 1);
        QVERIFY(s.bAutoGoodCode && !s.bLastPrice && s.bLastClientPrice);
        // The format follows the decimal places. Amounts with 3 places give "0.###", all optional.
        // Prices with 4 give "￥,0.00##", two fixed and two optional. Totals with 1 give "￥,0.0".
        QCOMPARE(s.sAmountFmt, QString("0.###"));
        QCOMPARE(s.sPriceFmt, QString("￥,0.00##"));
        QCOMPARE(s.sTotalFmt, QString("￥,0.0"));
        QCOMPARE(main.windowTitle(), QString("Quenvar采购管理软件 v2.63(网络版)"));
        // Maximised, with the whole frame (title bar included) on the screen.
        QVERIFY(main.isMaximized());
        QVERIFY(main.screen()->availableGeometry().contains(main.frameGeometry()));
        QVERIFY(main.screen()->availableGeometry().contains(main.normalGeometry()));
        // Each status-bar panel starts with a blank. Panel 3 is a clock updated by Timer1 every
        // 1000 ms.
        QCOMPARE(main.statusText(0), QString(" 当前用户"));
        QCOMPARE(main.statusText(1), QString(" 系统管理员"));
        QCOMPARE(main.statusText(2), QString(" 当前日期时间"));
        QVERIFY(QRegularExpression("^ \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$").match(main.statusText(3)).hasMatch());
        auto *timer = main.findChild<QTimer *>("Timer1");
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(msgs.shown().isEmpty());
    }

    void missingConfigGivesDefaults()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        // Preset to 9, so the check shows the window resets the value to its default instead of
        // keeping it.
        Session::instance().iBakMode = 9;
        TFrmMain main;
        QVERIFY(loginDirect(t.dm(), "000", &main));
        main.show();
        QCOMPARE(Session::instance().iBakMode, 0);
        QCOMPARE(Session::instance().iPrintNum, 5);
        QVERIFY(!Session::instance().bBarcode);
    }

    void calculatorAndEditor()
    {
        MessageScript msgs;
        QTemporaryDir bin;
        const QString marker = bin.filePath("started");
        const QByteArray oldPath = qgetenv("PATH");
        // The marker path is single-quoted inside the shell script so that blanks in it do not
        // split the command.
        writeExecutable(bin.filePath("kcalc"), "#!/bin/sh\necho calc >> '" + marker.toUtf8() + "'\n");
        writeExecutable(bin.filePath("mousepad"), "#!/bin/sh\necho editor >> '" + marker.toUtf8() + "'\n");
        // PATH then holds only the script directory, so only these two programs can be found.
        qputenv("PATH", bin.path().toUtf8());
        QVERIFY(DesktopPrograms::startCalculator(nullptr));
        QVERIFY(DesktopPrograms::startEditor(nullptr));
        auto started = [&marker] {
            QFile f(marker);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // The programs start asynchronously, so the check retries until both have written to the
        // marker.
        QTRY_VERIFY(started().contains("calc") && started().contains("editor"));

        // Nothing installed: a calm notice, and the editor falls back to a new text file.
        QTemporaryDir empty;
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("PATH", empty.path().toUtf8());
        // An empty PATH finds no program, and a temporary HOME receives the text file the editor
        // falls back to.
        qputenv("HOME", home.path().toUtf8());
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        QVERIFY(!DesktopPrograms::startCalculator(nullptr));
        QCOMPARE(msgs.shown().last().kind, int(MessNotice));
        // With no editor found, a new .txt file is created and handed to the desktop. It exists on
        // disk.
        QVERIFY(DesktopPrograms::startEditor(nullptr));
        QCOMPARE(catcher.urls.size(), 1);
        QVERIFY(catcher.urls.first().toLocalFile().endsWith(".txt"));
        QVERIFY(QFile::exists(catcher.urls.first().toLocalFile()));
        QDesktopServices::unsetUrlHandler("file");
        // The environment is put back so the rest of the run sees the original PATH and HOME.
        qputenv("PATH", oldPath);
        qputenv("HOME", oldHome);
    }

    void helpAndWebsite()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        QDesktopServices::setUrlHandler("http", &catcher, "open");
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        TFrmMain main;
        QVERIFY(QFile::exists(DesktopPrograms::helpFile()));
        main.findChild<QAction *>("miHelp")->trigger();
        QCOMPARE(catcher.urls.size(), 1);
        // The help file goes to the desktop as a local file URL.
        QCOMPARE(catcher.urls.first().toLocalFile(), DesktopPrograms::helpFile());

        // No address yet: a notice.
        main.findChild<QAction *>("miWebsite")->trigger();
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(msgs.shown().size(), 1);
        QCOMPARE(msgs.shown().first().kind, int(MessNotice));
        QVERIFY(t.dm().ExecCommand("update SysInfo set F_Homepage = :h", {{"h", "www.example.org/buy"}}));
        main.findChild<QAction *>("miWebsite")->trigger();
        QCOMPARE(catcher.urls.size(), 2);
        QCOMPARE(catcher.urls.last().toString(), QString("http://www.example.org/buy"));
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
    }

    void websiteAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain host") << "www.example.org" << "http://www.example.org";
        QTest::newRow("https") << " https://example.org/a " << "https://example.org/a";
        QTest::newRow("empty") << "  " << "";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("script") << "javascript:alert(1)" << "";
    }
    void websiteAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, url);
        QCOMPARE(DesktopPrograms::websiteUrl(typed), url);
    }

    void aboutBox()
    {
        TFrmMain main;
        whenModal([](QWidget *w) {
            QCOMPARE(w->objectName(), QString("frmAboutInfo"));
            QCOMPARE(w->windowTitle(), QString("关于我们"));
            // The whole text: never below the size the box asks for.
            const QSize wanted = w->sizeHint().boundedTo(w->maximumSize()).boundedTo(w->screen()->availableGeometry().size());
            const QSize shown = w->size();
            // The sizes are taken first and OK is clicked before the check, so a failure still
            // closes the modal box.
            w->findChild<QPushButton *>("btnOk")->click();
            QVERIFY2(shown.width() >= wanted.width() && shown.height() >= wanted.height(),
                     qPrintable(QStringLiteral("%1x%2 < %3x%4").arg(shown.width()).arg(shown.height()).arg(wanted.width()).arg(wanted.height())));
        });
        main.findChild<QAction *>("miAbout")->trigger();
    }

    // A restore the operator does not follow by a restart: from then on the session holds the
    // restored data's company values, rights and settings (prints carry the restored company).
    void restoreWithoutRestartReloadsTheSession()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        QVERIFY(addRole(t.dm(), "R1", {"104", "201"}));
        QVERIFY(addOperator(t.dm(), {"007", "小王", "", "R1"}));
        // The backup holds this company and 2 total decimals, without limit 202.
        t.dm().exec("update SysInfo set F_Code = '恢复前公司', F_iTotal = 2");
        QTemporaryDir backups;
        const QString file = backups.filePath("before.back");
        QString why;
        QVERIFY2(DatabaseBackup::create(t.dm())->backup(file, &why), qPrintable(why));

        t.dm().exec("update SysInfo set F_Code = '后来的公司', F_iTotal = 3");
        t.dm().exec("insert into PartLimit (F_PartCode, F_LmtCode) values ('R1', '202')");
        TFrmMain main;
        // Before the restore the session holds the later values and limit 202.
        QVERIFY(loginDirect(t.dm(), "007", &main));
        main.show();
        Session &s = Session::instance();
        QCOMPARE(s.sCorpName, QString("后来的公司"));
        QCOMPARE(s.iTotalDec, 3);
        QVERIFY(s.hasLimit("202"));

        DialogScript dialogs;
        dialogs.enterText("");
        dialogs.chooseFile(file);
        msgs.answer(1); // restore
        msgs.answer(2); // no restart
        whenModal([](QWidget *w) {
            auto *dlg = qobject_cast<TFrmDataBack *>(w);
            QVERIFY(dlg);
            // The recover click is called directly inside the modal run, then the dialog is
            // rejected.
            dlg->RecoverDataClick();
            QVERIFY(dlg->restored());
            dlg->reject();
        });
        main.command(104)->trigger();
        QVERIFY2(msgs.contains("数据恢复成功,重新启动当前程序吗？"), qPrintable(msgs.texts().join('|')));
        QVERIFY(main.isVisible());
        // Still the same operator, but company, decimals and rights now come from the backup.
        // Limit 202 is gone, and so is its command.
        QCOMPARE(s.sOperCode, QString("007"));
        QCOMPARE(s.sCorpName, QString("恢复前公司"));
        QCOMPARE(s.iTotalDec, 2);
        QVERIFY(s.hasLimit("201"));
        QVERIFY(!s.hasLimit("202"));
        QVERIFY(!main.command(202)->isVisible());
    }

    void linkToAnotherDatabaseEndsTheProgram()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        // The link dialog depends on this external tool, so the test requires it first.
        QVERIFY(QFileInfo(TDlgDbLink::toolPath()).isExecutable());
        IniFile &ini = *Session::instance().iniFile;
        ini.setValue("DBconn", "Database", "old.db");
        ini.setValue("Config", "CurOperCode", "000");
        QVERIFY(ini.save());
        TFrmMain main;
        QVERIFY(loginDirect(t.dm(), "000", &main));
        main.show();

        // A database that does not exist: reported, Config.ini unchanged, the program goes on.
        whenModal([](QWidget *w) {
            QCOMPARE(w->objectName(), QString("DlgDbLink"));
            w->findChild<QComboBox *>("cbbDriver")->setCurrentIndex(0);
            w->findChild<QLineEdit *>("edtDatabase")->setText("/nonexistent/folder/none.db");
            w->findChild<QPushButton *>("btnOk")->click();
            // The connection check runs while the dialog stays open, so a timer polls every 20 ms
            // and cancels once running() turns false. The timer is a child of the dialog and goes
            // with it.
            auto *poll = new QTimer(w);
            QObject::connect(poll, &QTimer::timeout, w, [w, poll] {
                if (!qobject_cast<TDlgDbLink *>(w)->running()) {
                    poll->stop();
                    w->findChild<QPushButton *>("btnCancel")->click();
                }
            });
            poll->start(20);
        });
        main.command(109)->trigger();
        // A failed link reports it, leaves Config.ini untouched on disk and keeps the program
        // running.
        QVERIFY(main.isVisible());
        QVERIFY(msgs.contains("数据连接失败，配置文件没有改变。"));
        {
            IniFile onDisk(ini.path());
            onDisk.load();
            QCOMPARE(onDisk.readString("DBconn", "Database"), QString("old.db"));
        }

        // The test database: written, and the program ends without the exit question.
        msgs.clear();
        const ConnectionSettings target = t.settings();
        // A SQLite database name is taken relative to the test database's directory, while a
        // PostgreSQL name is used as is.
        const QString database = target.backend() == SqlDialect::Backend::SQLite
            ? QDir(t.dir()).filePath(target.database)
            : target.database;
        whenModal([&](QWidget *w) {
            const bool pg = target.backend() == SqlDialect::Backend::PostgreSQL;
            w->findChild<QComboBox *>("cbbDriver")->setCurrentIndex(pg ? 1 : 0);
            w->findChild<QLineEdit *>("edtDatabase")->setText(database);
            // PostgreSQL also needs server, port, user and password, taken from the test
            // connection.
            if (pg) {
                w->findChild<QLineEdit *>("edtServer")->setText(target.server);
                w->findChild<QSpinBox *>("edtPort")->setValue(target.port);
                w->findChild<QLineEdit *>("edtUser")->setText(target.user);
                w->findChild<QLineEdit *>("edtPassword")->setText(target.password);
            }
            w->findChild<QPushButton *>("btnOk")->click();
        });
        main.command(109)->trigger();
        // A successful link ends the program through endRequested, without the exit question, so
        // the success notice is the only message.
        QVERIFY(main.endRequested());
        QVERIFY(!main.isVisible());
        QCOMPARE(msgs.texts(), QStringList{"连接成功！程序现在退出，下次启动时使用新的数据连接。"});
        IniFile onDisk(ini.path());
        onDisk.load();
        QCOMPARE(onDisk.readString("DBconn", "Database"), database);
        // The new database is written to disk, and the remembered operator is kept.
        QCOMPARE(onDisk.readString("Config", "CurOperCode"), QString("000"));
    }
};

// QTEST_MAIN runs TestMainWindow. The moc include covers the Q_OBJECT classes declared in this
// file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
