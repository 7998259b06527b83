// bench_settlementpick: the purchase-document picking dialog on a generated database.
// Times the dialog's preparation (the outstanding amounts computed into tempZhangkuan, the
// exclusion list, the filter lists, the rows listed) for the supplier with the most receipts
// and returns, in payment and in invoice mode, beside one bare SELECT that gives the same rows
// (read to the end), and prints the medians and the build statement with its values.
//
//   bench_generate --scale 1 --database receipts1      # once, makes receipts1.db
//   bench_settlementpick --database receipts1.db [--runs 9]

#include "benchprogram.h"

#include "data/connectionsettings.h"
#include "data/numberformats.h"
#include "data/session.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "documents/settlementpickstatements.h"
#include "documents/tdlgcgdxz.h"
#include "platform/showmess.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

using Bench::median;
using Bench::ms;
using Bench::bare;

// The rows the dialog lists, in one SELECT without the scratch tables.
SqlStatement bareSelect(const QString &supplier, int mode)
{
    // Invoice mode compares against invoice lines (KPdepotD); any other mode falls to payment
    // lines (cashPayD).
    const QString lines = mode == SettlementPickStatements::ForInvoice ? QStringLiteral("KPdepotD") : QStringLiteral("cashPayD");
    SqlStatement s;
    // Each receipt or return's outstanding amount is its header total signed by F_OperFlag, less
    // the sum of its linked lines. The left join with coalesce keeps documents with no lines at
    // zero paid, so a return of 100 with F_OperFlag -1 lists -100. HAVING drops documents whose
    // remainder rounds to zero at four decimals. The eight columns match the read loop below.
    s.sql = QStringLiteral("select m.F_Code, m.F_TotalPrice * m.F_OperFlag, coalesce(sum(d.F_TotalPrice), 0), "
                           "m.F_TotalPrice * m.F_OperFlag - coalesce(sum(d.F_TotalPrice), 0), m.F_MakeDate, m.F_EmpName, "
                           "m.F_Depot, m.F_OldCode from depotM m left join %1 d on d.F_CGDcode = m.F_Code "
                           "where m.F_Client like :s%2 and m.F_Flag in (1, -1) "
                           "group by m.F_Code, m.F_TotalPrice, m.F_OperFlag, m.F_MakeDate, m.F_EmpName, m.F_Depot, m.F_OldCode "
                           "having round(m.F_TotalPrice * m.F_OperFlag - coalesce(sum(d.F_TotalPrice), 0), 4) <> 0 "
                           "order by m.F_Code")
                .arg(lines, SqlDialect::likeEscape());
    // The supplier is a prefix match: LIKE wildcards inside the name are escaped and '%' is
    // appended. A name holding '_' therefore matches only names that start with that literal text.
    s.params = {{QStringLiteral("s"), SqlDialect::escapeLike(supplier) + QLatin1Char('%')}};
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::Program program(argc, argv, QStringLiteral("Times the purchase-document picking dialog."), QStringLiteral("receipts1.db"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser &p = program.parser();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs of each step (default 9)."), QStringLiteral("n"), QStringLiteral("9"));
    p.addOptions({runs});
    if (!program.open(QStringLiteral("bench_settlementpick")))
        return 1;
    const ConnectionSettings &cs = program.settings();
    TdmData &dm = program.dm();
    // At least one run. A non-numeric value gives 0 from toInt and so becomes 1.
    const int n = std::max(1, p.value(runs).toInt());
    MessageScript messages; // a message box would stop the run: record them instead

    // Picks the supplier with the most receipts and returns. Ties are broken by name, so repeated
    // runs on the same database pick the same supplier. The result is empty when no such rows
    // exist.
    const QString supplier = dm.QueryString(QStringLiteral(
        "select F_Client from depotM where F_Flag in (1, -1) group by F_Client order by count(*) desc, F_Client limit 1"));
    if (supplier.isEmpty()) {
        err << "bench_settlementpick: the database holds no receipts" << Qt::endl;
        return 1;
    }
    // Counts by exact name on every depotM row for that supplier, for the report line only.
    const int documents = dm.QueryInt(QStringLiteral("select count(*) from depotM where F_Client = :s"), {{QStringLiteral("s"), supplier}});
    out << "database: " << cs.database << "  (" << dm.QueryInt(QStringLiteral("select count(*) from depotM"))
        << " receipts and returns, " << dm.QueryInt(QStringLiteral("select count(*) from cashPayD")) << " payment lines, "
        << dm.QueryInt(QStringLiteral("select count(*) from KPdepotD")) << " invoice lines)" << Qt::endl;
    out << "busiest supplier: " << supplier << " with " << documents << " receipts and returns" << Qt::endl;

    for (const int mode : {int(SettlementPickStatements::ForPayment), int(SettlementPickStatements::ForInvoice)}) {
        const char *name = mode == SettlementPickStatements::ForPayment ? "payment" : "invoice";
        out << name << " mode build statements:" << Qt::endl;
        // Prints the statements the dialog's preparation runs, with values written in by bare, so
        // they can be run by hand.
        for (const SqlStatement &s : SettlementPickStatements::build(supplier, mode))
            out << "  " << bare(s) << ";" << Qt::endl;
        std::vector<double> dialogTimes;
        std::vector<double> bareTimes;
        int listed = 0;
        int bareRows = 0;
        for (int r = 0; r < n; ++r) {
            {
                TDlgCGDXZ dlg;
                dlg.setMode(mode);
                dlg.setSupplier(supplier);
                QElapsedTimer t;
                t.start();
                // Only prepare is timed; construction and the two setters come before the timer
                // starts. On failure, the recorded message texts are printed and the program
                // stops.
                if (!dlg.prepare()) {
                    err << "bench_settlementpick: the build failed: " << messages.texts().join(QStringLiteral(" | ")) << Qt::endl;
                    return 1;
                }
                dialogTimes.push_back(t.nsecsElapsed() / 1e6);
                // Overwritten each run, so the printed count is the last run's.
                listed = dlg.rowCount();
            }
            const SqlStatement s = bareSelect(supplier, mode);
            QSqlQuery q = dm.newQuery();
            // Forward-only lets the driver hand over rows without keeping earlier ones for going
            // back.
            q.setForwardOnly(true);
            QElapsedTimer t;
            t.start();
            dm.exec(q, s.sql, s.params);
            // Reset each run, so bareRows holds the last run's count.
            bareRows = 0;
            while (q.next()) {
                // Reading every column of each row makes the database produce all values, as the
                // dialog's listing does.
                for (int c = 0; c < 8; ++c)
                    (void)q.value(c);
                ++bareRows;
            }
            bareTimes.push_back(t.nsecsElapsed() / 1e6);
        }
        const double dialog = median(dialogTimes);
        const double plain = median(bareTimes);
        // The ratio prints as 0 when the bare median is 0, which avoids a division by zero.
        out << name << " mode: dialog prepare " << ms(dialog) << " (" << listed << " rows listed), bare SELECT " << ms(plain)
            << " (" << bareRows << " rows), ratio " << QString::number(plain > 0 ? dialog / plain : 0, 'f', 2)
            << " (target <= 1.5, under 200 ms), median of " << n << " runs" << Qt::endl;
    }
    return 0;
}
