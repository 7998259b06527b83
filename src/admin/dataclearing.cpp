/*
 * Describes the clearable groups as lists of table parts with optional bound filters, counts what
 * each would remove, and deletes them. clear() opens a write transaction, calls summary() before
 * any delete so the log records what was there, deletes each part in group order, and writes one
 * change-log entry naming each touched table once before committing. Both summary() and clear()
 * take indexes into groups() from the caller.
 */
#include "dataclearing.h"

#include "data/changelog.h"
#include "data/tdmdata.h"

#include <QHash>
#include <QSqlQuery>

namespace {

using DataClearing::Group;
using DataClearing::Part;

// An empty filter yields no clause, so the part's statement covers the whole table.
QString whereClause(const Part &p) { return p.where.isEmpty() ? QString() : QStringLiteral(" where ") + p.where; }

} // namespace

namespace DataClearing {

// What a clerk calls the rows of a table.
QString tableCaption(const char *table)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("ddDepotD"), QStringLiteral("订货明细")}, {QStringLiteral("ddDepotM"), QStringLiteral("订货单")},
        {QStringLiteral("depotD"), QStringLiteral("单据明细")},   {QStringLiteral("depotM"), QStringLiteral("单据")},
        {QStringLiteral("KPdepotD"), QStringLiteral("开票明细")}, {QStringLiteral("KPdepotM"), QStringLiteral("开票单")},
        {QStringLiteral("cashPayD"), QStringLiteral("付款明细")}, {QStringLiteral("cashPayM"), QStringLiteral("付款单")},
        {QStringLiteral("t_client"), QStringLiteral("供应商")},   {QStringLiteral("t_employee"), QStringLiteral("员工")},
        {QStringLiteral("t_begDept"), QStringLiteral("期初库存")}, {QStringLiteral("t_goods"), QStringLiteral("货品")},
        {QStringLiteral("t_treecode"), QStringLiteral("货品类型")}, {QStringLiteral("t_code"), QStringLiteral("选项")}};
    // Example: "t_client" gives "供应商", while a name missing from the map, such as "OperList",
    // comes back unchanged.
    const QString name = QLatin1String(table);
    return captions.value(name, name);
}

const QList<Group> &groups()
{
    // The purchase receipt and return groups share depotD and depotM: lines are told apart by code
    // prefix (CGD or CTD) and masters by F_Flag 1 or -1, so clearing one group leaves the other
    // group's rows.
    const QString byFlag = QStringLiteral("F_Flag = :flag");
    const QString byPrefix = QStringLiteral("F_Code like :prefix");
    static const QList<Group> all{
        {QStringLiteral("采购订货单"), true, {{"ddDepotD", {}, {}}, {"ddDepotM", {}, {}}}},
        {QStringLiteral("采购进货单"), true,
         {{"depotD", byPrefix, {{QStringLiteral("prefix"), QStringLiteral("CGD%")}}},
          {"depotM", byFlag, {{QStringLiteral("flag"), 1}}}}},
        {QStringLiteral("采购退货单"), true,
         {{"depotD", byPrefix, {{QStringLiteral("prefix"), QStringLiteral("CTD%")}}},
          {"depotM", byFlag, {{QStringLiteral("flag"), -1}}}}},
        {QStringLiteral("采购收票单"), true, {{"KPdepotD", {}, {}}, {"KPdepotM", {}, {}}}},
        {QStringLiteral("采购付款单"), true, {{"cashPayD", {}, {}}, {"cashPayM", {}, {}}}},
        {QStringLiteral("供应商档案"), false, {{"t_client", {}, {}}}},
        {QStringLiteral("员工档案"), false, {{"t_employee", {}, {}}}},
        {QStringLiteral("货品资料"), false, {{"t_begDept", {}, {}}, {"t_goods", {}, {}}}},
        {QStringLiteral("货品类型"), false, {{"t_treecode", {}, {}}}},
        {QStringLiteral("选项.."), false, {{"t_code", {}, {}}}},
    };
    return all;
}

QStringList summary(TdmData &dm, const QList<int> &chosen)
{
    QStringList lines;
    for (int g : chosen) {
        const Group &group = groups().at(g);
        QStringList counts;
        for (const Part &p : group.parts) {
            QSqlQuery q = dm.newQuery();
            // Table names are the program's own identifiers; values are bound.
            dm.exec(q, QStringLiteral("select count(*) from %1").arg(QLatin1String(p.table)) + whereClause(p), p.params);
            // A count query that returns no row is shown as 0.
            counts << QStringLiteral("%1 %2 行").arg(tableCaption(p.table)).arg(q.next() ? q.value(0).toLongLong() : 0);
        }
        lines << group.caption + QStringLiteral("：") + counts.join(QStringLiteral("，"));
    }
    return lines;
}

void clear(TdmData &dm, const QList<int> &chosen)
{
    // Counting, deleting and logging all run inside this transaction; commit is the last step,
    // after the log entry is written.
    DbTransaction tr(dm, DbTransaction::Mode::Write);
    // The log says what was removed: the counts as they stand inside the transaction.
    const QStringList counts = summary(dm, chosen);
    QStringList tables;
    QSqlQuery q = dm.newQuery();
    for (int g : chosen)
        for (const Part &p : groups().at(g).parts) {
            dm.exec(q, QStringLiteral("delete from %1").arg(QLatin1String(p.table)) + whereClause(p), p.params);
            // A table reached by two chosen groups, such as depotD for both receipts and returns,
            // is deleted once per part but named once in the log.
            if (!tables.contains(QLatin1String(p.table)))
                tables << QLatin1String(p.table);
        }
    ChangeLogEntry entry(tables.join(QLatin1Char(',')), QStringLiteral("系统数据清理"), QString(), ChangeLogEntry::Action::Clear);
    // The memo joins the summary lines, for example "采购进货单：单据明细 12 行，单据 3 行".
    entry.setMemo(counts.join(QStringLiteral("；")));
    entry.write(dm);
    tr.commit();
}

} // namespace DataClearing
