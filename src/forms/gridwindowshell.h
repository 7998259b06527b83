#pragma once

#include "toolspec.h"

#include "reporting/reportjob.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <initializer_list>

class DataGrid;
class KeyPreview;
class QAction;
class QKeyEvent;
class QLabel;
class QStatusBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// The frame every list, document and report window stands in: the toolbar built from a tool
// table (images with captions under them), the keys that press its buttons, navigation over the
// window's rows, print and design through a report job, loading and saving a grid's layout, the
// status bar and closing the window (with its MDI frame).
//
// A window hands its tool table to setTools() in its constructor and places its own widgets
// into contentLayout(); everything that needs the concrete window (layouts, first loads) is done
// in firstShow(), never from a constructor:
//
//   MyList::MyList(QWidget *parent) : GridWindowShell(parent)
//   {
//       setTools({{ToolNew, "tbNew", "新增", "document-new", QStyle::SP_FileIcon, {Qt::CTRL | Qt::Key_A},
//                  [this] { tbNewClick(); }, {}},
//                 ToolSpec::separator(),
//                 {ToolExit, "tbExit", "退出", "application-exit", QStyle::SP_DialogCloseButton,
//                  {Qt::Key_Escape}, [this] { closeWindow(); }, {}}});
//       contentLayout()->addWidget(m_grid, 1);
//       createStatusBar({120, 120, 160, 0});
//   }
//
// A window adds a tool of its own after one of the table: insertTool(ToolEdit, {ToolCopy, "tbCopy", ...}).
class GridWindowShell : public QWidget
{
    Q_OBJECT
public:
    enum class Nav { First, Prior, Next, Last };

    ~GridWindowShell() override;

    QToolBar *toolBar() const { return m_toolBar; }                  // "ToolBar1"
    QToolButton *toolButton(int id) const { return m_buttons.value(id); }
    // The toolbar's action of a button: hiding it hides the button.
    QAction *toolAction(int id) const { return m_actions.value(id); }
    // Presses a button when it is enabled and shown; false otherwise.
    bool runTool(int id);
    // Applies every tool's enabling rule.
    void updateTools();

    QStatusBar *statusBar() const { return m_statusBar; }            // "StatusBar1"
    QLabel *statusPanel(int index) const { return m_panels.value(index); }

    // ---- navigation over the window's rows
    virtual int navigationCount() const = 0;
    virtual int navigationRow() const = 0;
    // Makes a row current (0 <= row < navigationCount()).
    virtual void navigateTo(int row) = 0;
    // Whether a move is possible from the current row.
    bool canNavigate(Nav nav) const;
    // Moves to the first, prior, next or last row; false when there is no such row.
    bool navigate(Nav nav);

    // Closes the window; an MDI child closes its frame.
    void closeWindow();

protected:
    explicit GridWindowShell(QWidget *parent = nullptr);

    // Builds the toolbar from the table (once, from the constructor of the window).
    void setTools(const QList<ToolSpec> &tools);
    // Puts a tool of the window's own right after another one.
    void insertTool(int afterId, const ToolSpec &tool);
    // Below the toolbar, for the window's widgets.
    QVBoxLayout *contentLayout() const { return m_content; }
    // The status bar at the bottom with panels "StatusPanel0".. of these widths (0: the rest).
    QStatusBar *createStatusBar(std::initializer_list<int> widths);

    // ---- print and design
    // A job for a template with this window as the parent of the preview or designer.
    ReportJob reportJob(const QString &templateName, std::shared_ptr<const ReportDataSource> master,
                        std::shared_ptr<const ReportDataSource> detail = {}, ReportValueHandler values = {}) const;
    void printReport(const ReportJob &job) const;
    void designDocumentReport(const ReportJob &job) const;
    void designListReport(const ReportJob &job) const;

    // ---- grid layouts
    static void loadLayout(DataGrid *grid, const QString &name);
    // "保存当前设置": asks first; true when saved.
    bool saveLayoutAsked(DataGrid *grid, const QString &name);

    // ---- keys
    // The window's own keys, before the toolbar's (true when used).
    virtual bool windowKey(QWidget *target, QKeyEvent *event);
    // Enter that no tool took: by default the focus moves on (a memo keeps its Enter).
    virtual bool enterKey(QWidget *target, QKeyEvent *event);
    // Whether a control edits text (its editing keys stay its own).
    static bool isTextField(const QWidget *w);

    // Called once, when the window is first shown (before it appears).
    virtual void firstShow() {}
    bool firstShowDone() const { return m_shown; }
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *makeButton(const ToolSpec &tool);
    bool handleKey(QWidget *target, QKeyEvent *event);
    bool toolKey(QWidget *target, QKeyEvent *event);

    QToolBar *m_toolBar;
    QVBoxLayout *m_content;
    QStatusBar *m_statusBar = nullptr;
    QList<QLabel *> m_panels;
    QList<ToolSpec> m_tools;
    QHash<int, QToolButton *> m_buttons;
    QHash<int, QAction *> m_actions;
    KeyPreview *m_keys;
    bool m_shown = false;
};
