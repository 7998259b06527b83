/*
 * Turns the rows of an ImportPreviewModel into database writes or document lines. findCodeClashes
 * reads the stored codes of the target table and reports rows whose code is already stored or
 * repeats an earlier row, so the caller can mark them before writing. write() inserts supplier or
 * goods rows through BulkInserter inside one write transaction; for goods it adds the
 * opening-stock rows first. It then runs the kind's clean-up statements, logs one change entry and
 * fills pinyin keys before it commits. documentLines builds one QVariantMap per row and fills in
 * defaults for the discount and the amount. All three read cells through the preview's per-column
 * rules via valueOf, which throws DbError on any text a rule refuses.
 */
#include "importbatch.h"

#include "importkind.h"
#include "importpreviewmodel.h"

#include "data/bulkinserter.h"
#include "data/changelog.h"
#include "data/dberror.h"
#include "data/pinyinindex.h"
#include "data/sqlparams.h"
#include "data/tdmdata.h"

#include <QHash>
#include <QSqlError>
#include <QSet>

namespace {

// Only rows with F_operFlag 0 count as stored suppliers. This is the same value that write() gives
// imported supplier rows when the preview does not map that column.
const QString kSupplierCodes = QStringLiteral("select F_Code from t_client where F_operFlag = 0");
const QString kGoodsCodes = QStringLiteral("select F_Code from t_goods");

// These run after the inserts, inside the same transaction. They drop rows whose code and name are
// both blank, and they turn a null use flag into 0.
const QStringList kSupplierCleanUp{
    QStringLiteral("delete from t_client where F_operFlag = 0 and coalesce(F_code,'') = '' and coalesce(F_name,'') = '' "),
    QStringLiteral("update t_client set F_useFlag = 0 where F_useFlag is null "),
};
const QStringList kGoodsCleanUp{
    QStringLiteral("delete from t_goods where coalesce(F_code,'') = '' and coalesce(F_name,'') = '' "),
    QStringLiteral("update t_goods set F_Flag = 0 where F_Flag is null "),
};

// Codes are compared on this key, so " AB1" and "ab1 " count as the same code.
QString codeKey(const QString &code)
{
    return code.trimmed().toLower();
}

// The value of a row's column as the column takes it (the preview has checked it).
QVariant valueOf(const ImportPreviewModel &rows, int row, int column)
{
    // A field that is not among the preview's columns (columnOf gives -1) yields a null value.
    // numberOf reads that as 0, and documentLines treats it as missing.
    if (column < 0)
        return {};
    QVariant v;
    QString why;
    // The message names the 1-based row and the column caption, in the same form as
    // ImportPreviewModel::firstProblem.
    if (!rows.rule(column).convert(rows.text(row, column), &v, &why))
        throw DbError(QStringLiteral("第 %1 行“%2”：%3").arg(row + 1).arg(rows.fields().at(column).caption, why));
    return v;
}

double numberOf(const ImportPreviewModel &rows, int row, const QString &field)
{
    return valueOf(rows, row, rows.columnOf(field)).toDouble();
}

} // namespace

