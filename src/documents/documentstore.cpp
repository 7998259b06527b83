/*
 * Builds and runs the SQL of one document kind's lifecycle from its kind info: numbering by daily
 * series, the day's list and line statements, saving, deleting, auditing and un-auditing. save()
 * is the core: inside one write transaction it takes a code under the series lock, writes the
 * master row, lets the caller write the lines, checks picked quantities, logs the change and
 * commits. It retries the whole transaction only when the insert hit the unique index. remove(),
 * audit() and unaudit() all claim the row version first, so a change made by another desk surfaces
 * as RowConflict before anything is written.
 */
#include "documentstore.h"

#include "documentchanges.h"
#include "pickedoutstanding.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "platform/showmess.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// How often a new document numbers again after the unique index refused its code.
constexpr int kCodeAttempts = 5;
}

DocumentStore::DocumentStore(TdmData &dm, DocKind kind) : m_dm(dm), m_info(documentKind(kind)) {}

// Some kinds store documents with a null F_Flag, so for them the test folds null into 0; otherwise
// the plain equality is used.
QString DocumentStore::nextCode(const QDate &today) const
{
    const QString flagTest = m_info.flagWithNull ? QStringLiteral("coalesce(F_Flag,0) = :flag")
                                                 : QStringLiteral("F_Flag = :flag");
    const QString select = QStringLiteral("Select Max(F_Code) As F_Code From %1 Where (F_Code Like :pattern) And %2")
                               .arg(QLatin1String(m_info.masterTable), flagTest);
    const QString day = today.toString(QStringLiteral("yyyyMMdd"));
    const QString head = documentCodePattern(m_info, day);
    // The series restarts every day: the head is built from the given day, not the clock.
    QString code = m_dm.NextDateCode(select, QLatin1String(m_info.prefix), 3,
                                     {{QStringLiteral("pattern"), head + QLatin1Char('%')},
                                      {QStringLiteral("flag"), m_info.flag}});
    // When NextDateCode returns something outside the expected head, only its last three
    // characters (the sequence) are kept, grafted onto the head of the given day.
    if (!code.startsWith(head))
        code = head + code.right(3);
    return code;
}

// The depot filter is appended as given, and only for kinds filtered by depot; dayListParams adds
// its values under the same condition, so statement and parameters stay in step.
QString DocumentStore::dayListStatement(const QString &depotCondition) const
{
    const QString flagTest = m_info.flagWithNull ? QStringLiteral("coalesce(F_Flag,0) = :flag")
                                                 : QStringLiteral("F_Flag = :flag");
    QString sql = QStringLiteral("Select * from %1 Where (%2)").arg(QLatin1String(m_info.masterTable), flagTest);
    if (m_info.filteredByDepot && !depotCondition.isEmpty())
        sql += QLatin1Char(' ') + depotCondition;
    sql += QStringLiteral(" And F_date = :date Order By F_Code");
    return sql;
}

SqlParams DocumentStore::dayListParams(const QDate &day, const SqlParams &depotParams) const
{
    SqlParams p{{QStringLiteral("flag"), m_info.flag}, {QStringLiteral("date"), Sql::date(day)}};
    if (m_info.filteredByDepot)
        p += depotParams;
    return p;
}

QString DocumentStore::linesStatement() const
{
    return QStringLiteral("select * from %1 where F_Code = :code order by F_ID").arg(QLatin1String(m_info.lineTable));
}

// Returns 0 when no row has the code, which callers read as "the code is free".
qint64 DocumentStore::idOfCode(const QString &code) const
{
    QSqlQuery q = m_dm.newQuery();
    m_dm.exec(q, QStringLiteral("Select F_ID From %1 Where F_Code = :code").arg(QLatin1String(m_info.masterTable)),
              {{QStringLiteral("code"), code}});
    return q.next() ? q.value(0).toLongLong() : 0;
}

