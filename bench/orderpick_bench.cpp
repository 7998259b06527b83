// bench_orderpick: the order picking dialog and the order window on a generated database.
// Times
//   - the picking dialog's build and list for the supplier with the most orders (the
//     execution figures computed into tempDdGood, the exclusion list, the rows listed), and
//   - saving a new order of 200 lines through the order window (lines and master row in one
//     transaction, the day's list and the lines read again),
// prints the medians and the bare SQL of the build with its values. The orders the save runs
// store are removed again at the end.
//
//   bench_generate --scale 1 --database receipts1      # once, makes receipts1.db
//   bench_orderpick --database receipts1.db [--runs 9]

#include "benchprogram.h"

#include "data/connectionsettings.h"
#include "data/numberformats.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "documents/documentlinemodel.h"
#include "documents/orderpickstatements.h"
#include "documents/tdlgcgddxz.h"
#include "documents/tfrmincaigouddgl.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "platform/showmess.h"
#include "widgets/gridresultmodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTextStream>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

using Bench::median;
using Bench::ms;
using Bench::GoodsRow;
using Bench::someGoods;
using Bench::bare;

} // namespace

int main(int argc, char *argv[])
{
    Bench::Program program(argc, argv, QStringLiteral("Times the order picking dialog and saving a long order."), QStringLiteral("receipts1.db"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser &p = program.parser();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs of each step (default 9)."), QStringLiteral("n"), QStringLiteral("9"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("Lines of the saved order (default 200)."), QStringLiteral("n"), QStringLiteral("200"));
    p.addOptions({runs, lines});
    if (!program.open(QStringLiteral("bench_orderpick")))
        return 1;
    const ConnectionSettings &cs = program.settings();
    TdmData &dm = program.dm();
    const int n = std::max(1, p.value(runs).toInt());
    const int lineCount = std::max(1, p.value(lines).toInt());
    MessageScript messages; // a message box would stop the run: record them instead

    const QString supplier = dm.QueryString(QStringLiteral(
        "select F_Client from ddDepotM group by F_Client order by count(*) desc, F_Client limit 1"));
    if (supplier.isEmpty()) {
        err << "bench_orderpick: the database holds no orders" << Qt::endl;
        return 1;
    }
    const int orders = dm.QueryInt(QStringLiteral("select count(*) from ddDepotM where F_Client = :s"), {{QStringLiteral("s"), supplier}});
    out << "database: " << cs.database << "  (" << dm.QueryInt(QStringLiteral("select count(*) from ddDepotD"))
        << " order lines, " << dm.QueryInt(QStringLiteral("select count(*) from depotD where F_JHcode <> ''"))
        << " receipt and return lines from orders)" << Qt::endl;
    out << "busiest supplier: " << supplier << " with " << orders << " orders" << Qt::endl;
    out << "build statements:" << Qt::endl;
    for (const SqlStatement &s : OrderPickStatements::build(supplier, OrderPickStatements::ToReceipt))
        out << "  " << bare(s) << ";" << Qt::endl;

    // The picking dialog on a receipt being entered for the supplier.
    TFrmInCaiGouDeptGl receipt;
    receipt.show();
    QCoreApplication::processEvents();
    receipt.findChild<QToolButton *>(QStringLiteral("tbNew"))->click();
    receipt.findChild<QLineEdit *>(QStringLiteral("cbeClient"))->setText(supplier);
    std::vector<double> pickTimes;
    int listed = 0;
    for (int r = 0; r < n; ++r) {
        TDlgCgddXz dlg(&receipt);
        dlg.setSupplier(supplier);
        dlg.setTarget(&receipt);
        QElapsedTimer t;
        t.start();
        if (!dlg.prepare()) {
            err << "bench_orderpick: the build failed: " << messages.texts().join(QStringLiteral(" | ")) << Qt::endl;
            return 1;
        }
        pickTimes.push_back(t.nsecsElapsed() / 1e6);
        listed = dlg.rowCount();
    }
    const int built = dm.QueryInt(QStringLiteral("select count(*) from tempDdGood"));
    receipt.findChild<QToolButton *>(QStringLiteral("tbCancel"))->click();
    receipt.close();

    // Saving an order of many lines.
    const std::vector<GoodsRow> goods = someGoods(dm, 2000);
    TFrmInCaigouDdGl w;
    w.show();
    QCoreApplication::processEvents();
    std::vector<double> saveTimes;
    QStringList saved;
    QString lastSaved;
    QObject::connect(&w, &DocumentWindowBase::documentSaved, &w, [&lastSaved](const QString &c) { lastSaved = c; });
    auto *code = w.findChild<QLineEdit *>(QStringLiteral("edtCode"));
    for (int r = 0; r < n; ++r) {
        w.findChild<QToolButton *>(QStringLiteral("tbNew"))->click();
        w.findChild<QLineEdit *>(QStringLiteral("cbeClient"))->setText(QStringLiteral("基准供应商"));
        for (int i = 0; i < lineCount; ++i) {
            const GoodsRow &g = goods[size_t((r * lineCount + i) % int(goods.size()))];
            w.appendGoodsLine({{QStringLiteral("F_GoodCode"), g.code}, {QStringLiteral("F_GoodName"), g.name},
                               {QStringLiteral("F_Type"), g.type}, {QStringLiteral("F_Spec"), g.spec},
                               {QStringLiteral("F_Unit"), g.unit}, {QStringLiteral("F_Price"), g.price},
                               {QStringLiteral("F_Rate"), 1.0}, {QStringLiteral("F_Amount"), double(1 + i % 5)},
                               {QStringLiteral("F_Code"), code->text()}});
        }
        QElapsedTimer t;
        t.start();
        w.findChild<QToolButton *>(QStringLiteral("tbSave"))->click();
        saveTimes.push_back(t.nsecsElapsed() / 1e6);
        saved << lastSaved;
        if (w.mode() != DocumentWindowBase::Mode::Browse) {
            err << "bench_orderpick: the save failed: " << messages.texts().join(QStringLiteral(" | ")) << Qt::endl;
            break;
        }
    }
    const int stored = dm.QueryInt(QStringLiteral("select count(*) from ddDepotD where F_Code = :c"), {{QStringLiteral("c"), saved.value(saved.size() - 1)}});
    w.close();
    for (const QString &c : std::as_const(saved)) {
        dm.exec(QStringLiteral("delete from ddDepotD where F_Code = :c"), {{QStringLiteral("c"), c}});
        dm.exec(QStringLiteral("delete from ddDepotM where F_Code = :c"), {{QStringLiteral("c"), c}});
    }

    out << "picking dialog build + list for " << supplier << " (" << built << " rows computed, " << listed
        << " listed): median " << ms(median(pickTimes)) << " of " << n << " runs (target 200 ms)" << Qt::endl;
    out << "save an order of " << stored << " lines through the window: median " << ms(median(saveTimes)) << " of "
        << n << " runs (target 50 ms)" << Qt::endl;
    return 0;
}
