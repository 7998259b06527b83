/*
 * Carries out one installation request as a fixed chain of steps: a check that Config.ini can keep
 * the settings, an existence probe, creating the database, upgrading a kept one, filling demo
 * data, granting the desk role, then writing Config.ini. Each step returns at its first failure
 * with that step recorded in the Result, so Config.ini is written only when every step before it
 * succeeded. The static helpers give the file path, the message text and the settings that the run
 * uses. The command line and the dialog call the same helpers before starting, for example to ask
 * whether the write would repoint a server configuration.
 */
#include "installrun.h"

#include "deskrole.h"

#include "admin/upgradebackup.h"
#include "data/demodata.h"
#include "data/storedlayoutupgrade.h"
#include "data/tdmdata.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

// Trimming comes first so surrounding spaces never become part of the file name. Example: " shop "
// with folder /home/u/data gives "shop", then "shop.db" because it has no suffix, then
// /home/u/data/shop.db because it is relative. "/tmp/../x.sqlite" keeps its suffix and is only
// cleaned, to /x.sqlite.
QString InstallRun::sqliteFile(const QString &name, const QString &folder)
{
    QString file = name.trimmed();
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".db");
    if (QDir::isRelativePath(file))
        file = QDir(folder).absoluteFilePath(file);
    return QDir::cleanPath(file);
}

// A file database is shown as the path the settings resolve against baseDir. A server database is
// shown with the port only when one is set: database shop on host db1 gives "shop on db1:5432"
// with port 5432, and "shop on db1" with port 0.
QString InstallRun::describe(const DatabaseInstaller::Options &options)
{
    const ConnectionSettings &s = options.settings;
    if (SqlDialect::isFileDatabase(s.backend()))
        return s.sqliteFile(options.baseDir);
    return QStringLiteral("%1 on %2%3")
        .arg(s.database, s.host(), s.port > 0 ? QStringLiteral(":%1").arg(s.port) : QString());
}

// The file is read into a scratch object, so a missing or unreadable Config.ini leaves the request
// untouched. Only a successful read replaces all of the settings at once.
bool InstallRun::prefillFromConfig(Request *request)
{
    if (request->configPath.isEmpty())
        return false;
    IniFile ini(request->configPath);
    ConnectionSettings current;
    if (!ini.exists() || !ConnectionSettings::read(ini, &current, nullptr))
        return false;
    request->install.settings = current;
    return true;
}

// Only the user and password are swapped for the desk role. Driver, host, port and database stay
// the owner's, so the desk reaches the same database under the restricted login.
ConnectionSettings InstallRun::configSettings(const Request &request)
{
    ConnectionSettings s = request.install.settings;
    if (!request.deskRole.isEmpty()) {
        s.user = request.deskRole;
        s.password = request.deskPassword;
    }
    return s;
}

// The result is true only when the file exists, can be read, names a server database, and differs
// from the database the request would write. A Config.ini that names a database file therefore
// gives false. *current is filled whenever the file could be read, even when the result is false.
bool InstallRun::replacesServerConfig(const Request &request, ConnectionSettings *current)
{
    if (request.configPath.isEmpty())
        return false;
    IniFile ini(request.configPath);
    ConnectionSettings now;
    if (!ini.exists() || !ConnectionSettings::read(ini, &now, nullptr))
        return false;
    if (current)
        *current = now;
    return now.pointsAtServer() && !now.sameDatabase(configSettings(request), request.install.baseDir);
}

