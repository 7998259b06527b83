#pragma once

#include <QColor>
#include <QHeaderView>

// The title row of a DataGrid: captions with the columns' title alignment and every column's
// own sort marker (several columns may carry one).
class GridHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeaderView(QWidget *parent = nullptr);

    void setTitleColor(const QColor &c);
    QColor titleColor() const { return m_color; }

    // Measured once and kept until captions, columns, font or style change: the view asks for
    // it at every layout, for instance after each row a long document appends, and measuring
    // lays out every caption.
    QSize sizeHint() const override;
    void setModel(QAbstractItemModel *model) override;

protected:
    bool event(QEvent *e) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    void forgetSizeHint() { m_sizeHint = QSize(); }

    QColor m_color;
    mutable QSize m_sizeHint;
    QList<QMetaObject::Connection> m_modelConnections;
};
