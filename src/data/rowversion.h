#pragma once

#include "dberror.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class TdmData;

// Records that several desks can change carry a row version (F_RowVer): a window reads it with
// the record, and the save, deletion, audit or un-audit claims the record at that version inside
// its own transaction. The claim raises the version by one; when another desk changed or
// deleted the record since it was read, the claim fails with RowConflict, the change writes
// nothing and the clerk is told who did what and when (from the change log):
//
//   DbTransaction tx(dm, DbTransaction::Mode::Write);
//   RowVersion::claim(dm, {QStringLiteral("t_client"), QStringLiteral("F_ID"), id, code}, version);
//   ... update the record ...
//   tx.commit();
namespace RowVersion {

// The column that holds the version (0 for a row stored before versions existed).
inline QString field() { return QStringLiteral("F_RowVer"); }
// The tables whose rows carry a version.
const QStringList &tables();
// The version a record was read at, from a row of its table (0 when the row holds none).
qint64 of(const QVariant &storedValue);

// Which record: its table, the key column and value, and the code the change log files it
// under (the document code, the supplier's code, ...).
struct Record {
    QString table;
    QString keyField;
    QVariant key;
    QString logCode;
};

// Inside a write transaction: raises the record's version when it still stands at `expected`;
// throws RowConflict otherwise (the record changed or is gone), DbError on a failure.
void claim(TdmData &dm, const Record &record, qint64 expected);
// Inside a transaction: raises the record's version without checking it (a change made by a
// caller that read no version), so that desks holding the older one notice.
void touch(TdmData &dm, const Record &record);

} // namespace RowVersion

// Another desk changed or deleted the record since this one read it. message() names the
// change: who (operator and desk), when and what (from the record's last change-log entry).
class RowConflict : public DbError
{
public:
    RowConflict(bool deleted, const QString &who, const QString &desk, const QDateTime &when, const QString &action);

    bool deleted() const { return m_deleted; }
    const QString &who() const { return m_who; }
    const QString &desk() const { return m_desk; }
    const QDateTime &when() const { return m_when; }
    const QString &action() const { return m_action; }

    // "此记录已被其他操作员修改：张三（DESK-2）于 2026-12-13 08:01:02 修改。"
    static QString describe(bool deleted, const QString &who, const QString &desk, const QDateTime &when,
                            const QString &action);

private:
    bool m_deleted;
    QString m_who;
    QString m_desk;
    QDateTime m_when;
    QString m_action;
};
