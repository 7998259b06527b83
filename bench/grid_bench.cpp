// bench_grid: loads a million-row result into the data grid and measures what an operator
// waits for: the bare SELECT, loading the grid's model, the footer sums, sorting by a number,
// a code and a Chinese name column, and painting the visible rows; with the memory held.
// On a database of the program (--database, e.g. the file of `bench_generate --scale 1`) it
// also shows the result read in chunks as the grid scrolls: the first rows painted, the footer
// sums and the count from the database, a title click sorting through the database, and every
// row read.
//
//   bench_grid [--rows N] [--database file.db --select "SELECT ..."] [--runs N] [--shot file.png]
//
// Without --database it writes N rows (default 1,000,000) of goods lines into a temporary
// SQLite database first.

#include "data/connectionsettings.h"
#include "data/sqlparams.h"
#include "data/tdmdata.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>

namespace {

// A single stdout stream is shared by report, chunked and main, so their lines keep their order.
QTextStream out(stdout);

// Resident and peak resident memory of the process in MiB (Linux).
QPair<double, double> memoryMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    double rss = 0, hwm = 0;
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
            else if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return {rss, hwm};
}

// CPU time of the process, so that figures stay meaningful on a busy machine.
std::clock_t g_cpuMark = std::clock();

// start resets both the wall clock and the CPU mark, so a report that follows it shows only the
// work done in between.
void start(QElapsedTimer &t)
{
    t.start();
    g_cpuMark = std::clock();
}

// QString::arg fills the lowest remaining placeholder, so the last arg, the CPU time, lands in %6,
// next to the wall milliseconds. Labels are padded with dots to 34 characters. CPU ticks are
// converted to ms through CLOCKS_PER_SEC.
void report(const char *what, qint64 ms, const QString &extra = QString())
{
    const auto m = memoryMiB();
    const std::clock_t now = std::clock();
    const qint64 cpu = qint64(double(now - g_cpuMark) * 1000.0 / CLOCKS_PER_SEC);
    g_cpuMark = now;
    out << QStringLiteral("%1 %2 ms (cpu %6 ms)   rss %3 MiB  peak %4 MiB  %5")
               .arg(QString::fromLatin1(what).leftJustified(34, QLatin1Char('.')))
               .arg(ms, 7)
               .arg(m.first, 7, 'f', 1)
               .arg(m.second, 7, 'f', 1)
               .arg(extra)
               .arg(cpu, 6)
        << Qt::endl;
}

