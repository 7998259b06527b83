#pragma once

#include "documentstore.h"

#include "forms/gridwindowshell.h"
#include "widgets/gridcolumn.h"

#include <QDate>
#include <QList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class DocumentLineGrid;
class FieldLock;
class DocumentLineModel;
class GridDataModel;
class GridResultModel;
class LineCursor;
class QAction;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class TdmData;

// The lifecycle shared by the five purchase-document windows: the documents entered on one
// day (the browse date, limited to the operator's depots where the kind is), showing one,
// starting a new one with the next code of today's series, editing, saving lines and master
// row in one transaction, cancelling, deleting, auditing and un-auditing, moving in the day's
// list, the modes and what each enables, and the keys (Ctrl+A/E/S, Esc, Delete, Enter).
//
// A concrete window supplies what differs (see the pure virtual functions): its header fields
// in headerBox(), the master statements and values, the designed line columns, the line key
// field, Enter in the grid and the template and report values of 打印 and 设置; optionally
// more of the bottom panel, line buttons and the values a new document can be started with.
//
// The bottom panel holds the maker, the auditor and the entry date ("制 单 人", "审 核 人",
// "制单日期"); printing hands the template the day's list at the shown document (frxDM) and
// the shown document's lines (frxDD).
//
//   class TFrmSomeDocument : public DocumentWindowBase {
//   public:
//       TFrmSomeDocument() : DocumentWindowBase(DocKind::Receipt) { ...build header... }
//   protected:
//       void showHeader(const GridDataModel &list, int row) override;
//       void clearHeader(bool forNew) override;
//       bool checkHeader() override;
//       QString insertStatement() const override;   // binds :Code and masterValues()
//       QString updateStatement() const override;   // binds :ID and masterValues()
//       SqlParams masterValues() const override;
//       QWidget *firstHeaderField() const override;
//       QList<GridColumn> designedLineColumns() const override;
//       QString lineKeyField() const override;
//       void gridEnter() override;
//       QString documentTemplate() const override;
//       ReportValueHandler reportValues() const override;
//   };
//
// How to add a document window: derive from GoodsDocumentWindow (goods lines) or
// SettlementDocumentWindow (lines naming purchase documents) where the lines are of those
// kinds; write the header as a FormField table with the code box as its first row (a
// FormBinder shows, clears, checks and collects it; StockDocumentHeader holds the tables of
// the depot documents); keep the master statements as named constants next to the window;
// add the DocKind, the command in the main window's command table and a window test in
// tests/documents that saves with Ctrl+S and checks the stored rows on both backends.
//
// In browse mode the header and the bottom panel show their fields read-only (not disabled);
// new and edit mode make them editable. The toolbar, its keys and closing come from
// GridWindowShell; a window adds a tool of its own with insertTool(int(Tool::Edit), ...).
//
// Every failure of the database shows its message and leaves the window as it was; a failed
// save keeps everything the operator entered. No virtual function of the window runs before
// its first show.
class DocumentWindowBase : public GridWindowShell
{
    Q_OBJECT
public:
    // What another window hands over when it starts a new document here (an order's receipt,
    // a receipt's or return's invoice or payment): header values and finished lines.
    struct Prefill {
        QString supplier;
        QString employee;
        QString sourceNumber;
        // The amount of a settlement document; none for goods documents.
        std::optional<double> amount;
        // Lines by field name; each is stamped with the new document's code.
        QList<QVariantMap> lines;
    };

    enum class Mode { Browse, New, Edit };
    enum class Tool { New, Edit, Del, First, Prior, Next, Last, Save, Cancel, Check, Fcheck, Print, Set, Exit };

    ~DocumentWindowBase() override;

    const DocumentKindInfo &kindInfo() const { return m_store.info(); }
    Mode mode() const { return m_mode; }
    // True while an existing document is edited (false for a new one).
    bool editFlag() const { return m_editFlag; }
    // The code under which the lines are loaded and new lines stamped (emptyCode() when none is
    // shown).
    QString currentCode() const { return m_currentCode.isEmpty() ? emptyCode() : m_currentCode; }

    // Shows the document with this code from the day it was entered (the document queries use
    // it after opening the window). Only in browse mode; false otherwise (nothing changes).
    bool locateDocument(const QString &code, const QDate &entryDate);
    void setCodeToLocate(const QString &code) { m_codeToLocate = code; }
    QString codeToLocate() const { return m_codeToLocate; }
    QDate browseDate() const;
    // Sets the browse date; the day's list is loaded again (also for the same day).
    void setBrowseDate(const QDate &day);

    // The day's list and the document under its cursor.
    GridResultModel *dayList() const { return m_list; }
    int listRow() const { return m_row; }
    bool listEmpty() const;
    QVariant shownValue(const QString &field) const;
    bool shownAudited() const { return m_shownAudited; }

