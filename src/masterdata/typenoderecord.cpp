/*
 * Keeps a TypeNodeRecord in a tree item's data roles, one role per field, all on column 0, and
 * reads it back. The display text is kept apart from the name.
 */
#include "typenoderecord.h"

#include <QTreeWidgetItem>

namespace {
// The roles start just above Qt::UserRole, so they cannot clash with the display or decoration
// roles that Qt itself uses.
enum Role { LengthRole = Qt::UserRole + 1, CodeRole, NameRole, PathRole, VersionRole };
}

TypeNodeRecord TypeNodeRecord::of(const QTreeWidgetItem *node)
{
    TypeNodeRecord r;
    if (!node)
        return r;
    r.codeLength = node->data(0, LengthRole).toInt();
    r.code = node->data(0, CodeRole).toString();
    r.name = node->data(0, NameRole).toString();
    r.path = node->data(0, PathRole).toString();
    r.version = node->data(0, VersionRole).toLongLong();
    return r;
}

void TypeNodeRecord::storeOn(QTreeWidgetItem *node, const QString &text) const
{
    if (!node)
        return;
    node->setData(0, LengthRole, codeLength);
    node->setData(0, CodeRole, code);
    node->setData(0, NameRole, name);
    node->setData(0, PathRole, path);
    node->setData(0, VersionRole, version);
    node->setText(0, text.isEmpty() ? name : text);
}
