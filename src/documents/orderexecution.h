#pragma once

#include "data/depotfilter.h"
#include "data/sqlstatement.h"

#include <QList>
#include <QString>

class TdmData;

// How far purchase orders have been carried out: for every order and goods, the quantity
// ordered, received by receipt lines that name the order in F_JHcode, returned by return lines
// that name it, closed on the order lines (ddDepotD.F_CloseAmount, see OrderClosing: what will
// not come any more) and still outstanding (ordered - received + returned - closed). The
// closed quantity is in F_closeWg. The figures are
// computed by set-based statements into the connection's scratch table tempDdGood, one summed
// row (F_flag 1) per key; no audit state counts and no depot restriction applies. F_lineID is
// the first (lowest F_ID) of the order lines counted for the row, null when none counts.
//
//   OrderExecution::Scope s = OrderExecution::supplierScope(supplier);
//   OrderExecution::build(dm, s);                     // throws DbError
//   ... select from tempDdGood ...
//
// tempDdGood is a temporary table of the connection, so two clients never see each other's
// rows.
namespace OrderExecution {

// What makes one row of the result.
enum class RowKey {
    // Order, goods code, name, type path, specification, unit and unit price: a receipt line
    // whose price or description differs from its order line forms a row of its own, with
    // nothing ordered and a negative outstanding quantity.
    OrderLine,
    // Order and goods code only.
    OrderGoods
};

// Which documents count. Each condition begins with " and " and speaks of the master row as m
// and the line as d; `orders` applies to ddDepotM/ddDepotD, `deliveries` to the receipts and
// returns in depotM/depotD. Placeholders used by both must carry the same values.
struct Scope {
    RowKey key = RowKey::OrderLine;
    SqlStatement orders;
    SqlStatement deliveries;
};

// The documents of one supplier, the name matched as a prefix (suppliers whose name begins
// with it count too) in which a quote, % or _ stands only for itself; optionally only orders
// whose code begins with `orderCodePrefix`.
Scope supplierScope(const QString &supplier, const QString &orderCodePrefix = QString());

// The statements that empty tempDdGood and fill it with the summed rows of the scope.
QList<SqlStatement> buildSteps(const Scope &scope);

// Runs buildSteps in one transaction. Throws DbError on failure (tempDdGood is then as it was).
void build(TdmData &dm, const Scope &scope);

} // namespace OrderExecution
