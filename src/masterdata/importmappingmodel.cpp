/*
 * Shows a list of ImportField records as a two-column table: the caption, then the workbook
 * column. Only the second column can be edited. setFields replaces the whole list with a model
 * reset. Edits write back into the stored records, which fields() hands to the caller.
 */
#include "importmappingmodel.h"

ImportMappingModel::ImportMappingModel(QObject *parent) : QAbstractTableModel(parent) {}

void ImportMappingModel::setFields(const QList<ImportField> &fields)
{
    beginResetModel();
    m_fields = fields;
    endResetModel();
}

int ImportMappingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

int ImportMappingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ImportMappingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const ImportField &f = m_fields.at(index.row());
    // Any column other than 0 shows the workbook column.
    return index.column() == 0 ? f.caption : f.column;
}

bool ImportMappingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 1 || role != Qt::EditRole)
        return false;
    // The column is stored trimmed, like the values ImportMapping::load reads.
    m_fields[index.row()].column = value.toString().trimmed();
    emit dataChanged(index, index);
    return true;
}

QVariant ImportMappingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? QStringLiteral("源字段名") : QStringLiteral("对应的Excel字段");
}

Qt::ItemFlags ImportMappingModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 1)
        f |= Qt::ItemIsEditable;
    return f;
}
