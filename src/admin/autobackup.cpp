/*
 * Automatic backup run. If BackupSchedule says today is due, it reads the backup folder from
 * SysInfo, makes sure the folder exists (asking before creating it), and builds the day's file
 * name. If that file does not exist yet, it writes a backup through DatabaseBackup behind a busy
 * indicator. Each outcome is its own Result value, so a caller can tell a skipped run from a
 * failure. Messages to the user are shown here, not by the caller.
 */
#include "autobackup.h"

#include "backupschedule.h"
#include "databasebackup.h"

#include "data/tdmdata.h"
#include "platform/busyjob.h"
#include "platform/privatefile.h"
#include "platform/showmess.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Ordered by F_ID, so the lowest-ID row's folder is used.
const QString kBackupFolder = QStringLiteral("select F_BakPath from SysInfo order by F_ID");
}

namespace AutoBackup {

QString backupFolder(TdmData &dm) { return dm.QueryString(kBackupFolder); }

bool ensureFolder(const QString &path, QWidget *parent, const QString &failureText)
{
    const QString folder = path.trimmed();
    // An existing directory needs no question. A blank path goes on to the prompt and then fails.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return true;
    if (!Confirm(QStringLiteral("当前目录") + path + QStringLiteral(" 不存在，是否创建！"), parent))
        return false;
    // A blank path fails with failureText even after the user agrees to create it.
    if (folder.isEmpty() || !PrivateFile::makeFolder(folder)) {
        ShowMess(failureText, MessError, parent);
        return false;
    }
    return true;
}

bool backupTo(TdmData &dm, const QString &file, QWidget *parent, QString *error)
{
    BusyJob job(parent, QStringLiteral("正在备份数据，请稍候..."));
    auto engine = DatabaseBackup::create(dm);
    // A positive total sets the indicator's range. The callback returns job.step's result to the
    // backup engine.
    engine->setTick([&job](int done, int total) {
        if (total > 0)
            job.setTotal(total);
        return job.step(done);
    });
    const bool ok = engine->backup(file, error);
    // The busy indicator is ended whether or not the backup succeeded.
    job.end();
    return ok;
}

Result run(TdmData &dm, int mode, const QDate &today, QWidget *parent)
{
    if (!BackupSchedule::isDue(mode, today))
        return Result::NotDue;
    const QString path = backupFolder(dm);
    if (path.trimmed().isEmpty()) {
        // Without a folder the backup would land wherever the program happens to run.
        ShowMess(QStringLiteral("没有设置备份路径，自动备份没有进行。请在“数据备份恢复”中设置备份路径。"), MessWarning, parent);
        return Result::NoFolder;
    }
    if (!ensureFolder(path, parent, QStringLiteral("目录") + path + QStringLiteral(" 创建失败,请检测路径是否合法!")))
        return Result::Declined;
    const QString file = BackupSchedule::fileName(path, today);
    // A file with today's name already present is left as it is and no backup is written.
    if (QFileInfo::exists(file))
        return Result::Exists;
    QString why;
    if (!backupTo(dm, file, parent, &why)) {
        ShowMess(QStringLiteral("自动备份失败！\n") + why, MessError, parent);
        return Result::Failed;
    }
    return Result::Done;
}

} // namespace AutoBackup
