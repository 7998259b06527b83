/*
 * Presents a GridDataModel through the grid's own column list and row order. m_sourceColumn maps
 * each grid column to a source field index; remapFields rebuilds it whenever the columns or the
 * source's fields can change. m_order maps view rows to source rows while sorted and is empty
 * otherwise, so lookups fall back to the same row number. Source signals are relayed with their
 * rows translated through m_order, and resets or layout changes of the source drop the sort. Every
 * change that can alter values or the row set ends with valuesChanged, so footers recompute.
 */
#include "gridviewmodel.h"

#include "data/displayformat.h"
#include "data/sqlparams.h"
#include "griddatamodel.h"
#include "griditemdelegate.h"

#include <QRegularExpression>

#include <algorithm>

GridViewModel::GridViewModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridViewModel::setSource(GridDataModel *source)
{
    // The old source's connections are dropped first, so its later signals no longer reach this
    // view.
    beginResetModel();
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    m_order.clear();
    if (source) {
        m_connections << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        // The field set may differ after a reset, so columns are remapped as well as the sort
        // being dropped.
        m_connections << connect(source, &QAbstractItemModel::modelReset, this, [this] {
            m_order.clear();
            remapFields();
            endResetModel();
            emit valuesChanged();
        });
        m_connections << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                 &GridViewModel::onSourceRowsAboutToBeInserted);
        m_connections << connect(source, &QAbstractItemModel::rowsInserted, this, &GridViewModel::onSourceRowsInserted);
        m_connections << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                 &GridViewModel::onSourceRowsAboutToBeRemoved);
        m_connections << connect(source, &QAbstractItemModel::rowsRemoved, this, &GridViewModel::onSourceRowsRemoved);
        m_connections << connect(source, &QAbstractItemModel::dataChanged, this, &GridViewModel::onSourceDataChanged);
        // A source layout change renumbers its rows, which would leave m_order pointing at the
        // wrong ones. The view therefore treats it as a full reset, and the handler below clears
        // the sort.
        m_connections << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
            beginResetModel();
        });
        m_connections << connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
            m_order.clear();
            endResetModel();
            emit valuesChanged();
        });
    }
    remapFields();
    endResetModel();
    emit valuesChanged();
}

void GridViewModel::remapFields()
{
    m_sourceColumn.resize(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        m_sourceColumn[i] = m_source ? m_source->fieldIndex(m_columns.at(i).fieldName) : -1;
}

void GridViewModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    remapFields();
    endResetModel();
    emit valuesChanged();
}

void GridViewModel::updateColumn(int column, const GridColumn &settings)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // Field names are compared case-insensitively. Remapping happens only when the field really
    // changes, and no reset is needed because the column count stays the same.
    const bool fieldChanged = m_columns.at(column).fieldName.compare(settings.fieldName, Qt::CaseInsensitive) != 0;
    m_columns[column] = settings;
    if (fieldChanged)
        remapFields();
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
    emit valuesChanged();
}

void GridViewModel::moveColumn(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_columns.size() || to >= m_columns.size())
        return;
    // m_sourceColumn is indexed by grid column, so it is rebuilt after the move.
    beginResetModel();
    m_columns.move(from, to);
    remapFields();
    endResetModel();
    emit valuesChanged();
}

void GridViewModel::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < m_columns.size())
        m_columns[column].width = width;
}

int GridViewModel::sourceColumn(int column) const
{
    // Gives -1 for columns past the end as well as for fields the source lacks.
    return m_sourceColumn.value(column, -1);
}

int GridViewModel::sourceRow(int row) const
{
    if (m_order.isEmpty())
        return row;
    // A sorted view answers -1 for rows beyond the order.
    return m_order.value(row, -1);
}

int GridViewModel::viewRow(int sourceRow) const
{
    if (m_order.isEmpty())
        return sourceRow;
    // A linear search that gives -1 when the source row is not in the order.
    const int i = int(m_order.indexOf(sourceRow));
    return i;
}

