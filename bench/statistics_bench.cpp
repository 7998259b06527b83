// bench_statistics: every report window (the document queries, order execution, supplier and
// goods supply, invoicing and payment, the payables and period analyses, the aging) on a
// generated database. For each window and three periods (the busiest month of its documents,
// the year of that month, and every date of the three generated years) it times "查询" from the
// press to the rows in the grid (filters read, scratch-table steps and select run off the
// user-interface thread on the window's own connection, rows handed to the grid, footer sums
// and record count shown) beside the bare SQL of the same statements in the same run: each step
// executed and the final select read to the end, in one transaction, with nothing shown. Prints
// the medians, their ratio and the machine's load average when each window starts.
//
//   bench_generate --scale 1 --database receipts1      # once, makes receipts1.db
//   bench_statistics --database receipts1.db [--runs 5] [--window CLASS]
//   bench_statistics --driver postgres --database NAME  # PostgreSQL, server from PM_PG*

#include "benchprogram.h"

#include "data/dberror.h"
#include "data/tdmdata.h"
#include "platform/showmess.h"
#include "reports/reportcatalogue.h"
#include "reports/reportdescriptor.h"
#include "reports/reportwindowbase.h"
#include "reports/tfrmcaigoudddetailtj.h"
#include "reports/tfrmcaigougoodfx.h"
#include "reports/tfrmcaigoupricefx.h"
#include "reports/tfrmcaigouddtotaltj.h"
#include "reports/tfrmddcaigoudetailtj.h"
#include "reports/tfrmfkagingfx.h"
#include "reports/tfrmfkcaigoucx.h"
#include "reports/tfrmfkcaigoudetailtj.h"
#include "reports/tfrmfkcaigoutotaltj.h"
#include "reports/tfrmfkchangedetailfx.h"
#include "reports/tfrmfkchangetotalfx.h"
#include "reports/tfrmgyscaigoudetailtj.h"
#include "reports/tfrmgyscaigoutotaltj.h"
#include "reports/tfrmhpcaigoudetailtj.h"
#include "reports/tfrmhpcaigoutotaltj.h"
#include "reports/tfrmincaigouddcx.h"
#include "reports/tfrmincaigoudeptcx.h"
#include "reports/tfrmkpcaigoucx.h"
#include "reports/tfrmkpcaigoudetailtj.h"
#include "reports/tfrmkpcaigoutotaltj.h"
#include "widgets/gridresultmodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Bench::median;
using Bench::ms;

struct Period {
    QString name;
    QDate from;
    QDate to;
};

// The bare statements: every step executed, then the select read to the end, in one
// transaction as the runner does it.
double bareRun(TdmData &dm, const ReportQuery &q, int *rows)
{
    QElapsedTimer t;
    t.start();
    {
        DbTransaction tx(dm);
        for (const ReportStep &s : q.steps) {
            if (s.routine)
                s.routine(dm);
            else
                dm.exec(s.statement.sql, s.statement.params);
        }
        tx.commit();
    }
    QSqlQuery r = dm.newQuery();
    r.setForwardOnly(true);
    dm.exec(r, q.select.sql, q.select.params);
    const int fields = r.record().count();
    *rows = 0;
    while (r.next()) {
        for (int c = 0; c < fields; ++c)
            (void)r.value(c);
        ++*rows;
    }
    return t.nsecsElapsed() / 1e6;
}

