#pragma once

#include <QString>

#include <functional>
#include <memory>

class TdmData;

// Backup and restore of the open database, in the way its backend allows: a file database is
// copied online by the database itself, a server database is dumped and restored by the
// server's client programs. Both keep the old data when anything fails.
//
//   auto b = DatabaseBackup::create(dm);
//   if (!b->backup(file, &why)) ...
//   if (!b->check(file, &why)) ...           // before anything is replaced
//   if (!b->restore(file, &why)) ...         // reconnects the data module
class DatabaseBackup
{
public:
    // Called now and then while work runs (keeps the window painted). done/total may be 0/0
    // when the length is not known. Returning false asks the work to stop where it still can.
    using Tick = std::function<bool(int done, int total)>;

    virtual ~DatabaseBackup() = default;

    static std::unique_ptr<DatabaseBackup> create(TdmData &dm);

    void setTick(Tick tick) { m_tick = std::move(tick); }

    // Writes a consistent copy of the database into the file. An existing file is replaced
    // only once the new copy is complete.
    virtual bool backup(const QString &file, QString *error) = 0;
    // Whether the file is a complete backup of a database of this program.
    virtual bool check(const QString &file, QString *error) = 0;
    // Replaces the database by the backup in the file (checked first) and opens the data
    // module's connection again. Other clients' sessions end (a server) or see the new data (a
    // file). False with the reason; the old data is then kept.
    virtual bool restore(const QString &file, QString *error) = 0;

protected:
    bool tick(int done = 0, int total = 0) const { return !m_tick || m_tick(done, total); }

private:
    Tick m_tick;
};
