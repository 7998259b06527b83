#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// When the automatic backup runs and what the backup files are called.
namespace BackupSchedule {

// The choices of "自动备份", in the order of Config.ini [config] ibak (0 to 3).
QStringList modeCaptions();

// Whether the automatic backup of this mode runs at a start on that day: 1 every start,
// 2 on Mondays, 3 on the first day of a month, 0 (and anything else) never.
bool isDue(int mode, const QDate &day);

// The day's backup file in the folder: "dp" + yyyyMMdd + ".back".
QString fileName(const QString &folder, const QDate &day);

// The folder part of a path typed by the operator (up to the last separator).
QString folderOf(const QString &path);

} // namespace BackupSchedule
