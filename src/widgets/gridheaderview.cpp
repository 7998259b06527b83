/*
 * Draws a horizontal header whose captions take one or two title rows. When the model is a
 * GridViewModel, each column's title alignment and sort marker come from it. m_sizeHint caches the
 * measured size. forgetSizeHint() drops it on section count changes, resizes and moves, and on
 * font, style and polish events. It is also dropped on the current model's header, reset, layout
 * and column signals; those connections are replaced whenever the model changes. When any shown
 * caption has two levels, every section is twice as tall. paintSection() then draws its slice of
 * an upper cell spanning the neighbours that share it, with its own lower part beneath.
 */
#include "gridheaderview.h"

#include "gridviewmodel.h"
#include "titlerows.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

GridHeaderView::GridHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    // The built-in single indicator stays off; paintSection() draws each column's own marker.
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignCenter);
    setMinimumSectionSize(8);
    connect(this, &QHeaderView::sectionCountChanged, this, &GridHeaderView::forgetSizeHint);
    // With two rows a resize moves the centre of a spanning upper cell, which other sections draw
    // too, so the whole viewport repaints.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        forgetSizeHint();
        // An upper title cell is centred over all the columns it spans.
        if (twoRows())
            viewport()->update();
    });
    connect(this, &QHeaderView::sectionMoved, this, &GridHeaderView::forgetSizeHint);
}

QSize GridHeaderView::sizeHint() const
{
    // An invalid size means not yet measured since the last change.
    if (!m_sizeHint.isValid())
        m_sizeHint = QHeaderView::sizeHint();
    return m_sizeHint;
}

void GridHeaderView::setModel(QAbstractItemModel *model)
{
    // Signals of the previous model must stop dropping this cache, so its connections are cut
    // before the new model is set.
    for (const auto &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    forgetSizeHint();
    QHeaderView::setModel(model);
    if (model) {
        m_modelConnections << connect(model, &QAbstractItemModel::headerDataChanged, this, &GridHeaderView::forgetSizeHint);
        m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, &GridHeaderView::forgetSizeHint);
        m_modelConnections << connect(model, &QAbstractItemModel::layoutChanged, this, &GridHeaderView::forgetSizeHint);
        m_modelConnections << connect(model, &QAbstractItemModel::columnsInserted, this, &GridHeaderView::forgetSizeHint);
        m_modelConnections << connect(model, &QAbstractItemModel::columnsRemoved, this, &GridHeaderView::forgetSizeHint);
    }
}

bool GridHeaderView::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ApplicationFontChange:
    case QEvent::Polish:
        forgetSizeHint();
        break;
    default:
        break;
    }
    return QHeaderView::event(e);
}

void GridHeaderView::setTitleColor(const QColor &c)
{
    m_color = c;
    viewport()->update();
}

QSize GridHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Two rows take twice the font height plus 6 each, so a font height of 14 gives 40; one row is
    // at least font height plus 8, giving 22.
    s.setHeight(twoRows() ? 2 * (fontMetrics().height() + 6) : std::max(s.height(), fontMetrics().height() + 8));
    return s;
}

QString GridHeaderView::caption(int logicalIndex) const
{
    // Captions come from the view model's columns while the index is in range, otherwise from
    // headerData; with no model they are empty.
    const auto *vm = qobject_cast<const GridViewModel *>(model());
    if (vm && logicalIndex >= 0 && logicalIndex < vm->columns().size())
        return vm->columns().at(logicalIndex).caption;
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
}

bool GridHeaderView::twoRows() const
{
    // Hidden sections do not count, so hiding the only two-level column brings the header back to
    // one row.
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i) && TitleRows::hasLevels(caption(i)))
            return true;
    return false;
}

