// bench_receipt: the purchase receipt window on a generated database. Times
//   - opening a day with 500 receipts (the day's list loaded, the last receipt and its lines
//     shown), and
//   - saving a new receipt of 200 lines through the window (lines and master row in one
//     transaction, the day's list and the lines read again),
//   - saving receipts of 200 and 5,000 lines through the document store as the window does
//     (code under the series lock, master row, held lines applied) beside bare inserts of the
//     same rows (one statement prepared once, bound by position, in one transaction),
// and prints the medians. The 500 receipts are added on a day the generated data leaves empty
// and removed again at the end, together with the receipts the save runs stored.
//
//   bench_generate --scale 1 --database receipts1      # once, makes receipts1.db
//   bench_receipt --database receipts1.db [--runs 9] [--store-lines 200,5000]

#include "benchprogram.h"

#include "data/connectionsettings.h"
#include "data/numberformats.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "data/dberror.h"
#include "documents/documentlinemodel.h"
#include "documents/documentstore.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "platform/showmess.h"
#include "widgets/gridresultmodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

using Bench::median;
using Bench::ms;
using Bench::GoodsRow;
using Bench::someGoods;

// Besides the 500 generated receipts, the busy day is also the make date and document date of
// every receipt the store runs save; the quiet day is only switched to before each timed open, so
// that every open of the busy day starts from another day.
const QDate kBusyDay(2099, 6, 1);
const QDate kQuietDay(2099, 6, 2);

// 500 receipts of 6 lines each entered on the busy day (once).
void fillBusyDay(TdmData &dm, const std::vector<GoodsRow> &goods)
{
    const QString day = Sql::date(kBusyDay).toString();
    // The fill is skipped only when at least 500 receipts already stand on the day;
    // removeBenchRows clears the day at the end of a run, so that happens only when an earlier run
    // left them behind.
    if (dm.QueryInt(QStringLiteral("select count(*) from depotM where F_date = :d"), {{QStringLiteral("d"), day}}) >= 500)
        return;
    const QString supplier = dm.QueryString(QStringLiteral("select F_Name from t_client where coalesce(F_operFlag,0) = 0 order by F_ID limit 1"));
    // All 3,000 lines and 500 master rows go in under this one transaction, committed after the
    // loop.
    DbTransaction tx(dm);
    QSqlQuery line(dm.db());
    // Nine positional values per line; F_Rate is fixed at 1 in the statement itself.
    line.prepare(QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, "
                                "F_Price, F_Rate, F_TotalPrice) values (?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"));
    QSqlQuery master(dm.db());
    master.prepare(QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, "
                                  "F_Maker, F_Amount, F_TotalPrice) values (?, 1, 1, ?, ?, ?, '一号仓库', '系统管理员', ?, ?)"));
    for (int r = 0; r < 500; ++r) {
        // The number is padded to three digits: r = 0 gives CGD20990601001 and r = 499 gives
        // CGD20990601500.
        const QString code = QStringLiteral("CGD%1%2").arg(kBusyDay.toString(QStringLiteral("yyyyMMdd"))).arg(r + 1, 3, 10, QLatin1Char('0'));
        double amount = 0, total = 0;
        for (int i = 0; i < 6; ++i) {
            const GoodsRow &g = goods[size_t((r * 6 + i) % int(goods.size()))];
            // Quantities cycle from 1 to 7: r = 3, i = 5 gives 1 + 8 % 7 = 2.
            const double qty = 1 + (r + i) % 7;
            for (const QVariant &v : {QVariant(code), QVariant(g.code), QVariant(g.name), QVariant(g.type), QVariant(g.spec),
                                      QVariant(g.unit), QVariant(qty), QVariant(g.price), QVariant(Sql::roundMoney(qty * g.price))})
                line.addBindValue(v);
            line.exec();
            // The master's amount is the sum of quantities and its total the sum of the rounded
            // line totals, so each master agrees with its six lines.
            amount += qty;
            total += Sql::roundMoney(qty * g.price);
        }
        // The day is bound twice, once for F_MakeDate and once for F_date, following the
        // placeholder order of the master statement.
        for (const QVariant &v : {QVariant(code), QVariant(day), QVariant(day), QVariant(supplier), QVariant(amount), QVariant(total)})
            master.addBindValue(v);
        master.exec();
    }
    tx.commit();
}

