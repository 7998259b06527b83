/*
 * Reads and writes an operator's audit limit in OperList and decides whether a document's stored
 * total lies within it. check chains the steps. It reads the limit with of and stops with an
 * allowed result when there is none. Otherwise it reads F_TotalPrice from the given master table
 * and passes it to refusal, whose empty text means allowed. A DbError from either read becomes an
 * error message, which refuses.
 */
#include "auditlimit.h"

#include "dberror.h"
#include "sqlparams.h"
#include "tdmdata.h"

#include "platform/showmess.h"

#include <QSqlQuery>

#include <cmath>

namespace AuditLimit {

namespace {
const QString kRead = QStringLiteral("select F_AuditLimit from OperList where F_Code = :code");
const QString kWrite = QStringLiteral("update OperList set F_AuditLimit = :limit where F_Code = :code");
// The document's total (%1: the master table).
const QString kTotal = QStringLiteral("select coalesce(F_TotalPrice,0) from %1 where F_Code = :code");
} // namespace

std::optional<double> of(TdmData &dm, const QString &operCode)
{
    QSqlQuery q = dm.newQuery();
    dm.exec(q, kRead, {{QStringLiteral("code"), operCode.trimmed()}});
    // No row (unknown operator) and a NULL column both mean no limit.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toDouble();
}

void set(TdmData &dm, const QString &operCode, std::optional<double> limit)
{
    // A missing limit is written as a typed null double, which clears the column; a present limit
    // is rounded to four decimals first.
    dm.exec(kWrite,
            {{QStringLiteral("limit"), limit ? QVariant(Sql::roundTo(*limit, 4)) : QVariant(QMetaType(QMetaType::Double))},
             {QStringLiteral("code"), operCode.trimmed()}});
}

// Both sides are scaled to whole ten-thousandths and the total's sign is dropped. For example, a
// total of -1500.25 becomes 15002500 and a limit of 1500 becomes 15000000, so the document is
// refused.
QString refusal(std::optional<double> limit, double total)
{
    // Amounts compare at the four decimals they are stored with.
    if (!limit || std::llround(std::fabs(total) * 10000.0) <= std::llround(*limit * 10000.0))
        return {};
    // The limit is shown with two decimals in the refusal.
    return QStringLiteral("单据金额超出您的审核限额（%1），请由有权限的操作员审核。").arg(QString::number(*limit, 'f', 2));
}

Check check(TdmData &dm, const QString &operCode, const QString &masterTable, const QString &code)
{
    Check c;
    try {
        const std::optional<double> limit = of(dm, operCode);
        if (!limit)
            return c;
        QSqlQuery q = dm.newQuery();
        dm.exec(q, kTotal.arg(masterTable), {{QStringLiteral("code"), code}});
        // A missing document row is measured as a total of zero.
        c.message = refusal(limit, q.next() ? q.value(0).toDouble() : 0.0);
        c.kind = MessWarning;
    } catch (const DbError &e) {
        c.message = TdmData::MsgOperationFailed + e.message();
        c.kind = MessError;
    }
    // allowed follows only from the message: it is empty when there is no limit or the total is
    // within it.
    c.allowed = c.message.isEmpty();
    return c;
}

} // namespace AuditLimit
