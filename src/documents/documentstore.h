#pragma once

#include "documentkind.h"

#include "data/dberror.h"
#include "data/sqlparams.h"

#include <QDate>
#include <QString>

#include <functional>

class TdmData;

// A save that failed, with what went wrong so that the window can name it.
class DocumentSaveError : public DbError
{
public:
    enum class Failure {
        Database,   // the database refused a statement or the connection failed
        CodeClash,  // the unique index refused the code on every attempt
        NotUpdated, // the edited document is gone or no longer editable (e.g. audited meanwhile)
    };
    DocumentSaveError(Failure failure, const QString &message) : DbError(message), m_failure(failure) {}
    Failure failure() const { return m_failure; }

private:
    Failure m_failure;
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
    };

    // Saves master row and lines in one transaction. A new document takes its code under the
    // lock of its series: the shown code when it is still free, else the next free one of the
    // same day, so that clients saving at once queue for the code instead of racing for it.
    // The master row goes in first, then the lines, so a document whose code is refused has
    // written nothing. Returns the code the document was stored under. Throws
    // DocumentSaveError when the save failed; nothing of it is then stored.
    QString save(const Save &s) const;

    // Deletes master row and lines in one transaction.
    void remove(const QString &code) const;

    // Every save, deletion, audit and un-audit writes its change-log entry inside its own
    // transaction (on by default; the benchmarks measure saves without it).
    void setChangeLogging(bool on) { m_logging = on; }
    bool changeLogging() const { return m_logging; }

    // Audit and un-audit statements; false when the helper reported a failure (a failure of the
    // change log is shown the same way, and the audit is then not stored).
    bool audit(const QString &code, const QString &operName, const QDate &today = QDate::currentDate()) const;
    bool unaudit(const QString &code, const QString &operName) const;

private:
    // Inside the save's transaction: locks the series of the shown code (today's when it is
    // not one of this kind's) and returns the code to store.
    QString takeCode(const QString &shown) const;
    // Runs a one-statement change (audit, un-audit) and its log entry in one transaction.
    bool changeAndLog(const QString &code, int action, const std::function<bool()> &change) const;

    TdmData &m_dm;
    const DocumentKindInfo &m_info;
    bool m_logging = true;
};
