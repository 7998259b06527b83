#pragma once

#include <QList>
#include <QString>

#include <functional>

class QSqlDatabase;

// The schema version stored in the database (the one row of cfg_Version; a database without
// that table is version 0) and the ordered upgrade steps that bring an older database to the
// program's version. Adding a step is one function and one row in steps(): the row's version
// is the previous last one plus one, and the tables, columns and indexes it adds carry that
// version as their `since` in Schema, so that a new database gets them directly.
namespace SchemaVersion {

struct Step {
    int version;      // the step brings version - 1 to this one
    const char *what; // shown when the step fails
    bool (*apply)(QSqlDatabase &db, QString *error);
};

// The steps in ascending version order, without gaps, the first one bringing 0 to 1.
const QList<Step> &steps();
// The version of the program's schema: the last step's.
int current();

// The version stored in the database; false with the reason when it cannot be read.
bool stored(QSqlDatabase &db, int *version, QString *error);
// Stores the version (inside the caller's transaction).
bool write(QSqlDatabase &db, int version, QString *error);

// Takes a backup of the database before an upgrade from `fromVersion`; false with the reason
// stops the upgrade before anything is changed.
using Backup = std::function<bool(int fromVersion, QString *error)>;

enum class Outcome { UpToDate, Upgraded, TooNew, Failed };

// Brings the database to current(): when it is older, takes the backup (when one is given)
// and runs the missing steps and the new version number in one transaction, so that a failure
// leaves the database as it was. A database newer than the program is refused (TooNew) with a
// message for the operator. *from receives the version found.
Outcome upgrade(QSqlDatabase &db, const Backup &backup, int *from, QString *error);

// The step that makes the server's password functions and administration guards; a new
// database of that version or later gets them too.
bool addOperatorGuards(QSqlDatabase &db, QString *error);

// The message for a database newer than the program.
QString tooNewMessage(int databaseVersion);

} // namespace SchemaVersion
