#pragma once

#include "documentbottompanel.h"
#include "documentlinemodel.h"
#include "documentsession.h"

#include "forms/gridwindowshell.h"
#include "widgets/gridcolumn.h"

class DocumentLineGrid;
class DocumentTitleBar;
class FieldLock;
class GridResultModel;
class LineCursor;
class QAction;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// The window of the five purchase documents. A DocumentSession holds the day's list, its
// cursor and the lifecycle without widgets; this window builds the widgets (title line with
// the browse date and the audit status, header box, line buttons, line grid, bottom panel),
// binds them to the session's models, runs the session from the toolbar and its keys
// (Ctrl+A/E/S, Esc, Delete, Enter) and reacts to its signals.
//
// To add a document window: derive from this class (GoodsDocumentWindow for goods lines,
// SettlementDocumentWindow for lines naming purchase documents), build the header in
// headerBox() in the constructor as a FormField table with the code box as its first row (a
// FormBinder shows, clears, checks and collects it; StockDocumentHeader holds the tables of the
// depot documents), override the DocumentForm part (showHeader(), clearHeader(),
// checkHeader(), masterValues(); insertStatement() binding :Code and updateStatement()
// binding :ID, kept as named constants next to the window) and the pure virtual functions
// below; add the DocKind, the command in the main window's command table and a window test
// in tests/documents that saves with Ctrl+S and checks the stored rows on both backends.
//
// Browsing shows the header and the bottom panel read-only (not disabled); new and edit mode
// make them editable; a tool of its own goes in with insertTool(int(Tool::Edit), ...).
// Printing hands the template the day's list at the shown document (frxDM) and its lines
// (frxDD). Every failure of the database shows its message and leaves the window as it was;
// a failed save keeps everything entered. No virtual function runs before the first show.
class DocumentWindowBase : public GridWindowShell, protected DocumentForm
{
    Q_OBJECT
public:
    using Prefill = DocumentPrefill;
    using Mode = DocumentSession::Mode;
    enum class Tool { New, Edit, Del, First, Prior, Next, Last, Save, Cancel, Check, Fcheck, Print, Set, Exit };

    ~DocumentWindowBase() override;

    DocumentSession *session() const { return m_session; }
    const DocumentKindInfo &kindInfo() const { return m_session->info(); }
    Mode mode() const { return m_session->mode(); }
    // True while an existing document is edited (false for a new one).
    bool editFlag() const { return m_session->editFlag(); }
    // The code under which the lines are loaded and new lines stamped (emptyCode() when none is
    // shown).
    QString currentCode() const { return m_session->currentCode(); }

    // Shows the document with this code from the day it was entered (the document queries use
    // it after opening the window). Only in browse mode; false otherwise (nothing changes).
    bool locateDocument(const QString &code, const QDate &entryDate) { return m_session->locateDocument(code, entryDate); }
    QDate browseDate() const { return m_session->browseDate(); }
    // Sets the browse date; the day's list is loaded again (also for the same day).
    void setBrowseDate(const QDate &day) { m_session->setBrowseDate(day); }

    // The day's list and the document under its cursor.
    GridResultModel *dayList() const { return m_session->dayList(); }
    int listRow() const { return m_session->row(); }
    bool listEmpty() const { return m_session->listEmpty(); }
    QVariant shownValue(const QString &field) const { return m_session->shownValue(field); }
    bool shownAudited() const { return m_session->shownAudited(); }

    DocumentLineModel *lines() const { return m_session->lines(); }
    DocumentLineGrid *lineGrid() const { return m_grid; }
    LineCursor *lineCursor() const { return m_cursor; }
    QToolButton *tool(Tool t) const { return toolButton(int(t)); }

    // Navigation over the day's list.
    int navigationCount() const override { return m_session->count(); }
    int navigationRow() const override { return m_session->row(); }
    void navigateTo(int row) override { m_session->moveTo(row); }

    // The toolbar, the line buttons and the keys run these.
    void tbNewClick() { m_session->newDocument(); }
    void tbEditClick() { m_session->edit(); }
    void tbDelClick() { m_session->remove(); }
    void tbFirstClick() { m_session->first(); }
    void tbPriorClick() { m_session->prior(); }
    void tbNextClick() { m_session->next(); }
    void tbLastClick() { m_session->last(); }
    void tbSaveClick() { m_session->save(); }
    void tbCancelClick() { m_session->cancel(); }
    void tbCheckClick() { m_session->audit(); }
    void tbFcheckClick() { m_session->unaudit(); }
    void tbPrintClick() { printTemplate(documentTemplate()); }
    void tbSetClick() { designTemplate(documentTemplate()); }
    void tbExitClick() { closeWindow(); }
    // "增行" and "删行".
    void actAddExecute();
    void actDelExecute();

    // Starts a new document with these values, as 新增 does; a document being edited here gives
    // way to it (its changes are lost). False when no new document could be started.
    bool startNew(const Prefill &values) { return m_session->startNew(values); }

    // The report job of a template: the window's value handler, frxDM (the day's list, its
    // cursor on the shown document) and frxDD (the shown document's lines). Its template is
    // empty when there is nothing to print.
    ReportJob documentJob(const QString &templateName) const;

signals:
    // A document was saved under this code (new or edited).
    void documentSaved(const QString &code);

protected:
    explicit DocumentWindowBase(DocKind kind, QWidget *parent = nullptr);