// The order matters: the demo data and the desk role need the database from the earlier steps, and
// the Config.ini write comes last so that a failed step never leaves a desk pointed at a half-made
// database.
InstallRun::Result InstallRun::run(const Request &request, const std::function<void(const QString &)> &progress)
{
    auto say = [&](const QString &text) {
        if (progress)
            progress(text);
    };
    Result r;
    r.database = describe(request.install);
    const ConnectionSettings forConfig = configSettings(request);

    // A value Config.ini cannot keep is refused before anything is made.
    if (!request.configPath.isEmpty()) {
        // The IniFile has an empty path and is never saved, so writeTo only tests whether the
        // values are accepted. A refusal here stops the run before any database is touched.
        IniFile probe{QString()};
        QString why;
        if (!forConfig.writeTo(probe, &why)) {
            r.failedStep = Step::Check;
            r.error = QStringLiteral("cannot write %1: %2").arg(request.configPath, why);
            return r;
        }
    }

    QString error;
    bool present = false;
    // Existence is probed only when the run may keep an existing database: with a desk role or an
    // upgrade, and without overwrite. Otherwise present stays false and the install step runs.
    if ((!request.deskRole.isEmpty() || request.upgrade) && !request.install.overwrite) {
        if (!DatabaseInstaller::exists(request.install, &present, &error)) {
            r.failedStep = Step::Install;
            r.error = error.trimmed();
            return r;
        }
    }
    r.keptExisting = present;
    if (!present) {
        say(QStringLiteral("正在创建数据库 ..."));
        if (!DatabaseInstaller::install(request.install, &error)) {
            r.failedStep = Step::Install;
            r.error = error.trimmed();
            return r;
        }
    }

    if (present && request.upgrade) {
        say(QStringLiteral("正在升级数据库 ..."));
        TdmData dm;
        // The backup callback is set before open because opening as the owner is what upgrades the
        // schema.
        dm.setUpgradeBackup(UpgradeBackup::callback(dm));
        bool ok = dm.open(request.install.settings, request.install.baseDir, &error);
        // open can succeed while still reporting a failed upgrade, so both results are checked.
        if (ok && !dm.upgradeError().isEmpty()) {
            error = dm.upgradeError();
            ok = false;
        }
        if (!ok) {
            r.failedStep = Step::Upgrade;
            r.error = error.trimmed();
            return r;
        }
        // upgradedFrom is set only when the stored version was older. A kept database that was
        // already current leaves -1, which the caller reports as kept rather than upgraded.
        if (dm.foundSchemaVersion() < SchemaVersion::current())
            r.upgradedFrom = dm.foundSchemaVersion();
    }

    // Demo rows go only into a database this run created; a kept database is never filled.
    if (request.demo && !present) {
        say(QStringLiteral("正在生成演示数据 ..."));
        TdmData dm;
        DemoData::Counts counts;
        if (!dm.open(request.install.settings, request.install.baseDir, &error)
            || !DemoData::fill(dm, DemoData::demoProfile(), &counts, &error, progress)) {
            r.failedStep = Step::Demo;
            r.error = error.trimmed();
            return r;
        }
        r.demoSummary = counts.summary();
        r.demoCounts = counts;
    }

    if (!request.deskRole.isEmpty()) {
        say(QStringLiteral("正在设置前台登录角色 ..."));
        TdmData dm;
        // Opening as the owner brings an existing database up to date first.
        bool ok = dm.open(request.install.settings, request.install.baseDir, &error);
        if (ok && !dm.upgradeError().isEmpty()) {
            error = dm.upgradeError();
            ok = false;
        }
        // The once-per-database upgrades of stored rows are the owner's: a desk may not record
        // them.
        if (ok)
            ok = StoredLayoutUpgrade::apply(dm, &error);
        if (ok) {
            QSqlDatabase db = dm.db();
            // The grant runs over the owner's open connection, which DeskRole::grant requires.
            ok = DeskRole::grant(db, request.deskRole, request.deskPassword, &error);
        }
        if (!ok) {
            r.failedStep = Step::DeskRole;
            r.error = error.trimmed();
            return r;
        }
    }

    if (!request.configPath.isEmpty()) {
        say(QStringLiteral("正在写入配置文件 ..."));
        IniFile ini(request.configPath);
        // Keys of other sections stay; an unreadable file is not replaced by a new one.
        if (ini.exists() && !ini.load()) {
            r.failedStep = Step::Config;
            r.error = QStringLiteral("cannot read %1: %2").arg(request.configPath, ini.errorString());
            return r;
        }
        QString why;
        if (!forConfig.writeTo(ini, &why) || !ini.save()) {
            r.failedStep = Step::Config;
            // An empty why means writeTo succeeded and save failed, so the file's own error text
            // is shown instead.
            r.error = QStringLiteral("cannot write %1: %2").arg(request.configPath, why.isEmpty() ? ini.errorString() : why);
            return r;
        }
        r.configPath = request.configPath;
    }
    r.ok = true;
    return r;
}
