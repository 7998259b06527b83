// bench_changelog: what the change log costs, on a generated database.
//   - Receipts of 10 and 200 lines saved through the document store as the window saves them,
//     with and without the change log: a new receipt, then an edit of it that changes the price
//     of one line (the edit reads the stored document before and after, inside the save). The
//     two kinds of run alternate; the medians and their ratio are printed (target <= 1.2).
//   - The log of the whole database (every generated document logged as new, entered on its
//     document's date) queried by "操作日志查询" over its busiest month: from the press to the
//     rows in the grid (target < 1 s).
// The rows the run adds are removed at the end.
//
//   bench_generate --scale 1 --database receipts1      # once, makes receipts1.db
//   bench_changelog --database receipts1.db [--runs 9] [--lines 10,200]

#include "benchprogram.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "documents/documentlinemodel.h"
#include "documents/documentstore.h"
#include "platform/showmess.h"
#include "reports/tfrmoperlogcx.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <vector>

namespace {

using Bench::GoodsRow;
using Bench::median;
using Bench::ms;

const QDate kDay(2099, 7, 1);
// The desk name of the entries this run writes to fill the log.
const QString kFillDesk = QStringLiteral("bench_changelog");

const QString kMasterInsert = QStringLiteral(
    "Insert into depotM(F_Code,F_MakeDate,F_Maker,F_Depot,F_TotalPrice,F_Flag,F_Client,F_OperFlag,F_date,F_Amount) "
    "Values(:Code,:MakeDate,:Maker,:Depot,:TotalPrice,1,:Client,1,:date,:Amount)");
const QString kMasterUpdate = QStringLiteral(
    "Update depotM Set F_MakeDate = :MakeDate, F_Maker = :Maker, F_Depot = :Depot, F_TotalPrice = :TotalPrice, "
    "F_Client = :Client, F_date = :date, F_Amount = :Amount Where F_ID = :ID");

QStringList lineColumns(TdmData &dm)
{
    QSqlQuery q(dm.db());
    q.exec(QStringLiteral("select * from depotD where 1 = 0"));
    const QSqlRecord rec = q.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    return fields;
}

struct Times {
    std::vector<double> newSave, editSave;
};

// One new receipt of `lineCount` lines and one edit of it (the price of its middle line), with
// or without the log; the times go to `times`, the code to `saved`.
void saveAndEdit(TdmData &dm, const std::vector<GoodsRow> &goods, int lineCount, int run, bool logging, Times &times,
                 QStringList &saved)
{
    const QStringList fields = lineColumns(dm);
    QStringList written;
    for (const QString &f : fields)
        if (f.compare(QLatin1String("F_ID"), Qt::CaseInsensitive) != 0 && f.compare(QLatin1String("F_Code"), Qt::CaseInsensitive) != 0)
            written << f;
    const QString day = Sql::date(kDay).toString();
    DocumentStore store(dm, DocKind::Receipt);
    store.setChangeLogging(logging);
    DocumentLineModel lines;
    lines.setFields(fields);
    double amount = 0, total = 0;
    for (int i = 0; i < lineCount; ++i) {
        const GoodsRow &g = goods[size_t((run * lineCount + i) % int(goods.size()))];
        const double qty = 1 + i % 5;
        lines.appendRow({{QStringLiteral("F_GoodCode"), g.code}, {QStringLiteral("F_GoodName"), g.name},
                         {QStringLiteral("F_Type"), g.type}, {QStringLiteral("F_Spec"), g.spec},
                         {QStringLiteral("F_Unit"), g.unit}, {QStringLiteral("F_Price"), g.price},
                         {QStringLiteral("F_Rate"), 1.0}, {QStringLiteral("F_Amount"), qty},
                         {QStringLiteral("F_TotalPrice"), Sql::roundMoney(qty * g.price)}});
        amount += qty;
        total += Sql::roundMoney(qty * g.price);
    }
    const SqlParams values{{QStringLiteral("MakeDate"), day}, {QStringLiteral("Maker"), QStringLiteral("系统管理员")},
                           {QStringLiteral("Depot"), QStringLiteral("一号仓库")}, {QStringLiteral("TotalPrice"), total},
                           {QStringLiteral("Client"), QStringLiteral("基准供应商")}, {QStringLiteral("date"), day},
                           {QStringLiteral("Amount"), amount}};
    DocumentStore::Save s;
    s.code = store.nextCode(kDay);
    s.insertStatement = kMasterInsert;
    s.updateStatement = kMasterUpdate;
    s.values = values;
    s.writeLines = [&](const QString &code) {
        lines.apply(dm, QStringLiteral("depotD"), QStringLiteral("F_ID"), written, {{QStringLiteral("F_Code"), code}});
    };
    QElapsedTimer t;
    t.start();
    const QString code = store.save(s);
    times.newSave.push_back(t.nsecsElapsed() / 1e6);
    lines.acceptChanges();
    saved << code;

    const int middle = lineCount / 2;
    lines.setValue(middle, QStringLiteral("F_Price"), lines.value(middle, QStringLiteral("F_Price")).toDouble() + 1);
    s.isNew = false;
    s.id = store.idOfCode(code);
    s.code = code;
    t.restart();
    store.save(s);
    times.editSave.push_back(t.nsecsElapsed() / 1e6);
    lines.acceptChanges();
}

// Every document of the database logged as new on its own date (once: a filled log is kept
// until the end of the run). Returns the entries written.
int fillLog(TdmData &dm)
{
    DbTransaction tx(dm);
    QSqlQuery insert(dm.db());
    if (!insert.prepare(QStringLiteral("insert into ChangeLog(F_OperDate,F_OperTime,F_OperCode,F_OperName,F_Desk,F_Table,F_Title,"
                                       "F_Code,F_Action,F_Memo) values(?,?,'000','系统管理员',?,?,?,?,'新增',?)")))
        throw DbError(insert.lastError().text());
    int written = 0;
    for (DocKind k : {DocKind::Order, DocKind::Receipt, DocKind::Return, DocKind::Invoice, DocKind::Payment}) {
        const DocumentKindInfo &info = documentKind(k);
        QSqlQuery docs(dm.db());
        docs.setForwardOnly(true);
        dm.exec(docs, QStringLiteral("select F_Code, %1, F_TotalPrice from %2 where coalesce(F_Flag,0) = :flag")
                          .arg(SqlDialect::dateText(dm.backend(), QStringLiteral("coalesce(F_date, F_MakeDate)")),
                               QLatin1String(info.masterTable)),
                {{QStringLiteral("flag"), info.flag}});
        while (docs.next()) {
            const QString date = docs.value(1).toString().left(10);
            const QVariant values[] = {date, date + QStringLiteral(" 09:00:00"), kFillDesk, QLatin1String(info.masterTable),
                                       QString::fromUtf8(info.title), docs.value(0), QStringLiteral("金额 %1").arg(docs.value(2).toDouble())};
            for (int i = 0; i < 7; ++i)
                insert.bindValue(i, values[i]);
            if (!insert.exec())
                throw DbError(insert.lastError().text());
            ++written;
        }
    }
    tx.commit();
    for (const QString &stmt : SqlDialect::refreshStatistics(dm.backend()))
        dm.exec(stmt);
    return written;
}

void cleanUp(TdmData &dm, const QStringList &saved)
{
    DbTransaction tx(dm);
    for (const QString &code : saved) {
        dm.exec(QStringLiteral("delete from ChangeLogD where F_LogID in (select F_ID from ChangeLog where F_Code = :c)"),
                {{QStringLiteral("c"), code}});
        dm.exec(QStringLiteral("delete from ChangeLog where F_Code = :c"), {{QStringLiteral("c"), code}});
        dm.exec(QStringLiteral("delete from depotD where F_Code = :c"), {{QStringLiteral("c"), code}});
        dm.exec(QStringLiteral("delete from depotM where F_Code = :c"), {{QStringLiteral("c"), code}});
    }
    dm.exec(QStringLiteral("delete from ChangeLog where F_Desk = :d"), {{QStringLiteral("d"), kFillDesk}});
    tx.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::Program program(argc, argv, QStringLiteral("Times document saves with and without the change log, and the log query."), QStringLiteral("receipts1.db"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser &p = program.parser();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs of each case (default 9)."), QStringLiteral("n"), QStringLiteral("9"));
    const QCommandLineOption lineCounts(QStringLiteral("lines"), QStringLiteral("Line counts of the saves (default 10,200)."), QStringLiteral("list"), QStringLiteral("10,200"));
    p.addOptions({runs, lineCounts});
    if (!program.open(QStringLiteral("bench_changelog")))
        return 1;
    const ConnectionSettings &cs = program.settings();
    TdmData &dm = program.dm();
    const int n = std::max(1, p.value(runs).toInt());
    MessageScript messages; // a message box would stop the run: record them instead
    const std::vector<GoodsRow> goods = Bench::someGoods(dm, 2000);
    if (goods.empty()) {
        err << "bench_changelog: the database holds no goods" << Qt::endl;
        return 1;
    }
    out << "database: " << cs.database << Qt::endl;

    QStringList saved;
    try {
        for (const QString &count : p.value(lineCounts).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int c = std::max(1, count.toInt());
            Times with, without;
            for (int r = 0; r < n; ++r) {
                // Alternate which goes first, so that neither profits from a warm cache alone.
                const bool logFirst = r % 2 == 0;
                saveAndEdit(dm, goods, c, 2 * r, logFirst, logFirst ? with : without, saved);
                saveAndEdit(dm, goods, c, 2 * r + 1, !logFirst, logFirst ? without : with, saved);
            }
            auto line = [&](const char *what, const std::vector<double> &a, const std::vector<double> &b) {
                const double x = median(a), y = median(b);
                out << "save " << what << " of " << c << " lines: with the log " << ms(x) << ", without " << ms(y) << ", ratio "
                    << QString::number(y > 0 ? x / y : 0, 'f', 2) << " (target <= 1.2), median of " << n << " runs" << Qt::endl;
            };
            line("a new receipt", with.newSave, without.newSave);
            line("an edit (one price) of a receipt", with.editSave, without.editSave);
        }

        const int entries = fillLog(dm);
        const QString month = dm.QueryString(QStringLiteral("select substr(%1,1,7) from ChangeLog group by substr(%1,1,7) "
                                                            "order by count(*) desc limit 1")
                                                 .arg(SqlDialect::dateText(dm.backend(), QStringLiteral("F_OperDate"))));
        const QDate first = QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        TfrmOperLogCX w;
        w.show();
        w.setFilterValue(QStringLiteral("dtpFromDate"), first);
        w.setFilterValue(QStringLiteral("dtpToDate"), first.addMonths(1).addDays(-1));
        std::vector<double> times;
        for (int r = 0; r < n; ++r) {
            QElapsedTimer t;
            t.start();
            if (!w.tbQueryClick()) {
                err << "bench_changelog: the query failed: " << messages.texts().join(QStringLiteral(" | ")) << Qt::endl;
                cleanUp(dm, saved);
                return 1;
            }
            QApplication::processEvents();
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        out << "操作日志查询 over " << month << " (" << w.rowCount() << " of " << entries << " entries): 查询 to grid "
            << ms(median(times)) << " (target < 1 s), median of " << n << " runs" << Qt::endl;
        w.close();
    } catch (const DbError &e) {
        err << "bench_changelog: " << e.message() << Qt::endl;
        cleanUp(dm, saved);
        return 1;
    }
    cleanUp(dm, saved);
    return 0;
}
