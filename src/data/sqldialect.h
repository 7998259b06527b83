#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;
class QSqlError;

// Everything that differs between the two database backends lives here; no other file asks
// which backend it runs on.
namespace SqlDialect {

enum class Backend { SQLite, PostgreSQL };

// Abstract column types of the schema.
enum class ColType { Identity, Text, LongText, Int, Float, Money, Bit, Date, DateTime, Blob };

Backend backend(const QSqlDatabase &db);
QString driverName(Backend b);                 // Qt driver name
Backend backendFromConfig(const QString &driver); // "sqlite" (default) or "postgres"
// Whether backendFromConfig knows the name (an empty name means the default).
bool isKnownDriver(const QString &driver);

// Column type text for a CREATE TABLE. Text columns compare without regard to case.
QString columnType(Backend b, ColType t, int length = 0);

// "CREATE TABLE" or "CREATE TEMPORARY TABLE IF NOT EXISTS" head for a table name.
QString createTableHead(Backend b, const QString &table, bool temporary);

// Statements that prepare a new database (extensions, pragmas).
QStringList databasePreamble(Backend b);

// Statements run on every new connection.
QStringList connectionSetup(Backend b);
// Statements run after connectionSetup on a further connection for long reads off the
// user-interface thread (report runs), before its scratch tables are made: an embedded database
// groups and sorts large results faster with its own default page cache and temporary storage
// than with the larger ones a desk's connection keeps.
QStringList sideConnectionSetup(Backend b);
// Statements run on a connection just before it closes (statistics upkeep).
QStringList connectionTeardown(Backend b);

// A quick consistency check of a database kept in a file: its rows read "ok" when the file is
// sound. Empty where a server looks after its own files.
QString quickCheck(Backend b);

// A query that gives one row when the index named by the placeholder :name exists.
QString indexExistsQuery(Backend b);
// One row when the permanent table :name exists.
QString tableExistsQuery(Backend b);

// Statements that relax durability on this connection while a new, throwaway database is
// filled in bulk, and the ones that restore the settings of connectionSetup afterwards.
QStringList bulkLoadStart(Backend b);
QStringList bulkLoadEnd(Backend b);
// How many rows one multi-row INSERT of a bulk load carries: a server prefers few large
// statements; an embedded database binds fastest in small ones.
int bulkInsertRows(Backend b);
// The clause that makes "INSERT ... SELECT ... FROM (VALUES ...) AS v CROSS JOIN t" insert the
// rows in the order of the VALUES list (orderBy names v's sequence column); empty where the
// backend runs a CROSS JOIN in the order written anyway.
QString valuesJoinOrder(Backend b, const QString &orderBy);

// Expression: the date part of a date/time expression, as a value comparable with 'yyyy-mm-dd'.
QString dateOnly(Backend b, const QString &expr);
// Expression: expr moved by a whole number of days (days is an expression too).
QString addDays(Backend b, const QString &expr, const QString &days);
// Expression: a date expression as text 'yyyy-mm-dd'.
QString dateText(Backend b, const QString &expr);
// Expression: whole days from the date `from` to the date `to` (negative when `to` is earlier).
QString daysBetween(Backend b, const QString &from, const QString &to);
// Expression: numeric value of a text expression (0 when not a number is the caller's business).
QString toNumber(Backend b, const QString &expr);
// Expression: text value of any expression.
QString toText(Backend b, const QString &expr);

// Escapes %, _ and the escape character itself so that the text matches literally in
// "LIKE :p ESCAPE '\'"; add the wildcards around the result as needed.
QString escapeLike(const QString &text);
// The ESCAPE clause that goes with escapeLike.
inline QString likeEscape() { return QStringLiteral(" ESCAPE '\\'"); }

// A statement that, run first inside a transaction, makes every other writer of the table wait
// until the transaction ends (readers go on), so that a check followed by an insert (a code that
// must stay unique) cannot interleave with another client's.
QString lockTableForWrite(Backend b, const QString &table);

// Login roles for desks (a server's own accounts). Each query gives, in its one row, the text of
// the statement to run, with the names and the password quoted by the server; the placeholders
// are :role and :password. Empty where the backend has no login roles.
// One row when the role :role exists, telling whether it holds rights beyond a desk's.
QString roleExistsQuery(Backend b);
// Creates the role as a plain login, or gives an existing one the password.
QString createLoginRoleQuery(Backend b, bool exists);
// What a desk needs on the current database and nothing more: connect, temporary tables, read
// and write the rows of every table (also of tables made later), use the identity sequences.
QStringList deskGrantQueries(Backend b);

// What a desk may not do although it writes rows: change or delete change-log entries, write
// the schema version or the upgrade records, read the operators' password column. Run after
// deskGrantQueries, in the same way (each query gives one statement).
QStringList deskRestrictionQueries(Backend b);

// ---- Operators' passwords
// A server does not hand its password column to the desks: a client reads the challenge of the
// stored form (Password::challenge), computes the proof of the typed password and asks the
// server to compare. Logging in binds the connection to the operator, and only a connection
// bound to an administrator (or the database's owner) changes operators, roles and their
// permissions. A database file holds the same column for whoever can open it.
// Statements with the placeholders :code, :proof and :hash.
// One row: the challenge of the operator's stored form (no row or NULL: no such operator).
QString operatorChallenge(Backend b);
// One row: non-zero when the proof equals the stored form (and the connection is bound).
QString operatorLogin(Backend b);
// Stores :hash as the operator's password when :proof is the stored form's; one row with a
// true value, or a changed row, when it did.
QString changeOwnPassword(Backend b);
// Stores :hash as the operator's password (an administrator's connection only).
QString setOperatorPassword(Backend b);
// The server functions and triggers behind the statements above (a new database and the
// upgrade step); empty for a database file.
QStringList operatorGuards(Backend b);
// One row per permanent table the connection may not read whole (a desk: OperList): a backup
// made on that connection leaves them out. Empty where every reader reads everything.
QString unreadableTablesQuery(Backend b);

// The statement that opens a transaction which writes: on SQLite it takes the database's write
// lock at once (BEGIN IMMEDIATE), so that whatever the transaction reads first - the highest code
// of a series - cannot change before it writes; waiting writers queue on the busy timeout.
// Empty where the driver's own transaction start serves.
QString beginWriteTransaction(Backend b);

// A statement that, run inside a transaction, makes every other client that runs it for the same
// series wait until the transaction ends; other series and other writers go on. Binds :key
// (seriesKey of the series name). Empty where the write transaction already serialises every
// writer (SQLite).
QString lockSeries(Backend b);
// The key of a numbering series (e.g. "depotM/CGD20260101"), the same in every process.
qint64 seriesKey(const QString &series);

// Change notification between desks. On a server, a statement run inside a change's transaction
// that tells the other desks, when it commits, which table changed (binds :channel and
// :table); empty where desks watch the change counter instead.
QString announceChange(Backend b);
// A query whose one value moves whenever another connection commits a change to the database;
// empty where changes are announced.
QString changeCounterQuery(Backend b);

// Whether the error is a unique index refusing a row (the driver's code, not its text).
bool isUniqueViolation(Backend b, const QSqlError &error);
// Whether the statement failed because another client held a lock longer than the wait allowed
// (a file database's busy timeout), so that trying again may succeed.
bool isBusy(Backend b, const QSqlError &error);

// Whether the error of a failed statement says the connection to the server is gone (the
// session was ended, the server stopped), rather than that the statement failed. Never for a
// file database.
bool isConnectionLost(Backend b, const QSqlError &error);

// Breaks off the statement that runs on a connection, from another thread. Made on the
// connection's own thread once it is open; cancel() is then called on the thread of `from`, a
// further open connection to the same database (a server takes the request over it; a file
// database needs none). The statement running at that moment fails; nothing happens when none
// runs. The connection must stay open while cancel() may be called.
class StatementCanceller
{
public:
    StatementCanceller() = default;
    explicit StatementCanceller(const QSqlDatabase &db);
    bool valid() const { return m_handle || m_serverProcess > 0; }
    // False with the reason when the request could not be made.
    bool cancel(const QSqlDatabase &from, QString *error = nullptr) const;

private:
    void *m_handle = nullptr;   // the file database's own handle
    qint64 m_serverProcess = 0; // the server process that serves the connection
};

// Statements that bring the planner's statistics up to date after many rows were loaded at once
// (a bulk load, an import, a restore).
QStringList refreshStatistics(Backend b);

// The embedded database's own connection handle (sqlite3 *) for loaders that bind through its
// interface directly; null on a server backend.
void *nativeFileDatabaseHandle(const QSqlDatabase &db);

// Whether the backend keeps whole databases in files (SQLite) rather than on a server.
bool isFileDatabase(Backend b);
// Whether a result read a chunk at a time (as a grid scrolls) can stay an open forward-only
// statement while other statements run on the connection. SQLite steps it as asked; the
// PostgreSQL driver streams a forward-only result and drops it when the next statement runs,
// so there the whole result is fetched into the client at once and read from there.
bool keepsOpenStatements(Backend b);

// ---- Backup, restore and shrinking

// A statement that writes a consistent copy of the open database into the file bound to :file
// (which must not exist yet) while other clients go on reading and writing. Empty where the
// server's own dump program makes backups.
QString backupIntoFile(Backend b);
// Statements that give the database's unused space back and refresh the planner's statistics.
QStringList shrinkStatements(Backend b);
// A statement that ends every other session connected to the current database (sessions of
// other databases are left alone); its rows are of no interest. Empty where a database has no
// sessions of its own.
QString endOtherSessions(Backend b);
// How many other clients use the open database: sessions of a server's database, processes
// of this machine that hold a database file open (other users' processes count only where
// this user may see them). -1 with the reason when it cannot be told.
int otherClients(const QSqlDatabase &db, QString *error);
// Replaces the whole content of the database file `target` by the database in the file
// `source`, through a connection of its own and in one write transaction: every connection to
// the target (this program's included) sees the old content or the new one, never a mix, and a
// failure leaves the old content. `step(done, total)` is told the pages copied so far;
// returning false stops the copy (nothing is changed). False with the reason on failure.
bool replaceFileDatabase(const QString &target, const QString &source, QString *error,
                         const std::function<bool(int done, int total)> &step = {});

} // namespace SqlDialect
