#include "documentwindowbase.h"

#include "documentlinegrid.h"
#include "documentlinemodel.h"
#include "linecursor.h"

#include "data/auditlimit.h"
#include "data/dberror.h"
#include "data/depotfilter.h"
#include "data/rowversion.h"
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
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kSaveFailed = QStringLiteral("保存失败，请检测数据库连接！");
// Whether the operator's audit limit covers the document's amount (audit and un-audit alike);
// otherwise the refusal, or what failed, is shown: amounts above it go to another operator.
bool withinAuditLimit(TdmData &dm, const DocumentKindInfo &kind, const QString &code, QWidget *parent)
{
    const AuditLimit::Check c =
        AuditLimit::check(dm, Session::instance().sOperCode, QLatin1String(kind.masterTable), code);
    if (!c.allowed)
        ShowMess(c.message, c.kind, parent);
    return c.allowed;
}

// Whether the document with :id is audited (%1: the master table).
const QString kAuditedQuery = QStringLiteral("select coalesce(F_CheckFlag,0) from %1 where F_ID = :id");

// A stored date as "yyyy-MM-dd"; a missing one (none, or before 1901-08-14) as nothing.
QString dateText(const QVariant &v)
{
    const QDate d = Sql::toDate(v);
    return d.isValid() && !DocumentLineModel::isMissingDate(v) ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

TdmData &dataModule()
{
    TdmData *dm = TdmData::instance();
    Q_ASSERT_X(dm, "DocumentWindowBase", "the data module must exist before a document window");
    return *dm;
}
} // namespace

DocumentWindowBase::DocumentWindowBase(DocKind kind, QWidget *parent)
    : GridWindowShell(parent), m_dm(dataModule()), m_store(m_dm, kind), m_list(new GridResultModel(this)),
      m_lines(new DocumentLineModel(this)), m_grid(new DocumentLineGrid(this)), m_cursor(nullptr),
      m_lock(new FieldLock(this))
{
    setWindowTitle(QString::fromUtf8(kindInfo().windowCaption));
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setSourceModel(m_lines);
    m_grid->setFooterVisible(true);
    m_cursor = new LineCursor(m_grid, m_lines, this);
    buildUi();
    m_editFlag = false;
    // The window's own part is not built yet: the mode's hooks run from the first show on.
    applyMode();
}

DocumentWindowBase::~DocumentWindowBase() = default;

