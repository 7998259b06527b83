// bench_analysis: the period purchase analyses and the payables analyses over every date of a
// generated database (scale 1: three years, about a million receipt and return lines). For each
// case, times "查询" from the press to the rows in the grid and the chart (scratch table filled,
// relabelled, result loaded, footer sums, record count, chart redrawn) beside a bare SELECT that
// computes the same figures in one statement, read to the end; prints the medians and their ratio.
//
//   bench_generate --scale 1 --database receipts1      # once, makes receipts1.db
//   bench_analysis --database receipts1.db [--runs 5]

#include "benchprogram.h"

#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "platform/showmess.h"
#include "reports/reportrunner.h"
#include "reports/tfrmcaigougoodfx.h"
#include "reports/tfrmcaigoupricefx.h"
#include "reports/tfrmfkchangedetailfx.h"
#include "reports/tfrmfkchangetotalfx.h"
#include "widgets/gridresultmodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Bench::median;
using Bench::ms;

struct Case {
    const char *name;
    std::function<ReportWindowBase *()> make;
    FilterValues extra;
    QString bare;
};

const QString kLines =
    QStringLiteral(" from depotD as d inner join depotM as m on d.F_Code = m.F_Code where (m.F_Flag = 1 or m.F_Flag = -1)");

} // namespace