void GridViewModel::sortByColumn(int column, Qt::SortOrder order)
{
    if (!m_source)
        return;
    const int sc = sourceColumn(column);
    // A source that orders its rows itself resets, and the view with it.
    if (sc >= 0 && m_source->sortInSource(sc, order))
        return;
    // A source that sorts itself has m_order cleared by the reset handler connected in setSource.
    // Otherwise the source hands back its row numbers in the new order.
    const QVector<int> newOrder = sc < 0 ? QVector<int>() : m_source->sortedRows(sc, order);
    // A column without a source field leaves the order unchanged.
    if (sc < 0)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Keep the view's current cell and selection on the same source rows.
    const QModelIndexList before = persistentIndexList();
    // The source rows behind the persistent indexes are read before m_order changes, because
    // sourceRow depends on it.
    QVector<int> sourceRows;
    sourceRows.reserve(before.size());
    for (const QModelIndex &i : before)
        sourceRows << sourceRow(i.row());
    m_order = newOrder;
    if (!before.isEmpty()) {
        // inverse maps each source row to its new view row. With m_order [2, 0, 1] it is [1, 2,
        // 0], so an index on source row 0 moves to view row 1. This assumes the new order holds
        // each source row exactly once.
        QVector<int> inverse(m_order.size());
        for (int v = 0; v < m_order.size(); ++v)
            inverse[m_order.at(v)] = v;
        QModelIndexList after;
        after.reserve(before.size());
        for (int k = 0; k < before.size(); ++k) {
            const int s = sourceRows.at(k);
            after << (s >= 0 && s < inverse.size() ? index(inverse.at(s), before.at(k).column()) : QModelIndex());
        }
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool GridViewModel::canFetchMore(const QModelIndex &parent) const
{
    // A sorted view shows every row already: the source reads no more while it is sorted.
    return !parent.isValid() && m_source && m_order.isEmpty() && m_source->canFetchMore(QModelIndex());
}

void GridViewModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_source->fetchMore(QModelIndex());
}

void GridViewModel::clearSort()
{
    if (m_order.isEmpty())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    // Once m_order is empty, each persistent index's source row becomes its view row.
    for (const QModelIndex &i : before)
        after << index(sourceRow(i.row()), i.column());
    m_order.clear();
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridViewModel::onSourceRowsAboutToBeInserted(const QModelIndex &, int first, int last)
{
    const int count = last - first + 1;
    if (m_order.isEmpty()) {
        beginInsertRows(QModelIndex(), first, last);
        return;
    }
    // In a sorted view new rows appear where the row they are inserted before is shown, or at
    // the end.
    const int pos = first < m_order.size() ? viewRow(first) : int(m_order.size());
    // With m_order [2, 0, 1] and one row inserted at source row 0, viewRow(0) is 1, so the new row
    // is announced at view row 1.
    beginInsertRows(QModelIndex(), pos, pos + count - 1);
}

void GridViewModel::onSourceRowsInserted(const QModelIndex &, int first, int last)
{
    const int count = last - first + 1;
    if (!m_order.isEmpty()) {
        // pos is taken before the shift so it matches what the about-to-be handler announced.
        // Continuing that example, the shift gives [3, 1, 2] and the insertion gives [3, 0, 1, 2].
        const int pos = first < m_order.size() ? viewRow(first) : int(m_order.size());
        for (int &s : m_order)
            if (s >= first)
                s += count;
        for (int i = 0; i < count; ++i)
            m_order.insert(pos + i, first + i);
    }
    endInsertRows();
    emit valuesChanged();
}

void GridViewModel::onSourceRowsAboutToBeRemoved(const QModelIndex &, int first, int last)
{
    // Cleared on each removal so the matching removed handler ends the right kind of change.
    m_removingScattered = false;
    if (m_order.isEmpty()) {
        beginRemoveRows(QModelIndex(), first, last);
        return;
    }
    QVector<int> positions;
    for (int s = first; s <= last; ++s)
        positions << viewRow(s);
    std::sort(positions.begin(), positions.end());
    // Contiguous view positions are removed as one block; otherwise the view resets. With m_order
    // [2, 0, 1], removing source rows 0 to 1 hits view rows 1 and 2, a block. Removing 1 to 2 hits
    // view rows 2 and 0, which forces a reset.
    if (positions.last() - positions.first() == positions.size() - 1) {
        beginRemoveRows(QModelIndex(), positions.first(), positions.last());
    } else {
        m_removingScattered = true;
        beginResetModel();
    }
}

void GridViewModel::onSourceRowsRemoved(const QModelIndex &, int first, int last)
{
    const int count = last - first + 1;
    if (!m_order.isEmpty()) {
        QVector<int> kept;
        kept.reserve(m_order.size() - count);
        for (int s : std::as_const(m_order)) {
            if (s >= first && s <= last)
                continue;
            // Survivors after the removed range move down by count. With m_order [2, 0, 1] and
            // source row 0 removed, the order becomes [1, 0].
            kept << (s > last ? s - count : s);
        }
        m_order = kept;
    }
    if (m_removingScattered) {
        m_removingScattered = false;
        endResetModel();
    } else {
        endRemoveRows();
    }
    emit valuesChanged();
}

void GridViewModel::onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || m_columns.isEmpty())
        return;
    int top = topLeft.row();
    int bottom = bottomRight.row();
    // In a sorted view a single changed row maps to its own view row. A range may be scattered
    // anywhere, so the whole view is marked.
    if (!m_order.isEmpty()) {
        if (top == bottom) {
            top = bottom = viewRow(top);
        } else {
            top = 0;
            bottom = rowCount() - 1;
        }
    }
    // Every column is marked, because grid columns need not follow the source's field order or
    // cover the same fields.
    if (top >= 0 && bottom >= top)
        emit dataChanged(index(top, 0), index(bottom, columnCount() - 1));
    emit valuesChanged();
}

