#pragma once

#include "documentkind.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class ChangeLogEntry;
class TdmData;

// What the change log records of a document: its header and the fields of its lines that
// matter to money (goods, quantity, price, discount, amount; the settled document and amount of
// an invoice or payment), read from the database inside the save's transaction before and after
// the change, and compared: header fields, lines added, removed or changed.
namespace DocumentChanges {

struct Snapshot {
    QVariantMap header;
    QList<QVariantMap> lines;   // in entry order, each with its F_ID
    bool exists() const { return !header.isEmpty(); }
};

// The stored document whose master row has this F_ID. Throws DbError on failure.
Snapshot read(TdmData &dm, const DocumentKindInfo &kind, qint64 id);

// Header changes and line changes from `before` to `after` into the entry. Lines are matched
// by their F_ID and named "第n行 <goods or settled document>" (n counted in the version the
// line belongs to).
void compare(ChangeLogEntry &entry, const DocumentKindInfo &kind, const Snapshot &before, const Snapshot &after);

// "3 行，金额 120.5": the size of a stored document, for the entries of new and deleted
// documents. Throws DbError on failure.
QString summary(TdmData &dm, const DocumentKindInfo &kind, const QString &code);

// The fields of a line the log compares, key field first.
QStringList lineFields(const DocumentKindInfo &kind);

} // namespace DocumentChanges
