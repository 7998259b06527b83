// purchase-report: runs any report window's query code without a display and writes the
// result as the window's grid shows it (CSV, xlsx, xls), printed through its template (PDF) or,
// for the analyses, as the window's chart (PNG).
//
//   purchase-report --config FILE | --database FILE --operator CODE
//                   [--password-file FILE | --password-stdin] --window CLASS
//                   [--filter NAME=VALUE]... [--format csv|xlsx|xls|pdf|png] [--output FILE|-] [--raw]
//   purchase-report --list
//
// The operator proves himself as at the login (a prompt when no other way is given and the
// input is a terminal; an operator with an empty password needs none) and runs only the windows
// whose command he holds, with his depots and price right.
//
// Exit status: 0 done, 1 the run or the output failed, 2 a wrong argument (unknown window,
// filter or value), 3 no connection or no such operator, 4 refused (wrong password, disabled
// operator, a window the operator does not hold).

#include "admin/upgradebackup.h"
#include "app/operatorprofile.h"
#include "app/systemsettings.h"
#include "data/connectionsettings.h"
#include "data/dberror.h"
#include "data/numberformats.h"
#include "data/operatorcredentials.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "passwordinput.h"
#include "platform/inifile.h"
#include "platform/showmess.h"
#include "reports/reportcatalogue.h"
#include "reports/reportdescriptor.h"
#include "reports/reportheadless.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>


namespace {

enum Exit { Done = 0, RunFailed = 1, BadArgument = 2, NoConnection = 3, Refused = 4 };

int fail(int code, const QString &text)
{
    QTextStream(stderr) << "purchase-report: " << text << Qt::endl;
    return code;
}

QString filterKind(const FilterSpec &f)
{
    switch (f.kind) {
    case FilterSpec::Kind::Date:
        return QStringLiteral("yyyy-mm-dd|off");
    case FilterSpec::Kind::Choice:
    case FilterSpec::Kind::Radio: {
        QStringList items;
        for (int i = 0; i < f.items.size(); ++i)
            items << QStringLiteral("%1=%2").arg(i).arg(f.items.at(i));
        return QStringLiteral("index: ") + items.join(QStringLiteral(", "));
    }
    case FilterSpec::Kind::Check:
        return QStringLiteral("0|1");
    default:
        return QStringLiteral("text");
    }
}

void list()
{
    QTextStream out(stdout);
    for (const ReportDescriptor *d : ReportCatalogue::all()) {
        out << d->className << "  " << d->caption << Qt::endl;
        for (const FilterSpec &f : d->filters)
            out << "    " << f.name << "  " << (f.label.isEmpty() ? f.items.value(1) : f.label) << "  (" << filterKind(f)
                << ")" << Qt::endl;
    }
}

// The messages the data layer would have shown, as one text.
QString shownMessages(const MessageScript &script)
{
    QStringList texts;
    for (const MessageScript::Entry &e : script.shown())
        texts << e.text.trimmed();
    return texts.join(QStringLiteral("; "));
}

// Whether the operator proves who he is and holds the window's command; the exit code.
int authenticate(TdmData &dm, const OperatorProfile &profile, const PasswordInput &input, const QCommandLineParser &p,
                 const ReportDescriptor *report)
{
    QString typed, error;
    try {
        const bool needed = OperatorCredentials::needsPassword(dm, profile.code);
        const PasswordInput::Result given = input.read(p, needed, &typed, &error);
        if (given == PasswordInput::Result::Failed)
            return fail(BadArgument, error);
        if (given == PasswordInput::Result::None && needed)
            return fail(Refused, QStringLiteral("operator \"%1\" has a password: type it at the prompt or give "
                                                "--password-file FILE or --password-stdin").arg(profile.code));
        if (!OperatorCredentials::login(dm, profile.code, typed))
            return fail(Refused, QStringLiteral("wrong password for operator \"%1\"").arg(profile.code));
    } catch (const DbError &e) {
        return fail(NoConnection, QStringLiteral("cannot check the password: %1").arg(e.message()));
    }
    if (profile.disabled && !profile.isAdmin())
        return fail(Refused, QStringLiteral("operator \"%1\" is disabled").arg(profile.code));
    const QString command = QString::number(report->command);
    if (!profile.isAdmin() && !profile.limitCodes.contains(command))
        return fail(Refused, QStringLiteral("operator \"%1\" does not hold the command %2 of window %3 (%4)")
                                 .arg(profile.code, command, report->className, report->caption));
    return Done;
}

} // namespace