namespace ImportBatch {

bool findCodeClashes(TdmData &dm, int kind, const ImportPreviewModel &rows, QList<CodeClash> *clashes)
{
    // The list is cleared first, so a true result with an empty list means there are no clashes.
    clashes->clear();
    const int codeColumn = rows.columnOf(QStringLiteral("F_Code"));
    // There is nothing to compare without a code column or for document lines, so no query runs.
    if (codeColumn < 0 || ImportKind::isDocumentLines(kind))
        return true;
    QSet<QString> stored;
    QSqlQuery q = dm.newQuery();
    // Any kind other than Suppliers reads the goods codes.
    if (!dm.OpenQuery(kind == ImportKind::Suppliers ? kSupplierCodes : kGoodsCodes, q))
        return false;
    while (q.next())
        stored.insert(codeKey(q.value(0).toString()));
    QHash<QString, int> first;
    for (int r = 0; r < rows.count(); ++r) {
        const QString code = rows.text(r, codeColumn);
        const QString key = codeKey(code);
        // A blank code is never a clash. write() still imports such a row when it has a name.
        if (key.isEmpty())
            continue;
        // A stored code is reported on every row that carries it. Only rows that do not clash are
        // registered in first. Example: rows 0 and 3 both hold "A7", which is not stored; row 3 is
        // then reported as a repeat of row 1.
        if (stored.contains(key)) {
            clashes->append({r, codeColumn, QStringLiteral("编号“%1”已存在").arg(code.trimmed())});
        } else if (first.contains(key)) {
            clashes->append({r, codeColumn,
                             QStringLiteral("编号“%1”与第 %2 行重复").arg(code.trimmed()).arg(first.value(key) + 1)});
        } else {
            first.insert(key, r);
        }
    }
    return true;
}

bool write(TdmData &dm, int kind, const ImportPreviewModel &rows, const QString &depot, QString *error)
{
    const QString table = ImportKind::targetTable(kind);
    const QList<ImportField> &fields = rows.fields();
    // The mapped columns, each once.
    QStringList columns;
    // sources[i] is the preview column whose values fill columns[i].
    QList<int> sources;
    QSet<QString> seen;
    for (int c = 0; c < fields.size(); ++c) {
        const QString f = fields.at(c).field;
        // Rows without a target field are skipped. Field names are compared in lower case, so a
        // field offered twice is filled only from the first column that names it.
        if (f.isEmpty() || seen.contains(f.toLower()))
            continue;
        seen.insert(f.toLower());
        columns << f;
        sources << c;
    }
    const bool suppliers = kind == ImportKind::Suppliers;
    // Suppliers get F_operFlag appended when it is not mapped, and the row loop then adds 0 for
    // it. That is the value kSupplierCodes and kSupplierCleanUp select on.
    if (suppliers && !seen.contains(QStringLiteral("f_operflag")))
        columns << QStringLiteral("F_operFlag");
    const int codeColumn = rows.columnOf(QStringLiteral("F_Code"));
    const int nameColumn = rows.columnOf(QStringLiteral("F_Name"));
    // The number of rows BulkInserter packs into one statement depends on the database backend.
    const int rowsPerStatement = SqlDialect::bulkInsertRows(dm.backend());
    try {
        DbTransaction tx(dm, DbTransaction::Mode::Write);
        // If the transaction cannot start, the run ends before any insert, with the database's
        // last error as the reason.
        if (!tx.active())
            throw DbError(dm.db().lastError().text());
        QString why;
        int stockRows = 0, imported = 0;
        if (kind == ImportKind::Goods) {
            // The opening stock first, then the goods.
            BulkInserter stock(dm.db(), QStringLiteral("t_begDept"),
                               {QStringLiteral("F_GoodCode"), QStringLiteral("F_Depot"), QStringLiteral("F_Amount"),
                                QStringLiteral("F_Price"), QStringLiteral("F_totalPrice")},
                               rowsPerStatement);
            // Without an F_BegAmount column the stock loop does not run and no stock rows are
            // made.
            const bool haveAmount = rows.columnOf(QStringLiteral("F_BegAmount")) >= 0;
            for (int r = 0; haveAmount && r < rows.count(); ++r) {
                const QString code = codeColumn < 0 ? QString() : rows.text(r, codeColumn).trimmed();
                const double amount = numberOf(rows, r, QStringLiteral("F_BegAmount"));
                // Rows without a code, or with a zero or empty opening quantity, get no stock row.
                // A depot is demanded only once a row needs one, so goods without opening stock
                // still import when there is no depot.
                if (code.isEmpty() || amount == 0)
                    continue;
                if (depot.isEmpty())
                    throw DbError(QStringLiteral("没有可用的仓库，无法导入期初库存"));
                const double price = numberOf(rows, r, QStringLiteral("F_EnterPrice"));
                // The five values follow the inserter's column order. Example: amount 12 at price
                // 3.5 gives a total of 42, rounded to 4 decimals.
                stock << code << depot << amount << price << Sql::roundTo(price * amount, 4);
                if (!stock.endRow(&why))
                    throw DbError(why);
                ++stockRows;
            }
            if (!stock.flush(&why))
                throw DbError(why);
        }
        BulkInserter ins(dm.db(), table, columns, rowsPerStatement);
        for (int r = 0; r < rows.count(); ++r) {
            // A missing code or name column counts as empty for this skip rule.
            const bool noCode = codeColumn < 0 || rows.text(r, codeColumn).trimmed().isEmpty();
            const bool noName = nameColumn < 0 || rows.text(r, nameColumn).trimmed().isEmpty();
            if (noCode && noName)
                continue;
            // Values go in the order of columns. A refused text throws here and ends the run
            // uncommitted.
            for (int c : sources)
                ins << valueOf(rows, r, c);
            if (suppliers && !seen.contains(QStringLiteral("f_operflag")))
                ins << 0;
            if (!ins.endRow(&why))
                throw DbError(why);
            ++imported;
        }
        if (!ins.flush(&why))
            throw DbError(why);
        // The clean-up statements run after all inserts, inside the same transaction.
        for (const QString &stmt : suppliers ? kSupplierCleanUp : kGoodsCleanUp)
            dm.exec(stmt);
        // One entry for the run, with its counts.
        ChangeLogEntry entry(table, suppliers ? QStringLiteral("导入供应厂商") : QStringLiteral("导入货品资料"), QString(),
                             ChangeLogEntry::Action::Import);
        // Example: 120 goods rows with 30 opening quantities give the memo "120 行，期初库存 30 行".
        entry.setMemo(kind == ImportKind::Goods ? QStringLiteral("%1 行，期初库存 %2 行").arg(imported).arg(stockRows)
                                                : QStringLiteral("%1 行").arg(imported));
        entry.write(dm);
        // The imported rows come without pinyin keys.
        QSqlDatabase db = dm.db();
        // The keys are filled inside the transaction, so a failure here also leaves the whole run
        // uncommitted.
        if (!PinyinIndex::fill(db, dm.pinyinKeys(), table, PinyinIndex::Scope::Missing, QString(), &why))
            throw DbError(why);
        // The commit comes only after the inserts, the clean-up, the log entry and the pinyin keys
        // have succeeded.
        tx.commit();
    } catch (const DbError &e) {
        // error may be null; the result is still false.
        if (error)
            *error = e.message();
        return false;
    }
    // The planner should know the tables as they are now.
    for (const QString &stmt : SqlDialect::refreshStatistics(dm.backend()))
        dm.ExecCommand(stmt);
    return true;
}

bool documentLines(const ImportPreviewModel &rows, const QString &code, bool applyRate, QList<QVariantMap> *lines,
                   QString *error)
{
    // These columns are copied only when the preview has them. A missing one is left out of the
    // map rather than set to null.
    static const char *const copied[] = {"F_GoodCode", "F_GoodName", "F_Type", "F_Spec", "F_Address", "F_Unit"};
    lines->clear();
    try {
    for (int r = 0; r < rows.count(); ++r) {
        QVariantMap line;
        for (const char *f : copied) {
            const QString field = QString::fromLatin1(f);
            const int c = rows.columnOf(field);
            if (c >= 0)
                line.insert(field, valueOf(rows, r, c));
        }
        // Quantity, price, discount and amount go into every line, even when their column is
        // missing; they are then null or take the defaults below.
        const QVariant amount = valueOf(rows, r, rows.columnOf(QStringLiteral("F_Amount")));
        const QVariant price = valueOf(rows, r, rows.columnOf(QStringLiteral("F_Price")));
        QVariant rate = valueOf(rows, r, rows.columnOf(QStringLiteral("F_Rate")));
        if (rate.isNull())
            rate = 1.0;
        QVariant total = valueOf(rows, r, rows.columnOf(QStringLiteral("F_TotalPrice")));
        // Example: quantity 10, price 2.5 and discount 0.9 give 22.5 with applyRate and 25
        // without. An amount given in the rows is kept as it is.
        if (total.isNull())
            total = Sql::roundTo(amount.toDouble() * price.toDouble() * (applyRate ? rate.toDouble() : 1.0), 4);
        line.insert(QStringLiteral("F_Amount"), amount);
        line.insert(QStringLiteral("F_Price"), price);
        line.insert(QStringLiteral("F_Rate"), rate);
        line.insert(QStringLiteral("F_TotalPrice"), total);
        // Every line carries the document code passed in, not a value from the rows.
        line.insert(QStringLiteral("F_Code"), code);
        lines->append(line);
    }
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        // On a refused value the caller gets no partial list.
        lines->clear();
        return false;
    }
    return true;
}

} // namespace ImportBatch
