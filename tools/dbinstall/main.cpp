// dbinstall: creates a database of the program (schema and the rows it expects), optionally
// fills a demo company, and writes the [DBconn] keys of the program's Config.ini.
// With --gui it shows a dialog for the same (the program offers it when it cannot connect);
// otherwise it works on the command line and needs no display.

#include "installrun.h"
#include "passwordinput.h"
#include "tdlgdbinstall.h"

#include "data/demodata.h"
#include "data/tdmdata.h"
#include "platform/filelocations.h"
#include "platform/qttranslations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstring>
#include <memory>

namespace {

// Each option carries its default as its last argument, so p.value returns that default when the
// option is not given, and p.isSet tells an explicit value apart from the default.
struct Options {
    QCommandLineOption gui{QStringLiteral("gui"), QStringLiteral("Show the installation dialog.")};
    QCommandLineOption driver{QStringLiteral("driver"), QStringLiteral("sqlite (default) or postgres."), QStringLiteral("name"), QStringLiteral("sqlite")};
    QCommandLineOption database{QStringLiteral("database"), QStringLiteral("Database file or name (default doRIZuv)."), QStringLiteral("name"), QStringLiteral("doRIZuv")};
    QCommandLineOption server{QStringLiteral("server"), QStringLiteral("PostgreSQL host (default localhost)."), QStringLiteral("host"), QStringLiteral("(Local)")};
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("PostgreSQL port."), QStringLiteral("port"), QStringLiteral("0")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("PostgreSQL user (default sa)."), QStringLiteral("name"), QStringLiteral("sa")};
    // Each PasswordInput contributes its own group of options, added to the parser in describe.
    PasswordInput password{QStringLiteral("password"), QStringLiteral("PostgreSQL password")};
    QCommandLineOption deskRole{QStringLiteral("desk-role"),
                                QStringLiteral("PostgreSQL: also make a login role for the desks that may only read and "
                                               "write the program's rows, and write it into Config.ini instead of the "
                                               "owner. An existing database is then kept and brought up to date."),
                                QStringLiteral("name")};
    PasswordInput deskPassword{QStringLiteral("desk-password"), QStringLiteral("desk role's password")};
    QCommandLineOption replaceConfig{QStringLiteral("replace-config"),
                                     QStringLiteral("Point a Config.ini that names a database on a server at the new "
                                                    "database.")};
    QCommandLineOption connectError{QStringLiteral("connect-error"),
                                    QStringLiteral("With --gui: the connection error the program met, to show."),
                                    QStringLiteral("text")};
    QCommandLineOption firstStart{QStringLiteral("first-start"),
                                  QStringLiteral("With --gui: the program's first start (nothing configured yet): offer the "
                                                 "demo company, a new empty database or a server, keep and use an existing "
                                                 "database, and end with code 0 once Config.ini is written.")};
    QCommandLineOption company{QStringLiteral("company"), QStringLiteral("Company name."), QStringLiteral("name")};
    QCommandLineOption demo{QStringLiteral("demo"), QStringLiteral("Fill a demo company: master data and a few months of documents.")};
    QCommandLineOption force{QStringLiteral("force"), QStringLiteral("Replace an existing database.")};
    QCommandLineOption upgrade{QStringLiteral("upgrade"),
                               QStringLiteral("Bring an existing database of an earlier version up to date (a backup is taken first).")};
    QCommandLineOption config{QStringLiteral("config"), QStringLiteral("Config.ini to write (default: the program's, see purchase --where)."), QStringLiteral("file")};
    QCommandLineOption noConfig{QStringLiteral("no-config"), QStringLiteral("Do not write Config.ini.")};
};

// The choice is made from the raw arguments because the GUI needs a QApplication, which must exist
// before parsing starts, while the command line runs on a QCoreApplication without a display. Both
// the "--gui" and "-gui" spellings are matched.
bool wantsGui(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gui") == 0 || std::strcmp(argv[i], "-gui") == 0)
            return true;
    return false;
}

