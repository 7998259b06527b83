#pragma once

#include "documentstore.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

class DocumentLineModel;
class GridDataModel;
class GridResultModel;
class TdmData;

// What another window hands over when it starts a new document (an order's receipt, a
// receipt's or return's invoice or payment): header values and finished lines.
struct DocumentPrefill {
    QString supplier;
    QString employee;
    QString sourceNumber;
    // The amount of a settlement document; none for goods documents.
    std::optional<double> amount;
    // Lines by field name; each is stamped with the new document's code.
    QList<QVariantMap> lines;
};

// How serious a message of the document lifecycle is.
enum class DocumentNotice { Notice, Warning, Error };

// What a DocumentSession asks of whoever holds the document being entered: a document window
// with its header widgets, or a script that replays a session. Showing, clearing, checking and
// collecting the header; the lines being typed; the messages and questions of the lifecycle.
class DocumentForm
{
public:
    virtual ~DocumentForm() = default;

    // Fills the header from a row of the day's list; the code box included.
    virtual void showHeader(const GridDataModel &list, int row) = 0;
    // Clears the header for a new document (forNew) or for a day without documents.
    virtual void clearHeader(bool forNew) = 0;
    // Checks the header before saving (says what is missing itself).
    virtual bool checkHeader() = 0;
    // Master statements: the insert binds :Code, the update :ID, both the masterValues().
    virtual QString insertStatement() const = 0;
    virtual QString updateStatement() const = 0;
    virtual SqlParams masterValues() const = 0;
    // The code used while no document is shown (the line query then returns nothing).
    virtual QString emptyCode() const { return QStringLiteral("1"); }

    // Saving: the value being typed goes into its line (before the header is checked), then
    // the line being typed is posted or, when empty, dropped.
    virtual void commitTyping() {}
    virtual void postLines() {}
    // Cancelling: the value being typed is given up.
    virtual void abandonTyping() {}
    // A finished line of a prefill (new mode).
    virtual void appendFinishedLine(const QVariantMap &values) = 0;
    // The header values of a prefill (the lines were appended before).
    virtual void applyPrefill(const DocumentPrefill &) {}
    // Why the shown (audited) document may not be un-audited; empty when it may.
    virtual QString unauditRefusal() const { return {}; }

    // A message of the lifecycle, and a question the operator answers yes or no.
    virtual void tell(const QString &text, DocumentNotice kind) = 0;
    virtual bool ask(const QString &question) = 0;
};

