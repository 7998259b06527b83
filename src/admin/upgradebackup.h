#pragma once

#include "data/schemaversion.h"

#include <QDateTime>
#include <QString>

class TdmData;

// The backup taken before the schema of an older database is upgraded: a full backup of the
// kind the backup window makes, named after the version it keeps, in the backup folder kept in
// SysInfo (else beside the database file, or in the data folder for a server database).
namespace UpgradeBackup {

// The file for a backup of a database of `fromVersion` taken at `when`: "dp" + yyyyMMddHHmmss
// + "_v" + version + ".back" (with "-2", "-3", ... before ".back" when that file exists).
QString fileFor(TdmData &dm, int fromVersion, const QDateTime &when);

// Writes the backup; false with the reason. *file receives where it went.
bool take(TdmData &dm, int fromVersion, QString *file, QString *error);

// The callback TdmData::setUpgradeBackup() takes: take() on that data module.
SchemaVersion::Backup callback(TdmData &dm);

} // namespace UpgradeBackup