    DocumentLineModel *lines() const { return m_lines; }
    DocumentLineGrid *lineGrid() const { return m_grid; }
    LineCursor *lineCursor() const { return m_cursor; }
    QToolButton *tool(Tool t) const { return toolButton(int(t)); }

    // Navigation over the day's list.
    int navigationCount() const override;
    int navigationRow() const override { return m_row; }
    void navigateTo(int row) override;

    // The toolbar, the line buttons and the keys run these.
    void tbNewClick();
    void tbEditClick();
    void tbDelClick();
    void tbFirstClick();
    void tbPriorClick();
    void tbNextClick();
    void tbLastClick();
    void tbSaveClick();
    void tbCancelClick();
    void tbCheckClick();
    void tbFcheckClick();
    void tbPrintClick();
    void tbSetClick();
    void tbExitClick();
    // "增行" and "删行".
    void actAddExecute();
    void actDelExecute();

    // Starts a new document with these values, as 新增 does; a document being edited here gives
    // way to it (its changes are lost). False when no new document could be started.
    bool startNew(const Prefill &values);

    // The report job of a template: the window's value handler, frxDM (the day's list, its
    // cursor on the shown document) and frxDD (the shown document's lines). Its template is
    // empty when there is nothing to print.
    ReportJob documentJob(const QString &templateName) const;

signals:
    // A document was saved under this code (new or edited).
    void documentSaved(const QString &code);

protected:
    explicit DocumentWindowBase(DocKind kind, QWidget *parent = nullptr);

    // ---- what a document window supplies
    // Fills the header from a row of the day's list; the code box included.
    virtual void showHeader(const GridDataModel &list, int row) = 0;
    // Clears the header for a new document (forNew) or for a day without documents.
    virtual void clearHeader(bool forNew) = 0;
    // Checks the header before saving (message and focus on the first missing field).
    virtual bool checkHeader() = 0;
    // Master statements: the insert binds :Code, the update :ID, both the masterValues().
    virtual QString insertStatement() const = 0;
    virtual QString updateStatement() const = 0;
    virtual SqlParams masterValues() const = 0;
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
    // The code used while no document is shown (the line query then returns nothing).
    virtual QString emptyCode() const { return QStringLiteral("1"); }
    // Makes the line grid editable (new and edit mode).
    virtual void prepareGridForEdit();
    // Lines abandoned at saving; by default the line being edited when its key field is empty.
    virtual void dropEmptyLinesAtSave();
    // Asked before "删行" removes the current line.
    virtual bool confirmLineDelete() { return true; }
    // Why the shown (audited) document may not be un-audited; empty when it may.
    virtual QString unauditRefusal() const { return {}; }
    // Called once when the window is first shown, after the day's list was loaded: grid
    // layout, formats, print menus.
    virtual void windowShown() {}
    // After the mode's enabling was applied.
    virtual void modeChanged() {}
    // After a document (or the empty form) was shown.
    virtual void documentShown() {}
    // "增行": by default an empty line to type into.
    virtual void addLine();
    // The header values of startNew() (the lines are appended by the base).
    virtual void applyPrefill(const Prefill &) {}
    // The template 打印 and 设置 run, and the values the template asks for.
    virtual QString documentTemplate() const = 0;
    virtual ReportValueHandler reportValues() const = 0;
    // A key the window handles before the common ones: windowKey() (GridWindowShell).

    // ---- building blocks
    TdmData &dm() const { return m_dm; }
    const DocumentStore &store() const { return m_store; }
    QGroupBox *headerBox() const { return m_header; }
    QLineEdit *codeBox() const { return m_code; }
    QHBoxLayout *lineButtonLayout() const { return m_lineButtons; }
    // A panel between the line buttons and the grid (the barcode panel).
    QVBoxLayout *aboveGridLayout() const { return m_aboveGrid; }
    // The panel under the grid; its fields are editable in new and edit mode.
    QWidget *bottomPanel() const { return m_bottom; }
    QLabel *titleLabel() const { return m_title; }
    QAction *actAdd() const { return m_actAdd; }
    QAction *actDel() const { return m_actDel; }
    // Actions enabled only in new and edit mode.
    void addEditModeAction(QAction *action);
    // Actions enabled only while the shown document is audited.
    void addAuditedAction(QAction *action);
    // A line button under the header for an action.
    QToolButton *addLineButton(QAction *action);
    // Shows "已审核" in red or "未审核" in black.
    void setStatus(bool audited);
    // Sum of a line field over all lines.
    double lineSum(const QString &field) const;
    // Appends a finished line (new and edit mode).
    void appendFinishedLine(const QVariantMap &values);

