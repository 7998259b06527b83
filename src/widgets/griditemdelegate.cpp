/*
 * Draws and edits the cells of a DataGrid. Yes/no columns are painted as a centred check
 * indicator. Columns with an edit button get a painted push button at the cell's right edge. Other
 * cells are painted by the base delegate and edited in a frameless line edit. buttonRect() alone
 * works out the button's place, and paint(), updateEditorGeometry() and editorEvent() all use it,
 * so the text, the editor and the clickable area avoid the same strip. Values reach the editor and
 * come back through DisplayFormat::formatValue with an empty format, and a text left as shown is
 * not written back.
 */
#include "griditemdelegate.h"

#include "datagrid.h"
#include "data/displayformat.h"
#include "gridviewmodel.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The strip in pixels that the button takes from the right of a cell; the painted text and the
// editor lose the same width.
constexpr int ButtonWidth = 18;
}

GridItemDelegate::GridItemDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

bool GridItemDelegate::hasButton(const QModelIndex &index) const
{
    // A column index past the view model's column list has no column description, so it gets no
    // button.
    if (!index.isValid() || index.column() >= m_grid->viewModel()->columns().size())
        return false;
    const GridColumn &c = m_grid->viewModel()->columns().at(index.column());
    if (!c.editButton)
        return false;
    // With editButtonAlways every row shows the button; otherwise only the grid's current cell
    // does, so moving the current index moves the clickable button.
    return c.editButtonAlways || m_grid->currentIndex() == index;
}

QRect GridItemDelegate::buttonRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!hasButton(index))
        return QRect();
    const QRect r = option.rect;
    // Worked: a cell with left 100, right() 199, top 20 and height 20 gives a button covering x
    // 182..198 and y 21..38, one pixel inside the cell's right, top and bottom edges.
    return QRect(r.right() - ButtonWidth + 1, r.top() + 1, ButtonWidth - 1, r.height() - 2);
}

std::optional<bool> GridItemDelegate::flagValue(const QVariant &value)
{
    // Invalid and null values count as no, so an empty flag cell still shows an unchecked box.
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    // Blank text is read as 0. Any other text must parse as a number: "1" and "2.5" give yes, "0"
    // and " " give no, and "abc" gives nullopt.
    const double d = value.toString().trimmed().isEmpty() ? 0.0 : value.toDouble(&ok);
    if (!ok && !value.toString().trimmed().isEmpty())
        return std::nullopt;
    return d != 0.0;
}

bool GridItemDelegate::paintCheckMark(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= m_grid->viewModel()->columns().size()
        || !m_grid->viewModel()->columns().at(index.column()).showsCheckMark())
        return false;
    // A value that is not a flag returns false, so paint() falls back to drawing it as text.
    const std::optional<bool> on = flagValue(index.data(Qt::EditRole));
    if (!on)
        return false;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // With the text and the item's own indicator removed, the item control draws only the
    // background, such as selection and row colour.
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    // The cell's background (selection, row colour), then the mark in its middle.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    QStyleOptionViewItem check(option);
    const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
    check.rect = QRect(0, 0, side, side);
    // The mark is a square of the style's indicator width, centred in the cell whatever the column
    // width.
    check.rect.moveCenter(option.rect.center());
    // The On or Off state comes only from the value, and focus is dropped so the mark gets no
    // focus frame.
    check.state = (option.state & ~(QStyle::State_On | QStyle::State_Off | QStyle::State_HasFocus))
                  | (*on ? QStyle::State_On : QStyle::State_Off);
    check.state &= ~QStyle::State_Selected;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, w);
    return true;
}

void GridItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (paintCheckMark(painter, option, index))
        return;
    const QRect button = buttonRect(option, index);
    QStyleOptionViewItem opt(option);
    // A row colour chosen by the grid's hook wins over the selection colours for the text.
    const QVariant fg = index.data(Qt::ForegroundRole);
    // A row colour is copied into HighlightedText so that it stays visible on a selected row.
    // Without a foreground role, the style's selected text colour is kept.
    if (fg.isValid())
        opt.palette.setColor(QPalette::HighlightedText, fg.value<QColor>());
    // The text is painted in the cell minus the button strip, so it is elided before the button
    // rather than under it.
    if (button.isValid())
        opt.rect.setRight(button.left() - 1);
    QStyledItemDelegate::paint(painter, opt, index);
    if (!button.isValid())
        return;
    QStyleOptionButton b;
    b.rect = button;
    // The button is only drawn, never a widget: it has no pressed look, and editorEvent() handles
    // its clicks.
    b.text = QStringLiteral("…");
    b.state = QStyle::State_Enabled | QStyle::State_Raised;
    b.palette = option.palette;
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &b, painter, w);
}

QWidget *GridItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *e = new QLineEdit(parent);
    e->setFrame(false);
    // The editor takes the column's horizontal alignment, so the text does not jump sideways when
    // editing starts.
    e->setAlignment(m_grid->viewModel()->cellAlignment(index.column()) | Qt::AlignVCenter);
    return e;
}

void GridItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *e = qobject_cast<QLineEdit *>(editor);
    if (!e)
        return;
    // The editor shows the plain value (no currency sign or grouping), dates as yyyy-mm-dd.
    e->setText(DisplayFormat::formatValue(index.data(Qt::EditRole), QString()));
}

void GridItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *e = qobject_cast<QLineEdit *>(editor);
    if (!e)
        return;
    // The stored value is formatted exactly as in setEditorData(). An edit that leaves the text as
    // shown therefore writes nothing and does not mark the row changed.
    const QString before = DisplayFormat::formatValue(index.data(Qt::EditRole), QString());
    if (e->text() == before)
        return;
    model->setData(index, e->text(), Qt::EditRole);
}

void GridItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    QRect r = option.rect;
    const QRect button = buttonRect(option, index);
    // The editor stops before the button, so the button stays visible and clickable while editing.
    if (button.isValid())
        r.setRight(button.left() - 1);
    editor->setGeometry(r);
}

bool GridItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress
        || event->type() == QEvent::MouseButtonDblClick) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QRect button = buttonRect(option, index);
        // Presses and double clicks on the button are consumed too, so the base delegate never
        // sees them. Only the release calls pressEditButton().
        if (me->button() == Qt::LeftButton && button.contains(me->position().toPoint())) {
            if (event->type() == QEvent::MouseButtonRelease)
                m_grid->pressEditButton(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
