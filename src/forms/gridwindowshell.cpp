/*
 * Gives list and document windows a shared frame: a toolbar at the top, a content layout under it
 * and an optional status bar at the bottom. Tools come from ToolSpec tables. Each one becomes a
 * focusless tool button indexed by id in m_buttons and m_actions, and keeps its enabling rule in
 * m_tools for updateTools(). Keys reach handleKey() through a KeyPreview and are tried in order:
 * the window's own keys, the tools' keys, then Enter. Subclasses supply navigation over their rows
 * and can put off their setup until the first show through firstShow().
 */
#include "gridwindowshell.h"

#include "editcommit.h"
#include "keypreview.h"
#include "toolicons.h"

#include "data/tdmdata.h"
#include "platform/showmess.h"
#include "reporting/reportservice.h"
#include "widgets/datagrid.h"
#include "widgets/gridservices.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

GridWindowShell::GridWindowShell(QWidget *parent)
    : QWidget(parent), m_toolBar(new QToolBar(this)), m_content(new QVBoxLayout)
{
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_toolBar);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(2);
    // Stretch 1 gives the content all the height the toolbar and status bar leave.
    lay->addLayout(m_content, 1);
    m_keys = new KeyPreview(this, [this](QWidget *target, QKeyEvent *e) { return handleKey(target, e); });
}

GridWindowShell::~GridWindowShell() = default;

// ---- tools

QToolButton *GridWindowShell::makeButton(const ToolSpec &tool)
{
    auto *b = new QToolButton(m_toolBar);
    b->setObjectName(QLatin1String(tool.objectName));
    b->setText(tool.caption);
    b->setIcon(ToolIcons::icon(tool.icon, tool.fallback, style()));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // The tooltip shows only the first of a tool's keys.
    if (!tool.keys.isEmpty())
        b->setToolTip(tool.caption + QStringLiteral(" (") + QKeySequence(tool.keys.first()).toString(QKeySequence::NativeText)
                      + QLatin1Char(')'));
    // The button takes no focus: what the focused editor shows is committed before the tool
    // runs (pressed comes before clicked, for a click and for a key alike).
    connect(b, &QToolButton::pressed, this, [this] { EditCommit::commitFocused(this); });
    if (tool.run)
        connect(b, &QToolButton::clicked, this, [run = tool.run] { run(); });
    m_buttons.insert(tool.id, b);
    return b;
}

void GridWindowShell::setTools(const QList<ToolSpec> &tools)
{
    for (const ToolSpec &t : tools) {
        // Separators get no button, id or entry in m_tools, so runTool, updateTools and toolKey
        // never see them.
        if (t.isSeparator()) {
            m_toolBar->addSeparator();
            continue;
        }
        m_actions.insert(t.id, m_toolBar->addWidget(makeButton(t)));
        m_tools << t;
    }
}

// When `afterId` is unknown or is the last action, the tool goes at the end of the toolbar. Its
// enabling rule is applied at once, because updateTools may not run again before the tool is
// shown.
void GridWindowShell::insertTool(int afterId, const ToolSpec &tool)
{
    Q_ASSERT(!tool.isSeparator());
    const QList<QAction *> actions = m_toolBar->actions();
    QAction *after = m_actions.value(afterId);
    const int at = actions.indexOf(after);
    QAction *before = at >= 0 && at + 1 < actions.size() ? actions.at(at + 1) : nullptr;
    QToolButton *b = makeButton(tool);
    m_actions.insert(tool.id, before ? m_toolBar->insertWidget(before, b) : m_toolBar->addWidget(b));
    m_tools << tool;
    if (tool.enabledWhen)
        b->setEnabled(tool.enabledWhen());
}

bool GridWindowShell::runTool(int id)
{
    QToolButton *b = toolButton(id);
    QAction *a = toolAction(id);
    if (!b || !b->isEnabled() || (a && !a->isVisible()))
        return false;
    // click() emits pressed before clicked, so the focused editor is committed before the tool
    // runs, just as with a mouse click.
    b->click();
    return true;
}

void GridWindowShell::updateTools()
{
    for (const ToolSpec &t : std::as_const(m_tools))
        if (t.enabledWhen)
            if (QToolButton *b = toolButton(t.id))
                b->setEnabled(t.enabledWhen());
}

QStatusBar *GridWindowShell::createStatusBar(std::initializer_list<int> widths)
{
    // Only the first call builds the bar; later calls return it and ignore their widths.
    if (m_statusBar)
        return m_statusBar;
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    int i = 0;
    for (const int w : widths) {
        auto *panel = new QLabel(m_statusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i++));
        if (w > 0)
            panel->setMinimumWidth(w);
        // With {120, 120, 160, 0}, the first three panels keep at least their widths and the last
        // one stretches over the rest.
        m_statusBar->addWidget(panel, w > 0 ? 0 : 1);
        m_panels << panel;
    }
    // It is added after the content layout, so it sits at the bottom of the window.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_statusBar);
    return m_statusBar;
}