// The connection password and the desk password are not read here. Each caller reads them
// afterwards in its own way, since only the command line may prompt.
InstallRun::Request requestFrom(const QCommandLineParser &p, const Options &o)
{
    InstallRun::Request r;
    DatabaseInstaller::Options &i = r.install;
    i.settings.driver = p.value(o.driver);
    i.settings.database = p.value(o.database);
    i.settings.server = p.value(o.server);
    i.settings.port = p.value(o.port).toInt();
    i.settings.user = p.value(o.user);
    const FileLocations where = FileLocations::current();
    i.baseDir = where.dataDir();
    i.overwrite = p.isSet(o.force);
    // --force wins over --upgrade: with both given the database is replaced and no upgrade is
    // asked for.
    r.upgrade = p.isSet(o.upgrade) && !i.overwrite;
    r.demo = p.isSet(o.demo);
    // The company name comes from --company if given, else from the demo company when --demo is
    // set, else it is left as the installer options' own value.
    if (p.isSet(o.company))
        i.companyName = p.value(o.company);
    else if (r.demo)
        i.companyName = DemoData::companyName();
    // A SQLite file named on the command line is taken from the current folder; the default
    // one lives in the user's data folder (beside the program in a portable copy).
    if (SqlDialect::isFileDatabase(i.settings.backend()))
        i.settings.database = InstallRun::sqliteFile(i.settings.database,
                                                     p.isSet(o.database) ? QDir::currentPath() : i.baseDir);
    // --no-config takes precedence over --config. It leaves configPath empty, and InstallRun::run
    // then skips both the Config.ini check and the write.
    if (!p.isSet(o.noConfig))
        r.configPath = p.isSet(o.config) ? p.value(o.config) : where.configFile();
    // The role name is trimmed, so a blank --desk-role counts as no desk role at all.
    r.deskRole = p.value(o.deskRole).trimmed();
    return r;
}

// The order of the addOptions calls is the order in which the options appear in --help; each
// password group sits after the option it belongs to.
void describe(QCommandLineParser &p, const Options &o)
{
    p.setApplicationDescription(QStringLiteral(
        "Creates a new purchase-management database and points Config.ini at it.\n"
        "SQLite (default): --database names the file (relative to the current folder, .db added).\n"
        "PostgreSQL: --driver postgres with --server, --port, --user, --database; the password is typed at\n"
        "the prompt, read from standard input (--password-stdin) or a file (--password-file), or taken\n"
        "from ~/.pgpass or a service file (--no-password).\n"
        "--gui shows a dialog instead; the other options then fill in its fields, and an existing\n"
        "Config.ini fills in the rest."));
    p.addHelpOption();
    p.addVersionOption();
    p.addOptions({o.gui, o.driver, o.database, o.server, o.port, o.user});
    p.addOptions(o.password.options());
    p.addOptions({o.deskRole});
    p.addOptions(o.deskPassword.options());
    p.addOptions({o.company, o.demo, o.force, o.upgrade, o.config, o.noConfig, o.replaceConfig, o.connectError, o.firstStart});
}

// The dialog handles the whole install itself. This function only builds the starting request and
// decides which mode the dialog opens in.
int runDialog(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dbinstall"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PM_VERSION));
    loadQtTranslations(app);
    Options o;
    QCommandLineParser p;
    describe(p, o);
    p.process(app);
    InstallRun::Request r = requestFrom(p, o);
    // The dialog keeps a relative SQLite name relative to the data folder, as Config.ini does.
    if (!p.isSet(o.database))
        r.install.settings.database = p.value(o.database);
    QString password;
    QString error;
    // allowPrompt is false, so the dialog never waits on a terminal. A password comes only from
    // the text, stdin or file options, and a conflicting or unreadable one exits with code 2
    // before any window opens.
    if (o.password.read(p, false, &password, &error) == PasswordInput::Result::Failed) {
        QTextStream(stderr) << "dbinstall: " << error << Qt::endl;
        return 2;
    }
    r.install.settings.password = password;
    // On the first start the demo company is preselected, and the exit code is 0 only when the
    // dialog reports success. The program waits for that code before it starts.
    if (p.isSet(o.firstStart)) {
        r.demo = true;
        r.install.companyName = DemoData::companyName();
        TDlgDbInstall dialog(r);
        dialog.setFirstStart();
        dialog.show();
        app.exec();
        return dialog.succeeded() ? 0 : 1;
    }
    // After a failed start: the settings that failed, unless others are asked for.
    const bool fromConfig = !p.isSet(o.driver) && !p.isSet(o.database) && InstallRun::prefillFromConfig(&r);
    TDlgDbInstall dialog(r);
    if (p.isSet(o.connectError) || fromConfig)
        dialog.showFailure(fromConfig ? r.install.settings : ConnectionSettings(), p.value(o.connectError));
    dialog.show();
    return app.exec();
}

