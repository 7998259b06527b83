/*
 * Presents a DataGrid's rows to a report as a flat table of fields. The constructor fixes which
 * source fields are shown and in what order, leaving out the withheld ones. Each value call maps
 * the view's row to a source row, so the report follows the grid's current sort and filter. The
 * grid is held through a QPointer, and every call gives an empty answer once the grid or its model
 * is gone.
 */
#include "gridreportsource.h"

#include "widgets/datagrid.h"
#include "widgets/griddatamodel.h"
#include "widgets/gridviewmodel.h"

GridReportSource::GridReportSource(DataGrid *grid, const QStringList &withheld) : m_grid(grid)
{
    if (!grid || !grid->sourceModel())
        return;
    const QStringList fields = grid->sourceModel()->fieldNames();
    // The field list is taken once: with fields A, Price, B and `price` withheld, m_fields becomes
    // {0, 2} and m_names becomes {A, B}, because the match ignores case.
    for (int i = 0; i < fields.size(); ++i) {
        if (withheld.contains(fields.at(i), Qt::CaseInsensitive))
            continue;
        m_fields << i;
        m_names << fields.at(i);
    }
}

int GridReportSource::rowCount() const
{
    if (!m_grid || !m_grid->sourceModel())
        return 0;
    return m_grid->viewModel()->rowCount();
}

int GridReportSource::fieldCount() const
{
    return int(m_names.size());
}

QString GridReportSource::fieldName(int field) const
{
    return m_names.value(field);
}

QVariant GridReportSource::value(int row, int field) const
{
    if (!m_grid || !m_grid->sourceModel() || field < 0 || field >= m_fields.size())
        return QVariant();
    // The report's row is a row of the view; an out-of-range source row gives an invalid value
    // instead of a read past the model.
    const int src = m_grid->viewModel()->sourceRow(row);
    if (src < 0 || src >= m_grid->sourceModel()->rowCount())
        return QVariant();
    return m_grid->sourceModel()->value(src, m_fields.at(field));
}

int GridReportSource::currentRow() const
{
    if (!m_grid)
        return -1;
    const int r = m_grid->currentRow();
    // When no row is current, the first row is used if there is one; -1 means the grid is empty.
    return r >= 0 ? r : (rowCount() > 0 ? 0 : -1);
}
