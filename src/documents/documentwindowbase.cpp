/*
 * Builds the common window of the document kinds and wires it to a DocumentSession, which holds
 * the day's list, the lines model and the document's lifecycle. The constructor creates the
 * session, line grid, line cursor and field lock. It installs a toolbar whose enable predicates
 * ask the session, lays out the title bar, header box, line buttons and bottom panel, and then
 * connects the session's signals. A mode change from the session runs applyMode, which locks or
 * unlocks the fields, switches the edit-mode and audited-only actions and puts the grid back to
 * read-only when browsing. Saving and cancelling call the DocumentForm overrides here to commit,
 * post or drop the line being typed, while Esc, Enter and closing pass through the key hooks.
 */
#include "documentwindowbase.h"

#include "documentlinegrid.h"
#include "documenttitlebar.h"
#include "linecursor.h"

#include "data/session.h"
#include "data/tdmdata.h"
#include "forms/editcommit.h"
#include "forms/fieldlock.h"
#include "forms/keypreview.h"
#include "forms/otherschanges.h"
#include "platform/showmess.h"
#include "reporting/reportmodelsource.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridservices.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Called from the constructor's initializer list, so the session can be given the data module by
// reference before the body runs. The singleton must already exist, which the assertion checks in
// debug builds.
TdmData &dataModule()
{
    TdmData *dm = TdmData::instance();
    Q_ASSERT_X(dm, "DocumentWindowBase", "the data module must exist before a document window");
    return *dm;
}
} // namespace

// The members are built in this order so that lines() and kindInfo() work in the body. The line
// cursor needs both the grid and the lines model, so it is created only after the grid has its
// source model.
DocumentWindowBase::DocumentWindowBase(DocKind kind, QWidget *parent)
    : GridWindowShell(parent), m_session(new DocumentSession(dataModule(), kind, *this, this)),
      m_grid(new DocumentLineGrid(this)), m_cursor(nullptr), m_lock(new FieldLock(this))
{
    setWindowTitle(QString::fromUtf8(kindInfo().windowCaption));
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setSourceModel(lines());
    m_grid->setFooterVisible(true);
    m_cursor = new LineCursor(m_grid, lines(), this);
    buildUi();
    // This must follow buildUi, because the connections it makes use m_code and m_browseDate,
    // which buildUi creates.
    bindSession();
    // The window's own part is not built yet: the mode's hooks run from the first show on.
    applyMode();
}

DocumentWindowBase::~DocumentWindowBase() = default;

QList<ToolSpec> DocumentWindowBase::toolTable()
{
    // browseAnd(right) builds a predicate that is true only in browse mode and when right holds;
    // every call below passes true, so Fcheck, Print and Exit are simply browse-only. Save and
    // Cancel are enabled only outside browse mode, and the other tools defer to the session's can*
    // checks.
    const auto browseAnd = [this](bool right) { return [this, right] { return browsing() && right; }; };
    const auto editing = [this] { return !browsing(); };
    return {
        {int(Tool::New), "tbNew", QStringLiteral("新增"), QStringLiteral("document-new"), QStyle::SP_FileIcon,
         {Qt::CTRL | Qt::Key_A}, [this] { tbNewClick(); }, [this] { return m_session->canNew(); }},
        {int(Tool::Edit), "tbEdit", QStringLiteral("修改"), QStringLiteral("document-edit"), QStyle::SP_FileDialogDetailedView,
         {Qt::CTRL | Qt::Key_E}, [this] { tbEditClick(); }, [this] { return m_session->canEdit(); }},
        {int(Tool::Del), "tbDel", QStringLiteral("删除"), QStringLiteral("edit-delete"), QStyle::SP_TrashIcon,
         {Qt::Key_Delete}, [this] { tbDelClick(); }, [this] { return m_session->canDelete(); }},
        ToolSpec::separator(),
        {int(Tool::First), "tbFirst", QStringLiteral("首项"), QStringLiteral("go-first"), QStyle::SP_MediaSkipBackward,
         {}, [this] { tbFirstClick(); }, [this] { return m_session->canMoveBack(); }},
        {int(Tool::Prior), "tbPrior", QStringLiteral("前项"), QStringLiteral("go-previous"), QStyle::SP_ArrowBack,
         {}, [this] { tbPriorClick(); }, [this] { return m_session->canMoveBack(); }},
        {int(Tool::Next), "tbNext", QStringLiteral("后项"), QStringLiteral("go-next"), QStyle::SP_ArrowForward,
         {}, [this] { tbNextClick(); }, [this] { return m_session->canMoveForward(); }},
        {int(Tool::Last), "tbLast", QStringLiteral("末项"), QStringLiteral("go-last"), QStyle::SP_MediaSkipForward,
         {}, [this] { tbLastClick(); }, [this] { return m_session->canMoveForward(); }},
        ToolSpec::separator(),
        {int(Tool::Save), "tbSave", QStringLiteral("保存"), QStringLiteral("document-save"), QStyle::SP_DialogSaveButton,
         {Qt::CTRL | Qt::Key_S}, [this] { tbSaveClick(); }, editing},
        {int(Tool::Cancel), "tbCancel", QStringLiteral("取消"), QStringLiteral("edit-undo"), QStyle::SP_DialogCancelButton,
         {Qt::Key_Escape}, [this] { tbCancelClick(); }, editing},
        ToolSpec::separator(),
        {int(Tool::Check), "tbCheck", QStringLiteral("审核"), QStringLiteral("object-select"), QStyle::SP_DialogApplyButton,
         {}, [this] { tbCheckClick(); }, [this] { return m_session->canAudit(); }},
        {int(Tool::Fcheck), "tbFcheck", QStringLiteral("反审"), QStringLiteral("edit-undo"), QStyle::SP_BrowserReload,
         {}, [this] { tbFcheckClick(); }, browseAnd(true)},
        {int(Tool::Print), "tbPrint", QStringLiteral("打印"), QStringLiteral("document-print"), QStyle::SP_FileDialogContentsView,
         {}, [this] { tbPrintClick(); }, browseAnd(true)},
        {int(Tool::Set), "tbSet", QStringLiteral("设置"), QStringLiteral("document-page-setup"), QStyle::SP_FileDialogListView,
         {}, [this] { tbSetClick(); }, [this] { return m_session->canDesign(); }},
        ToolSpec::separator(),
        {int(Tool::Exit), "tbExit", QStringLiteral("退出"), QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton,
         {Qt::Key_Escape}, [this] { tbExitClick(); }, browseAnd(true)},
    };
}