// Exit codes: 2 for a refusal before anything is made, 1 for a failed step of the run, 0 for
// success.
int runCommandLine(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dbinstall"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PM_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    Options o;
    QCommandLineParser p;
    describe(p, o);
    p.process(app);
    InstallRun::Request request = requestFrom(p, o);
    // server doubles as allowPrompt, so a SQLite install never stops to ask for a password.
    const bool server = !SqlDialect::isFileDatabase(request.install.settings.backend());
    QString error;
    auto refuse = [&](const QString &why) {
        err << "dbinstall: " << why << Qt::endl;
        return 2;
    };
    // The warning is printed, but the run continues.
    if (o.password.givenInArguments(p) || o.deskPassword.givenInArguments(p))
        err << "dbinstall: warning: a password on the command line is seen by other users of this machine; "
               "use the prompt, --password-stdin or --password-file"
            << Qt::endl;
    QString password;
    if (o.password.read(p, server, &password, &error) == PasswordInput::Result::Failed)
        return refuse(error);
    request.install.settings.password = password;
    // Every desk-role check happens before the run, so a missing driver or password refuses the
    // request with nothing made.
    if (!request.deskRole.isEmpty()) {
        if (!server)
            return refuse(QStringLiteral("--desk-role needs --driver postgres: a database file has no login roles"));
        QString deskPassword;
        const PasswordInput::Result got = o.deskPassword.read(p, true, &deskPassword, &error);
        if (got == PasswordInput::Result::Failed)
            return refuse(error);
        // Result None (for example --no-desk-password) and an empty line typed at the prompt both
        // leave the desk password empty, and both are refused here.
        if (deskPassword.isEmpty())
            return refuse(QStringLiteral("the desk role needs a password: type it at the prompt or give "
                                         "--desk-password-stdin or --desk-password-file"));
        request.deskPassword = deskPassword;
    }
    ConnectionSettings current;
    // Without --replace-config, a Config.ini that names another server database stops the run. The
    // message shows what that file names now.
    if (!p.isSet(o.replaceConfig) && InstallRun::replacesServerConfig(request, &current))
        return refuse(QStringLiteral("%1 uses %2; pass --replace-config to point it at the new database, or "
                                     "--no-config to leave it alone")
                          .arg(request.configPath, current.describe(request.install.baseDir)));

    // No progress callback is passed, so the command line prints nothing between the steps and
    // reports only at the end.
    const InstallRun::Result r = InstallRun::run(request);
    switch (r.failedStep) {
    case InstallRun::Step::None:
        break;
    // Install and Upgrade failures print only the installer's message, because nothing was
    // completed before them.
    case InstallRun::Step::Install:
    case InstallRun::Step::Upgrade:
        err << "dbinstall: " << r.error << Qt::endl;
        return 1;
    case InstallRun::Step::Demo:
        err << "dbinstall: created " << r.database << ", but the demo data failed: " << r.error << Qt::endl;
        return 1;
    case InstallRun::Step::DeskRole:
        err << "dbinstall: " << (r.keptExisting ? "kept " : "created ") << r.database
            << ", but the desk role failed: " << r.error << Qt::endl;
        return 1;
    case InstallRun::Step::Check:
        err << "dbinstall: " << r.error << "; nothing was made" << Qt::endl;
        return 1;
    case InstallRun::Step::Config:
        err << "dbinstall: created " << r.database << ", but " << r.error << Qt::endl;
        return 1;
    }
    // upgradedFrom is at least 0 only when an older schema was upgraded. A kept database without
    // it was already current when opened.
    if (r.keptExisting && r.upgradedFrom >= 0)
        out << "Upgraded the database " << r.database << " from schema version " << r.upgradedFrom << " to "
            << SchemaVersion::current() << Qt::endl;
    else if (r.keptExisting)
        out << "Kept the existing database " << r.database << " (brought up to date)" << Qt::endl;
    else
        out << "Created database " << r.database << Qt::endl;
    if (!request.deskRole.isEmpty())
        out << "Desk role " << request.deskRole << " may read and write the program's rows" << Qt::endl;
    if (request.demo)
        out << "Demo company: " << r.demoSummary << Qt::endl;
    if (!r.configPath.isEmpty())
        out << "Wrote " << r.configPath << Qt::endl;
    return 0;
}

} // namespace

// wantsGui decides before any Qt object exists, because only one application object may be
// created.
int main(int argc, char *argv[])
{
    return wantsGui(argc, argv) ? runDialog(argc, argv) : runCommandLine(argc, argv);
}