// generate makes a table named lines, builds 20,000 goods names, then inserts `rows` rows through
// one prepared statement in a single transaction. It returns false at the first failing statement,
// otherwise the result of the commit.
bool generate(QSqlDatabase &db, int rows)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE lines (F_ID INTEGER PRIMARY KEY, F_Code TEXT, F_GoodCode TEXT, "
                               "F_GoodName TEXT, F_Unit TEXT, F_Amount REAL, F_Price REAL, F_TotalPrice REAL, "
                               "F_MakeDate TEXT, F_Mem TEXT)")))
        return false;
    static const QString syllables = QStringLiteral("华东南北中天海山川江河金银铜铁木水火土石玉明光新大小上下左右红绿蓝白黑方圆长短高低");
    static const QStringList units{QStringLiteral("个"), QStringLiteral("箱"), QStringLiteral("公斤"), QStringLiteral("米")};
    // The fixed seed makes every generated database with the same row count identical, so runs can
    // be compared.
    QRandomGenerator rng(20261211);
    QStringList names;
    for (int i = 0; i < 20000; ++i) {
        QString n;
        // bounded(3) gives 0 to 2, so each name has 2 to 4 syllables, followed by a suffix and i %
        // 97.
        const int len = 2 + int(rng.bounded(3));
        for (int k = 0; k < len; ++k)
            n += syllables.at(int(rng.bounded(syllables.size())));
        names << n + QStringLiteral("牌") + QString::number(i % 97);
    }
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO lines (F_Code, F_GoodCode, F_GoodName, F_Unit, F_Amount, F_Price, "
                             "F_TotalPrice, F_MakeDate, F_Mem) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDate start(2023, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const int good = int(rng.bounded(20000));
        // 0 to 1999 minus 100, divided by 4, gives amounts from -25.0 to 474.75, so some lines are
        // negative.
        const double amount = double(int(rng.bounded(2000)) - 100) / 4.0;
        // Prices run from 0.00 to 999.99 in steps of 0.01.
        const double price = double(int(rng.bounded(100000))) / 100.0;
        // The date advances one day per 900 rows, and the last three digits count within the day.
        // Row 1800 is day 2 with sequence 000, giving "CGD20230103000".
        q.addBindValue(QStringLiteral("CGD%1%2").arg(start.addDays(i / 900).toString(QStringLiteral("yyyyMMdd"))).arg(i % 900, 3, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("G%1").arg(good, 6, 10, QLatin1Char('0')));
        q.addBindValue(names.at(good));
        q.addBindValue(units.at(good % units.size()));
        q.addBindValue(amount);
        q.addBindValue(price);
        // The total is the product rounded by Sql::roundMoney, so footer sums add stored values
        // rather than recomputed products.
        q.addBindValue(Sql::roundMoney(amount * price));
        q.addBindValue(start.addDays(i / 900).toString(QStringLiteral("yyyy-MM-dd")));
        // Every seventh row gets one of 50 memo texts. The other rows bind a null QVariant of
        // string type, which stores NULL.
        q.addBindValue(i % 7 == 0 ? QVariant(QStringLiteral("备注%1").arg(i % 50)) : QVariant(QMetaType::fromType<QString>()));
        if (!q.exec())
            return false;
    }
    return db.commit();
}

