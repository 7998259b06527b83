/*
 * Handles the options that only print, before any application object exists. printsOnly() scans
 * the raw arguments for one of its own option strings; only when one matches does handle() build a
 * temporary QCoreApplication and a QCommandLineParser, so a normal start leaves every argument,
 * Qt's own included, untouched. Help takes precedence over version, and anything else prints
 * whereText(), which joins FileLocations::describe() with databaseLine()'s summary of the
 * Config.ini in use. The exit code is 0 after printing and 2 after a parse error.
 */
#include "commandline.h"

#include "data/connectionsettings.h"
#include "platform/filelocations.h"
#include "platform/inifile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>

#ifndef PM_VERSION
// Without a PM_VERSION from the build, --version prints "purchase 0".
#define PM_VERSION "0"
#endif

namespace CommandLine {

namespace {

// Each argument after argv[0] is compared whole, so "--wherex" or "--version=1" matches nothing
// and the program starts normally.
bool printsOnly(int argc, char *argv[])
{
    // This list must stay in step with the options handle() parses; a string missing here starts
    // the program with that option instead of printing.
    static const char *const own[] = {"--version", "-v", "--help", "-h", "-?", "--help-all", "--where"};
    for (int i = 1; i < argc; ++i)
        for (const char *o : own)
            if (std::strcmp(argv[i], o) == 0)
                return true;
    return false;
}

QString databaseLine(const FileLocations &where)
{
    IniFile ini(where.configFile());
    // A missing Config.ini is not loaded and goes straight to read(); only an existing file that
    // fails to load reports the load error.
    if (ini.exists() && !ini.load())
        return QStringLiteral("database: (Config.ini cannot be read: %1)").arg(ini.errorString());
    ConnectionSettings s;
    QString why;
    if (!ConnectionSettings::read(ini, &s, &why))
        return QStringLiteral("database: (Config.ini is not valid: %1)").arg(why);
    // A server connection is shown by its own description; a file database shows its path with
    // native separators and "  (missing)" appended when no such file exists.
    if (s.pointsAtServer())
        return QStringLiteral("database: %1").arg(s.describe(where.dataDir()));
    const QString file = s.sqliteFile(where.dataDir());
    return QStringLiteral("database: %1%2")
        .arg(QDir::toNativeSeparators(file), QFileInfo::exists(file) ? QString() : QStringLiteral("  (missing)"));
}

} // namespace

// The database line is followed by a newline, so the whole text ends in one.
QString whereText(const FileLocations &where) { return where.describe() + databaseLine(where) + QLatin1Char('\n'); }

std::optional<int> handle(int argc, char *argv[])
{
    // Returning nothing before any Qt object is created leaves main free to build its own
    // application object from the full argument list.
    if (!printsOnly(argc, argv))
        return std::nullopt;
    // Created here only for arguments() and the application version; it is destroyed when handle()
    // returns.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("purchase"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PM_VERSION));
    QTextStream out(stdout);
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Purchase management: suppliers, goods, purchase orders, receipts, returns, invoices and payments,\n"
                       "with queries, statistics and printed reports. Started without options it opens the program.\n"
                       "Config.ini names the database (SQLite file or PostgreSQL server); dbinstall creates one and\n"
                       "dblink points Config.ini at an existing one."));
    const QCommandLineOption help = p.addHelpOption();
    const QCommandLineOption version = p.addVersionOption();
    const QCommandLineOption where(
        QStringLiteral("where"),
        QStringLiteral("Print where Config.ini, the database, the templates and the help pages are "
                       "read from and written to."));
    p.addOption(where);
    // An unknown option beside a printing one, e.g. "--version --foo", prints the parser's error
    // and exits with 2.
    if (!p.parse(app.arguments())) {
        QTextStream(stderr) << "purchase: " << p.errorText() << Qt::endl;
        return 2;
    }
    // Help is checked before version, and version before where, so "--where --version" prints only
    // the version.
    if (p.isSet(help)) {
        out << p.helpText();
        return 0;
    }
    if (p.isSet(version)) {
        out << "purchase " << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    }
    // Reached when neither help nor version was set.
    out << whereText(FileLocations::current());
    return 0;
}

} // namespace CommandLine
