#pragma once

#include "sqldialect.h"

#include <QString>

class IniFile;

// The [DBconn] keys of Config.ini.
struct ConnectionSettings {
    QString driver;          // "sqlite" (default) or "postgres"
    QString server;          // host name; "(Local)" means this machine
    int port = 0;            // 0: the driver's default
    QString user;            // default "sa"
    QString password;        // empty: the PostgreSQL client library looks in ~/.pgpass
    QString database;        // SQLite: file name or path; PostgreSQL: database name

    SqlDialect::Backend backend() const { return SqlDialect::backendFromConfig(driver); }

    // The keys as read, unchecked; defaults for keys that are absent.
    static ConnectionSettings fromIni(const IniFile &ini);
    // The keys as read, checked. A missing file gives the defaults. A file without a readable
    // [DBconn] section, with an undecodable or repeated key there, an unknown driver or a port
    // that is not a port number is refused: false with the reason in *error.
    static bool read(const IniFile &ini, ConnectionSettings *out, QString *error);

    // Sets the keys in memory (the caller saves), dropping unreadable lines and repeated keys
    // of [DBconn]. False with the reason, and nothing changed, when a value cannot be kept in
    // the file (a line break or NUL character).
    bool writeTo(IniFile &ini, QString *error = nullptr) const;

    // SQLite: the database file, relative paths taken from the given folder, ".db" added when
    // the name has no extension.
    QString sqliteFile(const QString &baseDir) const;
    // PostgreSQL: the host to connect to.
    QString host() const;
    // Whether the settings name a database on a server (not a file of this machine).
    bool pointsAtServer() const { return !SqlDialect::isFileDatabase(backend()); }
    // Whether both name the same database (user and password aside).
    bool sameDatabase(const ConnectionSettings &other, const QString &baseDir) const;
    // The settings for a message, without the password.
    QString describe(const QString &baseDir) const;
};
