#pragma once

#include "goodsdocumentwindow.h"
#include "tdlgorderclose.h"

class StockDocumentHeader;

// "采购订单管理": the purchase orders (ddDepotM rows, lines in ddDepotD) entered on one day.
// Goods ordered from a supplier with a delivery date; lines by goods code, goods dialog or
// barcode, each priced from the last order. An order can be copied into a new one, and an
// audited order turned into a new receipt whose lines carry the order's code, and the remainder
// of an audited order closed (结案) or reopened.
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
    // "结案" / "取消结案": the closing dialog for the shown (audited) order; the order is read
    // again afterwards.
    void closeOrder(TDlgOrderClose::Mode mode);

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
    // An order with closed lines is reopened (取消结案) before it is un-audited.
    QString unauditRefusal() const override;

private:
    void buildHeader();
    void fillLists();
    void addCopyTool();
    void addClosingActions();

    QToolButton *tbCopy = nullptr;
    QAction *actBill;
    QAction *actClose = nullptr;
    QAction *actReopen = nullptr;
    StockDocumentHeader *m_header;
};
