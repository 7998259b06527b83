#pragma once

#include "goodsdocumentwindow.h"

class StockDocumentHeader;

// "采购订单管理": the purchase orders (ddDepotM rows, lines in ddDepotD) entered on one day.
// Goods ordered from a supplier with a delivery date; lines by goods code, goods dialog or
// barcode, each priced from the last order. An order can be copied into a new one, and an
// audited order turned into a new receipt whose lines carry the order's code.
class TFrmInCaigouDdGl : public GoodsDocumentWindow
{
    Q_OBJECT
public:
    explicit TFrmInCaigouDdGl(QWidget *parent = nullptr);
    ~TFrmInCaigouDdGl() override;

    QString supplierText() const override;
    // The supplier selection dialog of the supplier box's button.
    void cbeClientButtonClick();

    // "复制": a new, unaudited order with the shown order's header and lines.
    void tbCopyClick();
    // "采购入库": a new receipt in the receipt window with the shown (audited) order's lines.
    void actBillExecute();

    static GoodsLineEntry::Rules lineRules();

protected:
    void showHeader(const GridDataModel &list, int row) override;
    void clearHeader(bool forNew) override;
    bool checkHeader() override;
    QString insertStatement() const override;
    QString updateStatement() const override;
    SqlParams masterValues() const override;
    QWidget *firstHeaderField() const override;
    QList<GridColumn> designedLineColumns() const override;
    void modeChanged() override;

private:
    void buildHeader();
    void fillLists();
    void addCopyTool();

    QToolButton *tbCopy = nullptr;
    QAction *actBill;
    StockDocumentHeader *m_header;
};