QList<ToolSpec> DocumentWindowBase::toolTable()
{
    const auto browseAnd = [this](bool right) { return [this, right] { return browsing() && right; }; };
    const auto editing = [this] { return !browsing(); };
    return {
        {int(Tool::New), "tbNew", QStringLiteral("新增"), QStringLiteral("document-new"), QStyle::SP_FileIcon,
         {Qt::CTRL | Qt::Key_A}, [this] { tbNewClick(); }, [this] { return browsing() && Session::instance().bNew; }},
        {int(Tool::Edit), "tbEdit", QStringLiteral("修改"), QStringLiteral("document-edit"), QStyle::SP_FileDialogDetailedView,
         {Qt::CTRL | Qt::Key_E}, [this] { tbEditClick(); }, [this] { return browsing() && Session::instance().bEdit; }},
        {int(Tool::Del), "tbDel", QStringLiteral("删除"), QStringLiteral("edit-delete"), QStyle::SP_TrashIcon,
         {Qt::Key_Delete}, [this] { tbDelClick(); }, [this] { return browsing() && Session::instance().bDel; }},
        ToolSpec::separator(),
        {int(Tool::First), "tbFirst", QStringLiteral("首项"), QStringLiteral("go-first"), QStyle::SP_MediaSkipBackward,
         {}, [this] { tbFirstClick(); }, [this] { return browsing() && m_navBack; }},
        {int(Tool::Prior), "tbPrior", QStringLiteral("前项"), QStringLiteral("go-previous"), QStyle::SP_ArrowBack,
         {}, [this] { tbPriorClick(); }, [this] { return browsing() && m_navBack; }},
        {int(Tool::Next), "tbNext", QStringLiteral("后项"), QStringLiteral("go-next"), QStyle::SP_ArrowForward,
         {}, [this] { tbNextClick(); }, [this] { return browsing() && m_navForward; }},
        {int(Tool::Last), "tbLast", QStringLiteral("末项"), QStringLiteral("go-last"), QStyle::SP_MediaSkipForward,
         {}, [this] { tbLastClick(); }, [this] { return browsing() && m_navForward; }},
        ToolSpec::separator(),
        {int(Tool::Save), "tbSave", QStringLiteral("保存"), QStringLiteral("document-save"), QStyle::SP_DialogSaveButton,
         {Qt::CTRL | Qt::Key_S}, [this] { tbSaveClick(); }, editing},
        {int(Tool::Cancel), "tbCancel", QStringLiteral("取消"), QStringLiteral("edit-undo"), QStyle::SP_DialogCancelButton,
         {Qt::Key_Escape}, [this] { tbCancelClick(); }, editing},
        ToolSpec::separator(),
        {int(Tool::Check), "tbCheck", QStringLiteral("审核"), QStringLiteral("object-select"), QStyle::SP_DialogApplyButton,
         {}, [this] { tbCheckClick(); }, [this] { return browsing() && Session::instance().bCheck; }},
        {int(Tool::Fcheck), "tbFcheck", QStringLiteral("反审"), QStringLiteral("edit-undo"), QStyle::SP_BrowserReload,
         {}, [this] { tbFcheckClick(); }, browseAnd(true)},
        {int(Tool::Print), "tbPrint", QStringLiteral("打印"), QStringLiteral("document-print"), QStyle::SP_FileDialogContentsView,
         {}, [this] { tbPrintClick(); }, browseAnd(true)},
        {int(Tool::Set), "tbSet", QStringLiteral("设置"), QStringLiteral("document-page-setup"), QStyle::SP_FileDialogListView,
         {}, [this] { tbSetClick(); }, [this] { return browsing() && Session::instance().bSet; }},
        ToolSpec::separator(),
        {int(Tool::Exit), "tbExit", QStringLiteral("退出"), QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton,
         {Qt::Key_Escape}, [this] { tbExitClick(); }, browseAnd(true)},
    };
}

void DocumentWindowBase::buildUi()
{
    setTools(toolTable());
    // The tools act on the window; the focus stays where the operator works.

    // Title line: the form's title, the browse date and the audit status.
    m_title = new QLabel(QString::fromUtf8(kindInfo().title), this);
    m_title->setObjectName(QStringLiteral("Label1"));
    QFont f = m_title->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    m_title->setFont(f);
    m_browseDate = new QDateEdit(QDate::currentDate(), this);
    m_browseDate->setObjectName(QStringLiteral("dtpXzDate"));
    m_browseDate->setCalendarPopup(true);
    m_browseDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *dateLabel = new QLabel(QStringLiteral("日期："), this);
    dateLabel->setBuddy(m_browseDate);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label22"));
    QFont sf = m_status->font();
    sf.setBold(true);
    m_status->setFont(sf);
    setStatus(false);
    auto *titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(8, 4, 8, 4);
    titleLine->addWidget(dateLabel);
    titleLine->addWidget(m_browseDate);
    titleLine->addStretch(1);
    titleLine->addWidget(m_title);
    titleLine->addStretch(1);
    titleLine->addWidget(m_status);
    connect(m_browseDate, &QDateEdit::dateChanged, this, &DocumentWindowBase::browseDateChanged);

    m_header = new QGroupBox(this);
    m_header->setObjectName(QStringLiteral("GroupBox1"));
    m_code = new QLineEdit(m_header);
    m_code->setObjectName(QStringLiteral("edtCode"));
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
    addEditModeAction(m_actAdd);
    addEditModeAction(m_actDel);
    addLineButton(m_actAdd);
    addLineButton(m_actDel);
    m_lineButtons->addStretch(1);

    m_aboveGrid = new QVBoxLayout;
    m_aboveGrid->setContentsMargins(0, 0, 0, 0);

    // Bottom panel: maker, auditor and entry date on the right.
    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("pZD"));
    m_bottomLayout = new QHBoxLayout(m_bottom);
    m_bottomLayout->setContentsMargins(4, 2, 4, 2);
    m_bottomLayout->addStretch(1);
    m_maker = addBottomBox("edtMaker", "制 单 人", true);
    m_auditer = addBottomBox("edtAuditer", "审 核 人", true);
    m_entryDate = addBottomBox("edtDate", "制单日期", false);

    m_lock->addPanel(m_header);
    m_lock->addPanel(m_bottom);

    QVBoxLayout *lay = contentLayout();
    lay->addLayout(titleLine);
    lay->addWidget(m_header);
    lay->addLayout(m_lineButtons);
    lay->addLayout(m_aboveGrid);
    lay->addWidget(m_grid, 1);
    lay->addWidget(m_bottom);
    resize(900, 600);
}

