/*
 * Provides the helpers the benchmark programs share: median and millisecond text for timings, an
 * administrator session, sample goods and the busiest month, printable SQL, connection options
 * read from the command line, and a timed full read of a query. Program::open uses
 * ConnectionOptions, openDatabase and loginAsAdministrator in that order. The other helpers take
 * an already opened TdmData.
 */
#include "benchsupport.h"

#include "data/numberformats.h"
#include "data/session.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>

namespace Bench {

// The vector is taken by value, so sorting leaves the caller's times in place. For an even count
// this returns the upper middle value: {4,1,3,2} sorts to {1,2,3,4} and gives v[2] = 3.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString ms(double v)
{
    // One decimal place: 12.36 prints as "12.4 ms".
    return QString::number(v, 'f', 1) + QStringLiteral(" ms");
}

void loginAsAdministrator(TdmData &dm)
{
    // Writes into the process-wide session, so windows opened later act as operator 000 with every
    // right.
    Session &s = Session::instance();
    s.sOperCode = QStringLiteral("000");
    s.sOperName = QStringLiteral("系统管理员");
    s.bNew = s.bEdit = s.bDel = s.bCheck = s.bSet = s.bPrice = true;
    s.iCKflag = 0;
    // The three decimal-place counts come from SysInfo and are set before the number formats are
    // built.
    s.iAmountDec = dm.QueryInt(QStringLiteral("select F_iAmount from SysInfo"));
    s.iPriceDec = dm.QueryInt(QStringLiteral("select F_iPrice from SysInfo"));
    s.iTotalDec = dm.QueryInt(QStringLiteral("select F_iTotal from SysInfo"));
    NumberFormats::BuildNumberFormats();
    s.bLastPrice = true;
}

std::vector<GoodsRow> someGoods(TdmData &dm, int count)
{
    std::vector<GoodsRow> goods;
    QSqlQuery q(dm.db());
    // Only goods whose F_Flag is null or 0 are taken, in F_ID order. A failed exec leaves the list
    // empty, which callers check.
    q.prepare(QStringLiteral("select F_Code, F_Name, F_Type, F_Spec, F_Unit, F_EnterPrice from t_goods "
                             "where coalesce(F_Flag,0) = 0 order by F_ID limit :n"));
    q.bindValue(QStringLiteral(":n"), count);
    q.exec();
    while (q.next())
        goods.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toDouble()});
    return goods;
}

QDate busiestMonth(TdmData &dm, const QString &table)
{
    // Groups rows by the first seven characters of the dialect's date text, then picks the month
    // with the most rows. For example, "2023-05" gets "-01" appended and parses as 2023-05-01; an
    // empty month string parses to an invalid date.
    const QString month = dm.QueryString(QStringLiteral("select %1 from %2 group by %1 order by count(*) desc limit 1")
                                             .arg(QStringLiteral("substr(%1,1,7)").arg(SqlDialect::dateText(dm.backend(), QStringLiteral("F_MakeDate"))),
                                                  table));
    return QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
}

QString bare(const SqlStatement &s)
{
    QString text = s.sql;
    // Each :name is replaced textually by its value in single quotes, with inner quotes doubled,
    // so it's becomes 'it''s'. Numbers are quoted as well.
    for (const auto &[name, value] : s.params)
        text.replace(QLatin1Char(':') + name,
                     QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
    return text;
}

} // namespace Bench

namespace Bench {

// Each server option falls back to its environment variable, then to a fixed default. The port
// defaults to "0" when PM_PGPORT is unset.
ConnectionOptions::ConnectionOptions(const QString &db)
    : driver(QStringLiteral("driver"), QStringLiteral("sqlite (default) or postgres."), QStringLiteral("name"), QStringLiteral("sqlite")),
      database(QStringLiteral("database"), QStringLiteral("Database file or name (default %1).").arg(db), QStringLiteral("name"), db),
      server(QStringLiteral("server"), QStringLiteral("PostgreSQL host (default PM_PGHOST)."), QStringLiteral("host"),
             qEnvironmentVariable("PM_PGHOST", QStringLiteral("localhost"))),
      port(QStringLiteral("port"), QStringLiteral("PostgreSQL port (default PM_PGPORT)."), QStringLiteral("port"),
           qEnvironmentVariable("PM_PGPORT", QStringLiteral("0"))),
      user(QStringLiteral("user"), QStringLiteral("PostgreSQL user (default PM_PGUSER or sa)."), QStringLiteral("name"),
           qEnvironmentVariable("PM_PGUSER", QStringLiteral("sa"))),
      password(QStringLiteral("password"), QStringLiteral("PostgreSQL password (default PM_PGPASSWORD)."), QStringLiteral("text"),
               qEnvironmentVariable("PM_PGPASSWORD"))
{
}

QList<QCommandLineOption> ConnectionOptions::options() const
{
    return {driver, database, server, port, user, password};
}

ConnectionSettings ConnectionOptions::settings(const QCommandLineParser &p) const
{
    ConnectionSettings cs;
    // Reads parsed values, so the parser must already have processed the command line. A
    // non-numeric port becomes 0 through toInt.
    cs.driver = p.value(driver);
    cs.database = p.value(database);
    cs.server = p.value(server);
    cs.port = p.value(port).toInt();
    cs.user = p.value(user);
    cs.password = p.value(password);
    return cs;
}

bool openDatabase(TdmData &dm, const ConnectionSettings &cs, const QString &program)
{
    QTextStream err(stderr);
    // For SQLite, the file is resolved against the current directory and must already exist.
    // Otherwise the bench_generate hint is printed and nothing is opened.
    if (cs.backend() == SqlDialect::Backend::SQLite && !QFileInfo::exists(QDir::current().absoluteFilePath(cs.database))) {
        err << program << ": " << cs.database << " not found; make it with: bench_generate --scale 1 --database receipts1"
            << Qt::endl;
        return false;
    }
    QString error;
    if (!dm.open(cs, QDir::currentPath(), &error)) {
        err << program << ": " << error << Qt::endl;
        return false;
    }
    return true;
}

double readAll(TdmData &dm, const SqlStatement &s, int *rows)
{
    QSqlQuery q = dm.newQuery();
    // Forward-only, since rows are read once in order.
    q.setForwardOnly(true);
    QElapsedTimer t;
    // Timing starts before exec, so running the statement counts together with reading it.
    t.start();
    dm.exec(q, s.sql, s.params);
    const int fields = q.record().count();
    *rows = 0;
    while (q.next()) {
        for (int c = 0; c < fields; ++c)
            (void)q.value(c);
        ++*rows;
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace Bench