void DocumentWindowBase::buildUi()
{
    // The tools are installed first, so lookups by id such as tool() and toolAction() in firstShow
    // and in subclasses find their buttons.
    setTools(toolTable());

    // Title line: the browse date, the form's title and the audit status.
    m_titleBar = new DocumentTitleBar(QString::fromUtf8(kindInfo().title), this);
    m_browseDate = m_titleBar->dateEdit();
    // A date the operator picks goes straight to the session. The session's own date changes come
    // back through browseDateChanged in bindSession, which blocks this signal so that no loop
    // starts.
    connect(m_browseDate, &QDateEdit::dateChanged, m_session, &DocumentSession::setBrowseDate);

    m_header = new QGroupBox(this);
    m_header->setObjectName(QStringLiteral("GroupBox1"));
    m_code = new QLineEdit(m_header);
    m_code->setObjectName(QStringLiteral("edtCode"));
    // The code box is never typed into; the session fills it through codeChanged.
    m_code->setReadOnly(true);

    // Line buttons under the header.
    m_actAdd = new QAction(QStringLiteral("增行"), this);
    m_actAdd->setObjectName(QStringLiteral("actAdd"));
    m_actAdd->setShortcut(QKeySequence(Qt::Key_F9));
    m_actDel = new QAction(QStringLiteral("删行"), this);
    m_actDel->setObjectName(QStringLiteral("actDel"));
    m_actDel->setShortcut(QKeySequence(Qt::Key_F10));
    connect(m_actAdd, &QAction::triggered, this, &DocumentWindowBase::actAddExecute);
    connect(m_actDel, &QAction::triggered, this, &DocumentWindowBase::actDelExecute);
    m_lineButtons = new QHBoxLayout;
    m_lineButtons->setContentsMargins(4, 2, 4, 2);
    // As edit-mode actions, 增行 and 删行 are disabled while browsing, and their F9 and F10 shortcuts
    // work anywhere inside this window.
    addEditModeAction(m_actAdd);
    addEditModeAction(m_actDel);
    addLineButton(m_actAdd);
    addLineButton(m_actDel);
    // The stretch goes last; addLineButton places any later buttons just before it, so they stay
    // grouped on the left.
    m_lineButtons->addStretch(1);

    m_aboveGrid = new QVBoxLayout;
    m_aboveGrid->setContentsMargins(0, 0, 0, 0);

    m_bottom = new DocumentBottomPanel(this);

    // FieldLock turns these two panels read-only while browsing and editable in new and edit mode;
    // applyMode drives it.
    m_lock->addPanel(m_header);
    m_lock->addPanel(m_bottom);

    QVBoxLayout *lay = contentLayout();
    lay->addWidget(m_titleBar);
    lay->addWidget(m_header);
    lay->addLayout(m_lineButtons);
    lay->addLayout(m_aboveGrid);
    // A stretch factor of 1 gives the grid all the spare height, while the panels keep their
    // natural size.
    lay->addWidget(m_grid, 1);
    lay->addWidget(m_bottom);
    resize(900, 600);
}