Qt::Alignment GridViewModel::alignmentOf(GridColumn::Align a, int column) const
{
    switch (a) {
    case GridColumn::Align::Left:
        return Qt::AlignLeft;
    case GridColumn::Align::Center:
        return Qt::AlignHCenter;
    case GridColumn::Align::Right:
        return Qt::AlignRight;
    case GridColumn::Align::Default:
        break;
    }
    const int sc = sourceColumn(column);
    // Default alignment puts numeric fields on the right and everything else on the left, unmapped
    // columns included.
    return m_source && sc >= 0 && m_source->isNumericColumn(sc) ? Qt::AlignRight : Qt::AlignLeft;
}

Qt::Alignment GridViewModel::cellAlignment(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return Qt::AlignLeft;
    return alignmentOf(m_columns.at(column).alignment, column);
}

Qt::Alignment GridViewModel::footerAlignment(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return Qt::AlignLeft;
    return alignmentOf(m_columns.at(column).footerAlignment, column);
}

QString GridViewModel::cellText(int row, int column) const
{
    const int sc = sourceColumn(column);
    const int sr = sourceRow(row);
    if (!m_source || sc < 0 || sr < 0)
        return QString();
    const GridColumn &c = m_columns.at(column);
    const QVariant v = m_source->value(sr, sc);
    // A column's valueText hook can supply its own text. An empty optional falls back to the
    // display format.
    if (c.valueText)
        if (const std::optional<QString> text = c.valueText(v, c.displayFormat))
            return *text;
    return DisplayFormat::formatValue(v, c.displayFormat);
}

