#pragma once

#include <QDate>
#include <QString>

class QWidget;
class TdmData;

// Backups of the start and of the backup window: the folder question, the busy indicator,
// the day's file.
namespace AutoBackup {

// The backup folder kept in SysInfo (shared by every client).
QString backupFolder(TdmData &dm);

// Makes sure the folder exists: asks "当前目录<path> 不存在，是否创建！" when it does not and
// creates it with its parents. False when declined or when creation failed (failureText shown,
// kind 3).
bool ensureFolder(const QString &path, QWidget *parent, const QString &failureText);

// Writes the backup into the file with the wait cursor and a progress dialog.
bool backupTo(TdmData &dm, const QString &file, QWidget *parent, QString *error);

enum class Result { NotDue, NoFolder, Declined, Exists, Done, Failed };

// The automatic backup at start: runs when the schedule (Config.ini ibak) makes it due on
// `today`, at most once a day (the day's file exists: nothing to do). Never blocks the start:
// declining the folder question skips it. A failure is shown (kind 3).
Result run(TdmData &dm, int mode, const QDate &today, QWidget *parent = nullptr);

} // namespace AutoBackup
