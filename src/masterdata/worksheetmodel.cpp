/*
 * Shows a WorkbookSheet as a flat, read-only table without owning it. setSheet() swaps the pointer
 * inside a model reset, so attached views drop their old rows. The row and column counts come from
 * the sheet. Each cell's text goes through ImportColumnRule::cellText.
 */
#include "worksheetmodel.h"

#include "importcolumnrule.h"

WorksheetModel::WorksheetModel(QObject *parent) : QAbstractTableModel(parent) {}

void WorksheetModel::setSheet(const WorkbookSheet *sheet)
{
    beginResetModel();
    m_sheet = sheet;
    endResetModel();
}

int WorksheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_sheet ? 0 : int(m_sheet->rows.size());
}

int WorksheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_sheet ? 0 : int(m_sheet->columns.size());
}

QVariant WorksheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_sheet || role != Qt::DisplayRole)
        return {};
    // value() rather than at() on the row, so a row with fewer cells than there are columns gets
    // an empty cell instead of being indexed past its end.
    return ImportColumnRule::cellText(m_sheet->rows.at(index.row()).value(index.column()));
}

QVariant WorksheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_sheet)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return m_sheet->columns.value(section);
    // Vertical headers number rows from 1, so row 0 shows as 1.
    return section + 1;
}