// The machine's load average over the last minute (the benchmark shares it with others).
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0);
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::Program program(argc, argv, QStringLiteral("Times the report windows against the bare SQL of their statements."), QStringLiteral("receipts1.db"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser &p = program.parser();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs of each case (default 5)."), QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption only(QStringLiteral("window"), QStringLiteral("Only this window class."), QStringLiteral("class"));
    p.addOption(runs);
    p.addOption(only);
    if (!program.open(QStringLiteral("bench_statistics")))
        return 1;
    const ConnectionSettings &cs = program.settings();
    TdmData &dm = program.dm();
    const int n = std::max(1, p.value(runs).toInt());
    MessageScript messages; // a message box would stop the run: record them instead

    out << "database: " << cs.database << "  (" << dm.QueryInt(QStringLiteral("select count(*) from depotM")) << " receipts and returns with "
        << dm.QueryInt(QStringLiteral("select count(*) from depotD")) << " lines, " << dm.QueryInt(QStringLiteral("select count(*) from ddDepotM"))
        << " orders with " << dm.QueryInt(QStringLiteral("select count(*) from ddDepotD")) << " lines, "
        << dm.QueryInt(QStringLiteral("select count(*) from KPdepotM")) << " invoices, "
        << dm.QueryInt(QStringLiteral("select count(*) from cashPayM")) << " payments)" << Qt::endl;

    struct Window {
        std::function<ReportWindowBase *()> make;
        QString monthOf;   // the table whose busiest month is the short period
    };
    const std::vector<Window> windows{
        {[] { return new TFrmInCaiGouDeptCX; }, QStringLiteral("depotM")},
        {[] { return new TfrmInCaiGouDdCx; }, QStringLiteral("ddDepotM")},
        {[] { return new TfrmKPcaigouCX; }, QStringLiteral("KPdepotM")},
        {[] { return new TfrmFkCaigouCX; }, QStringLiteral("cashPayM")},
        {[] { return new TFrmCaigouDdTotalTj; }, QStringLiteral("ddDepotM")},
        {[] { return new TFrmCaigouDdDetailTj; }, QStringLiteral("ddDepotM")},
        {[] { return new TFrmDDcaigouDetailTJ; }, QStringLiteral("ddDepotM")},
        {[] { return new TFrmGYScaigouTotalTj; }, QStringLiteral("depotM")},
        {[] { return new TfrmGYScaigouDetailTJ; }, QStringLiteral("depotM")},
        {[] { return new TFrmHPcaigouTotalTj; }, QStringLiteral("depotM")},
        {[] { return new TfrmHPcaigouDetailTJ; }, QStringLiteral("depotM")},
        {[] { return new TfrmKPcaigouTotalTJ; }, QStringLiteral("KPdepotM")},
        {[] { return new TfrmKPcaigouDetailTJ; }, QStringLiteral("KPdepotM")},
        {[] { return new TfrmFKcaigouTotalTJ; }, QStringLiteral("cashPayM")},
        {[] { return new TfrmFKcaigouDetailTJ; }, QStringLiteral("cashPayM")},
        {[] { return new TfrmFkChangeTotalFx; }, QStringLiteral("depotM")},
        {[] { return new TfrmFkChangeDetailFx; }, QStringLiteral("depotM")},
        {[] { return new TfrmCaigouPriceFx; }, QStringLiteral("depotM")},
        {[] { return new TfrmCaigouGoodFx; }, QStringLiteral("depotM")},
        {[] { return new TfrmFkAgingFx; }, QStringLiteral("depotM")},
    };
    for (const Window &window : windows) {
        std::unique_ptr<ReportWindowBase> w(window.make());
        if (p.isSet(only) && w->descriptor().className != p.value(only))
            continue;
        w->show();
        const QDate first = Bench::busiestMonth(dm, window.monthOf);
        if (!first.isValid()) {
            err << "bench_statistics: the database holds no rows in " << window.monthOf << Qt::endl;
            return 1;
        }
        const QDate year(first.year(), 1, 1);
        const Period periods[] = {{QStringLiteral("busiest month ") + first.toString(QStringLiteral("yyyy-MM")), first,
                                   first.addMonths(1).addDays(-1)},
                                  {QStringLiteral("year ") + QString::number(first.year()), year, year.addYears(1).addDays(-1)},
                                  {QStringLiteral("all three years"), QDate(), QDate()}};
        out << w->descriptor().className << ": load average " << loadAverage() << Qt::endl;
        for (const Period &period : periods) {
            w->setFilterValue(QStringLiteral("dtpFromDate"), period.from);
            w->setFilterValue(QStringLiteral("dtpToDate"), period.to);
            std::vector<double> windowTimes;
            std::vector<double> bareTimes;
            int bareRows = 0;
            for (int r = 0; r < n; ++r) {
                QElapsedTimer t;
                t.start();
                if (!w->tbQueryClick()) {
                    err << "bench_statistics: the query failed: " << messages.texts().join(QStringLiteral(" | ")) << Qt::endl;
                    return 1;
                }
                // The grid has its rows and footer when the press returns; let it paint once.
                QApplication::processEvents();
                windowTimes.push_back(t.nsecsElapsed() / 1e6);
                const ReportQuery q = w->descriptor().query(ReportInput{w->descriptor(), w->filterValues(), DepotFilter()});
                try {
                    bareTimes.push_back(bareRun(dm, q, &bareRows));
                } catch (const DbError &e) {
                    err << "bench_statistics: the bare statements failed: " << e.message() << Qt::endl;
                    return 1;
                }
            }
            const double shown = median(windowTimes);
            const double plain = median(bareTimes);
            out << w->descriptor().className << ", " << period.name << ": 查询 to grid " << ms(shown) << " (" << w->rowCount()
                << " rows shown, " << w->model()->loadedRowCount() << " loaded), bare statements " << ms(plain) << " ("
                << bareRows << " rows), ratio " << QString::number(plain > 0 ? shown / plain : 0, 'f', 2)
                << ", median of " << n << " runs" << Qt::endl;
        }
    }
    return 0;
}
