/*
 * Drives one document window through browse, new and edit modes over the documents entered on the
 * browse date, and runs save, delete, audit and un-audit through DocumentStore. The day's list
 * (m_list) and the row index m_row pick the shown document. showCurrent pushes that document's
 * header to the form, and loadLines reads the lines of currentCode into m_lines. Each successful
 * change to stored data ends with reloadDayList, which re-reads the list, places the cursor by
 * CursorTo and shows the result. Nothing is read before start(). Row-version conflicts are
 * reported and the document is re-read, never overwritten.
 */
#include "documentsession.h"

#include "documentlinemodel.h"

#include "data/auditlimit.h"
#include "data/depotfilter.h"
#include "data/rowversion.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "platform/showmess.h"
#include "widgets/gridresultmodel.h"

namespace {
const QString kSaveFailed = QStringLiteral("保存失败，请检测数据库连接！");
const QString kAuditedNoEdit = QStringLiteral("此单据已经审核，不能再修改！");
// Whether the document with :id is audited (%1: the master table).
const QString kAuditedQuery = QStringLiteral("select coalesce(F_CheckFlag,0) from %1 where F_ID = :id");
} // namespace

// m_date starts at today, and nothing is read until start().
DocumentSession::DocumentSession(TdmData &dm, DocKind kind, DocumentForm &form, QObject *parent)
    : QObject(parent), m_dm(dm), m_store(dm, kind), m_form(form), m_list(new GridResultModel(this)),
      m_lines(new DocumentLineModel(this)), m_date(QDate::currentDate())
{
}

DocumentSession::~DocumentSession() = default;

int DocumentSession::count() const
{
    return m_list->rowCount();
}

QVariant DocumentSession::shownValue(const QString &field) const
{
    // Outside the list, for example m_row -1 on an empty day, every shown value is null. So
    // shownId is 0 and shownCode is empty.
    if (m_row < 0 || m_row >= m_list->rowCount())
        return QVariant();
    return m_list->value(m_row, field);
}

qint64 DocumentSession::shownId() const
{
    return shownValue(QStringLiteral("F_ID")).toLongLong();
}

QString DocumentSession::shownCode() const
{
    return shownValue(QStringLiteral("F_Code")).toString();
}

// ---- rights

bool DocumentSession::canNew() const { return browsing() && Session::instance().bNew; }
bool DocumentSession::canEdit() const { return browsing() && Session::instance().bEdit; }
bool DocumentSession::canDelete() const { return browsing() && Session::instance().bDel; }
bool DocumentSession::canAudit() const { return browsing() && Session::instance().bCheck; }
// Every right also requires browse mode. Un-audit needs an administrator instead of a right flag.
bool DocumentSession::canUnaudit() const { return browsing() && Session::instance().isAdmin(); }
bool DocumentSession::canDesign() const { return browsing() && Session::instance().bSet; }

// ---- the day's list

void DocumentSession::setBrowseDate(const QDate &day)
{
    // The signal fires only for a different day. The list is still reloaded for the same day,
    // which refreshes it.
    const bool changed = day != m_date;
    m_date = day;
    if (changed)
        emit browseDateChanged(day);
    // Before start(), the date is only stored.
    if (m_started)
        reloadDayList();
}

bool DocumentSession::locateDocument(const QString &code, const QDate &entryDate)
{
    if (!browsing())
        return false;
    // The code is kept for the Locate placement of a later reloadDayList.
    m_codeToLocate = code;
    setBrowseDate(entryDate);
    return true;
}

void DocumentSession::start()
{
    m_started = true;
    setMode(Mode::Browse);
    reloadDayList();
}

