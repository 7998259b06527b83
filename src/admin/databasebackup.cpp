/*
 * Picks the implementation by backend: a file database gets the in-process copy, every other
 * backend the server dump.
 */
#include "databasebackup.h"

#include "filedatabasebackup.h"
#include "serverdatabasebackup.h"

#include "data/sqldialect.h"
#include "data/tdmdata.h"

std::unique_ptr<DatabaseBackup> DatabaseBackup::create(TdmData &dm)
{
    if (SqlDialect::isFileDatabase(dm.backend()))
        return std::make_unique<FileDatabaseBackup>(dm);
    return std::make_unique<ServerDatabaseBackup>(dm);
}