SqlParams DocumentWindowBase::bottomValues() const
{
    // Maker is always the logged-in operator's name, not the text shown in the bottom panel.
    // TotalPrice is the F_TotalPrice sum over every line, rounded by Sql::roundMoney.
    return {{QStringLiteral("Maker"), Session::instance().sOperName},
            {QStringLiteral("Auditer"), m_bottom->auditerBox()->text()},
            {QStringLiteral("TotalPrice"), Sql::roundMoney(lineSum(QStringLiteral("F_TotalPrice")))},
            {QStringLiteral("date"), m_bottom->entryDate()}};
}

QToolButton *DocumentWindowBase::addLineButton(QAction *action)
{
    auto *b = new QToolButton(this);
    b->setDefaultAction(action);
    b->setObjectName(QStringLiteral("btn_") + action->objectName());
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    // The buttons stay together on the left, before the closing stretch once it is there.
    const int n = m_lineButtons->count();
    // If the last layout item is a spacer (the stretch added at the end of buildUi), the button
    // goes just before it. For example, with [增行, 删行, stretch] the count is 3 and a new button
    // lands at index 2. While buildUi is still running the stretch is not there yet, so buttons
    // are appended.
    if (n > 0 && m_lineButtons->itemAt(n - 1)->spacerItem())
        m_lineButtons->insertWidget(n - 1, b);
    else
        m_lineButtons->addWidget(b);
    return b;
}

void DocumentWindowBase::addWindowAction(QList<QAction *> &list, QAction *action)
{
    // The list never holds the same action twice, so adding an action again only repeats the
    // shortcut setup.
    if (!list.contains(action))
        list << action;
    // With this context the shortcut fires while focus is anywhere inside this window, but not
    // from other windows.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QWidget::addAction(action);
}

void DocumentWindowBase::addEditModeAction(QAction *action)
{
    addWindowAction(m_editActions, action);
    // The state is set at once for the current mode; applyMode keeps it in step on every later
    // mode change.
    action->setEnabled(!browsing());
}

void DocumentWindowBase::addAuditedAction(QAction *action)
{
    addWindowAction(m_auditedActions, action);
    updateAuditedActions();
}

// ---- the session

void DocumentWindowBase::bindSession()
{
    DocumentSession *ds = m_session;
    // applyMode sets the enabling first. On entering new or edit mode, the grid is then made
    // editable and gets its default context menu, which restoreGridAfterEdit turns off again. The
    // subclass hook runs last, so it sees the final state.
    connect(ds, &DocumentSession::modeChanged, this, [this](Mode mode) {
        applyMode();
        if (mode != Mode::Browse) {
            prepareGridForEdit();
            m_grid->setContextMenuPolicy(Qt::DefaultContextMenu);
        }
        modeChanged();
    });
    connect(ds, &DocumentSession::codeChanged, m_code, &QLineEdit::setText);
    connect(ds, &DocumentSession::linesLoaded, this, &DocumentWindowBase::linesLoaded);
    connect(ds, &DocumentSession::documentShown, this, [this] { documentShown(); });
    connect(ds, &DocumentSession::editingStarted, this, [this] {
        if (QWidget *f = firstHeaderField())
            f->setFocus();
        // A new document starts with a line to type into.
        if (!editFlag())
            m_cursor->appendLine();
    });
    // Moving through the list re-evaluates every tool's enable predicate, such as the first,
    // prior, next and last checks.
    connect(ds, &DocumentSession::navigationChanged, this, &DocumentWindowBase::updateTools);
    connect(ds, &DocumentSession::browseDateChanged, this, [this](const QDate &day) {
        // An unchanged date is skipped. The date edit's signals are blocked while it is set, so
        // the change is not sent back to setBrowseDate, which would load the day's list a second
        // time.
        if (m_browseDate->date() == day)
            return;
        const QSignalBlocker block(m_browseDate);
        m_browseDate->setDate(day);
    });
    // Signal-to-signal connection: the window re-emits the session's saved code to its own
    // listeners.
    connect(ds, &DocumentSession::documentSaved, this, &DocumentWindowBase::documentSaved);
}

