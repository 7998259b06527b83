/*
 * Shows a GridDataModel through a GridViewModel in a table whose header sections mirror the
 * model's column list one to one, so logical and visual indexes stay equal. Column changes go into
 * m_view first, and syncHeader then copies order, visibility and width into the header. A header
 * drag is undone in the header and replayed as a column move, and a resize is written back as the
 * column's width. m_syncing stops these handlers from writing back while syncHeader drives the
 * header. updateGeometries reserves viewport margins for the footer bar and a right gutter, and
 * places the footer below the cells.
 */
#include "datagrid.h"

#include "griddatamodel.h"
#include "gridfooterbar.h"
#include "gridheaderview.h"
#include "griditemdelegate.h"
#include "gridresultmodel.h"
#include "gridservices.h"
#include "platform/busyjob.h"
#include "platform/showmess.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_view(new GridViewModel(this)), m_header(new GridHeaderView(this)),
      m_footer(nullptr), m_delegate(new GridItemDelegate(this)), m_popup(new QMenu(this))
{
    setHorizontalHeader(m_header);
    // The header must be installed before the model so that it picks up the model's sections; the
    // footer is created only after setModel because it reads m_view.
    setModel(m_view);
    setItemDelegate(m_delegate);
    m_footer = new GridFooterBar(this, m_view, this);
    m_footer->hide();

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font height plus 6 pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Called here and not only as a default, so that the model's editability and the edit triggers
    // start out in agreement.
    setReadOnly(true);

    connect(m_header, &QHeaderView::sectionResized, this, &DataGrid::onSectionResized);
    connect(m_header, &QHeaderView::sectionMoved, this, &DataGrid::onSectionMoved);
    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::titleClick);
    // A model reset rebuilds the header sections, so their order, visibility and widths have to be
    // applied again from the column list.
    connect(m_view, &QAbstractItemModel::modelReset, this, &DataGrid::syncHeader);
    connect(m_view, &GridViewModel::valuesChanged, m_footer, qOverload<>(&QWidget::update));
    // The footer draws per-column text at the columns' positions, so it repaints when values
    // change and when the cells scroll sideways.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
}

DataGrid::~DataGrid() = default;

void DataGrid::setSourceModel(GridDataModel *model)
{
    m_view->setSource(model);
    // Columns are generated only for a grid that has none, so a layout set before the model is
    // kept.
    if (model && m_view->columns().isEmpty())
        createColumnsFromSource();
    // Drops the reset hook of any previous model so that only the current source drives this grid.
    disconnect(m_sourceReset);
    if (model)
        m_sourceReset = connect(model, &QAbstractItemModel::modelReset, this, [this] {
            // A reset on a grid with no columns gets one column per field, as on first binding.
            if (m_view->columns().isEmpty()) {
                createColumnsFromSource();
                return;
            }
            // A new result comes in the query's order: no column is sorted any more.
            for (int i = 0; i < gridColumnCount(); ++i)
                if (m_view->columns().at(i).sortMarker != GridColumn::SortMarker::None) {
                    GridColumn c = m_view->columns().at(i);
                    c.sortMarker = GridColumn::SortMarker::None;
                    m_view->updateColumn(i, c);
                }
            m_header->viewport()->update();
        });
    // Applies the header state for the new source, also when the model is null.
    syncHeader();
}

GridDataModel *DataGrid::sourceModel() const
{
    return m_view->source();
}

bool DataGrid::isOpen() const
{
    return m_view->source() && m_view->source()->isOpen();
}

bool DataGrid::readAllRows(BusyJob &job)
{
    GridDataModel *source = sourceModel();
    // Nothing left to read, or no source, counts as success.
    if (!source || !source->canFetchMore(QModelIndex()))
        return true;
    const auto step = [&job](int rows) { return job.step(rows); };
    // GridResultModel reads the rest by its own means and reports progress through the same step
    // callback.
    if (auto *result = qobject_cast<GridResultModel *>(source))
        return result->fetchAll(step);
    // Generic path: fetch batch after batch and report the rows read so far after each one; the
    // job's step returning false ends the loop and the method reports false.
    while (source->canFetchMore(QModelIndex())) {
        source->fetchMore(QModelIndex());
        if (!step(source->rowCount()))
            return false;
    }
    return true;
}

