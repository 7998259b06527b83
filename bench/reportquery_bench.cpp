// bench_reportquery: the four document query windows on a generated database. For each window
// and for two periods (every date, and the busiest month), times "查询" from the press to the
// rows in the grid (statement built from the filter controls, run by the report runner, rows
// loaded, footer sums and record count shown) beside the bare SELECT of the same statement read
// to the end, and prints the medians and their ratio.
//
//   bench_generate --scale 1 --database receipts1      # once, makes receipts1.db
//   bench_reportquery --database receipts1.db [--runs 7]

#include "benchprogram.h"

#include "data/tdmdata.h"
#include "platform/showmess.h"
#include "reports/reportcatalogue.h"
#include "reports/reportdescriptor.h"
#include "reports/reportrunner.h"
#include "reports/tfrmfkcaigoucx.h"
#include "reports/tfrmincaigouddcx.h"
#include "reports/tfrmincaigoudeptcx.h"
#include "reports/tfrmkpcaigoucx.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Bench::median;
using Bench::ms;

struct Period {
    const char *name;
    QDate from;
    QDate to;
};

} // namespace

int main(int argc, char *argv[])
{
    Bench::Program program(argc, argv, QStringLiteral("Times the document query windows against their bare SELECT."), QStringLiteral("receipts1.db"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser &p = program.parser();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs of each case (default 7)."), QStringLiteral("n"), QStringLiteral("7"));
    p.addOption(runs);
    if (!program.open(QStringLiteral("bench_reportquery")))
        return 1;
    const ConnectionSettings &cs = program.settings();
    TdmData &dm = program.dm();
    const int n = std::max(1, p.value(runs).toInt());
    MessageScript messages; // a message box would stop the run: record them instead

    // The busiest month of the receipts.
    const QDate first = Bench::busiestMonth(dm, QStringLiteral("depotM"));
    if (!first.isValid()) {
        err << "bench_reportquery: the database holds no receipts" << Qt::endl;
        return 1;
    }
    const Period periods[] = {{"all dates", QDate(), QDate()}, {"busiest month", first, first.addMonths(1).addDays(-1)}};
    out << "database: " << cs.database << "  (" << dm.QueryInt(QStringLiteral("select count(*) from depotM")) << " receipts and returns, "
        << dm.QueryInt(QStringLiteral("select count(*) from ddDepotM")) << " orders, "
        << dm.QueryInt(QStringLiteral("select count(*) from KPdepotM")) << " invoices, "
        << dm.QueryInt(QStringLiteral("select count(*) from cashPayM")) << " payments)" << Qt::endl;

    const std::vector<std::function<ReportWindowBase *()>> windows{
        [] { return new TFrmInCaiGouDeptCX; }, [] { return new TfrmInCaiGouDdCx; },
        [] { return new TfrmKPcaigouCX; }, [] { return new TfrmFkCaigouCX; }};
    for (const auto &make : windows) {
        std::unique_ptr<ReportWindowBase> w(make());
        w->show();
        for (const Period &period : periods) {
            w->setFilterValue(QStringLiteral("dtpFromDate"), period.from);
            w->setFilterValue(QStringLiteral("dtpToDate"), period.to);
            std::vector<double> windowTimes;
            std::vector<double> bareTimes;
            std::vector<double> modelTimes;
            int bareRows = 0;
            for (int r = 0; r < n; ++r) {
                QElapsedTimer t;
                t.start();
                if (!w->tbQueryClick()) {
                    err << "bench_reportquery: the query failed: " << messages.texts().join(QStringLiteral(" | ")) << Qt::endl;
                    return 1;
                }
                // The grid has its rows and footer when the press returns; let it paint once.
                QApplication::processEvents();
                windowTimes.push_back(t.nsecsElapsed() / 1e6);
                const ReportQuery q = w->descriptor().query(ReportInput{w->descriptor(), w->filterValues(), DepotFilter()});
                bareTimes.push_back(Bench::readAll(dm, q.select, &bareRows));  // the bare SELECT, read to the end
                // The runner alone: the rows loaded into a model that no grid shows.
                GridResultModel model;
                QElapsedTimer m;
                m.start();
                ReportRunner::run(dm, q, model);
                modelTimes.push_back(m.nsecsElapsed() / 1e6);
            }
            const double shown = median(windowTimes);
            const double plain = median(bareTimes);
            out << w->descriptor().className << ", " << period.name << ": 查询 to grid " << ms(shown) << " (" << w->rowCount()
                << " rows; runner into a model " << ms(median(modelTimes)) << "), bare SELECT " << ms(plain) << " (" << bareRows << " rows), ratio "
                << QString::number(plain > 0 ? shown / plain : 0, 'f', 2) << " (target <= 1.5, under 1 s), median of " << n
                << " runs" << Qt::endl;
        }
    }
    return 0;
}
