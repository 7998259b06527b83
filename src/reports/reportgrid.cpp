/*
 * Applies a report's columns in a fixed order so that each step can override the one before it:
 * designed columns, saved layout, number formats, custom-field captions, then the display rules.
 */
#include "reportgrid.h"

#include "reportdescriptor.h"

#include "widgets/datagrid.h"
#include "widgets/gridservices.h"

namespace ReportGrid {

void prepare(DataGrid *grid, const ReportDescriptor &report)
{
    grid->setColumns(report.columns);
    if (!report.layoutName.isEmpty())
        LoadGridLayout(grid, report.layoutName);
    if (report.numberProfile > 0)
        ApplyNumberFormats(grid, report.numberProfile);
    if (report.customFieldColumns)
        ApplyCustomFieldColumns(grid);
    for (auto it = report.columnRules.cbegin(); it != report.columnRules.cend(); ++it) {
        const int column = grid->findColumn(it.key());
        // Rules for fields the grid lacks are skipped.
        if (column >= 0)
            grid->editColumn(column, it.value());
    }
}

} // namespace ReportGrid
