#pragma once

#include "data/connectionsettings.h"
#include "data/sqlstatement.h"

#include <QCommandLineOption>
#include <QDate>
#include <QList>
#include <QString>

class QCommandLineParser;

#include <vector>

class TdmData;

// Small pieces the benchmark programs share.
namespace Bench {

// The middle of the measured times (0 for none).
double median(std::vector<double> v);
// "12.3 ms".
QString ms(double v);
// The session of operator "000" with every right and the database's decimal places.
void loginAsAdministrator(TdmData &dm);

struct GoodsRow {
    QString code, name, type, spec, unit;
    double price;
};
// The first `count` goods in use, in entry order.
std::vector<GoodsRow> someGoods(TdmData &dm, int count);

// The first day of the month with the most documents of a table (by F_MakeDate); invalid for
// an empty table.
QDate busiestMonth(TdmData &dm, const QString &table);

// A statement with its values written in, for printing only (never run in this form).
QString bare(const SqlStatement &s);

// Runs a SELECT and reads every value of every row; the milliseconds it took, the rows read.
double readAll(TdmData &dm, const SqlStatement &s, int *rows);

// The connection options of a benchmark: --driver, --database (default `database`), --server,
// --port, --user and --password, the server ones defaulting to PM_PGHOST, PM_PGPORT, PM_PGUSER
// and PM_PGPASSWORD.
struct ConnectionOptions {
    explicit ConnectionOptions(const QString &database);
    QList<QCommandLineOption> options() const;
    ConnectionSettings settings(const QCommandLineParser &p) const;

    QCommandLineOption driver, database, server, port, user, password;
};

// Opens the database of the settings (a SQLite file must exist: made by bench_generate); false
// with the reason printed on standard error, prefixed with the program's name.
bool openDatabase(TdmData &dm, const ConnectionSettings &settings, const QString &program);

} // namespace Bench
