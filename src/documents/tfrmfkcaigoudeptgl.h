#pragma once

#include "settlementdocumentwindow.h"

// "采购付款管理": the purchase payments (cashPayM rows with F_Flag -1, lines in cashPayD)
// entered on one day. Money paid to a supplier from an account and how it is allocated to
// receipts and returns; the amount paid (F_SKprice) is kept as typed beside the sum of the
// allocations (F_TotalPrice).
class TfrmFkCaiGouDeptGl : public SettlementDocumentWindow
{
    Q_OBJECT
public:
    // The main window's command "采购付款管理".
    static constexpr int kCommand = 305;

    explicit TfrmFkCaiGouDeptGl(QWidget *parent = nullptr);
    ~TfrmFkCaiGouDeptGl() override;

protected:
    bool checkHeader() override;
    // Supplier, employee, source number and amounts from a receipt or a return.
    void applyPrefill(const Prefill &values) override;
};