// A shown code counts as this kind's only when it is the prefix plus eight date digits plus three
// sequence digits; with a two-character prefix that is 13 characters. An invalid date falls back
// to today's series.
QString DocumentStore::takeCode(const QString &shown) const
{
    // The day of the series: the shown code's own when it reads as this kind's code, else today.
    const QString prefix = QLatin1String(m_info.prefix);
    QDate day = QDate::currentDate();
    if (shown.size() == prefix.size() + 8 + 3 && shown.startsWith(prefix)) {
        const QDate d = QDate::fromString(shown.mid(prefix.size(), 8), QStringLiteral("yyyyMMdd"));
        if (d.isValid())
            day = d;
    }
    const QString head = documentCodePattern(m_info, day.toString(QStringLiteral("yyyyMMdd")));
    // The lock is named after table and series head, so only saves of the same day's series wait
    // on one another; it must be taken before the free check below, or two clients could both find
    // the same code free.
    m_dm.lockSeries(QLatin1String(m_info.masterTable) + QLatin1Char('/') + head);
    if (shown.startsWith(head) && shown.size() == head.size() + 3 && idOfCode(shown) == 0)
        return shown;
    return nextCode(day);
}

QString DocumentStore::save(const Save &s) const
{
    using Failure = DocumentSaveError::Failure;
    // Every attempt starts again from the shown code; takeCode then picks either that code or the
    // next free one, so a retry after a refused code numbers afresh.
    const QString shown = s.code.trimmed();
    for (int attempt = 1;; ++attempt) {
        QString code = shown;
        bool codeRefused = false;
        try {
            DbTransaction tx(m_dm, DbTransaction::Mode::Write);
            SqlParams values = s.values;
            DocumentChanges::Snapshot before;
            // The snapshot is read before the update so that the log can compare the stored state
            // with the state after the lines were written.
            if (m_logging && !s.isNew)
                before = DocumentChanges::read(m_dm, m_info, s.id);
            if (s.isNew) {
                code = takeCode(shown);
                values.append({QStringLiteral("Code"), code});
                QSqlQuery insert = m_dm.newQuery();
                QString why;
                if (!Sql::execute(insert, s.insertStatement, values, &why)) {
                    // Only a unique-index refusal of the insert marks the code as refused; any
                    // other insert failure, and every failure of an edit, ends the loop as a
                    // Database failure.
                    codeRefused = SqlDialect::isUniqueViolation(m_dm.backend(), insert.lastError());
                    throw DbError(why);
                }
            } else {
                const RowVersion::Record record{QLatin1String(m_info.masterTable), QStringLiteral("F_ID"), s.id, shown};
                if (s.version)
                    RowVersion::claim(m_dm, record, *s.version);
                else
                    RowVersion::touch(m_dm, record);
                values.append({QStringLiteral("ID"), s.id});
                QSqlQuery update = m_dm.newQuery();
                m_dm.exec(update, s.updateStatement, values);
                // The update found no row (another client deleted the document, or the window's
                // statement refuses it, e.g. audited meanwhile): its lines are not written either.
                if (update.numRowsAffected() == 0)
                    throw DocumentSaveError(Failure::NotUpdated, QStringLiteral("document %1 was not updated").arg(code));
            }
            if (s.writeLines)
                s.writeLines(code);
            // The check runs after writeLines inside the same transaction, so it sees the lines
            // just written; a shortage throws and rolls everything back.
            if (!s.acceptOverdrawn) {
                const PickedOutstanding outstanding(m_dm, m_info);
                const QList<PickedOutstanding::Shortage> shortages = outstanding.check(code);
                if (!shortages.isEmpty())
                    throw DocumentSaveError(Failure::Overdrawn, outstanding.message(shortages));
            }
            if (m_logging) {
                using Action = ChangeLogEntry::Action;
                ChangeLogEntry entry(QLatin1String(m_info.masterTable), QString::fromUtf8(m_info.title), code,
                                     s.isNew ? Action::New : Action::Edit);
                if (s.isNew)
                    entry.setMemo(DocumentChanges::summary(m_dm, m_info, code));
                else
                    DocumentChanges::compare(entry, m_info, before, DocumentChanges::read(m_dm, m_info, s.id));
                entry.write(m_dm);
            }
            tx.commit();
            return code;
        } catch (const DocumentSaveError &) {
            throw;
        } catch (const RowConflict &e) {
            // A row-version conflict becomes a Conflict failure that also carries whether the
            // document was deleted rather than changed.
            throw DocumentSaveError(Failure::Conflict, e.message(), e.deleted());
        } catch (const DbError &e) {
            // The transaction is rolled back here. Clients that number under the series lock
            // never clash; the unique index still refuses a code that a writer outside it stored
            // meanwhile, and the save then numbers again.
            if (!codeRefused)
                throw DocumentSaveError(Failure::Database, e.message());
            // After five refused codes the save gives up with CodeClash; before that the loop runs
            // the next attempt in a new transaction.
            if (attempt >= kCodeAttempts)
                throw DocumentSaveError(Failure::CodeClash, e.message());
        }
    }
}