void DocumentWindowBase::firstShow()
{
    // Only the built-in administrator may un-audit.
    toolAction(int(Tool::Fcheck))->setVisible(Session::instance().isAdmin());
    // The columns are set before the session starts, so the first lines loaded already have the
    // designed layout. windowShown runs after start, so a subclass's hook sees the day's list
    // loaded.
    m_grid->setColumns(designedLineColumns());
    m_session->start();
    windowShown();
    // Other desks' documents of the kind show without a new query; a document being edited
    // is left alone until it is saved or cancelled.
    auto *changes = new OthersChanges(this, dm(), [this] {
        return QStringList{QLatin1String(kindInfo().masterTable), QLatin1String(kindInfo().lineTable)};
    });
    changes->setReady([this] { return browsing(); });
    changes->setRefresh([this] {
        // An empty notice means there is nothing to report. Otherwise the notice goes into the
        // first status-bar panel.
        const QString notice = m_session->refreshFromOthers();
        if (notice.isEmpty())
            return;
        createStatusBar({0});
        statusPanel(0)->setText(notice);
    });
}

void DocumentWindowBase::linesLoaded()
{
    // Runs after every load of lines. The audit mark and the audited-only actions follow the shown
    // document. If there are lines, the current cell goes to row 0 at the first visible column;
    // qMax turns a result of -1 into column 0. The cursor is then reset to the new lines.
    m_titleBar->setAudited(shownAudited());
    updateAuditedActions();
    if (lines()->rowCount() > 0)
        m_grid->setCurrentCell(0, qMax(0, m_grid->firstVisibleColumn()));
    m_cursor->reset();
}

// ---- modes

void DocumentWindowBase::applyMode()
{
    const bool browse = browsing();
    updateTools();
    // The browse date can be changed only while browsing, so a document being entered cannot be
    // swapped by a date change.
    m_browseDate->setEnabled(browse);
    // Browsing shows the fields read-only in their normal colours; editing makes them editable.
    m_lock->setLocked(browse);
    for (QAction *a : std::as_const(m_editActions))
        a->setEnabled(!browse);
    // Leaving new or edit mode drops any open cell editor and makes the grid read-only again.
    if (browse)
        restoreGridAfterEdit();
    updateAuditedActions();
}

void DocumentWindowBase::prepareGridForEdit()
{
    PrepareLineGridForEdit(m_grid);
}

void DocumentWindowBase::restoreGridAfterEdit()
{
    m_grid->cancelEdit();
    m_grid->setReadOnly(true);
    // Only columns that have an edit button are rewritten, and both the on-focus and the
    // always-shown forms are cleared.
    for (int i = 0; i < m_grid->gridColumnCount(); ++i)
        if (m_grid->gridColumn(i).editButton)
            m_grid->editColumn(i, [](GridColumn &c) {
                c.editButton = false;
                c.editButtonAlways = false;
            });
    m_grid->setContextMenuPolicy(Qt::NoContextMenu);
}

void DocumentWindowBase::updateAuditedActions()
{
    // Audited-only actions need browse mode and an audited shown document; an audited document
    // taken into edit mode has them disabled until it is browsed again.
    const bool on = browsing() && shownAudited();
    for (QAction *a : std::as_const(m_auditedActions))
        a->setEnabled(on);
}

// ---- the form's part of saving and cancelling

void DocumentWindowBase::commitTyping()
{
    // Writes the grid's open cell editor into the lines model, so the values being typed are part
    // of what gets saved.
    m_grid->commitEdit();
}

void DocumentWindowBase::postLines()
{
    // The empty line is dropped first, so the cursor does not post it. The cursor then posts
    // whatever line it still has open.
    dropEmptyLinesAtSave();
    m_cursor->post();
}

void DocumentWindowBase::abandonTyping()
{
    m_grid->cancelEdit();
}

void DocumentWindowBase::dropEmptyLinesAtSave()
{
    const int row = m_cursor->row();
    // Only the line currently being edited can be dropped; with no current row (-1) or no edit in
    // progress, nothing happens. A key value that is blank or only spaces counts as empty, so a
    // goods code of "  " abandons the line.
    if (row < 0 || !m_cursor->isEditing())
        return;
    if (lines()->value(row, lineKeyField()).toString().trimmed().isEmpty())
        m_cursor->abandon();
}

void DocumentWindowBase::tell(const QString &text, DocumentNotice kind)
{
    // Error and Warning map to their message kinds; any other notice kind shows as a plain notice.
    ShowMess(text, kind == DocumentNotice::Error ? MessError : kind == DocumentNotice::Warning ? MessWarning : MessNotice, this);
}

