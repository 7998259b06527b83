// dblink: points Config.ini at an existing database after testing the connection.

#include "passwordinput.h"

#include "admin/upgradebackup.h"
#include "data/connectionsettings.h"
#include "data/tdmdata.h"
#include "platform/filelocations.h"
#include "platform/inifile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Exit status is 2 for a wrong argument or an unreadable password, 1 for an unreadable Config.ini,
// settings it cannot keep, a failed connection or a failed save, and 0 once the connection worked
// and Config.ini was written.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dblink"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PM_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Tests the connection to an existing purchase-management database and writes the\n"
        "[DBconn] keys of Config.ini so that the program uses it at its next start.\n"
        "PostgreSQL: the password is typed at the prompt, read from standard input\n"
        "(--password-stdin) or a file (--password-file), or left to ~/.pgpass or a service\n"
        "file (--no-password). Config.ini holding a password is readable by its owner only."));
    p.addHelpOption();
    p.addVersionOption();
    const QCommandLineOption driver(QStringLiteral("driver"), QStringLiteral("sqlite (default) or postgres."), QStringLiteral("name"), QStringLiteral("sqlite"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database file or name."), QStringLiteral("name"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("PostgreSQL host."), QStringLiteral("host"), QStringLiteral("(Local)"));
    // Port defaults to "0", and toInt() also gives 0 for text that is not a number, so "--port
    // abc" behaves like no port at all.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("PostgreSQL port."), QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("PostgreSQL user (default sa)."), QStringLiteral("name"), QStringLiteral("sa"));
    const PasswordInput password(QStringLiteral("password"), QStringLiteral("PostgreSQL password"));
    const QCommandLineOption config(QStringLiteral("config"), QStringLiteral("Config.ini to write (default: the program's, see purchase --where)."), QStringLiteral("file"));
    p.addOptions({driver, database, server, port, user});
    p.addOptions(password.options());
    p.addOption(config);
    p.process(app);

    if (!p.isSet(database)) {
        err << "dblink: --database is required" << Qt::endl;
        return 2;
    }
    // The driver is checked before any other value is used, so an unknown name stops with 2 before
    // a password is asked for.
    if (!SqlDialect::isKnownDriver(p.value(driver))) {
        err << "dblink: unknown driver " << p.value(driver) << " (sqlite or postgres)" << Qt::endl;
        return 2;
    }
    ConnectionSettings s;
    s.driver = p.value(driver);
    s.database = p.value(database);
    s.server = p.value(server);
    s.port = p.value(port).toInt();
    s.user = p.value(user);
    // onServer is passed to the password reader and also decides whether host and port appear in
    // the connection error.
    const bool onServer = s.pointsAtServer();
    // Only a warning: the run goes on with the password from the command line.
    if (password.givenInArguments(p))
        err << "dblink: warning: a password on the command line is seen by other users of this machine; "
               "use the prompt, --password-stdin or --password-file"
            << Qt::endl;
    QString error;
    if (password.read(p, onServer, &s.password, &error) == PasswordInput::Result::Failed) {
        err << "dblink: " << error << Qt::endl;
        return 2;
    }
    // A relative SQLite name is made absolute against the current directory, e.g. "shop.db" run in
    // /home/a becomes /home/a/shop.db, so Config.ini names that file whatever directory the
    // program later starts in.
    if (s.backend() == SqlDialect::Backend::SQLite && QDir::isRelativePath(s.database))
        s.database = QDir::current().absoluteFilePath(s.database);

    // What Config.ini cannot keep is refused before anything else: the next start must connect
    // with exactly what works now.
    const FileLocations where = FileLocations::current();
    const QString iniPath = p.isSet(config) ? p.value(config) : where.configFile();
    IniFile ini(iniPath);
    // A Config.ini that does not exist yet is simply started; one that exists but cannot be loaded
    // stops the run, so that a file that could not be read is never saved over.
    if (ini.exists() && !ini.load()) {
        err << "dblink: cannot read " << iniPath << ": " << ini.errorString() << Qt::endl;
        return 1;
    }
    // The keys are written only into the loaded copy here; the file on disk is touched only by the
    // save at the end.
    if (!s.writeTo(ini, &error)) {
        err << "dblink: " << error << Qt::endl;
        err << "Config.ini was not changed." << Qt::endl;
        return 1;
    }

    {
        // The inner scope ends the database object before Config.ini is saved.
        TdmData dm;
        // An older database is backed up before its schema is upgraded.
        dm.setUpgradeBackup(UpgradeBackup::callback(dm));
        if (!dm.open(s, where.dataDir(), &error)) {
            err << "dblink: cannot connect to " << s.database;
            if (onServer)
                err << " on " << s.host() << (s.port > 0 ? QStringLiteral(":%1").arg(s.port) : QString());
            err << ": " << error.trimmed() << Qt::endl;
            err << "Config.ini was not changed." << Qt::endl;
            return 1;
        }
        // An upgrade error is only a warning: the connection counts as working and Config.ini is
        // still written.
        if (!dm.upgradeError().isEmpty())
            err << "dblink: warning: the database is not up to date: " << dm.upgradeError() << Qt::endl;
    }
    // The save is reached only after a successful open, so every earlier failure leaves Config.ini
    // unchanged.
    if (!ini.save()) {
        err << "dblink: cannot write " << iniPath << ": " << ini.errorString() << Qt::endl;
        return 1;
    }
    out << "Connection works; wrote " << iniPath << Qt::endl;
    return 0;
}
