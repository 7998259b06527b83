/*
 * Reads a purchase order's lines with each line's share of the delivered quantity, and closes or
 * reopens chosen lines. Delivered amounts come from the OrderExecution steps, which fill
 * tempDdGood, and are then shared out over the order's ddDepotD lines. setClosed runs in one write
 * transaction: it checks or touches the order's row version, refuses unaudited orders, writes
 * F_CloseAmount for each chosen line that changes, and writes one change-log entry. It commits
 * only when at least one line changed.
 */
#include "orderclosing.h"

#include "orderexecution.h"

#include "data/changelog.h"
#include "data/rowversion.h"
#include "data/tdmdata.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace OrderClosing {

namespace {

const QString kOrderLines =
    QStringLiteral("select F_ID, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Price, F_Amount, F_CloseAmount "
                   "from ddDepotD where F_Code = :code order by F_ID");
const QString kDelivered = QStringLiteral("select F_code, F_yiWg, F_yiTH from tempDdGood");
const QString kAudited = QStringLiteral("select coalesce(F_CheckFlag,0) from ddDepotM where F_Code = :code");
const QString kSetClosed = QStringLiteral("update ddDepotD set F_CloseAmount = :closed where F_ID = :id and F_Code = :code");

// What was delivered on each goods of one order (received less returned), computed by the
// shared order-execution statements inside the caller's transaction.
QHash<QString, double> deliveredByGoods(TdmData &dm, const QString &orderCode)
{
    // The scope limits both the order rows and the deliveries (by F_JHcode) to this order, keyed
    // per order and goods.
    OrderExecution::Scope scope;
    scope.key = OrderExecution::RowKey::OrderGoods;
    scope.orders = {QStringLiteral(" and m.F_Code = :order"), {{QStringLiteral("order"), orderCode}}};
    scope.deliveries = {QStringLiteral(" and d.F_JHcode = :order"), {{QStringLiteral("order"), orderCode}}};
    for (const SqlStatement &s : OrderExecution::buildSteps(scope))
        dm.exec(s.sql, s.params);
    QHash<QString, double> delivered;
    // Codes are lower-cased so that goods codes differing only in case share one pool; rows of the
    // same code are summed.
    for (const QVariantMap &r : ChangeLogEntry::readRows(dm, kDelivered, {}, QStringLiteral("tempDdGood")))
        delivered[r.value(QStringLiteral("F_code")).toString().toLower()] +=
            r.value(QStringLiteral("F_yiWg")).toDouble() - r.value(QStringLiteral("F_yiTH")).toDouble();
    return delivered;
}

QList<Line> readLines(TdmData &dm, const QString &orderCode)
{
    QHash<QString, double> left = deliveredByGoods(dm, orderCode);
    QList<Line> out;
    for (const QVariantMap &r :
         ChangeLogEntry::readRows(dm, kOrderLines, {{QStringLiteral("code"), orderCode}}, QStringLiteral("ddDepotD"))) {
        Line l;
        l.id = r.value(QStringLiteral("F_ID")).toLongLong();
        l.goodsCode = r.value(QStringLiteral("F_GoodCode")).toString();
        l.goodsName = r.value(QStringLiteral("F_GoodName")).toString();
        l.spec = r.value(QStringLiteral("F_Spec")).toString();
        l.unit = r.value(QStringLiteral("F_Unit")).toString();
        l.ordered = r.value(QStringLiteral("F_Amount")).toDouble();
        l.closed = r.value(QStringLiteral("F_CloseAmount")).toDouble();
        // The lines of a goods take what was delivered on it in line order, each up to its own
        // quantity.
        double &pool = left[l.goodsCode.toLower()];
        // Example: two lines of goods A ordered 5 and 4, with 7 delivered: the first line takes 5,
        // leaving 2 for the second. A negative pool (more returned than received) gives 0 to each
        // line.
        l.delivered = std::clamp(pool, 0.0, std::max(0.0, l.ordered));
        pool -= l.delivered;
        out << l;
    }
    return out;
}

int setClosed(TdmData &dm, const QString &orderCode, const QList<qint64> &lineIds, std::optional<qint64> version,
              bool closing)
{
    DbTransaction tx(dm, DbTransaction::Mode::Write);
    const RowVersion::Record record{QStringLiteral("ddDepotM"), QStringLiteral("F_Code"), orderCode, orderCode};
    // With a version, claim checks the order against the version it was read at; without one, the
    // order's version is only touched.
    if (version)
        RowVersion::claim(dm, record, *version);
    else
        RowVersion::touch(dm, record);
    // coalesce makes a null audit flag count as not audited.
    if (dm.QueryInt(kAudited, {{QStringLiteral("code"), orderCode}}) == 0)
        throw DbError(notAuditedText());
    // A set makes duplicate ids count once; ids that are not lines of this order are never
    // matched, because only the order's own lines are walked.
    const QSet<qint64> chosen(lineIds.cbegin(), lineIds.cend());
    ChangeLogEntry entry(QStringLiteral("ddDepotM"), QStringLiteral("采购订单"), orderCode,
                         closing ? ChangeLogEntry::Action::Close : ChangeLogEntry::Action::Reopen);
    int changed = 0;
    // position counts every line, chosen or not, so the change-log label gives the line's place in
    // the order, such as "3 A001".
    int position = 0;
    for (const Line &l : readLines(dm, orderCode)) {
        ++position;
        if (!chosen.contains(l.id))
            continue;
        // Closing stores the remainder and reopening stores 0; a line already holding that value
        // is skipped and not counted.
        const double wanted = closing ? l.remainder() : 0.0;
        if (ChangeLogEntry::sameValue(wanted, l.closed))
            continue;
        dm.exec(kSetClosed,
                {{QStringLiteral("closed"), wanted}, {QStringLiteral("id"), l.id}, {QStringLiteral("code"), orderCode}});
        entry.addChange(QStringLiteral("F_CloseAmount"), l.closed, wanted,
                        QStringLiteral("%1 %2").arg(position).arg(l.goodsCode));
        ++changed;
    }
    // Nothing to change: the transaction rolls back and the order's version stays.
    if (changed == 0)
        return 0;
    // The change-log entry is written inside the same transaction before commit, so the new closed
    // quantities and their log are stored together.
    entry.write(dm);
    tx.commit();
    return changed;
}

} // namespace

QString notAuditedText() { return QStringLiteral("此订单尚未审核，不能结案！"); }

QList<Line> lines(TdmData &dm, const QString &orderCode)
{
    // The execution steps fill tempDdGood, and the reads of that table and of the lines all run
    // within this one transaction.
    DbTransaction tx(dm);
    QList<Line> out = readLines(dm, orderCode);
    tx.commit();
    return out;
}

int close(TdmData &dm, const QString &orderCode, const QList<qint64> &lineIds, std::optional<qint64> version)
{
    return setClosed(dm, orderCode, lineIds, version, true);
}

int reopen(TdmData &dm, const QString &orderCode, const QList<qint64> &lineIds, std::optional<qint64> version)
{
    return setClosed(dm, orderCode, lineIds, version, false);
}

} // namespace OrderClosing
