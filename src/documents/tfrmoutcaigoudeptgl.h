#pragma once

#include "goodsdocumentwindow.h"
#include "orderpicktarget.h"

class StockDocumentHeader;

// "采购退货管理": the purchase returns (depotM rows with F_Flag -1, lines in depotD) entered on
// one day. Goods sent back to a supplier from a depot, entered as positive quantities; lines
// by goods code, goods dialog, barcode or from the orders they were received against. A line's
// amount is quantity x price: its discount factor is kept but not applied.
class TFrmOutCaigouDeptGl : public GoodsDocumentWindow, public OrderPickTarget
{
    Q_OBJECT
public:
    explicit TFrmOutCaigouDeptGl(QWidget *parent = nullptr);
    ~TFrmOutCaigouDeptGl() override;

    QString supplierText() const override;
    void cbeClientButtonClick();

    // "采购退货": lines from the orders of the supplier that were received against.
    void actBillExecute();
    // "采购退票" and "采购退款" on an audited return: a negative invoice or payment for the
    // supplier, after the checks that there is something to set off.
    void Action1Execute();
    void Action2Execute();

    // The line amount rule of the return.
    static GoodsLineEntry::Rules lineRules();

    // OrderPickTarget
    QString orderPickCode() const override { return currentCode(); }
    QList<std::pair<QString, QString>> orderPickLines() const override;
    void appendOrderLine(const QVariantMap &values) override { appendGoodsLine(values); }

protected:
    void showHeader(const GridDataModel &list, int row) override;
    void clearHeader(bool forNew) override;
    bool checkHeader() override;
    QString insertStatement() const override;
    QString updateStatement() const override;
    SqlParams masterValues() const override;
    QWidget *firstHeaderField() const override;
    QList<GridColumn> designedLineColumns() const override;
    void dropEmptyLinesAtSave() override;
    bool confirmLineDelete() override;

private:
    template <class W>
    void negativeSettlement(const QString &settledSelect, const QString &nothingText, const QString &notSettledText);

    StockDocumentHeader *m_header;
    QAction *actBill;
    QAction *Action1;
    QAction *Action2;
};
