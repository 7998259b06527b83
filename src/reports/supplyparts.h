#pragma once

#include "reportdescriptor.h"

// Pieces the supplier and goods supply statistics share: the eight filters over receipt and
// return lines (header alias m, line alias d), the summary build over the connection's
// tempDepot, the detail select and the red rows.
namespace SupplyParts {

enum class Window { SupplierSummary, GoodsSummary, Detail };

QList<FilterSpec> filters(Window window);

// Receipt and return lines summed per supplier (or per goods over all suppliers) and goods as
// written on the lines into tempDepot, then selected from it.
ReportQuery summaryQuery(const ReportInput &in, bool perSupplier);
// Every receipt and return line with its header; returns count negative.
ReportQuery detailQuery(const ReportInput &in);

// The designed columns: summaries (with or without the supplier) and the details (with the
// eleven custom fields).
QList<GridColumn> summaryColumns(bool perSupplier);
QList<GridColumn> detailColumns();
void addDetailRules(ReportDescriptor &d);
// A detail window (supplier supply or goods purchase): the same filters, lines and rules under
// its own class, caption (also the export name), command, layout and template.
ReportDescriptor detailDescriptor(const QString &className, const QString &caption, int command,
                                  const QString &layoutName, const QString &templateName);

// Red text on the button face where the quantity in `field`, rounded to a whole number
// (halves to even), is at most 0 (`orZero`) or below 0.
std::function<GridRowStyle(const GridDataModel &, int, int)> redRows(const QString &field, bool orZero);

} // namespace SupplyParts
