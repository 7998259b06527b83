/*
 * Builds the desktop as a tab control with its tabs on the left. A dashboard tab comes first, then
 * one scrollable page per entry of pageDefs, each holding sections of CommandButtons in grids.
 * Buttons are made only for commands that TFrmMain::command returns. The Page and Section records
 * keep widget pointers so refreshPages, run on every show, can adjust the tabs. It hides the pages
 * of invisible groups and headings whose buttons are all hidden. It shows the dashboard only when
 * it holds cards and moves off a current tab that became hidden.
 */
#include "tfrmbtnimage.h"

#include "commandbutton.h"
#include "commandicon.h"
#include "dashboardpage.h"
#include "tfrmmain.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A null heading means no label is made; refreshPages skips that section's heading.
struct SectionDef {
    const char *heading;  // nullptr: no heading
    CommandButton::Size size;
    QList<int> codes;
};

// group is matched by page() and by TFrmMain::isGroupVisible; name becomes the object name and
// title the tab text.
struct PageDef {
    int group;
    const char *name;
    const char *title;
    QList<SectionDef> sections;
};

// The desktop's pages in their order, each with the commands of its buttons.
const QList<PageDef> &pageDefs()
{
    // Built once on the first call; the entries' order is the tab order after the dashboard. A
    // command code may appear on more than one page, each with its own button.
    static const QList<PageDef> defs{
        {3, "tsBusiness", "业务管理",
         {{nullptr, CommandButton::Large, {305, 301, 302, 303, 304}},
          {nullptr, CommandButton::Small, {306, 309, 203, 307, 308, 202}}}},
        {4, "tsReports", "报表中心",
         {{"采购订单统计", CommandButton::Small, {401, 402, 411, 412}},
          {"采购出库统计", CommandButton::Small, {403, 404, 405, 406}},
          {"应付帐款统计", CommandButton::Small, {409, 410}},
          {"采购开票统计", CommandButton::Small, {407, 408}}}},
        {5, "tsAnalysis", "采购分析", {{nullptr, CommandButton::Large, {501, 502, 503, 504, 505}}}},
        {2, "tsBasic", "基本资料", {{nullptr, CommandButton::Large, {201, 202, 203, 205, 204}}}},
        {1, "tsSystem", "系统管理", {{nullptr, CommandButton::Large, {101, 102, 103, 107, 106, 105, 104, 110}}}},
    };
    return defs;
}

} // namespace

TFrmBtnImage::TFrmBtnImage(TFrmMain *main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("FrmBtnImage"));
    setWindowTitle(QStringLiteral("桌面"));
    setWindowIcon(CommandIcon::make(0, QStringLiteral("桌")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Tabs on the left side.
    m_pages->setTabPosition(QTabWidget::West);
    m_pages->setDocumentMode(true);
    layout->addWidget(m_pages);

    auto *dashboardScroll = new QScrollArea;
    dashboardScroll->setObjectName(QStringLiteral("tsDashboard"));
    dashboardScroll->setWidgetResizable(true);
    dashboardScroll->setFrameShape(QFrame::NoFrame);
    m_dashboard = new DashboardPage(main);
    dashboardScroll->setWidget(m_dashboard);
    m_dashboardTab = dashboardScroll;
    // The dashboard is the first tab; the command pages follow it.
    m_pages->addTab(dashboardScroll, QStringLiteral("今日概览"));

    for (const PageDef &def : pageDefs()) {
        Page page;
        page.group = def.group;
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QString::fromLatin1(def.name));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *content = new QWidget;
        content->setObjectName(QString::fromLatin1(def.name) + QStringLiteral("Content"));
        auto *v = new QVBoxLayout(content);
        v->setContentsMargins(24, 18, 24, 18);
        v->setSpacing(10);
        for (const SectionDef &sdef : def.sections) {
            Section section;
            if (sdef.heading) {
                // Headings are UTF-8 source literals.
                section.heading = new QLabel(QString::fromUtf8(sdef.heading), content);
                QFont f = section.heading->font();
                f.setBold(true);
                // The heading is bold and 15% larger than the default font.
                f.setPointSizeF(f.pointSizeF() * 1.15);
                section.heading->setFont(f);
                v->addWidget(section.heading);
            }
            auto *grid = new QGridLayout;
            grid->setHorizontalSpacing(12);
            grid->setVerticalSpacing(8);
            // Large buttons run 5 to a row, small ones 4.
            const int columns = sdef.size == CommandButton::Large ? 5 : 4;
            int n = 0;
            for (int code : sdef.codes) {
                QAction *command = main ? main->command(code) : nullptr;
                // With no main window or an unknown code no button is made. n counts placed
                // buttons only, so the grid has no gaps: the 7th placed large button, n = 6, goes
                // to row 1, column 1.
                if (!command)
                    continue;
                auto *button = new CommandButton(command, sdef.size, content);
                grid->addWidget(button, n / columns, n % columns, Qt::AlignLeft | Qt::AlignTop);
                section.buttons << button;
                ++n;
            }
            // A stretching column after the last one keeps the buttons packed to the left.
            grid->setColumnStretch(columns, 1);
            v->addLayout(grid);
            page.sections << section;
        }
        // The bottom stretch keeps the sections at the top of the page.
        v->addStretch(1);
        scroll->setWidget(content);
        page.widget = scroll;
        m_pages->addTab(scroll, QString::fromUtf8(def.title));
        m_pageList << page;
    }
}

// Returns the page's scroll area, or nullptr for a group without a page; the dashboard has no
// group.
QWidget *TFrmBtnImage::page(int group) const
{
    for (const Page &p : m_pageList)
        if (p.group == group)
            return p.widget;
    return nullptr;
}

void TFrmBtnImage::refreshPages()
{
    const int dashboardIndex = m_pages->indexOf(m_dashboardTab);
    // Read before the change, so a dashboard that has just appeared can be told apart from one
    // already shown.
    const bool dashboardWasShown = m_pages->isTabVisible(dashboardIndex);
    const bool dashboardHeld = !m_dashboard->heldCards().isEmpty();
    m_pages->setTabVisible(dashboardIndex, dashboardHeld);
    // The dashboard is brought forward when it just became visible or has never been brought
    // forward. After that, only its reappearance switches to it.
    if (dashboardHeld && (!dashboardWasShown || !m_dashboardSeen)) {
        m_pages->setCurrentIndex(dashboardIndex);
        m_dashboardSeen = true;
    }
    // The dashboard refreshes its content on every call, visible or not.
    m_dashboard->refresh();
    for (const Page &p : std::as_const(m_pageList)) {
        const int index = m_pages->indexOf(p.widget);
        // Without a main window every command page is hidden.
        m_pages->setTabVisible(index, m_main && m_main->isGroupVisible(p.group));
        for (const Section &s : p.sections) {
            if (!s.heading)
                continue;
            bool any = false;
            for (const CommandButton *b : s.buttons)
                any = any || b->command()->isVisible();
            s.heading->setVisible(any);
        }
    }
    // Show a visible page when the current one was hidden.
    if (!m_pages->isTabVisible(m_pages->currentIndex()))
        for (int i = 0; i < m_pages->count(); ++i)
            if (m_pages->isTabVisible(i)) {
                // The first visible tab becomes current; with none visible, the current index is
                // left as it was.
                m_pages->setCurrentIndex(i);
                break;
            }
}

void TFrmBtnImage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs on each show, so the tabs follow the visibility of commands and groups at that moment.
    refreshPages();
}
