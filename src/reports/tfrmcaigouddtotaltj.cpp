/*
 * Describes the order execution summary, whose first column is labelled by the grouping picked in
 * rgXM. The same index picks a caption from kGroupItems and a header column from kGroupColumns. It
 * feeds summaryQuery(), memoCaption and adjustGrid. The grid field stays F_client whatever is
 * grouped; only its caption changes.
 */
#include "tfrmcaigouddtotaltj.h"

#include "orderexecutionparts.h"

#include "widgets/datagrid.h"

using namespace OrderExecutionParts;

namespace {

// The grouping items of rgXM and the order header column each labels the rows with.
const QStringList kGroupItems{QStringLiteral("业 务 员"), QStringLiteral("供 应 商"), QStringLiteral("仓    库"),
                              QStringLiteral("计划单号")};
const QStringList kGroupColumns{QStringLiteral("m.F_EmpName"), QStringLiteral("m.F_Client"), QStringLiteral("m.F_Depot"),
                                QStringLiteral("m.F_Code")};

// Clamps the rgXM index to the lists. -1 (nothing chosen) gives 0 (业 务 员), and an index past 3
// gives 3.
int grouping(const FilterValues &v)
{
    return qBound(0, v.index(QStringLiteral("rgXM")), int(kGroupItems.size()) - 1);
}

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TFrmCaigouDdTotalTj");
    d.caption = QStringLiteral("采购订货执行汇总统计");
    d.command = 401;
    d.layoutName = QStringLiteral("caigouddtotaltj");
    d.numberProfile = 4;
    d.templateName = QStringLiteral("frCaigouDdTotalTJ");
    d.priceFreeTemplate = true;
    d.exportName = QStringLiteral("采购订货执行汇总统计");
    d.titleSort = false;
    d.secondPrintFormat = true;
    d.publisher = ReportDescriptor::Publisher::Empty;
    d.progressMaximum = 9;
    d.filters = filters(Window::Summary);

    GridColumn group(QStringLiteral("F_client"), kGroupItems.first(), 120);
    group.setFooterText(QStringLiteral("合计"));
    d.columns = {group, GridColumn(QStringLiteral("F_code"), QStringLiteral("货品编号"), 90),
                 GridColumn(QStringLiteral("F_name"), QStringLiteral("货品名称"), 140)};
    d.columns << figureColumns();

    d.memoCaption = [](const FilterValues &v) { return kGroupItems.at(grouping(v)); };
    // When the grid has no F_client column, findColumn gives a negative value and nothing is
    // retitled.
    d.adjustGrid = [](DataGrid &grid, const FilterValues &v) {
        const int column = grid.findColumn(QStringLiteral("F_client"));
        if (column >= 0)
            grid.editColumn(column, [caption = kGroupItems.at(grouping(v))](GridColumn &c) { c.caption = caption; });
    };
    // The header column of the chosen grouping, for example m.F_Client for index 1, goes into
    // summaryQuery().
    d.query = [](const ReportInput &in) { return summaryQuery(in, kGroupColumns.at(grouping(in.values))); };
    d.resultFilter = outstandingOnly;
    // Outstanding quantity rounded to a whole number at most 0: done, in red.
    d.rowStyle = finishedRows(true);
    return d;
}

} // namespace

const ReportDescriptor &TFrmCaigouDdTotalTj::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
