#pragma once

#include "goodsdocumentwindow.h"
#include "orderpicktarget.h"

class StockDocumentHeader;

// "采购进货管理": the purchase receipts (depotM rows with F_Flag 1, lines in depotD) entered on
// one day. Goods received from a supplier into a depot; lines by goods code, goods dialog or
// barcode, each priced from the last purchase.
class TFrmInCaiGouDeptGl : public GoodsDocumentWindow, public OrderPickTarget
{
    Q_OBJECT
public:
    explicit TFrmInCaiGouDeptGl(QWidget *parent = nullptr);
    ~TFrmInCaiGouDeptGl() override;

    QString supplierText() const override;
    // The supplier selection dialog of the supplier box's button.
    void cbeClientButtonClick();
    // "采购订单": lines from the supplier's purchase orders through the order picking dialog.
    void actCgdExecute();
    // "采购开票" and "采购付款" on an audited receipt: a new invoice or payment for what of it is
    // not yet invoiced or paid.
    void Action1Execute();
    void Action2Execute();

    // OrderPickTarget
    QString orderPickCode() const override { return currentCode(); }
    QList<std::pair<QString, QString>> orderPickLines() const override;
    void appendOrderLine(const QVariantMap &values) override { appendGoodsLine(values); }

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
    // A receipt made from an order: supplier, source number and employee.
    void applyPrefill(const Prefill &values) override;

private:
    template <class W>
    void settle(const QString &settledSelect, const QString &nothingText, const QString &doneText);

    StockDocumentHeader *m_header;
    QAction *actCgd;
    QAction *Action1;
    QAction *Action2;
};
