/*
 * Builds the MDI main frame and runs its commands. Each command-table row becomes one QAction
 * stored in m_commands under its code, and the group menus 1 to 5 list those actions. A triggered
 * action runs its row only while the action is visible. SetLimits sets that visibility from the
 * session, then updateMenuVisibility hides empty group menus and the Excel submenu and tells the
 * navigation desktop to refresh its pages. The desktop opens on first show and fills the MDI
 * viewport through the event filter until the operator moves or resizes it. Closing asks for
 * confirmation unless endProgram requested it, then closes children newest first and stays open if
 * any child is still visible.
 */
#include "tfrmmain.h"

#include "commandicon.h"
#include "commandtable.h"
#include "dashboardpage.h"
#include "desktopprograms.h"
#include "operatorprofile.h"
#include "productinfo.h"
#include "systemsettings.h"
#include "tfrmaboutinfo.h"
#include "tfrmbtnimage.h"
#include "tfrmoperlogin.h"

#include "admin/autobackup.h"
#include "data/dashboardsettings.h"
#include "data/numberformats.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "platform/dispformpos.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace {
// Shared by the one-second timer and by FormShow, so the clock panel keeps one format: a leading
// blank, then the date and time to the second.
QString clockText(const QDateTime &t) { return QLatin1Char(' ') + t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
} // namespace

// The order of steps matters: the viewport filter is installed before any desktop exists, and
// eventFilter ignores resizes while m_desktop is null.
TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(ProductInfo::title());
    setWindowIcon(CommandIcon::make(0, QStringLiteral("采")));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    // The navigation desktop follows the frame's size until the operator places it himself.
    m_mdiArea->viewport()->installEventFilter(this);

    // buildCommands must run before buildMenus, because addCommandEntries skips any code that is
    // not yet in m_commands.
    buildCommands();
    buildMenus();
    buildStatusBar();

    // Timer1Timer writes m_panels[3], so the timer starts only after buildStatusBar has created
    // the five panels.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TFrmMain::Timer1Timer);
    m_timer->start();

    DispFormPos(this, 2);
}

TFrmMain::~TFrmMain() = default;

// Creates one action per table row, keyed by its code. If a later row repeats a code, QMap::insert
// keeps only the later action in the map.
void TFrmMain::buildCommands()
{
    for (const CommandRow &row : commandTable()) {
        auto *action = new QAction(row.caption, this);
        action->setObjectName(row.objectName());
        action->setIcon(CommandIcon::make(row.code, row.caption));
        action->setProperty("category", row.category);
        action->setProperty("code", row.code);
        // The handler captures the code rather than the row, so it looks up both the action and
        // the row again each time it fires.
        const int code = row.code;
        connect(action, &QAction::triggered, this, [this, code] {
            // A command the operator does not hold never runs, even when triggered from code.
            QAction *a = m_commands.value(code);
            // If either lookup comes back empty, nothing runs.
            const CommandRow *r = findCommand(code);
            if (a && r && a->isVisible())
                r->execute(*this);
        });
        m_commands.insert(row.code, action);
    }
}

// A code of 0 stands for a separator, and a code with no action is skipped. For example, {101, 0,
// 104} gives action 101, a separator, then action 104.
void TFrmMain::addCommandEntries(QMenu *menu, std::initializer_list<int> codes)
{
    for (int code : codes) {
        if (code == 0)
            menu->addSeparator();
        else if (QAction *a = m_commands.value(code))
            menu->addAction(a);
    }
}

