#pragma once

#include <QColor>
#include <QHeaderView>

// The title row of a DataGrid: captions with the columns' title alignment and every column's
// own sort marker (several columns may carry one). Captions with "|" make two title rows:
// the upper part spans the neighbouring columns that share it (TitleRows).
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
    QString caption(int logicalIndex) const;
    // Whether a shown caption has two levels (the header then has two rows).
    bool twoRows() const;
    // The viewport span of the upper cell a two-level section shares with its neighbours.
    QPair<int, int> upperSpan(int section) const;
    void paintText(QPainter *painter, const QRect &rect, const QString &text, Qt::Alignment align) const;

    QColor m_color;
    mutable QSize m_sizeHint;
    QList<QMetaObject::Connection> m_modelConnections;
};
