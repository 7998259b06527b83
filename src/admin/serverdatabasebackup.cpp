#include "serverdatabasebackup.h"

#include "backupfile.h"

#include "data/dberror.h"
#include "data/schema.h"
#include "data/schemaversion.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "platform/privatefile.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

// Whether the archive's table of contents holds the table.
bool listsTable(const QString &toc, const QString &table)
{
    return QRegularExpression(QStringLiteral("\\bTABLE \\S+ %1\\b").arg(table.toLower())).match(toc).hasMatch();
}

const QString kToolMissing =
    QStringLiteral("找不到数据库客户端程序 %1，无法备份或恢复。请安装 PostgreSQL 客户端程序（postgresql-client）。");

} // namespace

QString ServerDatabaseBackup::findTool(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    // Debian keeps each version's programs in a folder of its own.
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), [&numeric](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &v : versions) {
        const QString path = lib.filePath(v + QStringLiteral("/bin/") + name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QString();
}

QStringList ServerDatabaseBackup::connectionArgs() const
{
    const ConnectionSettings &s = m_dm.settings();
    QStringList args{QStringLiteral("--host=") + s.host(),
                     QStringLiteral("--username=") + (s.user.isEmpty() ? QStringLiteral("sa") : s.user),
                     QStringLiteral("--no-password")};
    if (s.port > 0)
        args << QStringLiteral("--port=%1").arg(s.port);
    return args;
}

QProcessEnvironment ServerDatabaseBackup::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment of the child only, never on its command line.
    if (!m_dm.settings().password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), m_dm.settings().password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    return env;
}

bool ServerDatabaseBackup::run(const QString &tool, const QStringList &args, QString *error, QByteArray *out, bool cancellable)
{
    const QString program = findTool(tool);
    if (program.isEmpty()) {
        *error = kToolMissing.arg(tool);
        return false;
    }
    QProcess p;
    p.setProcessEnvironment(environment());
    PrivateFile::ownerOnlyChild(p);
    if (!out)
        p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        *error = QStringLiteral("%1: %2").arg(tool, p.errorString());
        return false;
    }
    QByteArray stdoutText;
    while (!p.waitForFinished(100)) {
        if (out)
            stdoutText += p.readAllStandardOutput();
        if (!tick() && cancellable) {
            p.kill();
            p.waitForFinished(5000);
            *error = QStringLiteral("cancelled");
            return false;
        }
        if (p.state() == QProcess::NotRunning)
            break;
    }
    if (out)
        *out = stdoutText + p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        *error = err.isEmpty() ? QStringLiteral("%1 ended with code %2").arg(tool).arg(p.exitCode()) : err;
        return false;
    }
    return true;
}

bool ServerDatabaseBackup::backup(const QString &file, QString *error)
{
    const QString part = BackupFile::partName(file);
    QFile::remove(part);
    // pg_dump fills the file made here (owner-only, held while it fills).
    PrivateFile::InUse filling(part);
    if (!filling.create(error))
        return false;
    QStringList args = connectionArgs();
    // What this login may not read whole stays out (a desk: the operators' passwords).
    if (const QString unreadable = SqlDialect::unreadableTablesQuery(m_dm.backend()); !unreadable.isEmpty()) {
        try {
            QSqlQuery q = m_dm.newQuery();
            m_dm.exec(q, unreadable);
            while (q.next())
                args << QStringLiteral("--exclude-table=") + q.value(0).toString();
        } catch (const DbError &e) {
            *error = e.message();
            return false;
        }
    }
    args << QStringLiteral("--format=custom") << (QStringLiteral("--file=") + part)
         << (QStringLiteral("--dbname=") + m_dm.settings().database);
    if (!run(QStringLiteral("pg_dump"), args, error, nullptr, true)) {
        QFile::remove(part);
        return false;
    }
    return BackupFile::replace(part, file, error);
}

