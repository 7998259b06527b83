#include "backupfile.h"

#include "data/schema.h"
#include "platform/privatefile.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace BackupFile {

QString partName(const QString &file) { return file + QStringLiteral(".part"); }

bool replace(const QString &part, const QString &file, QString *error)
{
    // rename() replaces an existing file atomically.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0) {
        *error = QStringLiteral("无法写入文件 %1：%2").arg(file, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(part);
        return false;
    }
    // A file filled by another program may carry the mode that program chose.
    return PrivateFile::restrict(file, error);
}

QStringList tableNames()
{
    QStringList names;
    // A backup taken before a schema upgrade lacks the tables added since: it is restored and
    // then upgraded like any older database.
    for (const Schema::Table &t : Schema::tables())
        if (!t.scratch && t.since == 0)
            names << QString::fromLatin1(t.name);
    return names;
}

QStringList leftOutByDesks() { return {QStringLiteral("OperList")}; }

bool holdsSchema(const QSqlDatabase &db, QString *error)
{
    QStringList missing;
    for (const QString &table : tableNames()) {
        QSqlQuery q(db);
        // The names are the program's own identifiers.
        if (!q.exec(QStringLiteral("SELECT 1 FROM %1 WHERE 1 = 0").arg(table)))
            missing << table;
    }
    if (missing.isEmpty())
        return true;
    *error = QStringLiteral("这不是本系统的备份文件（缺少数据表 %1）。").arg(missing.join(QStringLiteral(", ")));
    return false;
}

} // namespace BackupFile
