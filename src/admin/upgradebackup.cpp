#include "upgradebackup.h"

#include "databasebackup.h"

#include "data/sqlparams.h"
#include "data/tdmdata.h"
#include "platform/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {
const QString kBackupFolder = QStringLiteral("SELECT F_BakPath FROM SysInfo ORDER BY F_ID");

QString configuredFolder(TdmData &dm)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    QString ignored;
    if (!Sql::execute(q, kBackupFolder, {}, &ignored) || !q.next())
        return {};
    const QString folder = q.value(0).toString().trimmed();
    return !folder.isEmpty() && PrivateFile::makeFolder(folder) ? folder : QString();
}
} // namespace

namespace UpgradeBackup {

QString fileFor(TdmData &dm, int fromVersion, const QDateTime &when)
{
    QString folder = configuredFolder(dm);
    if (folder.isEmpty())
        folder = SqlDialect::isFileDatabase(dm.backend()) ? QFileInfo(dm.settings().sqliteFile(dm.baseDir())).absolutePath()
                                                           : dm.baseDir();
    const QString stem = QStringLiteral("dp%1_v%2").arg(when.toString(QStringLiteral("yyyyMMddHHmmss"))).arg(fromVersion);
    // A second upgrade within the same second keeps the first backup.
    QString file = QDir(folder).filePath(stem + QStringLiteral(".back"));
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = QDir(folder).filePath(QStringLiteral("%1-%2.back").arg(stem).arg(n));
    return file;
}

bool take(TdmData &dm, int fromVersion, QString *file, QString *error)
{
    // Two programs starting at once on the same older database pick the same name: the one
    // that creates the file first keeps it (the backup then replaces the empty file), the other
    // takes the next free name.
    const QDateTime when = QDateTime::currentDateTime();
    QString target;
    for (int attempt = 0; attempt < 100 && target.isEmpty(); ++attempt) {
        const QString candidate = fileFor(dm, fromVersion, when);
        QFile claim(candidate);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            target = candidate;
    }
    if (target.isEmpty()) {
        if (error)
            *error = QStringLiteral("无法建立备份文件 %1").arg(fileFor(dm, fromVersion, when));
        return false;
    }
    if (file)
        *file = target;
    if (DatabaseBackup::create(dm)->backup(target, error))
        return true;
    QFile::remove(target);
    return false;
}

SchemaVersion::Backup callback(TdmData &dm)
{
    return [&dm](int fromVersion, QString *error) { return take(dm, fromVersion, nullptr, error); };
}

} // namespace UpgradeBackup
