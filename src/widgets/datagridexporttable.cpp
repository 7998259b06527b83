/*
 * Presents a DataGrid to file writers as an ExportTable. m_columns maps each export column to a
 * grid column index, either all columns or only the visible ones, chosen when the table is built.
 * Rows are the view model's rows, so they come in the grid's current sort order. Titles, formats
 * and widths come from the column settings, and text, values and alignment from the view model.
 */
#include "datagridexporttable.h"

#include "datagrid.h"

DataGridExportTable::DataGridExportTable(const DataGrid &grid, Columns which) : m_grid(grid)
{
    const QList<GridColumn> &cols = grid.columns();
    for (int i = 0; i < cols.size(); ++i)
        if (which == Columns::All || cols.at(i).visible)
            m_columns << i;
}

int DataGridExportTable::rowCount() const
{
    return m_grid.viewModel()->rowCount();
}

QString DataGridExportTable::title(int column) const
{
    return m_grid.columns().at(m_columns.at(column)).caption;
}

QString DataGridExportTable::text(int row, int column) const
{
    return m_grid.viewModel()->shownText(row, m_columns.at(column));
}

QVariant DataGridExportTable::value(int row, int column) const
{
    return m_grid.viewModel()->shownValue(row, m_columns.at(column));
}

QString DataGridExportTable::format(int column) const
{
    return m_grid.columns().at(m_columns.at(column)).displayFormat;
}

Qt::Alignment DataGridExportTable::alignment(int column) const
{
    return m_grid.viewModel()->cellAlignment(m_columns.at(column));
}

int DataGridExportTable::width(int column) const
{
    return m_grid.columns().at(m_columns.at(column)).width;
}

bool DataGridExportTable::isNumeric(int column) const
{
    const GridViewModel *vm = m_grid.viewModel();
    const int sc = vm->sourceColumn(m_columns.at(column));
    // False when the grid has no source or the column maps to no source field (a negative index).
    return vm->source() && sc >= 0 && vm->source()->isNumericColumn(sc);
}