QLineEdit *DocumentWindowBase::addBottomBox(const char *name, const char *caption, bool readOnly)
{
    auto *e = new QLineEdit(m_bottom);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    auto *l = new QLabel(QString::fromUtf8(caption), m_bottom);
    l->setBuddy(e);
    m_bottomLabels << l;
    m_bottomLayout->addWidget(l);
    m_bottomLayout->addWidget(e);
    return e;
}

QLineEdit *DocumentWindowBase::addAuditDateBox()
{
    if (!m_auditDate)
        m_auditDate = addBottomBox("edtAudDate", "审核日期", true);
    return m_auditDate;
}

void DocumentWindowBase::setBottomCaptionsWithColon()
{
    for (QLabel *l : std::as_const(m_bottomLabels))
        if (!l->text().endsWith(QStringLiteral("：")))
            l->setText(l->text() + QStringLiteral("："));
}

void DocumentWindowBase::showBottom(const GridDataModel &list, int row, bool entryDateToday)
{
    m_maker->setText(list.value(row, QStringLiteral("F_Maker")).toString());
    QString entry = dateText(list.value(row, QStringLiteral("F_date")));
    if (entry.isEmpty() && entryDateToday)
        entry = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    m_entryDate->setText(entry);
    bool ok = false;
    const bool audited = list.value(row, QStringLiteral("F_CheckFlag")).toInt(&ok) != 0 && ok;
    if (audited || m_auditorAlways)
        m_auditer->setText(list.value(row, QStringLiteral("F_Auditer")).toString());
    else
        m_auditer->clear();
    if (m_auditDate) {
        if (audited)
            m_auditDate->setText(dateText(list.value(row, QStringLiteral("F_AudDate"))));
        else
            m_auditDate->clear();
    }
}

void DocumentWindowBase::clearBottom(bool forNew, bool blankMaker, bool entryDateToday)
{
    if (blankMaker && forNew)
        m_maker->clear();
    else
        m_maker->setText(Session::instance().sOperName);
    m_auditer->clear();
    if (m_auditDate)
        m_auditDate->clear();
    if (forNew || entryDateToday)
        m_entryDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    else
        m_entryDate->clear();
}

bool DocumentWindowBase::checkEntryDate()
{
    // The entry date box can be typed into; only a real date is stored.
    if (QDate::fromString(m_entryDate->text().trimmed(), QStringLiteral("yyyy-MM-dd")).isValid())
        return true;
    ShowMess(QStringLiteral("制单日期不正确，请按“年-月-日”输入！"), MessNotice, this);
    m_entryDate->setFocus();
    return false;
}

SqlParams DocumentWindowBase::bottomValues() const
{
    return {{QStringLiteral("Maker"), Session::instance().sOperName},
            {QStringLiteral("Auditer"), m_auditer->text()},
            {QStringLiteral("TotalPrice"), Sql::roundMoney(lineSum(QStringLiteral("F_TotalPrice")))},
            {QStringLiteral("date"), m_entryDate->text().trimmed()}};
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
    if (n > 0 && m_lineButtons->itemAt(n - 1)->spacerItem())
        m_lineButtons->insertWidget(n - 1, b);
    else
        m_lineButtons->addWidget(b);
    return b;
}

void DocumentWindowBase::addEditModeAction(QAction *action)
{
    if (!m_editActions.contains(action))
        m_editActions << action;
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QWidget::addAction(action);
    action->setEnabled(m_mode != Mode::Browse);
}

void DocumentWindowBase::addAuditedAction(QAction *action)
{
    if (!m_auditedActions.contains(action))
        m_auditedActions << action;
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QWidget::addAction(action);
    updateAuditedActions();
}

