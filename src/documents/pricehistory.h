#pragma once

#include "data/sqlparams.h"

#include <QString>

// The last prices paid for one goods, from purchase receipts and purchase orders: the lines of
// the given supplier first, then those of the other suppliers, each part newest first. One
// statement; every value is bound.
namespace PriceHistory {

// Lines taken from each of the four parts (receipts and orders, this supplier and the others).
constexpr int kLinesPerPart = 20;

// Fields: F_date, F_Client, F_Price, F_Rate, F_Amount, F_Code, F_Kind (the document's name),
// F_Own (1 for this supplier's lines). Binds :goods, :client and :rows.
QString statement();
SqlParams params(const QString &goodsCode, const QString &supplier, int linesPerPart = kLinesPerPart);

} // namespace PriceHistory
