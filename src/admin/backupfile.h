#pragma once

#include <QString>

class QSqlDatabase;

// Helpers both kinds of backup share.
namespace BackupFile {

// The name a backup is written under until it is complete.
QString partName(const QString &file);
// Puts the complete file `part` in the place of `file` in one step (an existing file is
// replaced only then).
bool replace(const QString &part, const QString &file, QString *error);
// Whether the database holds every table of this program; false with the missing ones.
bool holdsSchema(const QSqlDatabase &db, QString *error);
// The permanent tables every version of the program's schema has.
QStringList tableNames();
// The tables a backup made through a desk's login on a server leaves out, because the desk may
// not read them whole (the operators with their passwords): restoring such a backup keeps the
// database's own rows of them.
QStringList leftOutByDesks();

} // namespace BackupFile