void DocumentWindowBase::setStatus(bool audited)
{
    m_status->setText(audited ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    m_status->setStyleSheet(audited ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

double DocumentWindowBase::lineSum(const QString &field) const
{
    return m_lines->sum(field);
}

bool DocumentWindowBase::listEmpty() const
{
    return m_list->rowCount() == 0;
}

QVariant DocumentWindowBase::shownValue(const QString &field) const
{
    if (m_row < 0 || m_row >= m_list->rowCount())
        return QVariant();
    return m_list->value(m_row, field);
}

qint64 DocumentWindowBase::shownId() const
{
    return shownValue(QStringLiteral("F_ID")).toLongLong();
}

QString DocumentWindowBase::shownCode() const
{
    return shownValue(QStringLiteral("F_Code")).toString();
}

QDate DocumentWindowBase::browseDate() const
{
    return m_browseDate->date();
}

void DocumentWindowBase::setBrowseDate(const QDate &day)
{
    if (m_browseDate->date() == day) {
        if (m_shownOnce)
            reloadDayList();
        return;
    }
    m_browseDate->setDate(day);
}

bool DocumentWindowBase::locateDocument(const QString &code, const QDate &entryDate)
{
    if (m_mode != Mode::Browse)
        return false;
    m_codeToLocate = code;
    setBrowseDate(entryDate);
    return true;
}

void DocumentWindowBase::browseDateChanged(const QDate &)
{
    if (m_shownOnce)
        reloadDayList();
}

// ---- showing

void DocumentWindowBase::firstShow()
{
    m_shownOnce = true;
    // Only the built-in administrator may un-audit.
    toolAction(int(Tool::Fcheck))->setVisible(Session::instance().isAdmin());
    m_grid->setColumns(designedLineColumns());
    setMode(Mode::Browse);
    reloadDayList();
    windowShown();
    // Other desks' documents of the kind show without a new query; a document being edited
    // is left alone until it is saved or cancelled.
    auto *changes = new OthersChanges(this, m_dm, [this] {
        return QStringList{QLatin1String(kindInfo().masterTable), QLatin1String(kindInfo().lineTable)};
    });
    changes->setReady([this] { return m_mode == Mode::Browse; });
    changes->setRefresh([this] { refreshFromOthers(); });
}

void DocumentWindowBase::refreshFromOthers()
{
    const qint64 id = shownId();
    const QString code = shownCode();
    const qint64 version = RowVersion::of(shownValue(RowVersion::field()));
    if (!reloadDayList(id != 0 ? CursorTo::Id : CursorTo::Last, id) || id == 0)
        return;
    QString notice;
    if (shownId() != id)
        notice = QStringLiteral("单据 %1 已被其他操作员删除。").arg(code);
    else if (RowVersion::of(shownValue(RowVersion::field())) != version)
        notice = QStringLiteral("单据 %1 已被其他操作员修改，已重新读取。").arg(code);
    if (notice.isEmpty())
        return;
    createStatusBar({0});
    statusPanel(0)->setText(notice);
}

bool DocumentWindowBase::reloadDayList(CursorTo to, const QVariant &key)
{
    const SqlStatement depots = DepotFilter::fromSession().docCond(QStringLiteral("F_Depot"));
    const QDate day = m_browseDate->date();
    if (!m_list->load(m_dm, m_store.dayListStatement(depots.sql), m_store.dayListParams(day, depots.params))) {
        // The list stays as it was, and so does the browse date.
        if (m_listDate.isValid() && day != m_listDate) {
            const QSignalBlocker block(m_browseDate);
            m_browseDate->setDate(m_listDate);
        }
        return false;
    }
    m_listDate = day;
    const int n = m_list->rowCount();
    auto find = [&](const QString &field, const QVariant &value) {
        const int c = m_list->fieldIndex(field);
        for (int r = 0; c >= 0 && r < n; ++r) {
            const QVariant v = m_list->value(r, c);
            if (field == QLatin1String("F_ID") ? v.toLongLong() == value.toLongLong()
                                               : v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0)
                return r;
        }
        return -1;
    };
    int row = n - 1;
    switch (to) {
    case CursorTo::Locate:
        if (!m_codeToLocate.isEmpty()) {
            row = find(QStringLiteral("F_Code"), m_codeToLocate);
            if (row < 0)
                row = n > 0 ? 0 : -1;
        }
        break;
    case CursorTo::First:
        row = n > 0 ? 0 : -1;
        break;
    case CursorTo::Last:
        break;
    case CursorTo::Id:
        if (const int r = find(QStringLiteral("F_ID"), key); r >= 0)
            row = r;
        break;
    case CursorTo::Code:
        row = find(QStringLiteral("F_Code"), key);
        if (row < 0)
            row = n > 0 ? 0 : -1;
        break;
    }
    m_row = row;
    setNavigation(true, true);
    showCurrent();
    return true;
}

void DocumentWindowBase::showCurrent()
{
    m_shownAudited = false;
    if (m_row < 0 || m_row >= m_list->rowCount()) {
        m_row = -1;
        m_code->clear();
        clearHeader(false);
        m_currentCode = emptyCode();
    } else {
        showHeader(*m_list, m_row);
        m_currentCode = m_code->text().trimmed();
        if (m_currentCode.isEmpty())
            m_currentCode = emptyCode();
        bool ok = false;
        m_shownAudited = shownValue(QStringLiteral("F_CheckFlag")).toInt(&ok) != 0 && ok;
    }
    setStatus(m_shownAudited);
    updateAuditedActions();
    loadLines();
    documentShown();
}

bool DocumentWindowBase::loadLines()
{
    const bool ok = m_lines->load(m_dm, m_store.linesStatement(), {{QStringLiteral("code"), m_currentCode}});
    if (!ok)
        m_lines->close();
    if (ok && m_lines->rowCount() > 0)
        m_grid->setCurrentCell(0, qMax(0, m_grid->firstVisibleColumn()));
    m_cursor->reset();
    return ok;
}

// ---- modes

void DocumentWindowBase::applyMode()
{
    const bool browse = m_mode == Mode::Browse;
    updateTools();
    m_browseDate->setEnabled(browse);
    // Browsing shows the fields read-only in their normal colours; editing makes them editable.
    m_lock->setLocked(browse);
    for (QAction *a : std::as_const(m_editActions))
        a->setEnabled(!browse);
    if (browse)
        restoreGridAfterEdit();
    updateAuditedActions();
}

void DocumentWindowBase::setMode(Mode mode)
{
    m_mode = mode;
    // Back in browse mode every move is offered again.
    if (mode == Mode::Browse)
        m_navBack = m_navForward = true;
    applyMode();
    if (mode != Mode::Browse) {
        prepareGridForEdit();
        m_grid->setContextMenuPolicy(Qt::DefaultContextMenu);
    }
    modeChanged();
}

void DocumentWindowBase::prepareGridForEdit()
{
    PrepareLineGridForEdit(m_grid);
}

void DocumentWindowBase::restoreGridAfterEdit()
{
    m_grid->cancelEdit();
    m_grid->setReadOnly(true);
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
    const bool on = m_mode == Mode::Browse && m_shownAudited;
    for (QAction *a : std::as_const(m_auditedActions))
        a->setEnabled(on);
}

// ---- new, edit, save, cancel

void DocumentWindowBase::tbNewClick()
{
    if (m_mode != Mode::Browse || !tool(Tool::New)->isEnabled())
        return;
    QString code;
    try {
        code = m_store.nextCode();
    } catch (const DbError &e) {
        qWarning("next code: %s", qPrintable(e.message()));
        // A used-up series is said as it is; a failing select with the data module's text.
        ShowMess(m_dm.lastError().isEmpty() ? e.message() : TdmData::MsgOperationFailed, MessError, this);
        return;
    }
    m_editFlag = false;
    setMode(Mode::New);
    m_code->setText(code);
    m_currentCode = code;
    m_shownAudited = false;
    clearHeader(true);
    setStatus(false);
    updateAuditedActions();
    loadLines();
    if (QWidget *f = firstHeaderField())
        f->setFocus();
    m_cursor->appendLine();
}

void DocumentWindowBase::tbEditClick()
{
    if (m_mode != Mode::Browse || !tool(Tool::Edit)->isEnabled())
        return;
    if (listEmpty()) {
        ShowMess(QStringLiteral("此表为空，没有记录需要修改！"), MessError, this);
        return;
    }
    if (m_shownAudited) {
        ShowMess(QStringLiteral("此单据已经审核，不能再修改！"), MessWarning, this);
        return;
    }
    setMode(Mode::Edit);
    showCurrent();
    m_editFlag = true;
    if (QWidget *f = firstHeaderField())
        f->setFocus();
}

void DocumentWindowBase::dropEmptyLinesAtSave()
{
    const int row = m_cursor->row();
    if (row < 0 || !m_cursor->isEditing())
        return;
    if (m_lines->value(row, lineKeyField()).toString().trimmed().isEmpty())
        m_cursor->abandon();
}

void DocumentWindowBase::tbSaveClick()
{
    if (m_mode == Mode::Browse)
        return;
    m_grid->commitEdit();
    if (!checkHeader())
        return;
    const bool editing = m_editFlag;
    const qint64 id = editing ? shownId() : 0;
    dropEmptyLinesAtSave();
    m_cursor->post();

    QStringList columns;
    for (const QString &f : m_lines->fieldNames())
        if (f.compare(QLatin1String("F_ID"), Qt::CaseInsensitive) != 0 && f.compare(QLatin1String("F_Code"), Qt::CaseInsensitive) != 0)
            columns << f;
    const QString lineTable = QLatin1String(kindInfo().lineTable);

    DocumentStore::Save s;
    s.isNew = !editing;
    s.id = id;
    s.code = m_code->text().trimmed();
    s.insertStatement = insertStatement();
    s.updateStatement = updateStatement();
    s.values = masterValues();
    // New lines go in batches of many rows per statement; the lines are read again after the
    // save (reloadDayList below), which gives them their keys.
    s.writeLines = [this, columns, lineTable](const QString &code) {
        m_lines->apply(m_dm, lineTable, QStringLiteral("F_ID"), columns, {{QStringLiteral("F_Code"), code}},
                       GridLineModel::NewKeys::NotRead);
    };
    if (editing)
        s.version = RowVersion::of(shownValue(RowVersion::field()));
    QString stored;
    try {
        stored = saveConfirmingOverdrawn(s);
    } catch (const DocumentSaveError &e) {
        qWarning("save %s: %s", qPrintable(s.code), qPrintable(e.message()));
        if (e.failure() == DocumentSaveError::Failure::Overdrawn)
            return;
        if (e.failure() == DocumentSaveError::Failure::Conflict) {
            // The typed values stay on screen to be copied unless the clerk takes the other change.
            if (e.documentGone())
                ShowMess(e.message() + QStringLiteral("\n您的修改没有保存。"), MessWarning, this);
            else if (m_dm.QueryInt(kAuditedQuery.arg(QLatin1String(kindInfo().masterTable)), {{QStringLiteral("id"), id}}) != 0)
                ShowMess(QStringLiteral("此单据已经审核，不能再修改！\n") + e.message(), MessWarning, this);
            else if (Confirm(e.message() + QStringLiteral("\n您的修改没有保存。要放弃修改，重新读取此单据吗？"), this)) {
                tbCancelClick();
                reloadDayList(CursorTo::Code, s.code);
            }
            return;
        }
        if (e.failure() == DocumentSaveError::Failure::CodeClash)
            ShowMess(QStringLiteral("单据编号冲突，请重新保存"), MessError, this);
        // An edited document that another client audited meanwhile stays as audited.
        else if (editing && m_dm.QueryInt(kAuditedQuery.arg(QLatin1String(kindInfo().masterTable)),
                                          {{QStringLiteral("id"), id}}) != 0)
            ShowMess(QStringLiteral("此单据已经审核，不能再修改！"), MessWarning, this);
        else
            ShowMess(kSaveFailed + QLatin1Char('\n') + e.message(), MessError, this);
        return;
    }
    m_lines->acceptChanges();
    m_code->setText(stored);
    m_currentCode = stored;
    m_editFlag = false;
    setMode(Mode::Browse);
    reloadDayList(editing ? CursorTo::Id : CursorTo::Last, id);
    emit documentSaved(stored);
}

void DocumentWindowBase::tbCancelClick()
{
    if (m_mode == Mode::Browse)
        return;
    m_grid->cancelEdit();
    setMode(Mode::Browse);
    m_code->clear();
    m_lines->revert();
    m_editFlag = false;
    showCurrent();
}

// ---- delete, audit, un-audit

void DocumentWindowBase::tbDelClick()
{
    if (m_mode != Mode::Browse || !tool(Tool::Del)->isEnabled() || listEmpty())
        return;
    if (m_shownAudited) {
        ShowMess(QString::fromUtf8(kindInfo().auditedDeleteText), MessWarning, this);
        return;
    }
    const QString code = shownCode();
    if (!Confirm(QString::fromUtf8(kindInfo().deleteQuestion) + code + QStringLiteral("吗？"), this))
        return;
    try {
        m_store.remove(code, RowVersion::of(shownValue(RowVersion::field())));
    } catch (const RowConflict &e) {
        showConflict(e.message(), code);
        return;
    } catch (const DbError &e) {
        qWarning("delete %s: %s", qPrintable(code), qPrintable(e.message()));
        ShowMess(kSaveFailed + QLatin1Char('\n') + e.message(), MessError, this);
        return;
    }
    reloadDayList(kindInfo().kind == DocKind::Order ? CursorTo::Last : CursorTo::First);
}

void DocumentWindowBase::tbCheckClick()
{
    if (m_mode != Mode::Browse || !tool(Tool::Check)->isEnabled() || listEmpty())
        return;
    if (m_shownAudited) {
        ShowMess(QStringLiteral("此单据已经审核！"), MessWarning, this);
        return;
    }
    if (!withinAuditLimit(m_dm, kindInfo(), shownCode(), this))
        return;
    if (!Confirm(QStringLiteral("审核记帐以后，单据不能再修改，真的要审核记帐吗？"), this))
        return;
    const QString code = shownCode();
    try {
        if (m_store.audit(code, Session::instance().sOperName, QDate::currentDate(),
                          RowVersion::of(shownValue(RowVersion::field()))))
            reloadDayList(CursorTo::Code, code);
    } catch (const RowConflict &e) {
        showConflict(e.message(), code);
    }
}

void DocumentWindowBase::tbFcheckClick()
{
    if (m_mode != Mode::Browse || !toolAction(int(Tool::Fcheck))->isVisible() || listEmpty() || !m_shownAudited)
        return;
    if (const QString refusal = unauditRefusal(); !refusal.isEmpty()) {
        ShowMess(refusal, MessWarning, this);
        return;
    }
    if (!withinAuditLimit(m_dm, kindInfo(), shownCode(), this))
        return;
    if (!Confirm(QStringLiteral("此单据已经经过审核，真的要反审核此单吗？"), this))
        return;
    const QString code = shownCode();
    try {
        if (m_store.unaudit(code, Session::instance().sOperName, RowVersion::of(shownValue(RowVersion::field()))))
            reloadDayList(CursorTo::Code, code);
    } catch (const RowConflict &e) {
        showConflict(e.message(), code);
    }
}

QString DocumentWindowBase::saveConfirmingOverdrawn(DocumentStore::Save &s)
{
    for (;;) {
        try {
            return m_store.save(s);
        } catch (const DocumentSaveError &e) {
            // Lines may take any amount: the clerk sees what is left and decides.
            if (e.failure() != DocumentSaveError::Failure::Overdrawn || s.acceptOverdrawn)
                throw;
            if (!Confirm(e.message() + QStringLiteral("\n仍然保存吗？"), this))
                throw;
            s.acceptOverdrawn = true;
        }
    }
}

void DocumentWindowBase::showConflict(const QString &message, const QString &code)
{
    ShowMess(message + QStringLiteral("\n本次操作没有执行，单据已重新读取。"), MessWarning, this);
    reloadDayList(CursorTo::Code, code);
}

// ---- navigation

int DocumentWindowBase::navigationCount() const
{
    return m_list->rowCount();
}

void DocumentWindowBase::navigateTo(int row)
{
    m_row = row;
    showCurrent();
}

void DocumentWindowBase::setNavigation(bool backward, bool forward)
{
    m_navBack = backward;
    m_navForward = forward;
    updateTools();
}

void DocumentWindowBase::tbFirstClick()
{
    if (m_mode != Mode::Browse || listEmpty())
        return;
    navigateTo(0);
    setNavigation(false, true);
}

void DocumentWindowBase::tbLastClick()
{
    if (m_mode != Mode::Browse || listEmpty())
        return;
    navigateTo(m_list->rowCount() - 1);
    setNavigation(true, false);
}

// Moving one step keeps the buttons of its own direction until the list's end is hit.
void DocumentWindowBase::tbPriorClick()
{
    if (m_mode != Mode::Browse || listEmpty())
        return;
    if (!navigate(Nav::Prior)) {
        setNavigation(false, m_navForward);
        return;
    }
    setNavigation(m_navBack, true);
}

void DocumentWindowBase::tbNextClick()
{
    if (m_mode != Mode::Browse || listEmpty())
        return;
    if (!navigate(Nav::Next)) {
        setNavigation(m_navBack, false);
        return;
    }
    setNavigation(true, m_navForward);
}

// ---- print, design, exit

void DocumentWindowBase::tbPrintClick()
{
    printTemplate(documentTemplate());
}

void DocumentWindowBase::tbSetClick()
{
    designTemplate(documentTemplate());
}

ReportJob DocumentWindowBase::documentJob(const QString &templateName) const
{
    return reportJob(listEmpty() ? QString() : templateName,
                     std::make_shared<ReportModelSource>(m_list, m_row, m_list->fieldNames()),
                     std::make_shared<ReportModelSource>(m_lines, -1, m_lines->fieldNames()), reportValues());
}

void DocumentWindowBase::printTemplate(const QString &templateName)
{
    if (m_mode != Mode::Browse || !tool(Tool::Print)->isEnabled() || listEmpty())
        return;
    printReport(documentJob(templateName));
}

void DocumentWindowBase::designTemplate(const QString &templateName)
{
    if (m_mode != Mode::Browse || !tool(Tool::Set)->isEnabled())
        return;
    ReportJob job = documentJob(templateName);
    job.templateName = templateName;
    designDocumentReport(job);
}

void DocumentWindowBase::tbExitClick()
{
    closeWindow();
}

// ---- lines

void DocumentWindowBase::actAddExecute()
{
    if (m_mode == Mode::Browse)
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
    if (m_mode == Mode::Browse)
        return;
    m_grid->commitEdit();
    m_cursor->appendLine(values, true);
}

bool DocumentWindowBase::startNew(const Prefill &values)
{
    if (m_mode != Mode::Browse)
        tbCancelClick();
    tbNewClick();
    if (m_mode != Mode::New)
        return false;
    for (QVariantMap line : values.lines) {
        line.insert(QStringLiteral("F_Code"), currentCode());
        appendFinishedLine(line);
    }
    applyPrefill(values);
    return true;
}

void DocumentWindowBase::actDelExecute()
{
    if (m_mode == Mode::Browse || m_cursor->row() < 0)
        return;
    if (!confirmLineDelete())
        return;
    m_grid->cancelEdit();
    m_cursor->deleteCurrentLine();
}

// ---- keys

bool DocumentWindowBase::confirmDiscard()
{
    if (m_mode == Mode::Browse)
        return true;
    return Confirm(QStringLiteral("当前单据还没有保存，真的要放弃吗？"), this);
}

bool DocumentWindowBase::windowKey(QWidget *, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || (event->modifiers() & ~Qt::KeypadModifier) || m_mode == Mode::Browse)
        return false;
    if (confirmDiscard())
        tbCancelClick();
    return true;
}

void DocumentWindowBase::closeEvent(QCloseEvent *event)
{
    EditCommit::commitFocused(this);
    if (!confirmDiscard()) {
        event->ignore();
        return;
    }
    if (m_mode != Mode::Browse)
        tbCancelClick();
    GridWindowShell::closeEvent(event);
}

bool DocumentWindowBase::enterKey(QWidget *target, QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (target == m_grid || m_grid->isAncestorOf(target)) {
        if (m_mode != Mode::Browse)
            gridEnter();
        return true;
    }
    // Enter from the last header field goes on to the lines.
    if (m_mode != Mode::Browse && m_header->isAncestorOf(target) && !KeyPreview::isMemo(target)) {
        QWidget *next = KeyPreview::nextForEnter(target->parentWidget() && target->parentWidget()->focusProxy() == target
                                                     ? target->parentWidget()
                                                     : target);
        if (!next || !m_header->isAncestorOf(next)) {
            m_grid->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return GridWindowShell::enterKey(target, event);
}
