#pragma once

#include <QString>

class QSqlDatabase;

// A login role for the desks of a firm: it reads and writes the rows of the program's tables
// and nothing else (it cannot drop or alter a table, create a database or another role), so
// that what a desk's Config.ini holds opens no more than the program itself does. It only adds
// to the change log, leaves the schema version alone, never reads the operators' passwords and
// changes operators and roles only when logged in as an administrator (docs/security.md).
namespace DeskRole {

// Whether the backend of the connection has login roles.
bool supported(const QSqlDatabase &db);

// Creates the role with the password (or gives an existing role the password) and grants it
// a desk's rights on the database of the connection, which must be open as the database's
// owner. False with the reason.
bool grant(QSqlDatabase &db, const QString &role, const QString &password, QString *error);

} // namespace DeskRole
