#pragma once

#include <QString>

class TdmData;

// The restored database's log gets one entry per restore: the file and what the database now
// holds (the restore replaced the log too, so the entry is written after it). Throws DbError.
namespace RestoreLog {

void write(TdmData &dm, const QString &file);

} // namespace RestoreLog