// The list is taken by value and sorted as a copy. An even count gives the upper middle: for four
// values, index 2. An empty list gives 0.
qint64 median(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// The result read in chunks on a data module of the program's database: first rows painted,
// sums and count, a sort through the database, every row; medians of `runs`.
void chunked(const QString &file, const QString &select, qint64 bareMs, int runs, const QString &shot)
{
    // If the file does not open as a database of the program, chunked prints why and returns, and
    // main goes on to the full load.
    TdmData dm;
    ConnectionSettings s;
    s.driver = QStringLiteral("sqlite");
    s.database = file;
    QString error;
    // The file's folder is passed as the base directory to dm.open.
    if (!dm.open(s, QFileInfo(file).absolutePath(), &error)) {
        out << "read in chunks: not a database of the program (" << error << ")" << Qt::endl;
        return;
    }
    QList<qint64> first, sums, sorted, whole;
    QElapsedTimer t;
    for (int run = 0; run < runs; ++run) {
        // A fresh model and grid are built for each run, so no cached rows or sums carry over from
        // the previous run.
        GridResultModel model;
        model.setFetchInChunks(GridResultModel::ScrollChunk);
        DataGrid grid;
        grid.resize(1200, 700);
        QImage image(grid.size(), QImage::Format_ARGB32);
        // `first` covers load, attach, show and a synchronous render of the visible rows.
        start(t);
        model.load(dm, select);
        grid.setSourceModel(&model);
        grid.show();
        grid.render(&image);
        first << t.elapsed();
        if (run == 0 && !shot.isEmpty())
            image.save(shot);
        // Footer sums are set up on the numeric columns before the clock starts. `sums` then times
        // showing the footer, reading its texts and the result row count.
        QList<GridColumn> cols = grid.columns();
        for (GridColumn &c : cols)
            if (model.isNumericColumn(model.fieldIndex(c.fieldName)))
                c.setFooterSum();
        grid.setColumns(cols);
        start(t);
        grid.setFooterVisible(true);
        QStringList texts;
        for (int c = 0; c < grid.gridColumnCount(); ++c)
            texts << grid.footerText(c);
        const int count = model.resultRowCount();
        sums << t.elapsed();
        if (run == 0)
            report("chunks: footer sums and count", sums.last(), QStringLiteral("%1 rows; %2").arg(count).arg(texts.join(QLatin1Char(' '))));
        start(t);
        // The descending sort on the last column, followed by a render, is timed as `sorted`.
        grid.sortRows(grid.gridColumnCount() - 1, Qt::DescendingOrder);
        grid.render(&image);
        sorted << t.elapsed();
        start(t);
        // fetchAll reads the rows that scrolling has not yet fetched, so `whole` is the cost of
        // every row.
        model.fetchAll();
        whole << t.elapsed();
        if (run == 0)
            report("chunks: every row read", whole.last(), QStringLiteral("%1 rows, %2 bytes/row").arg(model.rowCount()).arg(model.rowCount() ? model.bytes() / model.rowCount() : 0));
    }
    report("chunks: first rows painted (median)", median(first), QStringLiteral("%1 runs").arg(runs));
    report("chunks: footer sums and count (median)", median(sums));
    report("chunks: sort through the database (median)", median(sorted));
    report("chunks: every row read (median)", median(whole),
           QStringLiteral("%1x the bare SELECT").arg(double(median(whole)) / std::max<qint64>(1, bareMs), 0, 'f', 2));
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a platform in the environment, the offscreen one is used so the grid can be shown
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Data grid with a million rows: load, footer sums, sorting, painting."));
    p.addHelpOption();
    const QCommandLineOption rowsOpt(QStringLiteral("rows"), QStringLiteral("Rows to generate (default 1000000)."),
                                     QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption dbOpt(QStringLiteral("database"), QStringLiteral("An existing SQLite database to read."),
                                   QStringLiteral("file"));
    const QCommandLineOption selectOpt(QStringLiteral("select"), QStringLiteral("The statement to run on it."),
                                       QStringLiteral("sql"),
                                       QStringLiteral("SELECT F_Code, F_GoodCode, F_GoodName, F_Unit, F_Amount, F_Price, "
                                                      "F_TotalPrice, F_MakeDate, F_Mem FROM lines"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Runs of the chunked reading (default 5)."),
                                     QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption shotOpt(QStringLiteral("shot"), QStringLiteral("Saves the first rows painted as a picture."),
                                     QStringLiteral("file.png"));
    p.addOptions({rowsOpt, dbOpt, selectOpt, runsOpt, shotOpt});
    p.process(app);

    QTemporaryDir tmp;
    // A named connection keeps the default one free for other code. Without --database, the file
    // lives in the temporary folder, which is removed with `tmp` when main returns.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    const bool own = !p.isSet(dbOpt);
    db.setDatabaseName(own ? tmp.filePath(QStringLiteral("bench.db")) : p.value(dbOpt));
    if (!db.open()) {
        out << "cannot open database: " << db.lastError().text() << Qt::endl;
        return 1;
    }
    QElapsedTimer t;
    // The "start" line prints the memory baseline before any rows are made.
    report("start", 0);
    if (own) {
        // --rows goes through toInt, so text that is not a number gives 0 and an empty table.
        const int rows = p.value(rowsOpt).toInt();
        start(t);
        if (!generate(db, rows)) {
            out << "generating failed: " << db.lastError().text() << Qt::endl;
            return 1;
        }
        report("generate rows (setup)", t.elapsed(), QStringLiteral("%1 rows").arg(rows));
    }
    // The default statement reads the generated table. With --database, --select must name columns
    // of that file.
    const QString select = p.value(selectOpt);

    // The floor: the same statement, read forward, every value fetched and dropped.
    qint64 bareMs = 0;
    int columns = 0;
    {
        start(t);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(select)) {
            out << "query failed: " << q.lastError().text() << Qt::endl;
            return 1;
        }
        columns = q.record().count();
        qint64 n = 0;
        while (q.next()) {
            for (int i = 0; i < columns; ++i)
                q.value(i);
            ++n;
        }
        bareMs = t.elapsed();
        report("bare SELECT, all values read", bareMs, QStringLiteral("%1 rows x %2 columns").arg(n).arg(columns));
    }

    // This connection is closed while chunked opens the same file through TdmData, and reopened
    // before the in-memory load.
    if (!own) {
        db.close();
        // --runs values that are not numbers or are below 1 become a single run.
        chunked(p.value(dbOpt), select, bareMs, std::max(1, p.value(runsOpt).toInt()), p.value(shotOpt));
        db.open();
    }

    GridResultModel model;
    {
        start(t);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(select);
        // The whole result is read into the model. Its time, size and bytes per row are reported
        // against the bare read.
        model.loadFrom(q);
        const qint64 ms = t.elapsed();
        report("load into the grid model", ms,
               QStringLiteral("%1x the bare SELECT, model holds %2 MiB (%3 bytes/row)")
                   .arg(double(ms) / std::max<qint64>(1, bareMs), 0, 'f', 2)
                   .arg(model.bytes() / 1048576.0, 0, 'f', 1)
                   .arg(model.rowCount() ? model.bytes() / model.rowCount() : 0));
    }

    DataGrid grid;
    QList<GridColumn> cols;
    // Every field gets a 90-wide column. Names containing "amount" or "price" in any case get a
    // number format and a footer sum; F_TotalPrice and F_Price match "price", and F_Amount matches
    // "amount".
    for (const QString &f : model.fieldNames()) {
        GridColumn c(f, f, 90);
        const QString l = f.toLower();
        if (l.contains(QLatin1String("amount"))) {
            c.setFormat(QStringLiteral("0.##"));
            c.setFooterSum();
        } else if (l.contains(QLatin1String("price"))) {
            c.setFormat(QStringLiteral("￥,0.00"));
            c.setFooterSum();
        }
        cols << c;
    }
    if (!cols.isEmpty())
        cols.first().setFooterText(QStringLiteral("合  计"));
    grid.setColumns(cols);
    // This step times attaching the model, turning on the footer and showing the grid.
    start(t);
    grid.setSourceModel(&model);
    grid.setFooterVisible(true);
    grid.resize(1200, 700);
    grid.show();
    report("attach to the grid and show", t.elapsed());

    start(t);
    QStringList sums;
    for (int c = 0; c < grid.gridColumnCount(); ++c)
        if (grid.gridColumn(c).footerType == GridColumn::FooterType::Sum)
            sums << grid.gridColumn(c).fieldName + QLatin1Char('=') + grid.footerText(c);
    report("footer sums (first time)", t.elapsed(), sums.join(QStringLiteral("  ")));
    start(t);
    for (int c = 0; c < grid.gridColumnCount(); ++c)
        grid.footerText(c);
    report("footer texts again (cached)", t.elapsed());

    QImage image(grid.size(), QImage::Format_ARGB32);
    // render paints the grid into the image synchronously, so each paint time is taken without an
    // event loop.
    auto paint = [&](const char *what) {
        start(t);
        grid.render(&image);
        report(what, t.elapsed());
    };
    paint("paint the visible rows");

    auto sortBy = [&](const QString &field, Qt::SortOrder order, const char *what) {
        // sortBy skips fields that the statement does not return, such as columns missing from a
        // custom --select. Otherwise it reports the first cell after the sort.
        const int c = grid.findColumn(field);
        if (c < 0)
            return;
        start(t);
        grid.sortRows(c, order);
        report(what, t.elapsed(), QStringLiteral("first: %1").arg(grid.viewModel()->cellText(0, c)));
    };
    sortBy(QStringLiteral("F_TotalPrice"), Qt::DescendingOrder, "sort by amount (number)");
    sortBy(QStringLiteral("F_Code"), Qt::AscendingOrder, "sort by document code (text)");
    sortBy(QStringLiteral("F_GoodName"), Qt::AscendingOrder, "sort by goods name (Chinese)");
    sortBy(QStringLiteral("F_MakeDate"), Qt::DescendingOrder, "sort by date (text)");
    paint("paint after sorting");
    // Selecting the last row of the sorted view makes the next paint show the end of the list.
    grid.setCurrentRow(grid.viewModel()->rowCount() - 1);
    paint("jump to the last row and paint");
    // The "end" line prints memory after all steps, with the peak that any of them reached.
    report("end", 0);
    return 0;
}