int main(int argc, char *argv[])
{
    // No display is needed: the grid that formats the texts is never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("purchase-report"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Runs a report window's query and writes its result."));
    p.addHelpOption();
    const QCommandLineOption config(QStringLiteral("config"), QStringLiteral("Config.ini naming the database."), QStringLiteral("file"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("SQLite database file."), QStringLiteral("file"));
    const QCommandLineOption oper(QStringLiteral("operator"),
                                  QStringLiteral("Operator who runs the report: his password, command rights, depots and price right apply."),
                                  QStringLiteral("code"));
    const PasswordInput password(QStringLiteral("password"), QStringLiteral("operator's password"), PasswordInput::Kind::Operator);
    const QCommandLineOption window(QStringLiteral("window"), QStringLiteral("Report window class (see --list)."), QStringLiteral("class"));
    const QCommandLineOption filter(QStringLiteral("filter"), QStringLiteral("A filter control's value, NAME=VALUE (repeatable)."),
                                    QStringLiteral("name=value"));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("csv (default), xlsx, xls, pdf or png (the chart of an analysis)."), QStringLiteral("format"),
                                    QStringLiteral("csv"));
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("Output file, - for standard output (default)."),
                                    QStringLiteral("file"), QStringLiteral("-"));
    const QCommandLineOption raw(QStringLiteral("raw"), QStringLiteral("Field names and stored values instead of the grid's texts."));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("List the report windows and their filters."));
    p.addOptions({config, database, oper, window, filter, format, output, raw, listOption});
    p.addOptions(password.options());
    p.process(app);

    if (p.isSet(listOption)) {
        list();
        return Done;
    }
    if (!p.positionalArguments().isEmpty())
        return fail(BadArgument, QStringLiteral("unexpected argument \"%1\"").arg(p.positionalArguments().constFirst()));

    // ---- what to run
    if (!p.isSet(window))
        return fail(BadArgument, QStringLiteral("--window is required (see --list)"));
    ReportHeadless::Request request;
    request.report = ReportCatalogue::find(p.value(window));
    if (!request.report)
        return fail(BadArgument, QStringLiteral("unknown window \"%1\" (see --list)").arg(p.value(window)));
    if (!ReportHeadless::parseFormat(p.value(format), &request.format))
        return fail(BadArgument, QStringLiteral("unknown format \"%1\": csv, xlsx, xls, pdf or png").arg(p.value(format)));
    request.output = p.value(output);
    request.raw = p.isSet(raw);
    if (QString error; !ReportHeadless::setFilters(&request, p.values(filter), &error))
        return fail(BadArgument, error);

    if (!p.isSet(oper) || p.value(oper).trimmed().isEmpty())
        return fail(BadArgument, QStringLiteral("--operator CODE is required: the report runs as an operator who proves it"));

    // ---- the connection
    if (p.isSet(config) == p.isSet(database))
        return fail(BadArgument, QStringLiteral("give either --config FILE or --database FILE"));
    ConnectionSettings settings;
    QString baseDir;
    if (p.isSet(config)) {
        const QFileInfo file(p.value(config));
        IniFile ini(file.absoluteFilePath());
        if (!file.exists() || !ini.load())
            return fail(BadArgument, QStringLiteral("cannot read %1").arg(p.value(config)));
        QString error;
        if (!ConnectionSettings::read(ini, &settings, &error))
            return fail(BadArgument, error);
        baseDir = file.absolutePath();
    } else {
        const QFileInfo file(p.value(database));
        if (!file.exists())
            return fail(BadArgument, QStringLiteral("no database file %1").arg(p.value(database)));
        settings.driver = QStringLiteral("sqlite");
        settings.database = file.absoluteFilePath();
        baseDir = file.absolutePath();
    }

    // Nothing is shown: what the data layer would say is collected and reported here.
    MessageScript messages;
    TdmData dm;
    // An older database is backed up before its schema is upgraded.
    dm.setUpgradeBackup(UpgradeBackup::callback(dm));
    QString error;
    if (!dm.open(settings, baseDir, &error))
        return fail(NoConnection, QStringLiteral("cannot connect: %1").arg(error));

    Session &s = Session::instance();
    OperatorProfile profile;
    switch (OperatorProfile::load(dm, p.value(oper), &profile)) {
    case OperatorProfile::LoadResult::Loaded:
        break;
    case OperatorProfile::LoadResult::NoOperator:
        return fail(NoConnection, QStringLiteral("no operator \"%1\"").arg(p.value(oper)));
    case OperatorProfile::LoadResult::Failed:
        return fail(NoConnection, QStringLiteral("cannot read the operator: %1").arg(dm.lastError()));
    }
    if (const int refused = authenticate(dm, profile, password, p, request.report); refused != Done)
        return refused;
    profile.applyTo(s);
    if (!SystemSettings::readSysInfo(dm, s))
        return fail(NoConnection, QStringLiteral("cannot read the settings: %1").arg(dm.lastError()));
    NumberFormats::BuildNumberFormats();

    if (!ReportHeadless::run(dm, request, &error))
        return fail(RunFailed, error);
    if (!messages.shown().isEmpty())
        return fail(RunFailed, shownMessages(messages));
    return Done;
}