namespace {

// A date as SQLite stores it: yyyy-mm-dd, with a time after a blank or a "T".
bool isIsoDateText(const QString &text)
{
    static const QRegularExpression iso(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    // The size and dash checks reject most texts before the regular expression runs.
    return text.size() >= 10 && text.at(4) == QLatin1Char('-') && iso.match(text).hasMatch();
}

} // namespace

QString GridViewModel::shownText(int row, int column) const
{
    if (column >= 0 && column < m_columns.size() && m_columns.at(column).showsCheckMark()) {
        const std::optional<bool> on = GridItemDelegate::flagValue(data(index(row, column), Qt::EditRole));
        // Cells whose value gives no flag fall back to the formatted text.
        if (on)
            return *on ? QStringLiteral("√") : QString();
    }
    return cellText(row, column);
}

QVariant GridViewModel::shownValue(int row, int column) const
{
    const int sc = sourceColumn(column);
    const int sr = sourceRow(row);
    if (!m_source || sc < 0 || sr < 0)
        return QVariant();
    const GridColumn &c = m_columns.at(column);
    const QVariant v = m_source->value(sr, sc);
    std::optional<QString> coded;
    // Coded text comes either from a check mark or from the column's valueText hook.
    if (c.showsCheckMark() && GridItemDelegate::flagValue(v))
        coded = shownText(row, column);
    else if (c.valueText)
        coded = c.valueText(v, c.displayFormat);
    // An empty coded text becomes a null value, so an export leaves the cell blank.
    if (coded)
        return coded->isEmpty() ? QVariant() : QVariant(*coded);
    if (v.typeId() == QMetaType::QString && isIsoDateText(v.toString())) {
        const QDateTime dt = Sql::toDateTime(v);
        if (dt.isValid())
            return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    return v;
}

QString GridViewModel::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QString();
    const GridColumn &c = m_columns.at(column);
    switch (c.footerType) {
    case GridColumn::FooterType::Text:
        return c.footerValue;
    case GridColumn::FooterType::Sum: {
        const int sc = sourceColumn(column);
        // Sums are shown only while the source is open, formatted with the footer's own format.
        if (!m_source || sc < 0 || !m_source->isOpen())
            return QString();
        return DisplayFormat::formatNumber(m_source->columnSum(sc), c.footerFormat);
    }
    case GridColumn::FooterType::None:
        break;
    }
    return QString();
}

GridRowStyle GridViewModel::rowStyle(int row) const
{
    if (!m_rowStyle || !m_source)
        return {};
    const int sr = sourceRow(row);
    if (sr < 0)
        return {};
    // The style hook receives the source row, so styles follow their rows through sorting.
    return m_rowStyle(*m_source, sr);
}

int GridViewModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_source)
        return 0;
    return m_order.isEmpty() ? m_source->rowCount() : int(m_order.size());
}

int GridViewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_source || index.column() >= m_columns.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::EditRole: {
        // The edit role gives the raw stored value, without the display format.
        const int sc = sourceColumn(index.column());
        return sc < 0 ? QVariant() : m_source->value(sourceRow(index.row()), sc);
    }
    case Qt::TextAlignmentRole:
        // Vertical centring is always added to the column's horizontal alignment.
        return int(cellAlignment(index.column()) | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
        const QColor c = rowStyle(index.row()).text;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::BackgroundRole: {
        const QColor c = rowStyle(index.row()).background;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return QVariant();
    }
}

bool GridViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_source || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int sc = sourceColumn(index.column());
    const int sr = sourceRow(index.row());
    if (sc < 0 || sr < 0)
        return false;
    // Writes go to the source at the mapped row and field.
    return m_source->setData(m_source->index(sr, sc), value, Qt::EditRole);
}

Qt::ItemFlags GridViewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int sc = sourceColumn(index.column());
    // A cell is editable only when the view allows editing, the column is not read-only and the
    // source flags that cell editable.
    if (m_editable && m_source && sc >= 0 && !m_columns.at(index.column()).readOnly
        && (m_source->flags(m_source->index(sourceRow(index.row()), sc)) & Qt::ItemIsEditable))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant GridViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &c = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return c.caption;
    case Qt::TextAlignmentRole:
        return int(c.titleAlignment | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        // Hovering a title shows the column's field name as a tooltip.
        return c.fieldName;
    default:
        return QVariant();
    }
}
