// bench_lineentry: line entry on a generated database. Times
//   - the price-history panel of a document line: the panel built and its history read for
//     goods spread over the generated range (this supplier = the supplier of the goods' latest
//     receipt), beside the bare statement;
//   - a receipt of 5,000 lines in the receipt window: every key of typing one more line (code,
//     Enter, quantity, Enter) with the repaint it causes, an edit and a delete in the middle,
//     saving it, and showing the stored receipt again and scrolling to its end.
// The receipts the run stores are removed at the end.
//
//   bench_generate --scale 1 --database receipts1      # once, makes receipts1.db
//   bench_lineentry --database receipts1.db [--goods 200] [--lines 5000]

#include "benchprogram.h"

#include "data/dberror.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "documents/documentlinegrid.h"
#include "documents/documentlinemodel.h"
#include "documents/pricehistory.h"
#include "documents/pricehistorypanel.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "platform/showmess.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

#include <algorithm>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace {

using Bench::median;
using Bench::ms;

double maxOf(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Under callgrind (--collect-atstart=no), BENCH_COLLECT=keys, scroll or save counts the
// instructions of that phase only.
bool collecting(const char *phase)
{
    static const QByteArray wanted = qgetenv("BENCH_COLLECT");
    return wanted == phase;
}

// Runs `step` and the events it leaves (repaints included); returns the time in ms.
template<typename Step>
double timed(Step step, const char *phase = "keys")
{
    const bool collect = collecting(phase);
#if __has_include(<valgrind/callgrind.h>)
    if (collect)
        CALLGRIND_START_INSTRUMENTATION;
#endif
    QElapsedTimer t;
    t.start();
    step();
    QCoreApplication::processEvents();
    const double elapsed = t.nsecsElapsed() / 1e6;
#if __has_include(<valgrind/callgrind.h>)
    if (collect)
        CALLGRIND_STOP_INSTRUMENTATION;
#endif
    Q_UNUSED(collect);
    return elapsed;
}

struct HistoryTimes {
    std::vector<double> panel, bare;
    int rows = 0;
};

HistoryTimes timeHistory(TdmData &dm, int goodsCount)
{
    HistoryTimes out;
    // Goods spread over the whole range, each with the supplier of its latest receipt.
    QStringList goods;
    {
        QSqlQuery q(dm.db());
        q.prepare(QStringLiteral("select F_Code from t_goods where coalesce(F_Flag,0) = 0 order by F_ID"));
        q.exec();
        QStringList all;
        while (q.next())
            all << q.value(0).toString();
        const int step = std::max(1, int(all.size()) / std::max(1, goodsCount));
        for (int i = 0; i < all.size() && goods.size() < goodsCount; i += step)
            goods << all.at(i);
    }
    {
        // Once untimed: the first panel of the run loads fonts and styles.
        PriceHistoryPanel warm(dm, goods.value(0), QString(), QString());
        warm.load();
    }
    for (const QString &g : std::as_const(goods)) {
        const QString supplier = dm.QueryString(
            QStringLiteral("select m.F_Client from depotD d join depotM m on m.F_Code = d.F_Code where d.F_GoodCode = :g "
                           "and m.F_Flag = 1 order by m.F_date desc limit 1"),
            {{QStringLiteral("g"), g}});
        out.panel.push_back(timed([&] {
            PriceHistoryPanel panel(dm, g, QString(), supplier);
            panel.load();
            out.rows += panel.rowCount();
        }, "history"));
        QElapsedTimer t;
        t.start();
        QSqlQuery q(dm.db());
        q.setForwardOnly(true);
        Sql::execute(q, PriceHistory::statement(), PriceHistory::params(g, supplier), nullptr);
        while (q.next()) {
        }
        out.bare.push_back(t.nsecsElapsed() / 1e6);
    }
    return out;
}

QLineEdit *cellEditor(DataGrid *grid)
{
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// One key into the grid's open cell editor (or the grid when none is open).
void key(DataGrid *grid, Qt::Key k, const QString &text = QString())
{
    QWidget *target = cellEditor(grid);
    if (!target)
        target = grid;
    if (text.isEmpty())
        QTest::keyClick(target, k);
    else
        QTest::keyClicks(target, text);
}

struct ReceiptTimes {
    bool ok = false;
    double fill = 0, save = 0, reopen = 0;
    std::vector<double> keys, scroll;
    int held = 0, stored = 0;
};

// A new receipt of `lineCount` lines in the receipt window, then one more line typed, an edit
// and a delete in the middle, paging through it, saving it and showing it again. The stored
// receipt is removed again.
ReceiptTimes timeReceipt(TdmData &dm, const std::vector<Bench::GoodsRow> &goods, const QString &supplier, int lineCount)
{
    ReceiptTimes r;
    TFrmInCaiGouDeptGl w;
    w.resize(1000, 700);
    w.show();
    QCoreApplication::processEvents();
    w.findChild<QToolButton *>(QStringLiteral("tbNew"))->click();
    w.findChild<QLineEdit *>(QStringLiteral("cbeClient"))->setText(supplier);
    const QString code = w.findChild<QLineEdit *>(QStringLiteral("edtCode"))->text();
    QElapsedTimer fillTimer;
    fillTimer.start();
    for (int i = 0; i < lineCount; ++i) {
        const Bench::GoodsRow &g = goods[size_t(i % int(goods.size()))];
        w.appendGoodsLine({{QStringLiteral("F_GoodCode"), g.code}, {QStringLiteral("F_GoodName"), g.name},
                           {QStringLiteral("F_Type"), g.type}, {QStringLiteral("F_Spec"), g.spec},
                           {QStringLiteral("F_Unit"), g.unit}, {QStringLiteral("F_Price"), g.price},
                           {QStringLiteral("F_Rate"), 1.0}, {QStringLiteral("F_Amount"), double(1 + i % 5)},
                           {QStringLiteral("F_Code"), code}});
    }
    QCoreApplication::processEvents();
    r.fill = fillTimer.nsecsElapsed() / 1e6;

    // Typing one more line as a clerk does: 增行, the code, Enter, the quantity, Enter.
    DocumentLineGrid *grid = w.lineGrid();
    grid->setFocus();
    std::vector<double> &keys = r.keys;
    keys.push_back(timed([&] { QTest::keyClick(grid, Qt::Key_F9); }));
    for (const QChar c : goods.front().code)
        keys.push_back(timed([&] { key(grid, Qt::Key_unknown, QString(c)); }));
    keys.push_back(timed([&] { key(grid, Qt::Key_Return); }));
    for (const QChar c : QStringLiteral("12"))
        keys.push_back(timed([&] { key(grid, Qt::Key_unknown, QString(c)); }));
    keys.push_back(timed([&] { key(grid, Qt::Key_Return); }));
    // An edit in the middle: a quantity (F2, text, Enter), then a delete there.
    const int middle = lineCount / 2;
    grid->setCurrentCell(middle, grid->findColumn(QStringLiteral("F_Amount")));
    QCoreApplication::processEvents();
    keys.push_back(timed([&] { QTest::keyClick(grid, Qt::Key_F2); }));
    keys.push_back(timed([&] {
        if (QLineEdit *e = cellEditor(grid))
            e->setText(QStringLiteral("9"));
    }));
    keys.push_back(timed([&] { key(grid, Qt::Key_Return); }));
    keys.push_back(timed([&] { QTest::keyClick(grid, Qt::Key_F10); }));
    r.held = w.lines()->rowCount();

    // Paging from the top to the end.
    grid->setCurrentCell(0, 0);
    for (int i = 0; i < 20; ++i)
        r.scroll.push_back(timed([&] { QTest::keyClick(grid, Qt::Key_PageDown); }, "scroll"));
    r.scroll.push_back(timed([&] { QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier); }, "scroll"));

    QString saved;
    QObject::connect(&w, &DocumentWindowBase::documentSaved, &w, [&saved](const QString &c) { saved = c; });
    r.save = timed([&] { w.findChild<QToolButton *>(QStringLiteral("tbSave"))->click(); }, "save");
    if (saved.isEmpty())
        return r;
    r.stored = dm.QueryInt(QStringLiteral("select count(*) from depotD where F_Code = :c"), {{QStringLiteral("c"), saved}});
    // Showing it again (the day's list read, the lines loaded and shown).
    r.reopen = timed([&] { w.setBrowseDate(QDate::currentDate()); }, "reopen");
    dm.exec(QStringLiteral("delete from depotD where F_Code = :c"), {{QStringLiteral("c"), saved}});
    dm.exec(QStringLiteral("delete from depotM where F_Code = :c"), {{QStringLiteral("c"), saved}});
    r.ok = true;
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::Program program(argc, argv, QStringLiteral("Times the price-history panel and line entry in a long receipt."), QStringLiteral("receipts1.db"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser &p = program.parser();
    const QCommandLineOption goodsOpt(QStringLiteral("goods"), QStringLiteral("Goods whose history is read (default 200)."), QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption linesOpt(QStringLiteral("lines"), QStringLiteral("Lines of the long receipt (default 5000)."), QStringLiteral("n"), QStringLiteral("5000"));
    const QCommandLineOption compareOpt(QStringLiteral("compare"), QStringLiteral("Lines of the short receipt timed first for comparison (default 10, 0: none)."), QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption onlyOpt(QStringLiteral("only"), QStringLiteral("Run only 'history' or 'receipt'."), QStringLiteral("part"));
    p.addOptions({goodsOpt, linesOpt, compareOpt, onlyOpt});
    if (!program.open(QStringLiteral("bench_lineentry")))
        return 1;
    TdmData &dm = program.dm();
    MessageScript messages; // a message box would stop the run: record them instead
    const QString only = p.value(onlyOpt);

    if (only.isEmpty() || only == QLatin1String("history")) {
        const HistoryTimes h = timeHistory(dm, std::max(1, p.value(goodsOpt).toInt()));
        out << "price history of " << h.panel.size() << " goods (" << h.rows << " rows shown): panel median "
            << ms(median(h.panel)) << ", max " << ms(maxOf(h.panel)) << "; bare statement median " << ms(median(h.bare))
            << ", max " << ms(maxOf(h.bare)) << " (target 50 ms)" << Qt::endl;
    }
    if (!only.isEmpty() && only != QLatin1String("receipt"))
        return 0;

    const int lineCount = std::max(1, p.value(linesOpt).toInt());
    const std::vector<Bench::GoodsRow> goods = Bench::someGoods(dm, 2000);
    if (goods.empty()) {
        err << "bench_lineentry: the database holds no goods" << Qt::endl;
        return 1;
    }
    const QString supplier = dm.QueryString(QStringLiteral("select F_Name from t_client where coalesce(F_operFlag,0) = 0 order by F_ID limit 1"));

    // The lines written inside a transaction that is rolled back: one insert per line reading
    // its key back, beside batches of many lines per statement (what the window's save does).
    {
        QStringList fields, written;
        QSqlQuery q(dm.db());
        q.exec(QStringLiteral("select * from depotD where 1 = 0"));
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.record().fieldName(i);
        for (const QString &f : std::as_const(fields))
            if (f.compare(QLatin1String("F_ID"), Qt::CaseInsensitive) != 0 && f.compare(QLatin1String("F_Code"), Qt::CaseInsensitive) != 0)
                written << f;
        for (const auto mode : {GridLineModel::NewKeys::Read, GridLineModel::NewKeys::NotRead}) {
            std::vector<double> times;
            for (int run = 0; run < 3; ++run) {
                DocumentLineModel model;
                model.setFields(fields);
                for (int i = 0; i < lineCount; ++i) {
                    const Bench::GoodsRow &g = goods[size_t(i % int(goods.size()))];
                    model.appendRow({{QStringLiteral("F_GoodCode"), g.code}, {QStringLiteral("F_GoodName"), g.name},
                                     {QStringLiteral("F_Price"), g.price}, {QStringLiteral("F_Amount"), double(1 + i % 5)}});
                }
                DbTransaction tx(dm);
                QElapsedTimer t;
                t.start();
                model.apply(dm, QStringLiteral("depotD"), QStringLiteral("F_ID"), written,
                            {{QStringLiteral("F_Code"), QStringLiteral("BENCHAPPLY")}}, mode);
                times.push_back(t.nsecsElapsed() / 1e6);
            }
            out << "write " << lineCount << " new lines " << (mode == GridLineModel::NewKeys::Read ? "one by one, keys read" : "in batches")
                << ": median " << ms(median(times)) << " (rolled back)" << Qt::endl;
        }
    }

    QList<int> counts{lineCount};
    if (const int shortOne = p.value(compareOpt).toInt(); shortOne > 0)
        counts.prepend(shortOne);
    for (const int count : std::as_const(counts)) {
        const ReceiptTimes r = timeReceipt(dm, goods, supplier, count);
        if (!r.ok) {
            err << "bench_lineentry: the save failed: " << messages.texts().join(QStringLiteral(" | ")) << Qt::endl;
            return 1;
        }
        out << "receipt of " << count << " lines: filled in " << ms(r.fill) << "; typing a line, an edit and a delete: "
            << r.keys.size() << " keys, median " << ms(median(r.keys)) << ", max " << ms(maxOf(r.keys))
            << " per key (target 16 ms)" << Qt::endl;
        QStringList each;
        for (double k : r.keys)
            each << QString::number(k, 'f', 1);
        out << "  each key (F9, code, Enter, quantity, Enter, F2, text, Enter, F10): " << each.join(QLatin1Char(' ')) << Qt::endl;
        out << "  page down through it: median " << ms(median(r.scroll)) << ", max " << ms(maxOf(r.scroll)) << Qt::endl;
        out << "  save of " << r.held << " lines (" << r.stored << " stored): " << ms(r.save)
            << " (target 500 ms); shown again in " << ms(r.reopen) << Qt::endl;
    }
    return 0;
}