// Lines are deleted before masters because the first delete finds its codes through the masters
// dated on the busy day; in the other order the subquery would match nothing and those lines would
// stay.
void removeBenchRows(TdmData &dm, const QStringList &savedCodes)
{
    const QString day = Sql::date(kBusyDay).toString();
    dm.exec(QStringLiteral("delete from depotD where F_Code in (select F_Code from depotM where F_date = :d)"), {{QStringLiteral("d"), day}});
    dm.exec(QStringLiteral("delete from depotM where F_date = :d"), {{QStringLiteral("d"), day}});
    // Codes already removed with the busy day simply delete no rows here.
    for (const QString &code : savedCodes) {
        dm.exec(QStringLiteral("delete from depotD where F_Code = :c"), {{QStringLiteral("c"), code}});
        dm.exec(QStringLiteral("delete from depotM where F_Code = :c"), {{QStringLiteral("c"), code}});
    }
}

// masterValues supplies every placeholder name except Code; F_Flag and F_OperFlag are literal 1,
// as in fillBusyDay.
const QString kMasterInsert = QStringLiteral(
    "Insert into depotM(F_Code,F_MakeDate,F_Maker,F_Depot,F_TotalPrice,F_Flag,F_Client,F_OperFlag,F_date,F_Amount) "
    "Values(:Code,:MakeDate,:Maker,:Depot,:TotalPrice,1,:Client,1,:date,:Amount)");

// The values of line i of a bench receipt, by field name.
QVariantMap lineValues(const GoodsRow &g, int i)
{
    // Quantities cycle from 1 to 5 (i = 7 gives 3), and the line total is rounded with
    // Sql::roundMoney, the same rounding fillBusyDay uses.
    const double qty = 1 + i % 5;
    return {{QStringLiteral("F_GoodCode"), g.code}, {QStringLiteral("F_GoodName"), g.name},
            {QStringLiteral("F_Type"), g.type},     {QStringLiteral("F_Spec"), g.spec},
            {QStringLiteral("F_Unit"), g.unit},     {QStringLiteral("F_Price"), g.price},
            {QStringLiteral("F_Rate"), 1.0},        {QStringLiteral("F_Amount"), qty},
            {QStringLiteral("F_TotalPrice"), Sql::roundMoney(qty * g.price)}};
}

// Both fields hold medians in milliseconds over the n runs.
struct SaveTimes {
    double store = 0, bare = 0;
};