void DataGrid::createColumnsFromSource()
{
    GridDataModel *src = m_view->source();
    if (!src || src->fieldNames().isEmpty())
        return;
    QList<GridColumn> cols;
    for (const QString &f : src->fieldNames())
        cols << GridColumn(f, f);
    setColumns(cols);
}

int DataGrid::findColumn(const QString &fieldName) const
{
    const QList<GridColumn> &cols = m_view->columns();
    // The first case-insensitive match wins, so of two fields that differ only in case the earlier
    // column is found.
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    // The current row is captured by view position before the model changes, and restored only if
    // it is still within the row count and some column exists.
    const int row = currentRow();
    m_view->setColumns(columns);
    if (row >= 0 && row < m_view->rowCount() && !columns.isEmpty())
        setCurrentRow(row);
    // Emitted on every call, even when the list is unchanged.
    emit columnsChanged();
}

void DataGrid::appendColumn(const GridColumn &column)
{
    QList<GridColumn> cols = m_view->columns();
    cols << column;
    setColumns(cols);
}

void DataGrid::setGridColumn(int column, const GridColumn &settings)
{
    if (column < 0 || column >= gridColumnCount())
        return;
    const GridColumn before = m_view->columns().at(column);
    m_view->updateColumn(column, settings);
    // Only visibility and width live in the header, so only they need a full sync; any other
    // setting only needs the titles repainted.
    if (before.visible != settings.visible || before.width != settings.width)
        syncHeader();
    else
        m_header->viewport()->update();
    if (before.visible != settings.visible)
        emit columnsChanged();
}

void DataGrid::editColumn(int column, const std::function<void(GridColumn &)> &change)
{
    if (column < 0 || column >= gridColumnCount())
        return;
    // Works on a copy so that setGridColumn can compare the old settings with the new ones.
    GridColumn c = m_view->columns().at(column);
    change(c);
    setGridColumn(column, c);
}

void DataGrid::moveGridColumn(int from, int to)
{
    // Out-of-range or identical indexes are ignored without a signal.
    if (from == to || from < 0 || to < 0 || from >= gridColumnCount() || to >= gridColumnCount())
        return;
    // The current row stays in place by view position; the current column index follows the
    // model's move.
    const int row = currentRow();
    m_view->moveColumn(from, to);
    if (row >= 0)
        setCurrentRow(row);
    emit columnsChanged();
}

void DataGrid::setGridColumnVisible(int column, bool visible)
{
    editColumn(column, [visible](GridColumn &c) { c.visible = visible; });
}

void DataGrid::syncHeader()
{
    // While set, the resize and move handlers ignore the header signals caused by the calls below.
    m_syncing = true;
    const QList<GridColumn> &cols = m_view->columns();
    for (int i = 0; i < cols.size() && i < m_header->count(); ++i) {
        // Keep the header's visual order equal to the column order.
        const int v = m_header->visualIndex(i);
        if (v != i)
            m_header->moveSection(v, i);
    }
    for (int i = 0; i < cols.size() && i < m_header->count(); ++i) {
        // Hidden columns keep their stored width, and the header is given it again when they are
        // shown.
        m_header->setSectionHidden(i, !cols.at(i).visible);
        if (cols.at(i).visible)
            m_header->resizeSection(i, std::max(cols.at(i).width, m_header->minimumSectionSize()));
    }
    m_syncing = false;
    m_header->viewport()->update();
    m_footer->update();
}

void DataGrid::onSectionResized(int logical, int, int newSize)
{
    // A hidden section, or one with a size of zero or less, is ignored so that hiding a column
    // does not overwrite its stored width.
    if (m_syncing || newSize <= 0 || m_header->isSectionHidden(logical))
        return;
    m_view->setColumnWidth(logical, newSize);
    m_footer->update();
}

void DataGrid::onSectionMoved(int, int oldVisual, int newVisual)
{
    if (m_syncing)
        return;
    // The header only shows the move; the column list is what moves.
    m_syncing = true;
    // Puts the section back at once, under m_syncing so that this handler does not run again; the
    // column list then makes the real move. For example, dragging visual 2 to 0 restores the
    // header and moves column 2 to index 0.
    m_header->moveSection(newVisual, oldVisual);
    m_syncing = false;
    moveGridColumn(oldVisual, newVisual);
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    m_footer->setVisible(visible);
    // Recomputes the bottom viewport margin that makes room for the footer.
    updateGeometries();
}

void DataGrid::setFooterColor(const QColor &c)
{
    m_footer->setColor(c);
}

