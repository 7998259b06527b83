/*
 * A "选择(F2)" button that floats beside the current row of an item view. It is a child of the view
 * and is moved by place() whenever scrolling, resizing, header changes, the current index or the
 * model's rows change.
 */
#include "floatingpickbutton.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

FloatingPickButton::FloatingPickButton(QAbstractItemView *view)
    : QPushButton(QStringLiteral("选择(F2)"), view), m_view(view)
{
    setObjectName(QStringLiteral("btnSLT"));
    setAutoDefault(false);
    // NoFocus: clicking it leaves the focus, and any open cell editor, in the grid.
    setFocusPolicy(Qt::NoFocus);
    hide();
    // Laid out, resized or shown: the viewport's width is only known then.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &FloatingPickButton::place);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FloatingPickButton::place);
    if (auto *table = qobject_cast<QTableView *>(view)) {
        connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, &FloatingPickButton::place);
        connect(table->verticalHeader(), &QHeaderView::sectionResized, this, &FloatingPickButton::place);
    }
    // watchModel is called again from place(), because the view may get its model or selection
    // model after construction. UniqueConnection keeps repeated calls from connecting twice.
    watchModel();
}

void FloatingPickButton::watchModel()
{
    if (QItemSelectionModel *sel = m_view->selectionModel())
        connect(sel, &QItemSelectionModel::currentChanged, this, &FloatingPickButton::place, Qt::UniqueConnection);
    if (QAbstractItemModel *m = m_view->model()) {
        connect(m, &QAbstractItemModel::modelReset, this, &FloatingPickButton::place, Qt::UniqueConnection);
        connect(m, &QAbstractItemModel::layoutChanged, this, &FloatingPickButton::place, Qt::UniqueConnection);
        connect(m, &QAbstractItemModel::rowsInserted, this, &FloatingPickButton::place, Qt::UniqueConnection);
        connect(m, &QAbstractItemModel::rowsRemoved, this, &FloatingPickButton::place, Qt::UniqueConnection);
    }
}

namespace {

// How many sections at the right end are hidden.
int hiddenAtEnd(const QHeaderView *head)
{
    int n = 0;
    // Counts by visual position from the right, stopping at the first visible section.
    for (int v = head->count() - 1; v >= 0 && head->isSectionHidden(head->logicalIndex(v)); --v)
        ++n;
    return n;
}

} // namespace

void FloatingPickButton::place()
{
    watchModel();
    const QModelIndex cur = m_view->currentIndex();
    QWidget *port = m_view->viewport();
    // A hidden view or no current cell hides the button.
    if (!cur.isValid() || !m_view->isVisible()) {
        hide();
        return;
    }
    int top = 0;
    int height = 0;
    if (auto *table = qobject_cast<QTableView *>(m_view)) {
        top = table->rowViewportPosition(cur.row());
        height = table->rowHeight(cur.row());
    } else {
        const QRect r = m_view->visualRect(cur);
        top = r.top();
        height = r.height();
    }
    // The button also hides once its row is scrolled wholly above or below the viewport.
    if (height <= 0 || top + height <= 0 || top >= port->height()) {
        hide();
        return;
    }
    const int width = sizeHint().width();
    // Beside the last column where the list leaves room; else in the strip right of the cells;
    // else two thirds across. x in the viewport's coordinates.
    int x = qMax(0, qMin(port->width() * 2 / 3, port->width() - width));
    bool placed = false;
    if (auto *table = qobject_cast<QTableView *>(m_view)) {
        const QHeaderView *head = table->horizontalHeader();
        // If every column is hidden, logicalIndex gets -1 and returns -1, so the "beside the last
        // column" step is skipped.
        const int last = head->logicalIndex(head->count() - 1 - hiddenAtEnd(head));
        if (last >= 0) {
            // Two pixels of gap after the last visible column's right edge.
            const int free = table->columnViewportPosition(last) + table->columnWidth(last) + 2;
            if (free + width <= port->width()) {
                x = free;
                placed = true;
            }
        }
    }
    // The strip: between the viewport and the vertical scroll bar (or the list's edge).
    int strip = m_view->contentsRect().right() - port->geometry().right();
    if (m_view->verticalScrollBar()->isVisible())
        strip -= m_view->verticalScrollBar()->width();
    if (!placed && strip >= width)
        x = port->width() + (strip - width) / 2;
    const QPoint origin = port->geometry().topLeft();
    // The button is a child of the view, not the viewport, so the viewport's offset inside the
    // view is added.
    setGeometry(origin.x() + x, origin.y() + top, width, height);
    show();
    raise();
}

bool FloatingPickButton::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        if (watched == m_view || watched == m_view->viewport())
            place();
        break;
    default:
        break;
    }
    return QPushButton::eventFilter(watched, event);
}