    // ---- what a document window supplies besides its DocumentForm part (showHeader(),
    // clearHeader(), checkHeader(), insertStatement(), updateStatement(), masterValues(),
    // optionally emptyCode() and applyPrefill())
    // The field that takes the focus when a document is started or edited.
    virtual QWidget *firstHeaderField() const = 0;
    // The line grid's designed columns.
    virtual QList<GridColumn> designedLineColumns() const = 0;
    // The field a line stands for (goods code, settled document): the line being edited is
    // dropped at saving when it is empty.
    virtual QString lineKeyField() const = 0;
    // Enter in the line grid while the document is new or edited.
    virtual void gridEnter() = 0;

    // ---- optional hooks
    // Makes the line grid editable (new and edit mode).
    virtual void prepareGridForEdit();
    // Lines abandoned at saving; by default the line being edited when its key field is empty.
    virtual void dropEmptyLinesAtSave();
    // Asked before "删行" removes the current line.
    virtual bool confirmLineDelete() { return true; }
    // Called once when the window is first shown, after the day's list was loaded: grid
    // layout, formats, print menus.
    virtual void windowShown() {}
    // After the mode's enabling was applied.
    virtual void modeChanged() {}
    // After a document (or the empty form) was shown.
    virtual void documentShown() {}
    // "增行": by default an empty line to type into.
    virtual void addLine();
    // The template 打印 and 设置 run, and the values the template asks for.
    virtual QString documentTemplate() const = 0;
    virtual ReportValueHandler reportValues() const = 0;
    // A key the window handles before the common ones: windowKey() (GridWindowShell).

    // ---- DocumentForm: the lines being typed, prefilled lines, messages and questions
    void commitTyping() override;
    void postLines() override;
    void abandonTyping() override;
    // Appends a finished line (new and edit mode).
    void appendFinishedLine(const QVariantMap &values) override;
    void tell(const QString &text, DocumentNotice kind) override;
    bool ask(const QString &question) override;

    // ---- building blocks
    TdmData &dm() const { return m_session->dm(); }
    const DocumentStore &store() const { return m_session->store(); }
    QGroupBox *headerBox() const { return m_header; }
    QLineEdit *codeBox() const { return m_code; }
    // A panel between the line buttons and the grid (the barcode panel).
    QVBoxLayout *aboveGridLayout() const { return m_aboveGrid; }
    // The panel under the grid; its fields are editable in new and edit mode.
    DocumentBottomPanel *bottomPanel() const { return m_bottom; }
    QAction *actAdd() const { return m_actAdd; }
    QAction *actDel() const { return m_actDel; }
    // Actions enabled only in new and edit mode.
    void addEditModeAction(QAction *action);
    // Actions enabled only while the shown document is audited.
    void addAuditedAction(QAction *action);
    // A line button under the header for an action.
    QToolButton *addLineButton(QAction *action);
    // Sum of a line field over all lines.
    double lineSum(const QString &field) const { return lines()->sum(field); }

    // ---- bottom panel (see DocumentBottomPanel)
    QHBoxLayout *bottomLayout() const { return m_bottom->boxLayout(); }
    QLineEdit *makerBox() const { return m_bottom->makerBox(); }
    QLineEdit *addAuditDateBox() { return m_bottom->addAuditDateBox(); }
    void setBottomCaptionsWithColon() { m_bottom->setCaptionsWithColon(); }
    void showBottom(const GridDataModel &list, int row, bool entryDateToday) { m_bottom->showValues(list, row, entryDateToday); }
    void setAuditorAlwaysShown(bool always) { m_bottom->setAuditorAlwaysShown(always); }
    void clearBottom(bool forNew, bool blankMaker, bool entryDateToday) { m_bottom->clearValues(forNew, blankMaker, entryDateToday); }
    bool checkEntryDate() { return m_bottom->checkEntryDate(); }
    // What the master row stores from the bottom panel and the lines: Maker, Auditer, date and
    // TotalPrice (the sum of the line amounts).
    virtual SqlParams bottomValues() const;

    // Print and design a template (browse mode, 打印 or 设置 enabled; printing needs a document).
    void printTemplate(const QString &templateName);
    void designTemplate(const QString &templateName);

    using CursorTo = DocumentSession::CursorTo;
    bool reloadDayList(CursorTo to = CursorTo::Locate, const QVariant &key = {}) { return m_session->reloadDayList(to, key); }
    // Shows the document under the cursor (or the empty form).
    void showCurrent() { m_session->showCurrent(); }

    void firstShow() override;
    bool enterKey(QWidget *target, QKeyEvent *event) override;
    // Esc on a new or edited document asks before the work is given up.
    bool windowKey(QWidget *target, QKeyEvent *event) override;
    // Closing a new or edited document asks first, as Esc does.
    void closeEvent(QCloseEvent *event) override;
    // Whether the operator gives up the document being entered (true in browse mode).
    bool confirmDiscard();

private:
    QList<ToolSpec> toolTable();
    bool browsing() const { return m_session->browsing(); }
    void buildUi();
    void bindSession();
    void applyMode();
    void updateAuditedActions();
    void addWindowAction(QList<QAction *> &list, QAction *action);
    void restoreGridAfterEdit();
    void linesLoaded();

    DocumentSession *m_session;
    DocumentLineGrid *m_grid;
    LineCursor *m_cursor;
    FieldLock *m_lock;

    DocumentTitleBar *m_titleBar;
    QDateEdit *m_browseDate;
    QGroupBox *m_header;
    QLineEdit *m_code;
    QHBoxLayout *m_lineButtons;
    QVBoxLayout *m_aboveGrid;
    DocumentBottomPanel *m_bottom;
    QAction *m_actAdd;
    QAction *m_actDel;
    QList<QAction *> m_editActions;
    QList<QAction *> m_auditedActions;
};
