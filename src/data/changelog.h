#pragma once

#include "sqlparams.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class TdmData;

// One entry of the change log: who (operator code and name, the desk's host name) did what
// (new, edit, delete, audit, ...) to which record (table and code), with the fields an edit
// changed, old and new value each. Collect the changes, then write() the entry inside the
// transaction of the change itself, so that a rolled-back save leaves no entry and a committed
// one always has its entry:
//
//   DbTransaction tx(dm);
//   const QVariantMap before = ChangeLogEntry::readRow(dm, "t_goods", "F_ID", id);
//   ... update the goods ...
//   ChangeLogEntry e(QStringLiteral("t_goods"), QStringLiteral("货品资料"), code, ChangeLogEntry::Action::Edit);
//   e.compareRows(before, ChangeLogEntry::readRow(dm, "t_goods", "F_ID", id));
//   e.write(dm);
//   tx.commit();
//
// Secrets never reach the log: a field whose name speaks of a password is dropped whatever the
// caller hands in. Nothing in the program edits or deletes log rows.
class ChangeLogEntry
{
public:
    enum class Action { New, Edit, Delete, Audit, Unaudit, Import, Restore, Clear, Close, Reopen };

    struct Change {
        QString line;   // the line a change belongs to (empty: the header or record)
        QString field;
        QString oldValue;
        QString newValue;
    };

    ChangeLogEntry(const QString &table, const QString &title, const QString &code, Action action);

    // The caption of an action as the log shows it ("新增", "修改", ...).
    static QString actionText(Action action);
    // Every action caption, in the order of Action.
    static QStringList actionTexts();

    const QString &table() const { return m_table; }
    const QString &code() const { return m_code; }
    Action action() const { return m_action; }
    const QList<Change> &changes() const { return m_changes; }

    // A short remark (counts of an import, what a clearing removed).
    void setMemo(const QString &memo) { m_memo = memo; }
    const QString &memo() const { return m_memo; }

    // One changed field; equal values and secret fields are skipped.
    void addChange(const QString &field, const QVariant &oldValue, const QVariant &newValue, const QString &line = {});
    // Every field that differs between two versions of a row (names compared without regard
    // to case; F_ID and the fields in `skip` are left out). A field missing on one side counts
    // as empty there.
    void compareRows(const QVariantMap &before, const QVariantMap &after, const QStringList &skip = {},
                     const QString &line = {});

    // Rows of a list before and after a change (document lines, a code list), matched by their
    // `keyField`: a row removed is logged as field "删行" with the row described as old value, a
    // row added as "增行" with the row as new value, and a kept row with each of `fields` that
    // changed. `name(row, position)` names the row a change belongs to (position counts from 1
    // in the version the row belongs to).
    void compareLines(const QList<QVariantMap> &before, const QList<QVariantMap> &after, const QString &keyField,
                      const QStringList &fields, const std::function<QString(const QVariantMap &, int)> &name);
    // Reads the rows of a select into maps by field name (the list compareLines takes). Fields
    // of `table` are named as the schema spells them (a server may answer in lower case).
    // Throws DbError on failure.
    static QList<QVariantMap> readRows(TdmData &dm, const QString &select, const SqlParams &params,
                                       const QString &table = QString());

    // Writes the entry and its changes with prepared statements on the data module's
    // connection. Run it inside the transaction of the change. Throws DbError on failure.
    void write(TdmData &dm) const;

    // The row of `table` whose `keyField` equals `key`, by field name as the schema spells it
    // (empty when there is none). Throws DbError on failure.
    static QVariantMap readRow(TdmData &dm, const QString &table, const QString &keyField, const QVariant &key);

    // The text a value is logged as: numbers without trailing zeros, dates as yyyy-MM-dd.
    static QString valueText(const QVariant &v);
    // Whether two stored values are the same (numbers by value, texts as written).
    static bool sameValue(const QVariant &a, const QVariant &b);
    // The remark of an entry whose record got a new password (the password itself is never
    // logged, nor its hash).
    static QString passwordChangedText() { return QStringLiteral("密码已更改"); }
    // Whether a field holds a secret that must never be logged.
    static bool isSecret(const QString &field);

private:
    QString m_table;
    QString m_title;
    QString m_code;
    Action m_action;
    QString m_memo;
    QList<Change> m_changes;
};

// The entry of a change to one record kept by F_ID, read before the change (an edit or a
// deletion) and written after it, inside the change's transaction:
//
//   DbTransaction tx(dm);
//   RecordChangeLog log(dm, QStringLiteral("t_employee"), QStringLiteral("员工档案"));
//   log.readBefore(id);                 // not for a new record
//   ... insert, update or delete ...
//   log.write(id, code);                // new, the changed fields, or deleted
//   tx.commit();
//
// Without a row read before, the entry is "新增"; with no row left after, "删除" (remark: the
// record's name where it has one); otherwise "修改" with the fields that changed.
class RecordChangeLog
{
public:
    RecordChangeLog(TdmData &dm, const QString &table, const QString &title);

    // Throws DbError on failure.
    void readBefore(qint64 id);
    // Fields left out of the comparison (besides F_ID and secrets).
    void setSkipped(const QStringList &fields) { m_skip = fields; }
    // Writes the entry; `adjust` may add to it first (a remark, a field kept elsewhere).
    // Throws DbError on failure.
    void write(qint64 id, const QString &code, const std::function<void(ChangeLogEntry &)> &adjust = {});

private:
    TdmData &m_dm;
    QString m_table;
    QString m_title;
    QStringList m_skip;
    QVariantMap m_before;
    bool m_read = false;
};