// With a version the row must still be at it; without one the row is only touched, so later
// readers see a new version.
void DocumentStore::claim(const QString &code, std::optional<qint64> version) const
{
    const RowVersion::Record record{QLatin1String(m_info.masterTable), QStringLiteral("F_Code"), code, code};
    if (version)
        RowVersion::claim(m_dm, record, *version);
    else
        RowVersion::touch(m_dm, record);
}

void DocumentStore::remove(const QString &code, std::optional<qint64> version) const
{
    // The write lock at once: a deletion that read first could not write after another
    // client's commit on a file database.
    DbTransaction tx(m_dm, DbTransaction::Mode::Write);
    claim(code, version);
    QString size;
    // The summary is taken before the rows are deleted, since afterwards there would be nothing to
    // describe.
    if (m_logging)
        size = DocumentChanges::summary(m_dm, m_info, code);
    m_dm.exec(QStringLiteral("Delete From %1 Where F_Code = :code").arg(QLatin1String(m_info.masterTable)),
              {{QStringLiteral("code"), code}});
    m_dm.exec(QStringLiteral("Delete From %1 Where F_Code = :code").arg(QLatin1String(m_info.lineTable)),
              {{QStringLiteral("code"), code}});
    if (m_logging) {
        ChangeLogEntry entry(QLatin1String(m_info.masterTable), QString::fromUtf8(m_info.title), code,
                             ChangeLogEntry::Action::Delete);
        entry.setMemo(size);
        entry.write(m_dm);
    }
    tx.commit();
}

bool DocumentStore::changeAndLog(const QString &code, int action, std::optional<qint64> version,
                                 const std::function<bool()> &change) const
{
    try {
        DbTransaction tx(m_dm, DbTransaction::Mode::Write);
        claim(code, version);
        // A change that reports failure returns before commit, so the claim made above is rolled
        // back with it.
        if (!change())
            return false;
        if (m_logging)
            ChangeLogEntry(QLatin1String(m_info.masterTable), QString::fromUtf8(m_info.title), code,
                           ChangeLogEntry::Action(action))
                .write(m_dm);
        tx.commit();
        return true;
    } catch (const RowConflict &) {
        throw;
    } catch (const DbError &e) {
        ShowMess(TdmData::MsgOperationFailed + e.message(), MessError);
        return false;
    }
}

bool DocumentStore::audit(const QString &code, const QString &operName, const QDate &today,
                          std::optional<qint64> version) const
{
    SqlParams p{{QStringLiteral("name"), operName}, {QStringLiteral("code"), code}};
    QString set = QStringLiteral("F_Auditer = :name, F_CheckFlag = 1");
    if (m_info.keepsAuditDate) {
        set += QStringLiteral(", F_AudDate = :auddate");
        p.append({QStringLiteral("auddate"), Sql::date(today)});
    }
    return changeAndLog(code, int(ChangeLogEntry::Action::Audit), version, [&] {
        return m_dm.ExecCommand(
            QStringLiteral("update %1 Set %2 Where F_Code = :code").arg(QLatin1String(m_info.masterTable), set), p);
    });
}

bool DocumentStore::unaudit(const QString &code, const QString &operName, std::optional<qint64> version) const
{
    // The operator's name replaces the auditor even on un-audit, and the check flag goes back to
    // 0.
    QString set = QStringLiteral("F_Auditer = :name, F_CheckFlag = 0");
    // A remark that was empty grows by the mark too.
    if (m_info.unauditMarksRemark)
        set += QStringLiteral(", F_Mem = coalesce(F_Mem,'') || :mark");
    SqlParams p{{QStringLiteral("name"), operName}, {QStringLiteral("code"), code}};
    if (m_info.unauditMarksRemark)
        p.append({QStringLiteral("mark"), QStringLiteral("反审")});
    return changeAndLog(code, int(ChangeLogEntry::Action::Unaudit), version, [&] {
        return m_dm.ExecCommand(
            QStringLiteral("update %1 Set %2 Where F_Code = :code").arg(QLatin1String(m_info.masterTable), set), p);
    });
}
