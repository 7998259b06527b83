#pragma once

#include "databasebackup.h"

#include <QStringList>

class QProcessEnvironment;

// Backup and restore of a database on a server, with the server's client programs: the backup
// is a dump in the custom archive format (pg_dump -Fc); the restore checks the whole archive,
// ends the other sessions of this database only, and restores in one transaction
// (pg_restore --clean --if-exists --single-transaction), so that a failed restore keeps the old
// data. The data module's connection is opened again afterwards.
class ServerDatabaseBackup : public DatabaseBackup
{
public:
    explicit ServerDatabaseBackup(TdmData &dm) : m_dm(dm) {}

    bool backup(const QString &file, QString *error) override;
    bool check(const QString &file, QString *error) override;
    bool restore(const QString &file, QString *error) override;

    // The client program of that name: on the search path, else the newest one installed with
    // a server. Empty when there is none.
    static QString findTool(const QString &name);

private:
    // Runs a client program to its end; false with its error output (or why it did not run).
    bool run(const QString &tool, const QStringList &args, QString *error, QByteArray *out = nullptr, bool cancellable = false);
    QStringList connectionArgs() const;
    QProcessEnvironment environment() const;

    TdmData &m_dm;
};
