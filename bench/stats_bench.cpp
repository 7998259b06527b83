// bench_stats: the per-supplier quarter aggregate (receipt amounts per supplier over the
// busiest quarter of the generated data) without and with the planner's statistics.
//
//   bench_generate --scale 1 --database receipts1      # once (it refreshes the statistics)
//   bench_stats --database receipts1.db [--runs 5]
//
// On SQLite "without" drops sqlite_stat1 and reconnects, then ANALYZE brings it back; on
// PostgreSQL the statistics cannot be removed by a client, so the figure is timed after ANALYZE
// only.

#include "data/connectionsettings.h"
#include "data/dberror.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Totals receipts only (F_Flag = 1) in the half-open range [from, to), one row per supplier; the
// ordering keeps the row set and order the same from run to run.
const QString kAggregate = QStringLiteral(
    "select m.F_Client, sum(d.F_Amount), sum(d.F_TotalPrice) from depotM m join depotD d on d.F_Code = m.F_Code "
    "where m.F_Flag = 1 and m.F_date >= :from and m.F_date < :to group by m.F_Client order by m.F_Client");

// Each run builds a fresh forward-only query and times execution plus stepping through every row.
// The result is the upper median: times are sorted and element size/2 is taken, so 5 runs give the
// third fastest and 4 runs the third of four. *rows ends as the last run's count. main passes at
// least 1.
double timeAggregate(TdmData &dm, const QString &from, const QString &to, int runs, int *rows)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QSqlQuery q(dm.db());
        q.setForwardOnly(true);
        QElapsedTimer t;
        t.start();
        dm.exec(q, kAggregate, {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}});
        int n = 0;
        // Rows are only counted; their values are never fetched.
        while (q.next())
            ++n;
        times.push_back(t.nsecsElapsed() / 1e6);
        *rows = n;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times a per-supplier quarter aggregate without and with statistics."));
    p.addHelpOption();
    const QCommandLineOption driver(QStringLiteral("driver"), QStringLiteral("sqlite (default) or postgres."), QStringLiteral("name"), QStringLiteral("sqlite"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database file or name (default receipts1.db)."), QStringLiteral("name"), QStringLiteral("receipts1.db"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("PostgreSQL host (default PM_PGHOST)."), QStringLiteral("host"), qEnvironmentVariable("PM_PGHOST", QStringLiteral("localhost")));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("PostgreSQL port (default PM_PGPORT)."), QStringLiteral("port"), qEnvironmentVariable("PM_PGPORT", QStringLiteral("0")));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("PostgreSQL user (default PM_PGUSER or sa)."), QStringLiteral("name"), qEnvironmentVariable("PM_PGUSER", QStringLiteral("sa")));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("PostgreSQL password (default PM_PGPASSWORD)."), QStringLiteral("text"), qEnvironmentVariable("PM_PGPASSWORD"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs (default 5)."), QStringLiteral("n"), QStringLiteral("5"));
    p.addOptions({driver, database, server, port, user, password, runs});
    p.process(app);

    ConnectionSettings cs;
    cs.driver = p.value(driver);
    cs.database = p.value(database);
    cs.server = p.value(server);
    cs.port = p.value(port).toInt();
    cs.user = p.value(user);
    cs.password = p.value(password);
    // A file database is checked before opening. A missing file is reported with the command that
    // makes it, and exit code 2 keeps this case apart from the connection and query failures,
    // which return 1.
    const bool file = SqlDialect::isFileDatabase(cs.backend());
    if (file && !QFileInfo::exists(QDir::current().absoluteFilePath(cs.database))) {
        err << "bench_stats: " << cs.database << " not found; make it with: bench_generate --scale 1 --database receipts1" << Qt::endl;
        return 2;
    }
    // A zero, negative or non-numeric --runs becomes 1, since toInt returns 0 when it cannot
    // parse.
    const int n = std::max(1, p.value(runs).toInt());
    try {
        QString error;
        auto dm = std::make_unique<TdmData>();
        if (!dm->open(cs, QDir::currentPath(), &error)) {
            err << "bench_stats: " << error << Qt::endl;
            return 1;
        }
        // The busiest quarter of the receipts.
        QSqlQuery q(dm->db());
        dm->exec(q, QStringLiteral("select min(F_date), max(F_date) from depotM where F_Flag = 1"));
        // An aggregate with no matching rows still returns one row, with nulls, so a null max is
        // the no-receipts case.
        if (!q.next() || q.value(1).isNull()) {
            err << "bench_stats: the database holds no receipts" << Qt::endl;
            return 1;
        }
        const QDate last = Sql::toDate(q.value(1));
        // First day of the quarter holding the latest receipt: for last = 2025-08-14, ((8 - 1) /
        // 3) * 3 + 1 = 7, so from = 2025-07-01.
        const QDate from(last.year(), ((last.month() - 1) / 3) * 3 + 1, 1);
        // The timed range is the quarter before that one, 2025-04-01 up to but not including
        // 2025-07-01. It is a whole quarter even when the latest quarter is only partly filled.
        const QString fromText = Sql::date(from.addMonths(-3)).toString();
        const QString toText = Sql::date(from).toString();
        // Releases the open result before further statements run on the same connection.
        q.finish();
        const int lines = dm->QueryInt(QStringLiteral("select count(*) from depotD"));
        out << "database: " << cs.database << " (" << lines << " receipt and return lines), quarter " << fromText
            << " to " << toText << Qt::endl;

        int rows = 0;
        // Only file databases get the "without" figure; other backends are timed after refreshing
        // statistics only.
        if (file) {
            // Both statistics tables are dropped, then the connection is closed and reopened so
            // that later plans are made without them.
            dm->exec(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
            dm->exec(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat4"));
            // The old connection is destroyed before the new one is opened on the same file.
            dm.reset();
            dm = std::make_unique<TdmData>();
            if (!dm->open(cs, QDir::currentPath(), &error)) {
                err << "bench_stats: " << error << Qt::endl;
                return 1;
            }
            const double before = timeAggregate(*dm, fromText, toText, n, &rows);
            out << "quarter aggregate without statistics: median " << QString::number(before, 'f', 1) << " ms (" << rows
                << " suppliers)" << Qt::endl;
        }
        QElapsedTimer t;
        t.start();
        // The statements come from the backend's dialect, and their total time is printed under
        // the label ANALYZE.
        for (const QString &stmt : SqlDialect::refreshStatistics(cs.backend()))
            dm->exec(stmt);
        out << "ANALYZE: " << QString::number(t.nsecsElapsed() / 1e6, 'f', 0) << " ms" << Qt::endl;
        // Overwrites rows with the count from the timed runs made with statistics.
        const double after = timeAggregate(*dm, fromText, toText, n, &rows);
        out << "quarter aggregate with statistics:    median " << QString::number(after, 'f', 1) << " ms (" << rows
            << " suppliers)" << Qt::endl;
    } catch (const DbError &e) {
        err << "bench_stats: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
