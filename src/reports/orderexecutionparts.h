#pragma once

#include "reportdescriptor.h"

// Pieces the two order execution statistics share (the summary TFrmCaigouDdTotalTj and the
// execution detail TFrmCaigouDdDetailTj): their filters, the run that fills the connection's
// tempDdGood with one row per order and goods (ordered, received, returned, closed,
// outstanding, and the five amounts at the order's price), the selects over it, the red rows and "显示已完".
//
// The build takes the order-execution statements of the documents layer as they are and adds
// the order price and the amounts. Supplier, goods, employee, type and depot filters (and the
// operator's depot restriction) decide which order lines and which receipt and return lines
// count while building; the order dates and audit state pick the orders of the final select.
namespace OrderExecutionParts {

enum class Window { Summary, Detail };

QList<FilterSpec> filters(Window window);

// Filters the order windows share (the order detail statistics too): the order's audit state
// "rgSH" on m.F_CheckFlag; the supplier's full name on m.F_Client; the exact goods code, the
// goods name as typed (anywhere) and the type path (at the start) on the lines d.
FilterSpec orderAuditState();
FilterSpec exactSupplier(const QString &label);
QList<FilterSpec> goodsFilters();

// A condition on the order header m that decides which orders a run counts at all, beside the
// filters (e.g. audited orders due before a date). Built on a builder of the run's placeholder
// series; applied to the order lines and, through their order, to the receipt and return lines.
using OrderCondition = std::function<void(ReportSqlBuilder &)>;

// The scratch-table steps of a run (empty tempDdGood, fill it, price it, amount it).
QList<ReportStep> buildSteps(const ReportInput &in, const OrderCondition &orders = {});

// "from" tempDdGood d with the first order line md of its order and goods and the order m,
// ending in "where (1=1)": what the selects over a run's rows start from.
QString rowsWithOrders();

// Rows of tempDdGood with their order line and order header: the summary grouped by order,
// grouping value and goods; the detail one row per order and goods.
ReportQuery summaryQuery(const ReportInput &in, const QString &groupColumn);
ReportQuery detailQuery(const ReportInput &in);

// The ten quantity and amount columns "订货|数量" .. "待发|金额" (closed quantities under
// "结案") with footer sums.
QList<GridColumn> figureColumns();

// Rows still outstanding only (F_weiWg > 0) while "显示已完" (CheckBox1) is unticked.
std::function<bool(const GridDataModel &, int)> outstandingOnly(const FilterValues &values);

// Red text on the button face where the outstanding quantity is not above 0 (`rounded`: the
// quantity rounded to a whole number first, halves to even).
std::function<GridRowStyle(const GridDataModel &, int, int)> finishedRows(bool rounded);

} // namespace OrderExecutionParts
