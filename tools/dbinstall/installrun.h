#pragma once

#include "data/databaseinstaller.h"
#include "data/demodata.h"

#include <QString>

#include <functional>

// One installation as asked for on the command line or in the dialog: create the database,
// fill the demo company when wanted, and point Config.ini at the new database. Config.ini is
// written only when everything before it succeeded.
class InstallRun
{
public:
    struct Request {
        DatabaseInstaller::Options install;
        bool demo = false;
        QString configPath; // empty: leave Config.ini alone
        // A login role for the desks (PostgreSQL): made or given the password, granted what the
        // program needs, and written into Config.ini instead of the owner. With a desk role an
        // existing database is kept (and brought up to date) unless install.overwrite is set.
        QString deskRole;
        QString deskPassword;
        // An existing database is kept and brought to the program's schema version (after a
        // backup) instead of being refused; a missing one is created.
        bool upgrade = false;
    };

    // Check: refused before anything was made.
    enum class Step { None, Check, Install, Upgrade, Demo, DeskRole, Config };

    struct Result {
        bool ok = false;
        Step failedStep = Step::None;
        QString error;       // why it failed
        QString database;    // the database made: a file, or a name on a server
        QString demoSummary; // what the demo company holds
        DemoData::Counts demoCounts;
        QString configPath;  // the Config.ini written
        bool keptExisting = false; // the database existed and was kept (desk role or upgrade)
        int upgradedFrom = -1;     // the schema version an upgraded database had (-1: none)
    };

    static Result run(const Request &request, const std::function<void(const QString &)> &progress = {});

    // A SQLite database name as a clean absolute file path: ".db" added when it has no
    // extension, a relative name taken from the given folder.
    static QString sqliteFile(const QString &name, const QString &folder);

    // The database a request names, for messages: the file, or "name on host".
    static QString describe(const DatabaseInstaller::Options &options);

    // After a failed start: takes the connection settings (password included) from the
    // request's Config.ini when it can be read. False when there is none to take.
    static bool prefillFromConfig(Request *request);

    // The settings the request writes into Config.ini.
    static ConnectionSettings configSettings(const Request &request);

    // Whether writing the request's Config.ini would point a desk that now uses a database on
    // a server at another database; *current receives what the file names now.
    static bool replacesServerConfig(const Request &request, ConnectionSettings *current);
};
