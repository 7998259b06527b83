/*
 * Holds the workbook rows as one text per offered column and shows them in a view, coloring and
 * explaining the cells that cannot be imported. reset() sets the columns and builds one
 * ImportColumnRule per column from the schema; appendRow then adds the rows. A cell's problem is
 * either a mark set by markCell, which takes precedence, or its column rule's verdict, computed
 * anew on each request. Marks are keyed by row and column and are dropped when the cell is edited
 * or when any rows are removed.
 */
#include "importpreviewmodel.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

ImportPreviewModel::ImportPreviewModel(QObject *parent) : QAbstractTableModel(parent) {}

void ImportPreviewModel::reset(const QString &table, const QList<ImportField> &fields)
{
    beginResetModel();
    m_fields = fields;
    // m_rules stays parallel to m_fields, so rule(c) belongs to column c.
    m_rules.clear();
    for (const ImportField &f : fields)
        m_rules.append(ImportColumnRule::of(table, f.field));
    m_rows.clear();
    m_marks.clear();
    endResetModel();
}

void ImportPreviewModel::appendRow(const QStringList &texts)
{
    const int r = int(m_rows.size());
    beginInsertRows({}, r, r);
    QStringList row = texts;
    // The row is padded with empty texts or cut to the column count, so every row holds exactly
    // one text per column.
    row.resize(m_fields.size());
    m_rows.append(row);
    endInsertRows();
}

void ImportPreviewModel::removeRowsAt(QList<int> rows)
{
    // The indices are sorted and deduplicated, then removed from the highest down, so each removal
    // leaves the smaller positions still to come in place. Indices out of range are ignored.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Marks name rows by position: they no longer hold once rows move.
    m_marks.clear();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it < 0 || *it >= m_rows.size())
            continue;
        beginRemoveRows({}, *it, *it);
        m_rows.removeAt(*it);
        endRemoveRows();
    }
    // The marks were cleared, so the color and tooltip of any remaining cell may change; the whole
    // table is announced.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_fields.size()) - 1));
}

void ImportPreviewModel::setText(int row, int column, const QString &text)
{
    // Going through setData also clears the cell's mark and emits dataChanged.
    setData(index(row, column), text, Qt::EditRole);
}

int ImportPreviewModel::columnOf(const QString &field) const
{
    // The first column whose field matches case-insensitively wins; -1 when none does.
    for (int c = 0; c < m_fields.size(); ++c)
        if (m_fields.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString ImportPreviewModel::problem(int row, int column) const
{
    const QString mark = m_marks.value(key(row, column));
    if (!mark.isEmpty())
        return mark;
    return m_rules.at(column).problem(m_rows.at(row).value(column));
}

QString ImportPreviewModel::firstProblem(int *row, int *column) const
{
    // The scan runs row by row and left to right, so the reported cell is the topmost one and,
    // within its row, the leftmost.
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < m_fields.size(); ++c) {
            const QString why = problem(r, c);
            if (why.isEmpty())
                continue;
            if (row)
                *row = r;
            if (column)
                *column = c;
            return QStringLiteral("第 %1 行“%2”：%3").arg(r + 1).arg(m_fields.at(c).caption, why);
        }
    return {};
}

void ImportPreviewModel::markCell(int row, int column, const QString &reason)
{
    // A new mark replaces any earlier one for the same cell.
    m_marks.insert(key(row, column), reason);
    emit dataChanged(index(row, column), index(row, column));
}

int ImportPreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant ImportPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_rows.at(index.row()).value(index.column());
    case Qt::BackgroundRole:
        // Problems are recomputed each time the view asks. A cell with a problem gets a light red
        // background and its reason as the tooltip.
        if (!problem(index.row(), index.column()).isEmpty())
            return QBrush(QColor(255, 200, 200));
        return {};
    case Qt::ToolTipRole:
        return problem(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool ImportPreviewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    m_rows[index.row()][index.column()] = value.toString();
    // Any edit drops the cell's mark. The column rule still judges the new text.
    m_marks.remove(key(index.row(), index.column()));
    emit dataChanged(index, index);
    return true;
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return m_fields.value(section).caption;
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}

Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return QAbstractTableModel::flags(index);
    // Every valid cell is editable.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}