// ---- navigation

bool GridWindowShell::canNavigate(Nav nav) const
{
    const int n = navigationCount();
    const int row = navigationRow();
    switch (nav) {
    case Nav::First:
    case Nav::Prior:
        return n > 0 && row > 0;
    case Nav::Next:
    case Nav::Last:
        // With no current row (-1), Next and Last are allowed whenever there are rows.
        return n > 0 && row < n - 1;
    }
    return false;
}

bool GridWindowShell::navigate(Nav nav)
{
    const int n = navigationCount();
    if (n == 0)
        return false;
    const int row = navigationRow();
    int to = row;
    switch (nav) {
    case Nav::First: to = 0; break;
    case Nav::Prior: to = row - 1; break;
    case Nav::Next: to = row + 1; break;
    case Nav::Last: to = n - 1; break;
    }
    // With 5 rows and row 4, Next gives 5, which is at least n, so nothing moves; First while on
    // row 0 gives to == row and also returns false.
    if (to < 0 || to >= n || to == row)
        return false;
    navigateTo(to);
    // Moving changes the current row, so the tools' enabling rules are applied again.
    updateTools();
    return true;
}

void GridWindowShell::closeWindow()
{
    // Closes the nearest MDI frame above the window; a window outside any frame closes itself.
    for (QWidget *p = parentWidget(); p; p = p->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p)) {
            sub->close();
            return;
        }
    }
    close();
}

// ---- print and design

ReportJob GridWindowShell::reportJob(const QString &templateName, std::shared_ptr<const ReportDataSource> master,
                                     std::shared_ptr<const ReportDataSource> detail, ReportValueHandler values) const
{
    ReportJob job;
    job.templateName = templateName;
    job.master = std::move(master);
    job.detail = std::move(detail);
    job.values = std::move(values);
    // The job needs a mutable parent widget while this method is const.
    job.parent = const_cast<GridWindowShell *>(this);
    return job;
}

void GridWindowShell::printReport(const ReportJob &job) const
{
    // Nothing is printed or designed when no TdmData instance exists.
    if (TdmData *dm = TdmData::instance())
        ReportService::of(*dm).print(job);
}

void GridWindowShell::designDocumentReport(const ReportJob &job) const
{
    if (TdmData *dm = TdmData::instance())
        ReportService::of(*dm).designDocument(job);
}

void GridWindowShell::designListReport(const ReportJob &job) const
{
    if (TdmData *dm = TdmData::instance())
        ReportService::of(*dm).designList(job);
}

// ---- layouts

void GridWindowShell::loadLayout(DataGrid *grid, const QString &name)
{
    LoadGridLayout(grid, name);
}

bool GridWindowShell::saveLayoutAsked(DataGrid *grid, const QString &name)
{
    if (!Confirm(QStringLiteral("真的要保存当前网格设置吗？"), this))
        return false;
    SaveGridLayout(grid, name);
    return true;
}

// ---- keys

bool GridWindowShell::isTextField(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) || KeyPreview::isMemo(w);
}

bool GridWindowShell::windowKey(QWidget *, QKeyEvent *)
{
    return false;
}

bool GridWindowShell::enterKey(QWidget *target, QKeyEvent *event)
{
    return KeyPreview::enterMovesFocus(target, event);
}

bool GridWindowShell::toolKey(QWidget *target, QKeyEvent *event)
{
    // The keypad modifier is dropped, so a keypad key matches the same key in a tool's table.
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    const bool plain = (pressed.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    // Shift is not checked, so Shift+Home, Shift+End and Shift+Delete also stay with a text field.
    const bool editingKey = plain
        && (pressed.key() == Qt::Key_Home || pressed.key() == Qt::Key_End || pressed.key() == Qt::Key_Delete);
    if (editingKey && isTextField(target))
        return false;
    // If the first tool with this key is disabled or hidden, the search goes on to later tools
    // with the same key.
    for (const ToolSpec &t : std::as_const(m_tools)) {
        if (t.keys.contains(pressed) && runTool(t.id))
            return true;
    }
    return false;
}

bool GridWindowShell::handleKey(QWidget *target, QKeyEvent *event)
{
    if (windowKey(target, event) || toolKey(target, event))
        return true;
    // Enter reaches enterKey only when neither the window nor a tool has taken it; both the main
    // and keypad Enter keys count.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return enterKey(target, event);
    return false;
}

void GridWindowShell::showEvent(QShowEvent *event)
{
    // firstShow runs before the base show handling, so the window is set up before it first
    // appears.
    if (!m_shown) {
        m_shown = true;
        firstShow();
    }
    QWidget::showEvent(event);
}
