#pragma once

#include "connectionsettings.h"
#include "schemaversion.h"
#include "sqldialect.h"
#include "sqlparams.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>
#include <memory>

class BackgroundCheck;
class PinyinKeys;
class QWidget;
class QComboBox;
class SessionMark;

// The data module: owns the one connection of the run ("ADOcnn"), the two shared queries and
// the query helpers every window uses. Exactly one exists while the program runs.
class TdmData : public QObject
{
    Q_OBJECT
public:
    static const QString ConnectionName;

    // Failure texts the helpers show (kind 3).
    static const QString MsgOperationFailed;
    static const QString MsgOpenFailed;
    static const QString MsgDeleteFailed;

    // Asked (kind 1) when a statement failed because the connection is gone.
    static const QString MsgConnectionLost;
    // Shown (kind 3) when a database file fails its consistency check; the details follow.
    static const QString MsgDatabaseDamaged;

    // ConfigError: Config.ini cannot be read or its [DBconn] keys make no sense.
    // DatabaseDamaged: the database file fails its consistency check and is left untouched.
    // SchemaRefused: the database is newer than the program, or its upgrade failed (it is then
    // left as it was).
    // lastError() says why in each case.
    enum class CreateResult { Connected, ConfigError, ConnectionFailed, DatabaseDamaged, SchemaRefused };

    // Program: the data module of the run (instance() answers it). Private: a further
    // connection for work off the user-interface thread, which instance() never answers.
    enum class Scope { Program, Private };

    explicit TdmData(QObject *parent = nullptr, Scope scope = Scope::Program);
    ~TdmData() override;

    // The data module of the run (the one most recently created and still alive).
    static TdmData *instance();

    // Reads Config.ini in the given folder and opens the connection. The callback receives the
    // texts of the start-up steps. Shows nothing itself. A relative SQLite file name is taken
    // from dataDir (default: the configuration folder, as in a portable copy).
    CreateResult DataModuleCreate(const QString &configDir, const std::function<void(const QString &)> &status = {});
    CreateResult DataModuleCreate(const QString &configDir, const QString &dataDir,
                                  const std::function<void(const QString &)> &status = {});

    // Opens the connection with explicit settings; baseDir resolves a relative SQLite file.
    // The database must already exist and hold the schema. A database file that fails its
    // consistency check is refused before anything is written to it (damaged() is then true).
    // A database of an earlier version is upgraded; when that fails the connection is still
    // made and upgradeError() says why. Then its schema version is brought to the program's
    // (after the backup set by setUpgradeBackup()); a newer database or a failed step refuses
    // the connection (schemaRefused() is then true).
    bool open(const ConnectionSettings &settings, const QString &baseDir, QString *error = nullptr);
    // Opens, on the calling thread, a further connection to the database `other` is connected
    // to (it was checked and upgraded there): the connection's setup (with the settings of a
    // connection for long reads) and its own scratch tables, nothing else. `other` may belong
    // to another thread.
    bool openBeside(const TdmData &other, QString *error = nullptr);
    // Closes the connection (refreshing the statistics a file database keeps).
    void close();
    // Opens the connection again with the settings of the last open() (after a restore, or
    // when the server ended the session). False with the reason.
    bool reopen(QString *error = nullptr);
    // Whether the connection is gone: a trivial statement fails for want of a connection (not
    // because, say, the transaction it runs in has failed).
    bool connectionLost() const;
    // The folder a relative database file of the settings is taken from.
    const QString &baseDir() const { return m_baseDir; }

    // Whether the last open() refused a damaged database file.
    bool damaged() const { return m_damaged; }
    // Whether the last open() refused the database for its schema version.
    bool schemaRefused() const { return m_schemaRefused; }
    // The backup taken before open() upgrades the schema of an older database (called on the
    // open connection; none when not set).
    void setUpgradeBackup(SchemaVersion::Backup backup) { m_upgradeBackup = std::move(backup); }
    // The schema version the last open() found (before any upgrade).
    int foundSchemaVersion() const { return m_foundSchemaVersion; }
    // Why the upgrade of the open database did not finish (empty when it did).
    QString upgradeError() const { return m_upgradeError; }

    // A file database is checked by open() only when there is a reason: a session on it ended
    // without closing, an earlier check did not pass, or its schema is about to be upgraded.
    // With the daily check on, open() also starts a check in the background when the last
    // one is a day old (integrityProblem() tells of a damaged file; the next start refuses it).
    void setDailyCheck(bool on) { m_dailyCheck = on; }
    // Whether the last open() checked the file before using it.
    bool checkedAtOpen() const { return m_checkedAtOpen; }
    // Whether a background check is running.
    bool checkingInBackground() const;

    // A quick consistency check of the database behind a connection (a file database; a
    // server checks its own). False with what is wrong in *problem. Also run before a backup.
    static bool checkIntegrity(const QSqlDatabase &db, QString *problem);
    bool checkIntegrity(QString *problem) const { return checkIntegrity(db(), problem); }

    bool connected() const { return m_connected; }
    QSqlDatabase db() const;
    SqlDialect::Backend backend() const { return m_backend; }
    const ConnectionSettings &settings() const { return m_settings; }