QPair<int, int> GridHeaderView::upperSpan(int section) const
{
    const QString own = caption(section);
    // The span is found in visual order, so moved columns group by their place on screen.
    int first = visualIndex(section);
    int last = first;
    // Hidden sections between two sharing ones are skipped.
    const auto widen = [&](int from, int step, int *edge) {
        for (int v = from; v >= 0 && v < count(); v += step) {
            const int l = logicalIndex(v);
            if (isSectionHidden(l))
                continue;
            if (!TitleRows::sameUpper(own, caption(l)))
                break;
            *edge = v;
        }
    };
    // Walking outward from each neighbour, the edges stop at the first shown section whose upper
    // part differs.
    widen(first - 1, -1, &first);
    widen(last + 1, 1, &last);
    // Both ends are viewport pixels: the left edge of the first sharing section and the right edge
    // of the last.
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    return {left, right};
}

void GridHeaderView::paintText(QPainter *painter, const QRect &rect, const QString &text, Qt::Alignment align) const
{
    painter->setPen(palette().color(QPalette::ButtonText));
    // Text is elided to the rectangle's width, a negative width counting as 0, and is always
    // centred vertically.
    painter->drawText(rect, int(align | Qt::AlignVCenter),
                      fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, rect.width())));
}

void GridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const auto *vm = qobject_cast<const GridViewModel *>(model());
    // The outer save/restore also undoes the antialiasing the sort marker turns on.
    painter->save();
    const QColor fill = m_color.isValid() ? m_color : palette().color(QPalette::Button);
    const QColor line = palette().color(QPalette::Mid);
    painter->fillRect(rect, fill);
    painter->setPen(line);
    // Only the right and bottom borders are drawn; the left neighbour's right border closes each
    // section.
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const QString title = caption(logicalIndex);
    Qt::Alignment align = Qt::AlignCenter;
    GridColumn::SortMarker marker = GridColumn::SortMarker::None;
    if (vm && logicalIndex < vm->columns().size()) {
        const GridColumn &c = vm->columns().at(logicalIndex);
        align = c.titleAlignment;
        marker = c.sortMarker;
    }
    QRect own = rect;
    QString text = title;
    if (TitleRows::hasLevels(title)) {
        // The upper cell over every neighbour that shares it: each section paints its own
        // slice of it, so the text stays whole whichever sections are repainted.
        const int upperHeight = rect.height() / 2;
        const QPair<int, int> span = upperSpan(logicalIndex);
        const QRect upper(span.first, rect.top(), span.second - span.first, upperHeight);
        painter->save();
        // The clip keeps the full-span fill inside this section's upper half, so neighbours' lower
        // parts are not painted over.
        painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), upperHeight));
        painter->fillRect(upper, fill);
        painter->setPen(line);
        painter->drawLine(upper.bottomLeft(), upper.bottomRight());
        painter->drawLine(upper.topRight(), upper.bottomRight());
        paintText(painter, upper.adjusted(3, 1, -3, -1), TitleRows::upperPart(title), Qt::AlignHCenter);
        painter->restore();
        own.setTop(rect.top() + upperHeight);
        text = TitleRows::lowerPart(title);
    }
    // 12 pixels are kept free at the right for the marker, and the text rectangle shrinks by the
    // same amount.
    const int markerWidth = marker == GridColumn::SortMarker::None ? 0 : 12;
    paintText(painter, own.adjusted(3, 1, -3 - markerWidth, -1), text, align & Qt::AlignHorizontal_Mask);
    if (markerWidth > 0) {
        // The marker is centred 9 pixels left of the right edge (3 of margin plus half its 12), so
        // a right edge at 100 gives x 91.
        const int cx = rect.right() - 3 - markerWidth / 2;
        const int cy = own.center().y();
        QPainterPath tri;
        // An up marker has its apex above the centre; every other marker points down.
        if (marker == GridColumn::SortMarker::Up) {
            tri.moveTo(cx - 4, cy + 2);
            tri.lineTo(cx + 4, cy + 2);
            tri.lineTo(cx, cy - 3);
        } else {
            tri.moveTo(cx - 4, cy - 2);
            tri.lineTo(cx + 4, cy - 2);
            tri.lineTo(cx, cy + 3);
        }
        tri.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(tri, palette().color(QPalette::Dark));
    }
    painter->restore();
}
