#pragma once

#include "documentkind.h"

#include "data/dberror.h"
#include "data/sqlparams.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class TdmData;

// A save that failed, with what went wrong so that the window can name it.
class DocumentSaveError : public DbError
{
public:
    enum class Failure {
        Database,   // the database refused a statement or the connection failed
        CodeClash,  // the unique index refused the code on every attempt
        NotUpdated, // the edited document is gone or no longer editable (e.g. audited meanwhile)
        Conflict,   // another desk changed or deleted the document since it was read (message names it)
        Overdrawn,  // the picked lines take more than is left of their orders or documents
    };
    DocumentSaveError(Failure failure, const QString &message, bool documentGone = false)
        : DbError(message), m_failure(failure), m_gone(documentGone)
    {
    }
    Failure failure() const { return m_failure; }
    // A Conflict because another desk deleted the document.
    bool documentGone() const { return m_gone; }

private:
    Failure m_failure;
    bool m_gone;
};

// The database side of the document lifecycle: numbering, the day's list, saving in one
// transaction with unique codes, deleting, auditing and un-auditing. Windows call it; it shows
// nothing itself and reports failures by throwing DbError (DocumentSaveError from save()).
class DocumentStore
{
public:
    DocumentStore(TdmData &dm, DocKind kind);

    const DocumentKindInfo &info() const { return m_info; }

    // The next free code of today's series (throws DbError when the series is used up).
    QString nextCode(const QDate &today = QDate::currentDate()) const;

    // The statement (and values) of the day's list; depotCondition is the operator's depot
    // filter on F_Depot (empty for none), with its own values.
    QString dayListStatement(const QString &depotCondition) const;
    SqlParams dayListParams(const QDate &day, const SqlParams &depotParams) const;

    // The statement of a document's lines; bind :code.
    QString linesStatement() const;

    // Whether a document with this code is stored (any kind sharing the table).
    qint64 idOfCode(const QString &code) const;

    struct Save {
        bool isNew = true;
        qint64 id = 0;                 // the master row of an edited document
        QString code;                  // the code shown to the operator
        QString insertStatement;       // binds :Code plus the window's values
        QString updateStatement;       // binds :ID plus the window's values
        SqlParams values;              // the window's values (without Code and ID)
        // Writes the document's lines under the given code; runs inside the transaction after
        // the master row is stored.
        std::function<void(const QString &code)> writeLines;
        // The row version the edited document was read at: the save stops with a Conflict when
        // another desk changed or deleted it since (none: not checked).
        std::optional<qint64> version;
        // Stores lines that take more than is left of their orders or documents (after the
        // clerk confirmed); otherwise such a save stops with Overdrawn.
        bool acceptOverdrawn = false;
    };

    // Saves master row and lines in one transaction. A new document takes its code under the
    // lock of its series: the shown code when it is still free, else the next free one of the
    // same day, so that clients saving at once queue for the code instead of racing for it.
    // The master row goes in first, then the lines, so a document whose code is refused has
    // written nothing. Returns the code the document was stored under. Throws
    // DocumentSaveError when the save failed; nothing of it is then stored.
    QString save(const Save &s) const;

    // Deletes master row and lines in one transaction. With the version the document was read
    // at, throws RowConflict when another desk changed or deleted it since.
    void remove(const QString &code, std::optional<qint64> version = {}) const;

    // Every save, deletion, audit and un-audit writes its change-log entry inside its own
    // transaction (on by default; the benchmarks measure saves without it).
    void setChangeLogging(bool on) { m_logging = on; }
    bool changeLogging() const { return m_logging; }

    // Audit and un-audit statements; false when the helper reported a failure (a failure of the
    // change log is shown the same way, and the audit is then not stored). With the version the
    // document was read at, throws RowConflict when another desk changed or deleted it since.
    bool audit(const QString &code, const QString &operName, const QDate &today = QDate::currentDate(),
               std::optional<qint64> version = {}) const;
    bool unaudit(const QString &code, const QString &operName, std::optional<qint64> version = {}) const;

private:
    // Inside the save's transaction: locks the series of the shown code (today's when it is
    // not one of this kind's) and returns the code to store.
    QString takeCode(const QString &shown) const;
    // Runs a one-statement change (audit, un-audit) and its log entry in one transaction.
    bool changeAndLog(const QString &code, int action, std::optional<qint64> version,
                      const std::function<bool()> &change) const;
    // Inside a transaction: claims the document at the version it was read (none: unchecked).
    void claim(const QString &code, std::optional<qint64> version) const;

    TdmData &m_dm;
    const DocumentKindInfo &m_info;
    bool m_logging = true;
};
