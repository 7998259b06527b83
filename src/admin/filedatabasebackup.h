#pragma once

#include "databasebackup.h"

// Backup and restore of a database kept in a file: the backup is the database's own online
// copy (a snapshot taken in one read transaction, other clients go on working); the restore
// copies the checked backup into the live database in one write transaction, keeps a copy of
// the old database beside it until the connection is open again, and reopens it.
class FileDatabaseBackup : public DatabaseBackup
{
public:
    explicit FileDatabaseBackup(TdmData &dm) : m_dm(dm) {}

    bool backup(const QString &file, QString *error) override;
    bool check(const QString &file, QString *error) override;
    bool restore(const QString &file, QString *error) override;

    // Where the old database is kept while a restore runs.
    QString keptCopy() const;

private:
    // A consistent copy of the open database into `file`, replacing it atomically.
    bool copyTo(const QString &file, QString *error);

    TdmData &m_dm;
};
