/*
 * Finds where interrupted backups and restores leave files and removes them: the configured backup
 * folder and a fallback folder are searched for half-written backup parts and their journals, and
 * beside a file database the restore's kept copy is removed as well.
 */
#include "interruptedwork.h"

#include "data/sqldialect.h"
#include "data/sqlparams.h"
#include "data/tdmdata.h"
#include "platform/privatefile.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {
const QString kBackupFolder = QStringLiteral("SELECT F_BakPath FROM SysInfo ORDER BY F_ID");

const QStringList kBackupLeftovers{QStringLiteral("dp*.back.part"), QStringLiteral("dp*.back.part-journal")};
} // namespace

namespace InterruptedWork {

QStringList folders(TdmData &dm)
{
    QStringList result;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    QString ignored;
    // Query errors are ignored; only the first SysInfo row by F_ID is read, and a folder that is
    // blank or not an existing directory is skipped.
    if (Sql::execute(q, kBackupFolder, {}, &ignored) && q.next()) {
        const QString folder = q.value(0).toString().trimmed();
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            result << QFileInfo(folder).absoluteFilePath();
    }
    const QString fallback = SqlDialect::isFileDatabase(dm.backend())
        ? QFileInfo(dm.settings().sqliteFile(dm.baseDir())).absolutePath()
        : QFileInfo(dm.baseDir()).absoluteFilePath();
    // The fallback is added only when it differs from the configured folder, so one folder is not
    // cleared twice.
    if (!fallback.isEmpty() && !result.contains(fallback))
        result << fallback;
    return result;
}

QStringList clearLeftovers(TdmData &dm)
{
    QStringList removed;
    for (const QString &folder : folders(dm))
        removed << PrivateFile::removeLeftovers(folder, kBackupLeftovers);
    if (SqlDialect::isFileDatabase(dm.backend())) {
        const QFileInfo db(dm.settings().sqliteFile(dm.baseDir()));
        const QString kept = db.fileName() + QStringLiteral(".before-restore");
        removed << PrivateFile::removeLeftovers(db.absolutePath(), {kept, kept + QStringLiteral("-journal")});
    }
    return removed;
}

} // namespace InterruptedWork