// Group menus are named "mi" followed by group*100, so group 3 gives "mi300" and its menu action
// "mi300Item". They are recorded in m_groupMenus so updateMenuVisibility can show or hide each one
// by group number.
void TFrmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    auto groupMenu = [&](int group, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QStringLiteral("mi%1").arg(group * 100));
        m->menuAction()->setObjectName(m->objectName() + QStringLiteral("Item"));
        m_groupMenus.insert(group, m);
        return m;
    };

    QMenu *mi100 = groupMenu(1, QStringLiteral("系统管理"));
    addCommandEntries(mi100, {101, 102, 103, 110, 111, 0, 104, 105, 108, 109});
    // The Excel submenu holds commands 106 and 107, and its own visibility is set in
    // updateMenuVisibility from those two commands.
    m_excelMenu = mi100->addMenu(QStringLiteral("Excel 导入数据"));
    m_excelMenu->setObjectName(QStringLiteral("miExcel"));
    addCommandEntries(m_excelMenu, {106, 107});
    mi100->addSeparator();
    // Re-login and exit are plain actions, not table commands. They are not in m_commands, so
    // SetLimits never hides them.
    QAction *n43 = mi100->addAction(QStringLiteral("重新登录"));
    n43->setObjectName(QStringLiteral("N43"));
    connect(n43, &QAction::triggered, this, &TFrmMain::N43Click);
    QAction *n5 = mi100->addAction(QStringLiteral("退出系统"));
    n5->setObjectName(QStringLiteral("N5"));
    // Exit goes through close(), so closeEvent's confirmation and child checks still apply.
    connect(n5, &QAction::triggered, this, &QWidget::close);

    addCommandEntries(groupMenu(2, QStringLiteral("基本资料")), {201, 202, 203, 0, 205, 204});
    addCommandEntries(groupMenu(3, QStringLiteral("业务管理")), {301, 302, 303, 304, 305, 0, 306, 307, 308, 309});
    addCommandEntries(groupMenu(4, QStringLiteral("报表中心")), {401, 402, 411, 412, 0, 403, 404, 405, 406, 407, 408, 409, 410});
    addCommandEntries(groupMenu(5, QStringLiteral("采购分析")), {501, 502, 503, 504, 505});

    m_windowMenu = bar->addMenu(QStringLiteral("窗体"));
    m_windowMenu->setObjectName(QStringLiteral("vWindows"));
    auto windowEntry = [&](const QString &name, const QString &caption, auto slot) {
        QAction *a = m_windowMenu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    windowEntry(QStringLiteral("miCascade"), QStringLiteral("重叠"), [this] { m_mdiArea->cascadeSubWindows(); });
    windowEntry(QStringLiteral("miTileHorizontal"), QStringLiteral("横向重排"), [this] { tileChildren(Qt::Horizontal); });
    windowEntry(QStringLiteral("miTileVertical"), QStringLiteral("纵向重排"), [this] { tileChildren(Qt::Vertical); });
    m_windowMenu->addSeparator();
    windowEntry(QStringLiteral("miNext"), QStringLiteral("切换"), [this] { m_mdiArea->activateNextSubWindow(); });
    windowEntry(QStringLiteral("miClose"), QStringLiteral("关闭"), [this] { closeActiveChild(); });
    windowEntry(QStringLiteral("miCloseAll"), QStringLiteral("全部关闭"), [this] { closeAllChildren(); });
    // The list of open windows is rebuilt each time this menu is about to show, not tracked as
    // windows open and close.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TFrmMain::rebuildWindowList);

    QMenu *nFz = bar->addMenu(QStringLiteral("辅助"));
    nFz->setObjectName(QStringLiteral("nFz"));
    auto auxEntry = [&](const QString &name, const QString &caption, auto slot) {
        QAction *a = nFz->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
    };
    auxEntry(QStringLiteral("miCalculator"), QStringLiteral("计算器"), [this] { DesktopPrograms::startCalculator(this); });
    auxEntry(QStringLiteral("miNotepad"), QStringLiteral("笔记本"), [this] { DesktopPrograms::startEditor(this); });
    nFz->addSeparator();
    auxEntry(QStringLiteral("miHelp"), QStringLiteral("帮助文件"), [this] { DesktopPrograms::openHelp(this); });
    auxEntry(QStringLiteral("miAbout"), QStringLiteral("关于我们"), [this] {
        TfrmAboutInfo about(this);
        DispFormPos(&about, 1);
        about.exec();
    });
    auxEntry(QStringLiteral("miWebsite"), QStringLiteral("访问我们的网站"), [this] { DesktopPrograms::openWebsite(this); });

    QAction *n41 = bar->addAction(QStringLiteral("导航图"));
    n41->setObjectName(QStringLiteral("N41"));
    connect(n41, &QAction::triggered, this, [this] { openDesktop(); });
}