// Saves `lineCount`-line receipts n times through the store (the window's path without its
// widgets) and n times as bare inserts; returns the medians in ms. The codes stored are added
// to `saved`.
SaveTimes timeStoreSaves(TdmData &dm, const std::vector<GoodsRow> &goods, int lineCount, int n, QStringList &saved)
{
    QStringList fields;
    {
        QSqlQuery q(dm.db());
        // The condition returns no rows, but the record still carries every column of depotD,
        // which is all that is needed here.
        q.exec(QStringLiteral("select * from depotD where 1 = 0"));
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            fields << rec.fieldName(i);
    }
    // F_ID is left out and F_Code is supplied separately for each receipt; the case-insensitive
    // compare matches these columns whatever case the driver reports.
    QStringList written;
    for (const QString &f : fields)
        if (f.compare(QLatin1String("F_ID"), Qt::CaseInsensitive) != 0 && f.compare(QLatin1String("F_Code"), Qt::CaseInsensitive) != 0)
            written << f;
    const QString day = Sql::date(kBusyDay).toString();
    // The order of these pairs matters: the bare master insert binds them by position 1 to 7
    // against F_MakeDate, F_Maker, F_Depot, F_TotalPrice, F_Client, F_date and F_Amount, so
    // reordering them would put values into the wrong columns.
    auto masterValues = [&](double amount, double total) {
        return SqlParams{{QStringLiteral("MakeDate"), day}, {QStringLiteral("Maker"), QStringLiteral("系统管理员")},
                         {QStringLiteral("Depot"), QStringLiteral("一号仓库")}, {QStringLiteral("TotalPrice"), total},
                         {QStringLiteral("Client"), QStringLiteral("基准供应商")}, {QStringLiteral("date"), day},
                         {QStringLiteral("Amount"), amount}};
    };

    std::vector<double> storeTimes, bareTimes;
    // One store serves every run; each run builds a fresh line model below.
    DocumentStore store(dm, DocKind::Receipt);
    for (int r = 0; r < n; ++r) {
        // Through the store: the lines held in the window's model, applied in the save.
        DocumentLineModel lines;
        lines.setFields(fields);
        double amount = 0, total = 0;
        for (int i = 0; i < lineCount; ++i) {
            // The goods index shifts by lineCount each run (200 lines, r = 3 starts at 600), and
            // the bare path uses the same index, so both paths write the same rows.
            const QVariantMap v = lineValues(goods[size_t((r * lineCount + i) % int(goods.size()))], i);
            lines.appendRow(v);
            amount += v.value(QStringLiteral("F_Amount")).toDouble();
            total += v.value(QStringLiteral("F_TotalPrice")).toDouble();
        }
        DocumentStore::Save s;
        // The code is taken before the timer starts, so the timed span begins at save.
        s.code = store.nextCode(kBusyDay);
        s.insertStatement = kMasterInsert;
        s.values = masterValues(amount, total);
        // The store calls this with the code it saves under; it writes the lines held in the
        // model, which lives until the end of the run.
        s.writeLines = [&](const QString &code) {
            lines.apply(dm, QStringLiteral("depotD"), QStringLiteral("F_ID"), written, {{QStringLiteral("F_Code"), code}});
        };
        QElapsedTimer t;
        t.start();
        // The returned code is kept so that removeBenchRows can delete the receipt.
        saved << store.save(s);
        storeTimes.push_back(t.nsecsElapsed() / 1e6);
        lines.acceptChanges();

        // Bare: the same rows, one prepared statement per table, bound by position.
        const QString code = QStringLiteral("BARE%1%2").arg(lineCount).arg(r, 4, 10, QLatin1Char('0'));
        // One placeholder per written field, plus one for F_Code.
        QStringList holders;
        for (int i = 0; i < written.size() + 1; ++i)
            holders << QStringLiteral("?");
        // The timer is restarted before the transaction opens, so the bare figure includes the
        // prepares, the begin and the commit.
        t.restart();
        {
            DbTransaction tx(dm);
            QSqlQuery master(dm.db());
            master.prepare(QStringLiteral("Insert into depotM(F_Code,F_MakeDate,F_Maker,F_Depot,F_TotalPrice,F_Flag,F_Client,"
                                          "F_OperFlag,F_date,F_Amount) Values(?,?,?,?,?,1,?,1,?,?)"));
            const SqlParams mv = masterValues(amount, total);
            // Position 0 is the code; the master values follow in their SqlParams order.
            master.bindValue(0, code);
            for (int i = 0; i < mv.size(); ++i)
                master.bindValue(i + 1, mv.at(i).second);
            // The throw leaves every remaining run; main catches DbError, reports it and removes
            // the rows stored so far.
            if (!master.exec())
                throw DbError(master.lastError().text());
            QSqlQuery line(dm.db());
            // F_Code comes first, then the written fields in list order, matching the positions
            // bound below.
            line.prepare(QStringLiteral("insert into depotD (F_Code,%1) values (%2)")
                             .arg(written.join(QLatin1Char(',')), holders.join(QLatin1Char(','))));
            for (int i = 0; i < lineCount; ++i) {
                const QVariantMap v = lineValues(goods[size_t((r * lineCount + i) % int(goods.size()))], i);
                line.bindValue(0, code);
                for (int c = 0; c < written.size(); ++c)
                    line.bindValue(c + 1, v.value(written.at(c)));
                if (!line.exec())
                    throw DbError(line.lastError().text());
            }
            tx.commit();
        }
        bareTimes.push_back(t.nsecsElapsed() / 1e6);
        saved << code;
    }
    return {median(storeTimes), median(bareTimes)};
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::Program program(argc, argv, QStringLiteral("Times opening a busy day and saving a long receipt in the receipt window."), QStringLiteral("receipts1.db"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser &p = program.parser();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs of each step (default 9)."), QStringLiteral("n"), QStringLiteral("9"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("Lines of the saved receipt (default 200)."), QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption storeLines(QStringLiteral("store-lines"), QStringLiteral("Line counts of the store saves (default 200,5000)."), QStringLiteral("list"), QStringLiteral("200,5000"));
    p.addOptions({runs, lines, storeLines});
    if (!program.open(QStringLiteral("bench_receipt")))
        return 1;
    const ConnectionSettings &cs = program.settings();
    TdmData &dm = program.dm();
    // Zero, negative or non-numeric counts become 1, so median always has at least one sample.
    const int n = std::max(1, p.value(runs).toInt());
    const int lineCount = std::max(1, p.value(lines).toInt());
    MessageScript messages; // a message box would stop the run: record them instead

    // The empty check is needed because every goods index below is taken modulo the list's size.
    const std::vector<GoodsRow> goods = someGoods(dm, 2000);
    if (goods.empty()) {
        err << "bench_receipt: the database holds no goods" << Qt::endl;
        return 1;
    }
    fillBusyDay(dm, goods);
    out << "database: " << cs.database << "  (" << dm.QueryInt(QStringLiteral("select count(*) from depotD"))
        << " receipt and return lines)" << Qt::endl;

    TFrmInCaiGouDeptGl w;
    w.show();
    QCoreApplication::processEvents();

    // Opening the busy day.
    std::vector<double> openTimes;
    // Only the change from the quiet day to the busy day is timed; moving to the quiet day first
    // stays outside the timer.
    for (int r = 0; r < n; ++r) {
        w.setBrowseDate(kQuietDay);
        QElapsedTimer t;
        t.start();
        w.setBrowseDate(kBusyDay);
        openTimes.push_back(t.nsecsElapsed() / 1e6);
    }
    // Both counts come from the last open, before any save changes the window.
    const int listed = w.dayList()->rowCount();
    const int shownLines = w.lines()->rowCount();

    // Saving a receipt of many lines.
    std::vector<double> saveTimes;
    QStringList saved;
    auto *code = w.findChild<QLineEdit *>(QStringLiteral("edtCode"));
    QString lastSaved;
    // lastSaved keeps the previous code when a save emits nothing, so saved can hold one code
    // twice; deleting it twice is harmless.
    QObject::connect(&w, &DocumentWindowBase::documentSaved, &w, [&lastSaved](const QString &c) { lastSaved = c; });
    auto *supplier = w.findChild<QLineEdit *>(QStringLiteral("cbeClient"));
    for (int r = 0; r < n; ++r) {
        w.findChild<QToolButton *>(QStringLiteral("tbNew"))->click();
        supplier->setText(QStringLiteral("基准供应商"));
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
        // The click saves before it returns; no event processing is timed.
        w.findChild<QToolButton *>(QStringLiteral("tbSave"))->click();
        saveTimes.push_back(t.nsecsElapsed() / 1e6);
        saved << lastSaved;
        // Returning to Browse mode is taken as the sign that the save succeeded; otherwise the
        // recorded messages are printed.
        if (w.mode() != DocumentWindowBase::Mode::Browse) {
            err << "bench_receipt: the save failed: " << messages.texts().join(QStringLiteral(" | ")) << Qt::endl;
            removeBenchRows(dm, saved);
            return 1;
        }
    }
    // saved is never empty at this point, because n is at least 1 and every run appends a code.
    const int stored = dm.QueryInt(QStringLiteral("select count(*) from depotD where F_Code = :c"), {{QStringLiteral("c"), saved.last()}});
    w.close();

    // The store's save beside bare inserts of the same rows.
    QStringList storeReport;
    try {
        // The default 200,5000 gives two store runs; empty items are skipped, and 0 or non-numeric
        // items become 1.
        for (const QString &count : p.value(storeLines).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int c = std::max(1, count.toInt());
            const SaveTimes st = timeStoreSaves(dm, goods, c, n, saved);
            storeReport << QStringLiteral("save a receipt of %1 lines through the store: median %2, bare inserts of the same "
                                          "rows %3, ratio %4 (target 1.5)")
                               .arg(c)
                               .arg(ms(st.store), ms(st.bare))
                               .arg(st.bare > 0 ? st.store / st.bare : 0.0, 0, 'f', 2);
        }
    } catch (const DbError &e) {
        err << "bench_receipt: " << e.message() << Qt::endl;
        removeBenchRows(dm, saved);
        return 1;
    }
    // One cleanup here covers the busy day and every code saved by the window and the store runs.
    removeBenchRows(dm, saved);

    // The report comes after the cleanup, but every count in it was read before the rows were
    // deleted.
    out << "open a day of " << listed << " receipts (last one with " << shownLines << " lines): median "
        << ms(median(openTimes)) << " of " << n << " runs (target 50 ms)" << Qt::endl;
    out << "save a receipt of " << stored << " lines through the window: median " << ms(median(saveTimes)) << " of " << n
        << " runs (target 50 ms)" << Qt::endl;
    for (const QString &line : std::as_const(storeReport))
        out << line << Qt::endl;
    return 0;
}