bool DocumentWindowBase::ask(const QString &question)
{
    return Confirm(question, this);
}

ReportJob DocumentWindowBase::documentJob(const QString &templateName) const
{
    // With an empty day list the template name is blanked, which means there is nothing to print.
    // frxDM is the day list with the current row as its cursor; frxDD is the lines model, passed
    // -1 as its row.
    return reportJob(listEmpty() ? QString() : templateName,
                     std::make_shared<ReportModelSource>(dayList(), listRow(), dayList()->fieldNames()),
                     std::make_shared<ReportModelSource>(lines(), -1, lines()->fieldNames()), reportValues());
}

void DocumentWindowBase::printTemplate(const QString &templateName)
{
    // Printing needs browse mode, an enabled 打印 tool and a document in the list; otherwise the
    // call does nothing.
    if (!browsing() || !tool(Tool::Print)->isEnabled() || listEmpty())
        return;
    printReport(documentJob(templateName));
}

void DocumentWindowBase::designTemplate(const QString &templateName)
{
    if (!m_session->canDesign())
        return;
    ReportJob job = documentJob(templateName);
    // documentJob blanks the name when the list is empty, and this line puts it back. A template
    // can therefore be designed even with no document shown.
    job.templateName = templateName;
    designDocumentReport(job);
}

// ---- lines

void DocumentWindowBase::actAddExecute()
{
    // Browse mode is checked here as well as through the disabled action. The open cell is
    // committed first, so its typed value reaches the model before the cursor moves to the new
    // line.
    if (browsing())
        return;
    m_grid->commitEdit();
    addLine();
}

void DocumentWindowBase::addLine()
{
    m_cursor->appendLine();
    m_grid->setFocus();
}

void DocumentWindowBase::appendFinishedLine(const QVariantMap &values)
{
    if (browsing())
        return;
    // The open cell is committed before the finished line is appended, as 增行 does.
    m_grid->commitEdit();
    m_cursor->appendLine(values, true);
}

void DocumentWindowBase::actDelExecute()
{
    // Deleting needs edit mode, a current line and the subclass's confirmation. The open cell edit
    // is cancelled rather than committed, because its line is about to go.
    if (browsing() || m_cursor->row() < 0 || !confirmLineDelete())
        return;
    m_grid->cancelEdit();
    m_cursor->deleteCurrentLine();
}

// ---- keys

bool DocumentWindowBase::confirmDiscard()
{
    // Short-circuits: in browse mode nothing is lost, so no question is asked.
    return browsing() || Confirm(QStringLiteral("当前单据还没有保存，真的要放弃吗？"), this);
}

bool DocumentWindowBase::windowKey(QWidget *, QKeyEvent *event)
{
    // Only a plain Esc (the keypad modifier is allowed) outside browse mode is handled. It returns
    // true even when the operator declines, so the key is used up and the document stays in edit.
    if (event->key() != Qt::Key_Escape || (event->modifiers() & ~Qt::KeypadModifier) || browsing())
        return false;
    if (confirmDiscard())
        m_session->cancel();
    return true;
}

void DocumentWindowBase::closeEvent(QCloseEvent *event)
{
    // The focused editor is committed before the question. Declining ignores the event, so the
    // window stays open; accepting cancels through the session, which also runs in browse mode,
    // before the base close handling.
    EditCommit::commitFocused(this);
    if (!confirmDiscard()) {
        event->ignore();
        return;
    }
    m_session->cancel();
    GridWindowShell::closeEvent(event);
}

bool DocumentWindowBase::enterKey(QWidget *target, QKeyEvent *event)
{
    // Enter with any modifier other than the keypad one is left to other handlers.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    // Enter inside the grid is always used up here; only outside browse mode does it reach the
    // subclass's gridEnter.
    if (target == m_grid || m_grid->isAncestorOf(target)) {
        if (!browsing())
            gridEnter();
        return true;
    }
    // Enter from the last header field goes on to the lines.
    if (!browsing() && m_header->isAncestorOf(target) && !KeyPreview::isMemo(target)) {
        // When the target is the focus proxy of a compound widget, the compound widget is used to
        // find the next field. If there is no next field, or it lies outside the header, focus
        // jumps to the line grid.
        QWidget *next = KeyPreview::nextForEnter(target->parentWidget() && target->parentWidget()->focusProxy() == target
                                                     ? target->parentWidget()
                                                     : target);
        if (!next || !m_header->isAncestorOf(next)) {
            m_grid->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // Every other Enter, including Enter in a memo field of the header, gets the shell's common
    // handling.
    return GridWindowShell::enterKey(target, event);
}