// Creates five sunken panels: 0 and 2 are captions, 1 holds the operator name, 3 holds the clock
// and 4 holds the version. Other code indexes panels 1 and 3 directly, so this order must be kept.
// The last panel is a permanent widget, which keeps it at the right edge.
void TFrmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[] = {60, 80, 100, 140, 50};
    const QString texts[] = {QStringLiteral(" 当前用户"), QString(), QStringLiteral(" 当前日期时间"), QString(),
                             QStringLiteral("v2.63 ")};
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(texts[i], bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setMinimumWidth(widths[i]);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        if (i == 4) {
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            bar->addPermanentWidget(label);
        } else {
            bar->addWidget(label);
        }
        m_panels << label;
    }
}

// An index outside 0..4, such as -1 or 5, returns an empty string instead of failing.
QString TFrmMain::statusText(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels.at(panel)->text() : QString();
}

void TFrmMain::Timer1Timer() { m_panels[3]->setText(clockText(QDateTime::currentDateTime())); }

// An unknown group number gives false. The result is the menu action's own visible flag as
// updateMenuVisibility left it, not whether the menu bar is on screen.
bool TFrmMain::isGroupVisible(int group) const
{
    QMenu *m = m_groupMenus.value(group);
    return m && m->menuAction()->isVisible();
}

// The operator code "000", after trimming, sees every command. Anyone else sees a command only
// when its code as decimal text, for example "302", is in the session's limitCodes. The menus and
// the desktop follow, so call this only after the login has put the permissions into the session.
void TFrmMain::SetLimits()
{
    const Session &s = Session::instance();
    const bool admin = s.sOperCode.trimmed() == QLatin1String("000");
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it)
        it.value()->setVisible(admin || s.limitCodes.contains(QString::number(it.key())));
    updateMenuVisibility();
}

// A command belongs to group code / 100 by integer division. For example, 302 / 100 = 3 keeps menu
// 3 visible, and 110 counts for group 1. A group with no visible command has its whole menu
// hidden.
void TFrmMain::updateMenuVisibility()
{
    for (auto it = m_groupMenus.cbegin(); it != m_groupMenus.cend(); ++it) {
        bool any = false;
        for (auto c = m_commands.cbegin(); c != m_commands.cend(); ++c)
            if (c.key() / 100 == it.key() && c.value()->isVisible())
                any = true;
        it.value()->menuAction()->setVisible(any);
    }
    // The submenu shows when 106 or 107 is visible. A missing action counts as hidden.
    const QAction *imp1 = m_commands.value(106);
    const QAction *imp2 = m_commands.value(107);
    m_excelMenu->menuAction()->setVisible((imp1 && imp1->isVisible()) || (imp2 && imp2->isVisible()));
    // m_desktop is a QPointer, so this step is skipped before the desktop has opened and after its
    // widget has been destroyed.
    if (m_desktop)
        m_desktop->refreshPages();
}