void DataGrid::setTitleColor(const QColor &c)
{
    m_header->setTitleColor(c);
}

QColor DataGrid::footerColor() const
{
    return m_footer->color();
}

QColor DataGrid::titleColor() const
{
    return m_header->titleColor();
}

void DataGrid::setRowStyleHook(GridViewModel::RowStyleHook hook)
{
    m_view->setRowStyleHook(std::move(hook));
    viewport()->update();
}

GridViewModel::RowStyleHook DataGrid::redRowsWhen(std::function<bool(const GridDataModel &, int)> test)
{
    // The test is moved into the hook, which is called with source rows; a failed test returns a
    // default-constructed style.
    return [test = std::move(test)](const GridDataModel &m, int row) -> GridRowStyle {
        if (!test(m, row))
            return {};
        return {QColor(Qt::red), QPalette().color(QPalette::Button)};
    };
}

GridViewModel::RowStyleHook DataGrid::redWhenFlag(const QString &field)
{
    return redRowsWhen([field](const GridDataModel &m, int row) {
        // The field is looked up again on each call; a missing field leaves every row in its
        // normal style.
        const int c = m.fieldIndex(field);
        if (c < 0)
            return false;
        bool ok = false;
        const double d = m.number(row, c, &ok);
        // Any nonzero number counts as set, and a value that is not numeric does not.
        return ok && d != 0;
    });
}

GridViewModel::RowStyleHook DataGrid::redWhenNegative(const QString &field)
{
    return redRowsWhen([field](const GridDataModel &m, int row) {
        const int c = m.fieldIndex(field);
        if (c < 0)
            return false;
        bool ok = false;
        const double d = m.number(row, c, &ok);
        // Values that cannot be read as numbers never mark a row, so only a numeric value below
        // zero turns it red.
        return ok && d < 0;
    });
}

void DataGrid::setReadOnly(bool readOnly)
{
    // Model editability and edit triggers are switched together; the triggers alone would still
    // leave cells the model refuses to edit.
    m_view->setEditable(!readOnly);
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    viewport()->update();
}

void DataGrid::setRowSelect(bool rowSelect)
{
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void DataGrid::setMultiSelect(bool multiSelect)
{
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DataGrid::selectedSourceRows() const
{
    QList<int> rows;
    if (selectionModel()) {
        QList<int> viewRows;
        // Each selection range covers every row from top to bottom; overlapping or per-cell ranges
        // can repeat a row, hence the sort and unique below.
        for (const QItemSelectionRange &r : selectionModel()->selection())
            for (int row = r.top(); row <= r.bottom(); ++row)
                viewRows << row;
        std::sort(viewRows.begin(), viewRows.end());
        viewRows.erase(std::unique(viewRows.begin(), viewRows.end()), viewRows.end());
        // View rows are sorted before mapping, so the result follows view order and not source
        // order.
        for (int v : std::as_const(viewRows))
            rows << m_view->sourceRow(v);
    }
    // With an empty selection the current row, if any, stands in for it.
    if (rows.isEmpty() && currentSourceRow() >= 0)
        rows << currentSourceRow();
    return rows;
}

int DataGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

int DataGrid::currentSourceRow() const
{
    const int r = currentRow();
    return r < 0 ? -1 : m_view->sourceRow(r);
}

void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= m_view->rowCount())
        return;
    int col = currentIndex().isValid() ? currentIndex().column() : -1;
    // Keeps the current column unless it is absent or hidden; otherwise the first visible column
    // is used, and with every column hidden nothing changes.
    if (col < 0 || m_header->isSectionHidden(col)) {
        col = 0;
        while (col < m_view->columnCount() && m_header->isSectionHidden(col))
            ++col;
    }
    if (col >= m_view->columnCount())
        return;
    const QModelIndex i = m_view->index(row, col);
    // In row-select mode the whole row is selected together with the current cell.
    const auto flags = selectionBehavior() == SelectRows ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                         : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(i, flags);
    scrollTo(i);
}