    // ---- bottom panel
    QHBoxLayout *bottomLayout() const { return m_bottomLayout; }
    QLineEdit *makerBox() const { return m_maker; }
    QLineEdit *auditerBox() const { return m_auditer; }
    QLineEdit *entryDateBox() const { return m_entryDate; }
    // "审核日期" after the entry date (documents that keep their audit date).
    QLineEdit *addAuditDateBox();
    QLineEdit *auditDateBox() const { return m_auditDate; }
    // The captions of the bottom boxes end in "：".
    void setBottomCaptionsWithColon();
    // Bottom panel values from the day's list; `entryDateToday`: an empty entry date shows
    // today rather than nothing. The auditor shows for an audited document only, or always.
    void showBottom(const GridDataModel &list, int row, bool entryDateToday);
    void setAuditorAlwaysShown(bool always) { m_auditorAlways = always; }
    // Cleared for a new document (maker = operator unless `blankMaker`) or an empty day.
    void clearBottom(bool forNew, bool blankMaker, bool entryDateToday);
    // Whether the entry date box holds a real date; otherwise says so and takes the focus there.
    bool checkEntryDate();
    // What the master row stores from the bottom panel and the lines: Maker, Auditer, date and
    // TotalPrice (the sum of the line amounts).
    virtual SqlParams bottomValues() const;

    // Print and design a template (browse mode, 打印 or 设置 enabled; printing needs a document).
    void printTemplate(const QString &templateName);
    void designTemplate(const QString &templateName);

    // Loads the day's list of the browse date. The cursor goes to the document to locate (or
    // the first one when the day lacks it) or, without one, to the last; then the document is
    // shown. False when the list could not be read (the window keeps what it showed).
    enum class CursorTo { Locate, First, Last, Id, Code };
    bool reloadDayList(CursorTo to = CursorTo::Locate, const QVariant &key = {});
    // Shows the document under the cursor (or the empty form).
    void showCurrent();

    void firstShow() override;
    bool enterKey(QWidget *target, QKeyEvent *event) override;
    // Esc on a new or edited document asks before the work is given up.
    bool windowKey(QWidget *target, QKeyEvent *event) override;
    // Closing a new or edited document asks first, as Esc does.
    void closeEvent(QCloseEvent *event) override;
    // Whether the operator gives up the document being entered (true in browse mode).
    bool confirmDiscard();
    // The fields of the header and the bottom panel (read-only while browsing).
    FieldLock *fieldLock() const { return m_lock; }

private:
    QList<ToolSpec> toolTable();
    bool browsing() const { return m_mode == Mode::Browse; }
    void buildUi();
    void setMode(Mode mode);
    void applyMode();
    void updateAuditedActions();
    void restoreGridAfterEdit();
    bool loadLines();
    void setNavigation(bool backward, bool forward);
    void browseDateChanged(const QDate &day);
    qint64 shownId() const;
    QString shownCode() const;
    QLineEdit *addBottomBox(const char *name, const char *caption, bool readOnly);
    // Saves; a save whose picked lines take more than is left asks the clerk and saves again
    // when confirmed. Throws DocumentSaveError.
    QString saveConfirmingOverdrawn(DocumentStore::Save &s);
    // Another desk changed or deleted the document: says who and shows the stored state.
    void showConflict(const QString &message, const QString &code);
    // Other desks changed documents of the kind: the day's list is read again at the shown
    // document; when that one changed or is gone, the status bar says so.
    void refreshFromOthers();

    TdmData &m_dm;
    DocumentStore m_store;
    Mode m_mode = Mode::Browse;
    bool m_editFlag = false;
    bool m_shownAudited = false;
    bool m_shownOnce = false;
    QString m_currentCode;
    QString m_codeToLocate;
    QDate m_listDate;
    int m_row = -1;

    GridResultModel *m_list;
    DocumentLineModel *m_lines;
    DocumentLineGrid *m_grid;
    LineCursor *m_cursor;
    FieldLock *m_lock;
    bool m_navBack = true;
    bool m_navForward = true;

    QLabel *m_title;
    QDateEdit *m_browseDate;
    QLabel *m_status;
    QGroupBox *m_header;
    QLineEdit *m_code;
    QHBoxLayout *m_lineButtons;
    QVBoxLayout *m_aboveGrid;
    QWidget *m_bottom;
    QHBoxLayout *m_bottomLayout;
    QList<QLabel *> m_bottomLabels;
    QLineEdit *m_maker;
    QLineEdit *m_auditer;
    QLineEdit *m_entryDate;
    QLineEdit *m_auditDate = nullptr;
    bool m_auditorAlways = false;
    QAction *m_actAdd;
    QAction *m_actDel;
    QList<QAction *> m_editActions;
    QList<QAction *> m_auditedActions;
};