bool DocumentSession::reloadDayList(CursorTo to, const QVariant &key)
{
    // The day's list is limited by the session's depot condition on F_Depot.
    const SqlStatement depots = DepotFilter::fromSession().docCond(QStringLiteral("F_Depot"));
    const QDate day = m_date;
    if (!m_list->load(m_dm, m_store.dayListStatement(depots.sql), m_store.dayListParams(day, depots.params))) {
        // The list stays as it was, and so does the browse date.
        if (m_listDate.isValid() && day != m_listDate) {
            m_date = m_listDate;
            emit browseDateChanged(m_date);
        }
        return false;
    }
    m_listDate = day;
    const int n = m_list->rowCount();
    // F_ID is compared as an integer, and any other field as text without regard to case.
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
    // The default is the last row. On an empty list that is -1.
    int row = n - 1;
    switch (to) {
    case CursorTo::Locate:
        // With no code to locate, Locate stays on the last row.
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
        // When the id is gone, the cursor stays on the last row. refreshFromOthers relies on this
        // to detect a deletion.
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
    // Each successful reload offers both moves again.
    setNavigation(true, true);
    showCurrent();
    return true;
}

void DocumentSession::showCurrent()
{
    // Reset first, so that an empty position shows as not audited.
    m_shownAudited = false;
    if (m_row < 0 || m_row >= m_list->rowCount()) {
        // Any out-of-range row is normalised to -1, the "nothing shown" state.
        m_row = -1;
        setCode(QString());
        m_form.clearHeader(false);
        m_currentCode.clear();
    } else {
        m_code = shownCode().trimmed();
        m_form.showHeader(*m_list, m_row);
        m_currentCode = m_code;
        bool ok = false;
        m_shownAudited = shownValue(QStringLiteral("F_CheckFlag")).toInt(&ok) != 0 && ok;
    }
    // Lines are read in both branches. On an empty position, currentCode was cleared first.
    loadLines();
    emit documentShown();
}

QString DocumentSession::refreshFromOthers()
{
    const qint64 id = shownId();
    const QString code = shownCode();
    // The id, code and version are taken before the reload, so they can be compared with what the
    // list holds afterwards.
    const qint64 version = RowVersion::of(shownValue(RowVersion::field()));
    // An id of 0 means nothing was shown: the list is reloaded onto its last row with no message.
    if (!reloadDayList(id != 0 ? CursorTo::Id : CursorTo::Last, id) || id == 0)
        return QString();
    // A different id after CursorTo::Id means the old row is gone, because the cursor fell back to
    // the last row.
    if (shownId() != id)
        return QStringLiteral("单据 %1 已被其他操作员删除。").arg(code);
    if (RowVersion::of(shownValue(RowVersion::field())) != version)
        return QStringLiteral("单据 %1 已被其他操作员修改，已重新读取。").arg(code);
    return QString();
}

bool DocumentSession::loadLines()
{
    const bool ok = m_lines->load(m_dm, m_store.linesStatement(), {{QStringLiteral("code"), currentCode()}});
    // A failed load closes the model so that no stale lines stay. linesLoaded is emitted either
    // way.
    if (!ok)
        m_lines->close();
    emit linesLoaded();
    return ok;
}

void DocumentSession::setMode(Mode mode)
{
    m_mode = mode;
    // Back in browse mode every move is offered again.
    if (mode == Mode::Browse)
        m_navBack = m_navForward = true;
    emit modeChanged(mode);
}

void DocumentSession::setCode(const QString &code)
{
    m_code = code;
    emit codeChanged(code);
}

// ---- navigation

void DocumentSession::setNavigation(bool backward, bool forward)
{
    m_navBack = backward;
    m_navForward = forward;
    emit navigationChanged();
}

void DocumentSession::moveTo(int row)
{
    m_row = row;
    showCurrent();
}

void DocumentSession::first()
{
    if (!browsing() || listEmpty())
        return;
    moveTo(0);
    setNavigation(false, true);
}

void DocumentSession::last()
{
    if (!browsing() || listEmpty())
        return;
    moveTo(count() - 1);
    setNavigation(true, false);
}

// Moving one step keeps the moves of its own direction until the list's end is hit.
void DocumentSession::prior()
{
    if (!browsing() || listEmpty())
        return;
    // At the first row, nothing moves. Backward moves are turned off and the forward setting is
    // kept.
    if (m_row <= 0) {
        setNavigation(false, m_navForward);
        return;
    }
    moveTo(m_row - 1);
    setNavigation(m_navBack, true);
}

void DocumentSession::next()
{
    if (!browsing() || listEmpty())
        return;
    // At the last row, nothing moves. Forward moves are turned off and the backward setting is
    // kept.
    if (m_row + 1 >= count()) {
        setNavigation(m_navBack, false);
        return;
    }
    moveTo(m_row + 1);
    setNavigation(true, m_navForward);
}

// ---- new, edit, save, cancel

bool DocumentSession::newDocument()
{
    if (!canNew())
        return false;
    QString code;
    try {
        code = m_store.nextCode();
    } catch (const DbError &e) {
        qWarning("next code: %s", qPrintable(e.message()));
        // A used-up series is said as it is; a failing select with the data module's text.
        m_form.tell(m_dm.lastError().isEmpty() ? e.message() : TdmData::MsgOperationFailed, DocumentNotice::Error);
        return false;
    }
    // A false m_editFlag makes save() insert rather than update.
    m_editFlag = false;
    setMode(Mode::New);
    setCode(code);
    m_currentCode = code;
    m_shownAudited = false;
    m_form.clearHeader(true);
    loadLines();
    emit editingStarted();
    return true;
}

bool DocumentSession::edit()
{
    if (!canEdit())
        return false;
    if (listEmpty()) {
        m_form.tell(QStringLiteral("此表为空，没有记录需要修改！"), DocumentNotice::Error);
        return false;
    }
    if (m_shownAudited) {
        m_form.tell(kAuditedNoEdit, DocumentNotice::Warning);
        return false;
    }
    setMode(Mode::Edit);
    // Once the mode is Edit, the shown document's stored values are shown again in the form to be
    // edited.
    showCurrent();
    m_editFlag = true;
    emit editingStarted();
    return true;
}

bool DocumentSession::save()
{
    if (browsing())
        return false;
    // Pending typing is committed before the header check, so the last typed value is checked and
    // saved.
    m_form.commitTyping();
    if (!m_form.checkHeader())
        return false;
    const bool editing = m_editFlag;
    // A new document has no id yet, and the store gets 0.
    const qint64 id = editing ? shownId() : 0;
    m_form.postLines();

    QStringList columns;
    // F_ID and F_Code are left out of the written columns. F_Code is supplied as a fixed value by
    // writeLines.
    for (const QString &f : m_lines->fieldNames())
        if (f.compare(QLatin1String("F_ID"), Qt::CaseInsensitive) != 0 && f.compare(QLatin1String("F_Code"), Qt::CaseInsensitive) != 0)
            columns << f;
    const QString lineTable = QLatin1String(info().lineTable);

    DocumentStore::Save s;
    s.isNew = !editing;
    s.id = id;
    s.code = m_code.trimmed();
    s.insertStatement = m_form.insertStatement();
    s.updateStatement = m_form.updateStatement();
    s.values = m_form.masterValues();
    // New lines go in batches of many rows per statement; the lines are read again after the
    // save (reloadDayList below), which gives them their keys.
    s.writeLines = [this, columns, lineTable](const QString &code) {
        // The store passes the code to use, so every line is written with the code the master row
        // gets.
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
        saveFailed(e, editing, id, s.code);
        return false;
    }
    // Changes are accepted only after success. On failure the lines keep their pending changes, so
    // the save can be tried again.
    m_lines->acceptChanges();
    setCode(stored);
    m_currentCode = stored;
    m_editFlag = false;
    setMode(Mode::Browse);
    // An edit returns to the same document by id. A new document puts the cursor on the last row.
    reloadDayList(editing ? CursorTo::Id : CursorTo::Last, id);
    emit documentSaved(stored);
    return true;
}

void DocumentSession::saveFailed(const DocumentSaveError &e, bool editing, qint64 id, const QString &code)
{
    switch (e.failure()) {
    case DocumentSaveError::Failure::Overdrawn:
        // The operator already turned down the overdraw question in saveConfirmingOverdrawn, so
        // nothing more is said.
        return;
    case DocumentSaveError::Failure::Conflict:
        // The typed values stay to be copied unless the operator takes the other change.
        if (e.documentGone())
            m_form.tell(e.message() + QStringLiteral("\n您的修改没有保存。"), DocumentNotice::Warning);
        else if (storedAudited(id))
            m_form.tell(kAuditedNoEdit + QLatin1Char('\n') + e.message(), DocumentNotice::Warning);
        else if (m_form.ask(e.message() + QStringLiteral("\n您的修改没有保存。要放弃修改，重新读取此单据吗？"))) {
            // Cancelling first returns to browse mode, so the reload can show the other operator's
            // version by its code.
            cancel();
            reloadDayList(CursorTo::Code, code);
        }
        return;
    case DocumentSaveError::Failure::CodeClash:
        m_form.tell(QStringLiteral("单据编号冲突，请重新保存"), DocumentNotice::Error);
        return;
    default:
        // An edited document that another client audited meanwhile stays as audited.
        if (editing && storedAudited(id))
            m_form.tell(kAuditedNoEdit, DocumentNotice::Warning);
        else
            m_form.tell(kSaveFailed + QLatin1Char('\n') + e.message(), DocumentNotice::Error);
    }
}

bool DocumentSession::storedAudited(qint64 id) const
{
    // A non-zero F_CheckFlag, with null read as 0, means the stored document is audited.
    return m_dm.QueryInt(kAuditedQuery.arg(QLatin1String(info().masterTable)), {{QStringLiteral("id"), id}}) != 0;
}

QString DocumentSession::saveConfirmingOverdrawn(DocumentStore::Save &s)
{
    // The loop runs at most twice. A second Overdrawn failure comes with acceptOverdrawn set and
    // is rethrown.
    for (;;) {
        try {
            return m_store.save(s);
        } catch (const DocumentSaveError &e) {
            // Lines may take any amount: the operator sees what is left and decides.
            if (e.failure() != DocumentSaveError::Failure::Overdrawn || s.acceptOverdrawn)
                throw;
            if (!m_form.ask(e.message() + QStringLiteral("\n仍然保存吗？")))
                throw;
            s.acceptOverdrawn = true;
        }
    }
}

void DocumentSession::cancel()
{
    if (browsing())
        return;
    // Cancelling drops pending typing and line changes, then shows the current row's stored
    // document again.
    m_form.abandonTyping();
    setMode(Mode::Browse);
    setCode(QString());
    m_lines->revert();
    m_editFlag = false;
    showCurrent();
}

bool DocumentSession::startNew(const DocumentPrefill &values)
{
    // An edit in progress is dropped unsaved.
    if (!browsing())
        cancel();
    newDocument();
    // newDocument can refuse, for example without the right or when no code can be had. The mode
    // tells whether it did.
    if (m_mode != Mode::New)
        return false;
    for (QVariantMap line : values.lines) {
        // Each prefilled line gets the new document's code before it is appended.
        line.insert(QStringLiteral("F_Code"), currentCode());
        m_form.appendFinishedLine(line);
    }
    m_form.applyPrefill(values);
    return true;
}

// ---- delete, audit, un-audit

bool DocumentSession::remove()
{
    if (!canDelete() || listEmpty())
        return false;
    if (m_shownAudited) {
        m_form.tell(QString::fromUtf8(info().auditedDeleteText), DocumentNotice::Warning);
        return false;
    }
    const QString code = shownCode();
    if (!m_form.ask(QString::fromUtf8(info().deleteQuestion) + code + QStringLiteral("吗？")))
        return false;
    try {
        // The row version makes the delete fail with RowConflict if another operator changed the
        // document.
        m_store.remove(code, RowVersion::of(shownValue(RowVersion::field())));
    } catch (const RowConflict &e) {
        showConflict(e.message(), code);
        return false;
    } catch (const DbError &e) {
        qWarning("delete %s: %s", qPrintable(code), qPrintable(e.message()));
        m_form.tell(kSaveFailed + QLatin1Char('\n') + e.message(), DocumentNotice::Error);
        return false;
    }
    // After a delete, the cursor goes to the last row for orders and to the first row for other
    // kinds.
    reloadDayList(info().kind == DocKind::Order ? CursorTo::Last : CursorTo::First);
    return true;
}

bool DocumentSession::audit()
{
    if (!canAudit() || listEmpty())
        return false;
    if (m_shownAudited) {
        m_form.tell(QStringLiteral("此单据已经审核！"), DocumentNotice::Warning);
        return false;
    }
    // The limit is checked before the question, so the operator is not asked for an action that
    // would be refused.
    if (!withinAuditLimit())
        return false;
    if (!m_form.ask(QStringLiteral("审核记帐以后，单据不能再修改，真的要审核记帐吗？")))
        return false;
    return changeShown([this](const QString &code, std::optional<qint64> version) {
        return m_store.audit(code, Session::instance().sOperName, QDate::currentDate(), version);
    });
}

bool DocumentSession::unaudit()
{
    if (!canUnaudit() || listEmpty() || !m_shownAudited)
        return false;
    // The form may refuse an un-audit with its own reason, and that reason is shown as it is.
    if (const QString refusal = m_form.unauditRefusal(); !refusal.isEmpty()) {
        m_form.tell(refusal, DocumentNotice::Warning);
        return false;
    }
    if (!withinAuditLimit())
        return false;
    if (!m_form.ask(QStringLiteral("此单据已经经过审核，真的要反审核此单吗？")))
        return false;
    return changeShown([this](const QString &code, std::optional<qint64> version) {
        return m_store.unaudit(code, Session::instance().sOperName, version);
    });
}

bool DocumentSession::withinAuditLimit()
{
    // Amounts above the operator's limit go to another operator (audit and un-audit alike).
    const AuditLimit::Check c =
        AuditLimit::check(m_dm, Session::instance().sOperCode, QLatin1String(info().masterTable), shownCode());
    if (!c.allowed)
        m_form.tell(c.message, c.kind == MessError ? DocumentNotice::Error : DocumentNotice::Warning);
    return c.allowed;
}

bool DocumentSession::changeShown(const std::function<bool(const QString &, std::optional<qint64>)> &change)
{
    const QString code = shownCode();
    try {
        // A false result ends the action without a reload. RowConflict is reported and re-read,
        // and any other exception goes to the caller.
        if (!change(code, RowVersion::of(shownValue(RowVersion::field()))))
            return false;
    } catch (const RowConflict &e) {
        showConflict(e.message(), code);
        return false;
    }
    // The reload finds the document by its code, so the cursor stays on it with its new audit
    // state.
    reloadDayList(CursorTo::Code, code);
    return true;
}

void DocumentSession::showConflict(const QString &message, const QString &code)
{
    m_form.tell(message + QStringLiteral("\n本次操作没有执行，单据已重新读取。"), DocumentNotice::Warning);
    // The document is found again by its code, so the other operator's version is what now shows.
    reloadDayList(CursorTo::Code, code);
}