void DataGrid::titleClick(int column)
{
    // Emitted for every click, before any of the checks that may stop the sort.
    emit titleClicked(column);
    if (m_titleSort == TitleSort::None || column < 0 || column >= gridColumnCount())
        return;
    if (!isOpen())
        return;
    GridColumn c = m_view->columns().at(column);
    // A column with no marker or a down marker goes to up, and an up marker goes to down, so the
    // first click always shows up.
    c.sortMarker = c.sortMarker == GridColumn::SortMarker::Up ? GridColumn::SortMarker::Down : GridColumn::SortMarker::Up;
    m_view->updateColumn(column, c);
    m_header->viewport()->update();
    // A field name containing "mem" in any case changes only its marker unless remark sorting is
    // on.
    if (!m_sortRemarks && c.fieldName.toLower().contains(QLatin1String("mem")))
        return;
    const bool up = c.sortMarker == GridColumn::SortMarker::Up;
    // For example, in AscendingFirst mode the first click gives up == true, which differs from
    // DescendingFirst, so the rows sort ascending; the next click gives descending.
    const bool descending = up == (m_titleSort == TitleSort::DescendingFirst);
    m_view->sortByColumn(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DataGrid::enableLayoutMenu(const QString &layoutName)
{
    m_layoutName = layoutName;
    // A second call only updates the layout name, so the actions are never added twice.
    if (m_actDisp)
        return;
    m_actDisp = new QAction(QStringLiteral("显示字段列表"), this);
    m_actDisp->setObjectName(QStringLiteral("actDisp"));
    m_actDisp->setShortcut(QKeySequence(Qt::Key_F11));
    // The F11 and F12 shortcuts work while focus is in the grid or its children, and not
    // window-wide.
    m_actDisp->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_actSave = new QAction(QStringLiteral("保存当前设置"), this);
    m_actSave->setObjectName(QStringLiteral("actSave"));
    m_actSave->setShortcut(QKeySequence(Qt::Key_F12));
    m_actSave->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_actDisp, &QAction::triggered, this, [this] { ChooseGridColumns(this); });
    connect(m_actSave, &QAction::triggered, this, &DataGrid::saveLayoutFromMenu);
    addAction(m_actDisp);
    addAction(m_actSave);
    m_popup->addAction(m_actDisp);
    m_popup->addAction(m_actSave);
}

void DataGrid::saveLayoutFromMenu()
{
    // Saves under the layout name held at the time of the click, which setLayoutName may have
    // changed since enableLayoutMenu.
    if (Confirm(QStringLiteral("真的要保存当前网格设置吗？"), this))
        SaveGridLayout(this, m_layoutName);
}

void DataGrid::pressEditButton(const QModelIndex &index)
{
    if (!index.isValid() || index.column() >= gridColumnCount())
        return;
    // The row is mapped to the source row, so handlers see the same row after a client-side sort.
    emit editButtonClicked(m_view->columns().at(index.column()).fieldName, m_view->sourceRow(index.row()));
}

void DataGrid::setRightGutter(int width)
{
    m_rightGutter = qMax(0, width);
    updateGeometries();
}

void DataGrid::updateGeometries()
{
    // The base class lays out the headers and scroll bars first; the margins are then adjusted on
    // top of them.
    QTableView::updateGeometries();
    const int footerHeight = m_footerVisible ? m_footer->preferredHeight() : 0;
    const QMargins m = viewportMargins();
    // The margins are set only when the footer height or gutter differs from the current ones.
    if (m.bottom() != footerHeight || m.right() != m_rightGutter)
        setViewportMargins(m.left(), m.top(), m_rightGutter, footerHeight);
    if (m_footerVisible) {
        const QRect vg = viewport()->geometry();
        // The footer sits right under the viewport and also spans the left margin.
        m_footer->setGeometry(vg.left() - m.left(), vg.bottom() + 1, vg.width() + m.left(), footerHeight);
        m_footer->raise();
        m_footer->update();
    }
}

void DataGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // With an empty pop-up menu the grid behaves like a plain table view.
    if (m_popup->actions().isEmpty()) {
        QTableView::contextMenuEvent(event);
        return;
    }
    m_popup->exec(event->globalPos());
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ControlModifier)) {
        const QModelIndex i = currentIndex();
        // Ctrl+Enter presses the edit button only on a column that has one; on any other cell the
        // key goes to the table view.
        if (i.isValid() && i.column() < gridColumnCount() && m_view->columns().at(i.column()).editButton) {
            pressEditButton(i);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Buttons shown on the current cell only move with it.
    if (previous.isValid())
        update(previous);
    // Both cells repaint so that an edit button shown only on the current cell disappears from the
    // old cell and appears on the new one.
    if (current.isValid())
        update(current);
}