// The clock panel is set to today's 00:00:00 here. The timer overwrites it with the current time
// within a second.
void TFrmMain::applyLogin()
{
    SetLimits();
    const Session &s = Session::instance();
    m_panels[1]->setText(s.sOperName);
    m_panels[3]->setText(QLatin1Char(' ') + QDate::currentDate().startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The profile load has three outcomes. Failed returns false. Loaded with an enabled operator
// applies the profile again. A disabled operator falls through to the NoOperator path, which warns
// and runs a re-login; if that login is refused, the program ends and false is returned.
bool TFrmMain::reloadSession()
{
    TdmData *dm = TdmData::instance();
    if (!dm || !dm->connected())
        return false;
    Session &s = Session::instance();
    OperatorProfile profile;
    switch (OperatorProfile::load(*dm, s.sOperCode, &profile)) {
    case OperatorProfile::LoadResult::Failed:
        return false;
    case OperatorProfile::LoadResult::Loaded:
        if (!profile.disabled) {
            profile.applyTo(s);
            applyLogin();
            break;
        }
        // A disabled operator is treated like one the restored data does not contain.
        [[fallthrough]];
    case OperatorProfile::LoadResult::NoOperator:
        ShowMess(QStringLiteral("恢复后的数据中没有当前操作员（或已停用），请重新登录。"), MessWarning, this);
        // An accepted re-login applies the new profile through this window's applyLogin itself, so
        // no call is needed here.
        if (!TfrmOperLogin::RunLogin(TfrmOperLogin::ReLogin, this)) {
            endProgram();
            return false;
        }
        break;
    }
    // Number formats are rebuilt only after readSysInfo succeeds.
    if (!SystemSettings::readSysInfo(*dm, s))
        return false;
    NumberFormats::BuildNumberFormats();
    return true;
}

// m_shown limits FormShow to the first show event; later show events only reach QMainWindow.
void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// The desktop opens before the settings are read, and the overdue reminder comes last, after
// readSettings. The m_desktop check guards the QPointer.
void TFrmMain::FormShow()
{
    setWindowTitle(ProductInfo::title());
    openDesktop();
    const Session &s = Session::instance();
    m_panels[1]->setText(QLatin1Char(' ') + s.sOperName);
    m_panels[3]->setText(clockText(QDateTime::currentDateTime()));
    readSettings();
    if (DashboardSettings::overdueReminder() && m_desktop)
        m_desktop->dashboard()->remindOverdueOnce();
}

// Config file values are read first, then automatic backup and system info run when a connected
// data module exists. Number formats are rebuilt in every case, even without a database.
void TFrmMain::readSettings()
{
    Session &s = Session::instance();
    if (s.iniFile)
        SystemSettings::readConfig(*s.iniFile, s);
    if (TdmData *dm = TdmData::instance(); dm && dm->connected()) {
        AutoBackup::run(*dm, s.iBakMode, QDate::currentDate(), this);
        SystemSettings::readSysInfo(*dm, s);
    }
    NumberFormats::BuildNumberFormats();
}

// fresh is true when the desktop was never opened or its MDI window is no longer found. Only then
// is the sub-window sized, so bringing an existing desktop forward keeps where the operator put
// it. A viewport larger than 200x150 is filled; a smaller one, say 180x400, gets 760x480, the size
// eventFilter later recognises as untouched.
TFrmBtnImage *TFrmMain::openDesktop()
{
    const bool fresh = !m_desktop || !Mdi::findOpen(TFrmBtnImage::staticMetaObject, m_mdiArea);
    m_desktop = Mdi::openOrActivate<TFrmBtnImage>(std::function<TFrmBtnImage *()>([this] { return new TFrmBtnImage(this); }),
                                                  m_mdiArea);
    if (fresh) {
        if (QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(m_desktop->parentWidget())) {
            // The desktop fills the frame when it opens.
            const QRect area = m_mdiArea->viewport()->rect();
            if (area.width() > 200 && area.height() > 150)
                sub->setGeometry(area);
            else
                sub->resize(760, 480);
        }
    }
    // Pages are refreshed on every call, for a new or a reused desktop, so they follow the current
    // permissions.
    m_desktop->refreshPages();
    return m_desktop;
}

// On a viewport resize, the desktop follows only while it looks untouched: not maximized or
// minimized, a valid old size, and a geometry equal to the old viewport rect or to the 760x480
// fallback. The new size must also exceed 200x150. For example, a viewport going from 800x600 to
// 1000x700 with the desktop at (0,0,800,600) moves it to (0,0,1000,700). Once the operator moves
// it, the match fails and it stays put. The event is always passed on.
bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::Resize && m_desktop) {
        auto *resize = static_cast<QResizeEvent *>(event);
        QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(m_desktop->parentWidget());
        const QRect before(QPoint(0, 0), resize->oldSize());
        if (sub && !sub->isMaximized() && !sub->isMinimized() && resize->oldSize().isValid()
            && (sub->geometry() == before || sub->size() == QSize(760, 480)) && resize->size().width() > 200
            && resize->size().height() > 150)
            sub->setGeometry(QRect(QPoint(0, 0), resize->size()));
    }
    return QMainWindow::eventFilter(watched, event);
}