    QSqlQuery &QryPub() { return *m_qryPub; }
    QSqlQuery &QryTemp() { return *m_qryTemp; }

    // Grids read large results as they are scrolled, so a statement may stay open on the
    // connection; work that needs the connection to itself (a copy of the database file, a
    // VACUUM, closing) first has every such result read to its end.
    void endPendingReads() { emit pendingReadsMustEnd(); }

    // A fresh query on the shared connection, for windows that keep their own.
    QSqlQuery newQuery() const;

    // ---- Query helpers. Each reports its own failure with ShowMess and returns the failure value.
    bool DeleteByID(const QString &table, qint64 id);
    bool ExecCommand(const QString &statement, const SqlParams &params = {});
    QString QueryString(const QString &select, const SqlParams &params = {});
    int QueryInt(const QString &select, const SqlParams &params = {});
    double QueryFloat(const QString &select, const SqlParams &params = {});
    bool OpenQuery(const QString &select, QSqlQuery &query, const SqlParams &params = {});
    void FillComboList(const QString &select, QComboBox *box, const SqlParams &params = {});
    void WriteLog(const QString &operation);

    // Next code of a series ending in `width` digits; throw DbError on failure or when the
    // series is used up (never hands out a used code).
    // Run inside a write transaction after lockSeries() of the series, so that the code stays
    // free until the transaction has inserted it and ends.
    QString NextDateCode(const QString &select, const QString &prefix, int width, const SqlParams &params = {});
    QString NextCode(const QString &select, int width, const SqlParams &params = {});

    // Inside a transaction (DbTransaction::Write): waits until no other client holds the
    // numbering series (e.g. "depotM/CGD20260101", "t_goods"), and holds it until the
    // transaction ends. Throws DbError on failure.
    void lockSeries(const QString &series);

    // The text of the last database error a helper met (empty after a success).
    QString lastError() const { return m_lastError; }

    // Runs a statement on the given query without showing anything; throws DbError on failure.
    // For saves inside a transaction whose caller reports the failure.
    void exec(QSqlQuery &query, const QString &statement, const SqlParams &params = {});
    void exec(const QString &statement, const SqlParams &params = {});

    // The pinyin key maker of the run (made at its first use: making it takes a moment).
    PinyinKeys &pinyinKeys();

    // Creates the per-connection scratch tables (once per connection).
    bool ensureScratchTables(QString *error = nullptr);

    // The folder of the running program (where its tools live). Where Config.ini, the database
    // and the templates live is FileLocations' business.
    static QString appDir();

    // Shows a failed statement of any query path (a window's own query, a report, a grid): the
    // message `shown`, or, when the connection is gone, the offer of a new connection.
    // `error` is the database's text (for the error log).
    void showFailure(const QString &error, const QString &shown, QWidget *parent = nullptr);

signals:
    // A helper met a database failure: the database's text and the message the operator saw.
    void databaseError(const QString &text, const QString &shown);
    // See endPendingReads().
    void pendingReadsMustEnd();
    // The background check found the open database file damaged (MsgDatabaseDamaged, the file
    // and what is wrong).
    void integrityProblem(const QString &message);

private:
    bool openConnection(const ConnectionSettings &settings, const QString &baseDir, QString *error);
    // Whether a file must be checked before it is used (see setDailyCheck()).
    bool checkDueAtOpen(QSqlDatabase &db, const QString &file);
    void startDailyCheck(const QString &file);
    bool run(QSqlQuery &query, const QString &statement, const SqlParams &params);
    QVariant firstValue(const QString &select, const SqlParams &params, bool *ok);
    QString nextInSeries(const QString &select, const QString &emptyHead, int width, const SqlParams &params);
    void resetQueries();
    // Shows the failure of a helper (or, when the connection is gone, offers a new one).
    void reportFailure(const QString &shown);

    QString m_connName;
    QString m_baseDir;
    bool m_connected = false;
    bool m_damaged = false;
    bool m_schemaRefused = false;
    int m_foundSchemaVersion = 0;
    SchemaVersion::Backup m_upgradeBackup;
    QString m_upgradeError;
    SqlDialect::Backend m_backend = SqlDialect::Backend::SQLite;
    ConnectionSettings m_settings;
    std::unique_ptr<QSqlQuery> m_qryPub;
    std::unique_ptr<QSqlQuery> m_qryTemp;
    QString m_lastError;
    TdmData *m_previous = nullptr;
    Scope m_scope = Scope::Program;
    std::unique_ptr<PinyinKeys> m_pinyinKeys;
    bool m_dailyCheck = false;
    bool m_checkedAtOpen = false;
    std::unique_ptr<SessionMark> m_mark;
    std::unique_ptr<BackgroundCheck> m_backgroundCheck;
};

// Rolls back unless commit() is called: every save that touches several rows uses one.
class DbTransaction
{
public:
    // Write: the transaction writes and reads what it is about to write (a code series); on a
    // file database it takes the write lock at its start instead of at its first write.
    enum class Mode { Plain, Write };

    explicit DbTransaction(TdmData &dm, Mode mode = Mode::Plain);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    bool active() const { return m_active; }
    // Throws DbError when the commit fails (the transaction is then rolled back).
    void commit();

private:
    TdmData &m_dm;
    bool m_active = false;
};
