/*
 * Maps the automatic-backup mode number to its caption and to the days it runs, and builds and
 * splits the paths of the day's backup file.
 */
#include "backupschedule.h"

#include <QDir>

namespace BackupSchedule {

QStringList modeCaptions()
{
    return {QStringLiteral("不备份"), QStringLiteral("每次系统启动备份"), QStringLiteral("每周星期一备份"),
            QStringLiteral("每月一号备份")};
}

bool isDue(int mode, const QDate &day)
{
    switch (mode) {
    case 1:
        return true;
    case 2:
        return day.dayOfWeek() == Qt::Monday;
    case 3:
        return day.day() == 1;
    default:
        return false;
    }
}

QString fileName(const QString &folder, const QDate &day)
{
    return QDir(folder.trimmed()).filePath(QStringLiteral("dp") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".back"));
}

QString folderOf(const QString &path)
{
    QString p = QDir::fromNativeSeparators(path.trimmed());
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    // Backslashes become slashes first, so "a\b\file.back" yields "a/b"; a bare file name with no
    // separator yields an empty string.
    return slash < 0 ? QString() : p.left(slash);
}

} // namespace BackupSchedule
