#pragma once

#include "reportdescriptor.h"

// Pieces the two payables analyses share: their filters, the period bounds, and which
// documents count for a supplier.
namespace PayablesParts {

// The period: the ticked dates, or 1900-08-14 and 3000-08-14 for an unticked lower and upper
// bound; both inclusive.
struct Period {
    QDate from;
    QDate to;
};
Period period(const FilterValues &values);

// "制单日期：" from / to (values only: the statements use the period) and "供 应 商：" (the
// supplier picker; matched anywhere in the name).
QList<FilterSpec> filters();

// The documents whose supplier counts: a name without any t_client row, or a name held by an
// in-use supplier. The join (alias c) goes after the document table, the condition into the
// where part; each document counts once, however many t_client rows share its name.
QString countedSupplierJoin(const QString &clientColumn);
QString countedSupplierCondition();

// The four amount columns ("￥,0.00;-￥,0.00", footer sum).
GridColumn moneyColumn(const QString &field, const QString &title, bool footerSum);

} // namespace PayablesParts
