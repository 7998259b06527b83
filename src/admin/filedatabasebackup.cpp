/*
 * Backs up a file database by having the database write its own copy into a ".part" file that
 * takes the target's place only when complete. A restore checks the backup, copies the live
 * database aside through the same copyTo(), replaces the live file and reopens the connection.
 * check() opens the backup read-only under a throwaway connection and tests its integrity and
 * tables.
 */
#include "filedatabasebackup.h"

#include "backupfile.h"

#include "data/dberror.h"
#include "data/schema.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "platform/privatefile.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

bool FileDatabaseBackup::copyTo(const QString &file, QString *error)
{
    const QString part = BackupFile::partName(file);
    QFile::remove(part);
    // Filled in place by the database: owner-only from its first byte, held while it fills.
    PrivateFile::InUse filling(part);
    if (!filling.create(error))
        return false;
    m_dm.endPendingReads();
    try {
        m_dm.exec(SqlDialect::backupIntoFile(m_dm.backend()), {{QStringLiteral("file"), part}});
    } catch (const DbError &e) {
        // On failure the half-written part is deleted, so no incomplete file stays beside the
        // target.
        QFile::remove(part);
        *error = e.message();
        return false;
    }
    return BackupFile::replace(part, file, error);
}

bool FileDatabaseBackup::backup(const QString &file, QString *error)
{
    // A damaged database is not copied over a good backup.
    QString problem;
    if (!m_dm.checkIntegrity(&problem)) {
        *error = TdmData::MsgDatabaseDamaged + QLatin1Char('\n') + problem;
        return false;
    }
    tick();
    return copyTo(file, error);
}

bool FileDatabaseBackup::check(const QString &file, QString *error)
{
    if (!QFile::exists(file)) {
        *error = QStringLiteral("文件不存在：") + file;
        return false;
    }
    // A unique connection name keeps this check apart from the data module's connection and from
    // any other check running at the same time.
    const QString name = QStringLiteral("backupcheck_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(SqlDialect::driverName(m_dm.backend()), name);
        db.setDatabaseName(file);
        // Opened read-only, so checking never writes to the backup file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QString problem;
        if (!db.open())
            *error = db.lastError().text();
        else if (!TdmData::checkIntegrity(db, &problem))
            *error = QStringLiteral("备份文件已损坏或不是数据库文件：") + problem;
        else
            ok = BackupFile::holdsSchema(db, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString FileDatabaseBackup::keptCopy() const
{
    // Example: database file "shop.db" gives "shop.db.before-restore" beside it, the exact name
    // the start-up leftover clearing looks for.
    return m_dm.settings().sqliteFile(m_dm.baseDir()) + QStringLiteral(".before-restore");
}

bool FileDatabaseBackup::restore(const QString &file, QString *error)
{
    if (!check(file, error))
        return false;
    const QString kept = keptCopy();
    if (!copyTo(kept, error))
        return false;
    // Held while the restore runs, so another copy of the program starting meanwhile does not
    // clear it away as a leftover.
    PrivateFile::InUse keeping(kept);
    keeping.hold();
    if (!SqlDialect::replaceFileDatabase(m_dm.settings().sqliteFile(m_dm.baseDir()), file, error, [this](int done, int total) { return tick(done, total); })) {
        QFile::remove(kept);
        return false;
    }
    if (!m_dm.reopen(error)) {
        // Under a name of its own: the next start clears away what interrupted work left, not
        // the copy this message points to.
        const QString saved = kept + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMddHHmmss")) + QStringLiteral(".db");
        *error += QStringLiteral("\n恢复前的数据库保存在：") + (QFile::rename(kept, saved) ? saved : kept);
        return false;
    }
    // A failure in these follow-up statements is only logged, because by this point the database
    // has been replaced and reopened.
    for (const QStringList &statements : {SqlDialect::databasePreamble(m_dm.backend()), SqlDialect::refreshStatistics(m_dm.backend())})
        for (const QString &stmt : statements) {
            QSqlQuery q(m_dm.db());
            if (!q.exec(stmt))
                qWarning("after the restore: %s: %s", qPrintable(stmt), qPrintable(q.lastError().text()));
        }
    QFile::remove(kept);
    return true;
}