// Tries currentSubWindow first, then activeSubWindow. With neither, nothing happens.
void TFrmMain::closeActiveChild()
{
    QMdiSubWindow *sub = m_mdiArea->currentSubWindow();
    if (!sub)
        sub = m_mdiArea->activeSubWindow();
    if (sub)
        sub->close();
}

// Walks the creation order backwards, so the newest window closes first. The QPointer skips a
// window that an earlier close in the loop has destroyed, and hidden windows are not asked.
void TFrmMain::closeAllChildren()
{
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        QPointer<QMdiSubWindow> sub = *it;
        if (sub && sub->isVisible())
            sub->close();
    }
}

// Horizontal stacks the windows top to bottom and Vertical places them side by side. Only visible,
// non-minimized windows count. The last window takes the remainder of the integer division: three
// windows in 500 px of height get 166, 166 and 168.
void TFrmMain::tileChildren(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> subs;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && !sub->isMinimized())
            subs << sub;
    if (subs.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = subs.at(i);
        // A maximized window is shown normal before it is given its tiled geometry.
        if (sub->isMaximized())
            sub->showNormal();
        if (orientation == Qt::Horizontal) {
            // One above the other, each as wide as the frame.
            const int h = area.height() / n;
            sub->setGeometry(area.x(), area.y() + i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        } else {
            const int w = area.width() / n;
            sub->setGeometry(area.x() + i * w, area.y(), i == n - 1 ? area.width() - i * w : w, area.height());
        }
    }
}

// Entries from the previous showing are removed and handed to deleteLater. A separator is added
// only before the first visible window, and only visible windows get an entry and a number. The
// digit after "&" becomes the entry's keyboard accelerator.
void TFrmMain::rebuildWindowList()
{
    for (QAction *a : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(a);
        a->deleteLater();
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    QMdiSubWindow *current = m_mdiArea->currentSubWindow();
    int n = 0;
    for (QMdiSubWindow *sub : subs) {
        if (!sub->isVisible())
            continue;
        if (n == 0)
            m_windowListActions << m_windowMenu->addSeparator();
        ++n;
        QAction *a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == current);
        // A QPointer lets a click on the entry of a window closed in the meantime do nothing.
        QPointer<QMdiSubWindow> target = sub;
        connect(a, &QAction::triggered, this, [target] {
            if (target)
                Mdi::activate(target->widget());
        });
        m_windowListActions << a;
    }
}

// The result is ignored: a cancelled re-login leaves the current session unchanged, because the
// dialog applies a profile only when it accepts.
void TFrmMain::N43Click() { TfrmOperLogin::RunLogin(TfrmOperLogin::ReLogin, this); }

// The flag lets closeEvent skip the exit question. If a child refuses to close, the flag is
// cleared so that a later ordinary close asks again.
void TFrmMain::endProgram()
{
    m_endRequested = true;
    if (!close())
        m_endRequested = false;
}

// Without an endProgram request, the operator must confirm. Then every child is asked to close,
// and if any child is still visible the close is ignored and the program keeps running.
void TFrmMain::closeEvent(QCloseEvent *event)
{
    if (!m_endRequested
        && !Confirm(QStringLiteral("真的要退出“") + ProductInfo::name() + QStringLiteral("”软件吗？"), this)) {
        event->ignore();
        return;
    }
    // Each child runs its own close checks (an unsaved document may refuse).
    closeAllChildren();
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
        if (sub->isVisible()) {
            event->ignore();
            return;
        }
    event->accept();
}
