// bench_dashboard: the figures of the dashboard page over a generated database (scale 1: three
// years, 30,000 orders, about a million receipt and return lines). Times each card's run (its
// report's steps and select read to the end, the figures summed; one run serves the open and
// the overdue orders) and the round the page makes after login, with the date of the
// database's last document as today.
//
//   bench_generate --scale 1 --database scale1      # once, makes scale1.db
//   cp scale1.db /tmp/dash.db && bench_dashboard --database /tmp/dash.db [--runs 5]

#include "benchprogram.h"

#include "data/depotfilter.h"
#include "data/sqlparams.h"
#include "data/tdmdata.h"
#include "platform/showmess.h"
#include "reports/dashboardfigures.h"
#include "reports/reportrunner.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <vector>

using Bench::median;
using Bench::ms;
using DashboardFigures::Card;

int main(int argc, char *argv[])
{
    Bench::Program program(argc, argv, QStringLiteral("Times the figures of the dashboard page."), QStringLiteral("scale1.db"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser &p = program.parser();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed rounds (default 5)."), QStringLiteral("n"),
                                  QStringLiteral("5"));
    p.addOption(runs);
    if (!program.open(QStringLiteral("bench_dashboard")))
        return 1;
    TdmData &dm = program.dm();
    const int n = std::max(1, p.value(runs).toInt());
    MessageScript messages;
    const QDate today = Sql::toDate(dm.QueryString(QStringLiteral("select max(F_MakeDate) from depotM")));
    out << "database: " << program.settings().database << "  today: " << today.toString(Qt::ISODate) << "  ("
        << dm.QueryInt(QStringLiteral("select count(*) from ddDepotM")) << " orders, "
        << dm.QueryInt(QStringLiteral("select count(*) from depotD")) << " receipt and return lines)" << Qt::endl;

    // The runs the page makes for an operator holding every card (one run serves the open and
    // the overdue orders).
    const QList<Card> held = DashboardFigures::cards();
    const QList<Card> plan = DashboardFigures::runs(held);
    std::map<Card, std::vector<double>> times;
    std::vector<double> rounds;
    for (int round = 0; round <= n; ++round) {   // the first round warms the caches and is not counted
        QElapsedTimer all;
        all.start();
        for (Card run : plan) {
            QElapsedTimer t;
            t.start();
            GridResultModel::Rows rows;
            const ReportRunner::Result r = ReportRunner::collect(dm, DashboardFigures::query(run, today, DepotFilter()), &rows);
            if (!r.ok()) {
                err << DashboardFigures::caption(run) << ": " << r.error << Qt::endl;
                return 1;
            }
            const auto figures = DashboardFigures::fromRun(run, held, std::move(rows), today);
            if (round > 0)
                times[run].push_back(double(t.nsecsElapsed()) / 1e6);
            if (round == n)
                for (const auto &[card, f] : figures)
                    out << DashboardFigures::caption(card) << ": " << f.count << " / " << QString::number(f.amount, 'f', 2)
                        << " / " << QString::number(f.second, 'f', 2) << Qt::endl;
        }
        if (round > 0)
            rounds.push_back(double(all.nsecsElapsed()) / 1e6);
    }
    out << "median of " << n << " rounds:" << Qt::endl;
    for (Card run : plan) {
        QStringList served;
        for (Card c : DashboardFigures::servedBy(run, held))
            served << DashboardFigures::caption(c);
        out << "  " << served.join(QStringLiteral(" + ")) << ": " << ms(median(times[run])) << Qt::endl;
    }
    out << "  the page's round: " << ms(median(rounds)) << Qt::endl;
    return 0;
}