// The lifecycle of one kind of purchase document without any widget: the documents entered on
// the browse date (limited to the operator's depots where the kind is) and the cursor on them,
// moving in that list, starting a new document with the next code of today's series, editing,
// saving master row and lines in one transaction, cancelling, deleting, auditing and
// un-auditing with the operator's rights and the audited state checked, documents started
// from another one (prefill) and found by their code.
//
// The session holds the day's list and the shown document's lines as models; its form shows
// the header and answers the questions. A window builds the widgets, binds them to the models
// and reacts to the signals; a test replays a session on the session alone.
//
// Every failure of the database is told through the form and leaves the session as it was; a
// failed save keeps everything entered.
class DocumentSession : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Browse, New, Edit };
    // Where the cursor goes when the day's list is read again.
    enum class CursorTo { Locate, First, Last, Id, Code };

    DocumentSession(TdmData &dm, DocKind kind, DocumentForm &form, QObject *parent = nullptr);
    ~DocumentSession() override;

    TdmData &dm() const { return m_dm; }
    const DocumentStore &store() const { return m_store; }
    DocumentStore &store() { return m_store; }
    const DocumentKindInfo &info() const { return m_store.info(); }

    Mode mode() const { return m_mode; }
    bool browsing() const { return m_mode == Mode::Browse; }
    // True while an existing document is edited (false for a new one).
    bool editFlag() const { return m_editFlag; }
    // The code of the new or shown document (what the code box shows; empty when none).
    QString code() const { return m_code; }
    // The code under which the lines are loaded and new lines stamped (the form's emptyCode()
    // when no document is shown).
    QString currentCode() const { return m_currentCode.isEmpty() ? m_form.emptyCode() : m_currentCode; }

    // ---- the day's list and its cursor
    GridResultModel *dayList() const { return m_list; }
    DocumentLineModel *lines() const { return m_lines; }
    int row() const { return m_row; }
    int count() const;
    bool listEmpty() const { return count() == 0; }
    QVariant shownValue(const QString &field) const;
    bool shownAudited() const { return m_shownAudited; }
    qint64 shownId() const;
    QString shownCode() const;

    QDate browseDate() const { return m_date; }
    // Sets the browse date; once started, the day's list is read again (also for the same day).
    // When it cannot be read the date goes back to the listed day (browseDateChanged()).
    void setBrowseDate(const QDate &day);
    // Shows the document with this code from the day it was entered. Only in browse mode;
    // false otherwise (nothing changes).
    bool locateDocument(const QString &code, const QDate &entryDate);
    void setCodeToLocate(const QString &code) { m_codeToLocate = code; }
    QString codeToLocate() const { return m_codeToLocate; }

    // Reads the day's list for the first time; from now on the browse date reads it again.
    void start();
    bool started() const { return m_started; }
    // Reads the day's list of the browse date. The cursor goes to the document to locate (or
    // the first one when the day lacks it) or, without one, to the last; then the document is
    // shown. False when the list could not be read (the session keeps what it showed).
    bool reloadDayList(CursorTo to = CursorTo::Locate, const QVariant &key = {});
    // Shows the document under the cursor (or the empty form).
    void showCurrent();
    // Other desks changed documents of the kind: the list is read again at the shown document.
    // Returns what the operator should know (the shown document changed or is gone), else "".
    QString refreshFromOthers();

    // ---- what the operator may do now
    bool canNew() const;
    bool canEdit() const;
    bool canDelete() const;
    bool canAudit() const;
    // Only the built-in administrator un-audits.
    bool canUnaudit() const;
    bool canDesign() const;
    // Moves offered in browse mode: back to the first, forward to the last.
    bool canMoveBack() const { return browsing() && m_navBack; }
    bool canMoveForward() const { return browsing() && m_navForward; }

    // ---- navigation (browse mode)
    void moveTo(int row);
    void first();
    void prior();
    void next();
    void last();

    // ---- the lifecycle; each does nothing where the mode or the rights do not allow it
    bool newDocument();
    bool edit();
    // Saves the new or edited document; true when it was stored.
    bool save();
    void cancel();
    bool remove();
    bool audit();
    bool unaudit();
    // Starts a new document with these values, as newDocument() does; a document being edited
    // gives way to it (its changes are lost). False when no new document could be started.
    bool startNew(const DocumentPrefill &values);

signals:
    // The mode changed (the rights that depend on it with it).
    void modeChanged(DocumentSession::Mode mode);
    // The code of the new or shown document changed.
    void codeChanged(const QString &code);
    // The lines were read again (the audited state is settled by then).
    void linesLoaded();
    // A document (or the empty form) was shown.
    void documentShown();
    // New or edit mode began: the header takes the operator's typing.
    void editingStarted();
    // The moves offered changed.
    void navigationChanged();
    // The browse date went back to the day listed (its list could not be read) or was set.
    void browseDateChanged(const QDate &day);
    // A document was saved under this code (new or edited).
    void documentSaved(const QString &code);

private:
    void setMode(Mode mode);
    void setCode(const QString &code);
    bool loadLines();
    void setNavigation(bool backward, bool forward);
    // Saves; a save whose picked lines take more than is left asks and saves again when
    // confirmed. Throws DocumentSaveError.
    QString saveConfirmingOverdrawn(DocumentStore::Save &s);
    // Tells why a save failed and, for a conflict the operator gives way to, shows the stored
    // document.
    void saveFailed(const DocumentSaveError &e, bool editing, qint64 id, const QString &code);
    bool storedAudited(qint64 id) const;
    // Whether the operator's audit limit covers the shown document; otherwise says why.
    bool withinAuditLimit();
    // Audits or un-audits the shown document at the version it was read and shows it again;
    // false when the change was refused (and told).
    bool changeShown(const std::function<bool(const QString &code, std::optional<qint64> version)> &change);
    // Another desk changed or deleted the document: says so and shows the stored state.
    void showConflict(const QString &message, const QString &code);

    TdmData &m_dm;
    DocumentStore m_store;
    DocumentForm &m_form;
    GridResultModel *m_list;
    DocumentLineModel *m_lines;
    Mode m_mode = Mode::Browse;
    bool m_editFlag = false;
    bool m_shownAudited = false;
    bool m_started = false;
    bool m_navBack = true;
    bool m_navForward = true;
    QString m_code;
    QString m_currentCode;
    QString m_codeToLocate;
    QDate m_date;
    QDate m_listDate;
    int m_row = -1;
};
