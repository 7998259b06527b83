#pragma once

#include "data/sqlstatement.h"

#include <QList>
#include <QString>

#include <utility>

// The statements of the order picking dialog. The execution figures of one supplier's orders
// are computed set-based into the connection's tempDdGood; the lines already on the target
// document are kept in the connection's tempCode and left out of the list. Every value is a
// bound parameter; LIKE patterns match the operator's text literally.
namespace OrderPickStatements {

enum Mode { ToReceipt = 1, ToReturn = 2 };

// Fills tempDdGood for the supplier (its name as a prefix); in receipt mode the rows of closed
// order lines leave, in return mode only the rows with something received stay.
QList<SqlStatement> build(const QString &supplier, int mode);

// Empties the exclusion list, and fills it with the lines of the target document (several
// lines to a statement).
SqlStatement clearExclusions();
QList<SqlStatement> addExclusions(const QList<std::pair<QString, QString>> &orderAndGoods);

struct ListFilter {
    QString orderCode;   // contained in the order code (trimmed)
    QString goodsCode;   // prefix of the goods code (as typed)
    QString goodsName;   // contained in the goods name (as typed)
    QString goodsType;   // prefix of the type path
    bool above = true;   // outstanding quantity > 0
    bool zero = false;   // = 0
    bool below = false;  // < 0
};
// The rows of tempDdGood not on the target document, narrowed by the filter, by goods code.
SqlStatement list(const ListFilter &f);

} // namespace OrderPickStatements
