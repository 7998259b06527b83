#pragma once

#include <QDialog>

class DataGrid;
class GridResultModel;
class QLabel;
class TdmData;

// The last prices paid for the goods of a document line (this supplier's first, then the
// other suppliers'), from purchase receipts and orders: date, supplier, price, discount,
// quantity and document code. Arrows move, Enter takes the current row's price and discount
// (priceChosen, then the panel closes), Esc closes it.
//
//   auto *panel = new PriceHistoryPanel(dm, goodsCode, goodsName, supplier, window);
//   connect(panel, &PriceHistoryPanel::priceChosen, ...);
//   if (panel->load()) panel->open(); else delete panel;
class PriceHistoryPanel : public QDialog
{
    Q_OBJECT
public:
    PriceHistoryPanel(TdmData &dm, const QString &goodsCode, const QString &goodsName, const QString &supplier,
                      QWidget *parent = nullptr);

    // Reads the history; false when the select failed (the failure was shown).
    bool load();
    int rowCount() const;
    DataGrid *grid() const { return m_grid; }
    // The line shown above the list ("没有历史价格" when the goods have none).
    QString noteText() const;

    // Takes the price of the current row (Enter); false when there is no row.
    bool takeCurrent();

signals:
    void priceChosen(double price, double rate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TdmData &m_dm;
    QString m_goods;
    QString m_supplier;
    GridResultModel *m_rows;
    DataGrid *m_grid;
    QLabel *m_note;
};
