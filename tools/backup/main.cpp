// purchase-backup: the backup of the backup window without the program open, for cron jobs and
// systemd timers; checks a backup file and restores one.
//
//   purchase-backup [--config FILE | --database FILE] --output FILE
//   purchase-backup [--config FILE | --database FILE] --check FILE
//   purchase-backup [--config FILE | --database FILE] --restore FILE --yes [--force]
//
// Without --config or --database the program's own Config.ini is used. Backups are written
// readable by their owner only.
//
// Exit status: 0 done (the backup written and checked, the file sound, the restore done);
// 1 the backup, check or restore failed (a restore that fails keeps the old data); 2 a wrong
// argument; 3 no connection; 4 refused (a restore without --yes, or while other clients are
// connected and without --force).

#include "admin/databasebackup.h"
#include "admin/restorelog.h"
#include "admin/upgradebackup.h"
#include "data/connectionsettings.h"
#include "data/dberror.h"
#include "data/session.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "platform/filelocations.h"
#include "platform/inifile.h"
#include "platform/showmess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sys/stat.h>

namespace {

enum Exit { Done = 0, Failed = 1, BadArgument = 2, NoConnection = 3, Refused = 4 };

int fail(int code, const QString &text)
{
    QTextStream(stderr) << "purchase-backup: " << text << Qt::endl;
    return code;
}

void say(const QString &text) { QTextStream(stdout) << text << Qt::endl; }

// Reads the connection from the options; false with the exit code.
bool connectionFrom(const QCommandLineParser &p, const QCommandLineOption &config, const QCommandLineOption &database,
                    ConnectionSettings *settings, QString *baseDir, int *code)
{
    if (p.isSet(config) && p.isSet(database)) {
        *code = fail(BadArgument, QStringLiteral("give --config FILE or --database FILE, not both"));
        return false;
    }
    if (p.isSet(database)) {
        const QFileInfo file(p.value(database));
        if (!file.isFile()) {
            *code = fail(BadArgument, QStringLiteral("no database file %1").arg(p.value(database)));
            return false;
        }
        settings->driver = QStringLiteral("sqlite");
        settings->database = file.absoluteFilePath();
        *baseDir = file.absolutePath();
        return true;
    }
    const FileLocations here = FileLocations::current();
    const QFileInfo file(p.isSet(config) ? p.value(config) : here.configFile());
    IniFile ini(file.absoluteFilePath());
    if (!file.exists() || !ini.load()) {
        *code = fail(BadArgument, QStringLiteral("cannot read %1").arg(file.filePath()));
        return false;
    }
    QString error;
    if (!ConnectionSettings::read(ini, settings, &error)) {
        *code = fail(BadArgument, error);
        return false;
    }
    // A relative database name means what it means to the program.
    *baseDir = p.isSet(config) ? file.absolutePath() : here.dataDir();
    return true;
}

// Keeps a written backup readable by its owner only, whatever made it.
bool makePrivate(const QString &file, QString *error)
{
    if (QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner))
        return true;
    *error = QStringLiteral("cannot make %1 private").arg(file);
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Every file made from here on (the backup, a dump's partial file) is its owner's alone.
    ::umask(077);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("purchase-backup"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Backs up, checks and restores the purchase database without the program."));
    p.addHelpOption();
    const QCommandLineOption config(QStringLiteral("config"), QStringLiteral("Config.ini naming the database (default: the program's)."),
                                    QStringLiteral("file"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("SQLite database file."), QStringLiteral("file"));
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("Write a backup into the file (replaced only when complete)."),
                                    QStringLiteral("file"));
    const QCommandLineOption check(QStringLiteral("check"), QStringLiteral("Check that the file is a complete backup."), QStringLiteral("file"));
    const QCommandLineOption restore(QStringLiteral("restore"), QStringLiteral("Replace the database by the backup in the file."),
                                     QStringLiteral("file"));
    const QCommandLineOption yes(QStringLiteral("yes"), QStringLiteral("Confirm the restore (everything since the backup is lost)."));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Restore even while other clients are connected."));
    p.addOptions({config, database, output, check, restore, yes, force});
    p.process(app);

    if (!p.positionalArguments().isEmpty())
        return fail(BadArgument, QStringLiteral("unexpected argument \"%1\"").arg(p.positionalArguments().constFirst()));
    if (int(p.isSet(output)) + int(p.isSet(check)) + int(p.isSet(restore)) != 1)
        return fail(BadArgument, QStringLiteral("give one of --output FILE, --check FILE or --restore FILE"));
    if (p.isSet(restore) && !p.isSet(yes))
        return fail(Refused, QStringLiteral("a restore replaces every record since the backup; confirm it with --yes"));
    if ((p.isSet(yes) || p.isSet(force)) && !p.isSet(restore))
        return fail(BadArgument, QStringLiteral("--yes and --force go with --restore"));

    ConnectionSettings settings;
    QString baseDir;
    int code = Done;
    if (!connectionFrom(p, config, database, &settings, &baseDir, &code))
        return code;

    // Nothing is shown: what the data layer would say is reported here.
    MessageScript messages;
    TdmData dm;
    // An older database is backed up before its schema is upgraded, as at the program's start.
    dm.setUpgradeBackup(UpgradeBackup::callback(dm));
    QString error;
    if (!dm.open(settings, baseDir, &error))
        return fail(NoConnection, QStringLiteral("cannot connect: %1").arg(error));
    auto engine = DatabaseBackup::create(dm);

    if (p.isSet(output)) {
        const QString file = QFileInfo(p.value(output)).absoluteFilePath();
        if (!QFileInfo(file).dir().exists())
            return fail(BadArgument, QStringLiteral("no folder %1").arg(QFileInfo(file).absolutePath()));
        if (!engine->backup(file, &error))
            return fail(Failed, QStringLiteral("backup failed: %1").arg(error));
        if (!makePrivate(file, &error))
            return fail(Failed, error);
        if (!engine->check(file, &error))
            return fail(Failed, QStringLiteral("the backup written does not check: %1").arg(error));
        say(QStringLiteral("backup written and checked: %1").arg(file));
        return Done;
    }

    if (p.isSet(check)) {
        const QString file = QFileInfo(p.value(check)).absoluteFilePath();
        if (!engine->check(file, &error))
            return fail(Failed, QStringLiteral("not a sound backup: %1").arg(error));
        say(QStringLiteral("a complete backup: %1").arg(file));
        return Done;
    }

    const QString file = QFileInfo(p.value(restore)).absoluteFilePath();
    // Checked before anything else, so that a damaged file is refused with nothing touched.
    if (!engine->check(file, &error))
        return fail(Failed, QStringLiteral("not a sound backup, nothing restored: %1").arg(error));
    const int others = SqlDialect::otherClients(dm.db(), &error);
    if (others < 0)
        return fail(Failed, QStringLiteral("cannot tell whether other clients are connected: %1").arg(error));
    if (others > 0 && !p.isSet(force))
        return fail(Refused, QStringLiteral("%1 other client(s) use the database; close them first, or give --force "
                                            "(their sessions end or they see the restored data at once)")
                                 .arg(others));
    if (!engine->restore(file, &error))
        return fail(Failed, QStringLiteral("restore failed, the old data is kept: %1").arg(error));
    // The restored database's log names the file and who restored it.
    Session::instance().sOperName = QStringLiteral("purchase-backup");
    try {
        RestoreLog::write(dm, file);
    } catch (const DbError &e) {
        return fail(Failed, QStringLiteral("restored, but the change log entry failed: %1").arg(e.message()));
    }
    say(QStringLiteral("restored from %1").arg(file));
    return Done;
}