int main(int argc, char *argv[])
{
    Bench::Program program(argc, argv, QStringLiteral("Times the purchase and payables analyses against a bare SELECT."), QStringLiteral("receipts1.db"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser &p = program.parser();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs of each case (default 5)."),
                                  QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Only the cases whose name contains this text."),
                                  QStringLiteral("text"));
    p.addOption(runs);
    p.addOption(only);
    if (!program.open(QStringLiteral("bench_analysis")))
        return 1;
    const ConnectionSettings &cs = program.settings();
    TdmData &dm = program.dm();
    const int n = std::max(1, p.value(runs).toInt());
    MessageScript messages; // a message box would stop the run: record them instead
    const SqlDialect::Backend be = dm.backend();

    out << "database: " << cs.database << "  (" << dm.QueryInt(QStringLiteral("select count(*) from depotD")) << " lines of "
        << dm.QueryInt(QStringLiteral("select count(*) from depotM")) << " receipts and returns, "
        << dm.QueryInt(QStringLiteral("select count(*) from cashPayM")) << " payments, "
        << dm.QueryInt(QStringLiteral("select count(*) from t_client")) << " suppliers)" << Qt::endl;

    // The bare statements: the same figures straight from the documents, one statement each.
    const QString day = QStringLiteral("m.F_MakeDate");
    const QString month = QStringLiteral("substr(%1,1,7)").arg(SqlDialect::dateText(be, day));
    const auto byPeriod = [](const QString &group) {
        return QStringLiteral("select %1, sum(d.F_TotalPrice * m.F_OperFlag), sum(d.F_Amount * m.F_OperFlag)").arg(group)
            + kLines + QStringLiteral(" group by %1 order by %1").arg(group);
    };
    const QString goods = QStringLiteral("select d.F_GoodCode, d.F_GoodName, d.F_type, d.F_Spec, d.F_Unit,"
                                         " sum(d.F_Amount * m.F_OperFlag), sum(d.F_TotalPrice * m.F_OperFlag)")
        + kLines + QStringLiteral(" group by d.F_GoodCode, d.F_GoodName, d.F_type, d.F_Spec, d.F_Unit");
    const QString payables = QStringLiteral(
        "select F_Unit, sum(b), sum(e), sum(o) from ("
        "select F_Name as F_Unit, F_BegPrice as b, 0 as e, 0 as o from t_client where coalesce(F_OperFlag,0) = 0"
        " union all select F_client, 0, F_TotalPrice * F_OperFlag, 0 from depotM where F_Flag = 1 or F_Flag = -1"
        " union all select F_client, 0, 0, F_SKprice from cashPayM where F_Flag = -1 or F_Flag = -8) as x group by F_Unit");
    const QString running = QStringLiteral(
        "select F_Code, F_MakeDate, e, o, sum(e - o) over (order by F_MakeDate, F_Code) from ("
        "select F_Code, F_MakeDate, F_TotalPrice * F_OperFlag as e, 0 as o from depotM where F_Flag = 1 or F_Flag = -1"
        " union all select F_Code, F_MakeDate, 0, F_SKprice from cashPayM where F_Flag = -1 or F_Flag = -8) as x");

    const auto values = [](std::initializer_list<std::pair<const char *, QVariant>> list) {
        FilterValues v;
        for (const auto &e : list)
            v.set(QLatin1String(e.first), e.second);
        return v;
    };
    std::vector<Case> cases{
        {"月旬日 per day", [] { return new TfrmCaigouPriceFx; }, values({{"RadioGroup1", 0}}), byPeriod(day)},
        {"月旬日 per ten days", [] { return new TfrmCaigouPriceFx; }, values({{"RadioGroup1", 1}}), byPeriod(day)},
        {"月旬日 per month", [] { return new TfrmCaigouPriceFx; }, values({{"RadioGroup1", 2}}), byPeriod(month)},
        {"时间段 per goods", [] { return new TfrmCaigouGoodFx; }, {}, goods},
        {"应付帐款汇总", [] { return new TfrmFkChangeTotalFx; }, values({{"CheckBox1", 1}}), payables},
        {"应付帐款明细", [] { return new TfrmFkChangeDetailFx; }, {}, running},
    };
    // --only NAME runs the cases whose name contains it.
    if (p.isSet(only))
        cases.erase(std::remove_if(cases.begin(), cases.end(),
                                   [&](const Case &c) { return !QString::fromUtf8(c.name).contains(p.value(only)); }),
                    cases.end());
    for (const Case &c : cases) {
        std::unique_ptr<ReportWindowBase> w(c.make());
        w->show();
        w->setFilterValue(QStringLiteral("dtpFromDate"), QDate());
        w->setFilterValue(QStringLiteral("dtpToDate"), QDate());
        for (const FilterSpec &f : w->descriptor().filters)
            if (!c.extra.value(f.name).isNull())
                w->setFilterValue(f.name, c.extra.value(f.name));
        std::vector<double> windowTimes;
        std::vector<double> bareTimes;
        std::vector<double> modelTimes;
        int bareRows = 0;
        for (int r = 0; r < n; ++r) {
            QElapsedTimer t;
            t.start();
            if (!w->tbQueryClick()) {
                err << "bench_analysis: the query failed: " << messages.texts().join(QStringLiteral(" | ")) << Qt::endl;
                return 1;
            }
            QApplication::processEvents();
            windowTimes.push_back(t.nsecsElapsed() / 1e6);
            bareTimes.push_back(Bench::readAll(dm, {c.bare, {}}, &bareRows));
            // The runner alone: scratch tables and the result into a model no grid or chart shows.
            GridResultModel model;
            QElapsedTimer m;
            m.start();
            ReportRunner::run(dm, w->descriptor().query(ReportInput{w->descriptor(), w->filterValues(), DepotFilter()}),
                              model);
            modelTimes.push_back(m.nsecsElapsed() / 1e6);
        }
        const double shown = median(windowTimes);
        const double plain = median(bareTimes);
        out << c.name << ": 查询 to grid and chart " << ms(shown) << " (" << w->rowCount() << " rows; runner into a model "
            << ms(median(modelTimes)) << "), bare SELECT " << ms(plain) << " (" << bareRows << " rows), ratio "
            << QString::number(plain > 0 ? shown / plain : 0, 'f', 2) << " (target <= 1.5, under 1 s), median of " << n
            << " runs" << Qt::endl;
    }
    return 0;
}