bool ServerDatabaseBackup::check(const QString &file, QString *error)
{
    if (!QFile::exists(file)) {
        *error = QStringLiteral("文件不存在：") + file;
        return false;
    }
    // The table of contents names the tables ...
    QByteArray list;
    if (!run(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, error, &list)) {
        *error = QStringLiteral("这不是本系统的备份文件：") + *error;
        return false;
    }
    QStringList missing;
    const QString toc = QString::fromUtf8(list);
    for (const QString &table : BackupFile::tableNames())
        if (!listsTable(toc, table) && !BackupFile::leftOutByDesks().contains(table))
            missing << table;
    if (!missing.isEmpty()) {
        *error = QStringLiteral("这不是本系统的备份文件（缺少数据表 %1）。").arg(missing.join(QStringLiteral(", ")));
        return false;
    }
    // ... and reading the whole archive finds a truncated one.
    if (!run(QStringLiteral("pg_restore"), {QStringLiteral("--file=") + QProcess::nullDevice(), file}, error)) {
        *error = QStringLiteral("备份文件不完整或已损坏：") + *error;
        return false;
    }
    return true;
}

bool ServerDatabaseBackup::restore(const QString &file, QString *error)
{
    if (!check(file, error))
        return false;
    try {
        QSqlQuery q = m_dm.newQuery();
        m_dm.exec(q, SqlDialect::endOtherSessions(m_dm.backend()));
    } catch (const DbError &e) {
        *error = e.message();
        return false;
    }
    // A backup made before a schema upgrade lacks the tables added since: they go too, so that
    // the database is the backup's and the reconnection upgrades it again.
    QByteArray list;
    if (!run(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, error, &list))
        return false;
    QStringList later;
    for (const Schema::Table &t : Schema::tables())
        if (!t.scratch && !listsTable(QString::fromUtf8(list), QLatin1String(t.name))
            && !BackupFile::leftOutByDesks().contains(QLatin1String(t.name)))
            later << QLatin1String(t.name);
    // The extensions stay as they are: dropping them with --clean would fail on the tables the
    // backup does not hold (they use the extension's types), and the database has them already.
    QTemporaryFile useList;
    if (!useList.open()) {
        *error = QStringLiteral("无法建立临时文件：%1").arg(useList.errorString());
        return false;
    }
    // The server's own functions stay too: the guards of the tables a backup may leave out
    // depend on them, and the upgrade after the reconnection makes them as this program wants.
    const QRegularExpression extension(QStringLiteral("\\bEXTENSION\\b|\\bFUNCTION \\S+ pm_"));
    for (const QByteArray &line : list.split('\n'))
        if (!extension.match(QString::fromUtf8(line)).hasMatch())
            useList.write(line + '\n');
    useList.flush();
    m_dm.close();
    QStringList args = connectionArgs();
    args << QStringLiteral("--clean") << QStringLiteral("--if-exists") << QStringLiteral("--single-transaction")
         << QStringLiteral("--no-owner") << (QStringLiteral("--use-list=") + useList.fileName())
         << (QStringLiteral("--dbname=") + m_dm.settings().database) << file;
    bool restored = run(QStringLiteral("pg_restore"), args, error);
    if (restored && !later.isEmpty()) {
        QStringList drop = connectionArgs();
        drop << QStringLiteral("--set=ON_ERROR_STOP=1") << (QStringLiteral("--dbname=") + m_dm.settings().database)
             << QStringLiteral("--command=DROP TABLE IF EXISTS %1").arg(later.join(QStringLiteral(", ")));
        restored = run(QStringLiteral("psql"), drop, error);
    }
    QString reopenError;
    if (!m_dm.reopen(&reopenError)) {
        *error = restored ? reopenError : *error + QLatin1Char('\n') + reopenError;
        return false;
    }
    if (!restored)
        return false;
    for (const QString &stmt : SqlDialect::refreshStatistics(m_dm.backend())) {
        QSqlQuery q(m_dm.db());
        if (!q.exec(stmt))
            qWarning("after the restore: %s: %s", qPrintable(stmt), qPrintable(q.lastError().text()));
    }
    // The tables made again carry the default rights: the desks get back exactly theirs.
    QSqlDatabase db = m_dm.db();
    QString why;
    if (!SchemaVersion::addOperatorGuards(db, &why)) {
        *error = QStringLiteral("数据已恢复，但前台登录角色的权限未能重新设置：") + why;
        return false;
    }
    return true;
}
