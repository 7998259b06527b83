#pragma once

#include "settlementdocumentwindow.h"

// "采购开票管理": the purchase invoices (KPdepotM rows with F_Flag -1, lines in KPdepotD)
// entered on one day. An invoice received from a supplier and the receipts and returns it
// covers, each with the amount invoiced against it.
class TfrmKPcaigouDeptGL : public SettlementDocumentWindow
{
    Q_OBJECT
public:
    // The main window's command "采购开票管理".
    static constexpr int kCommand = 304;

    explicit TfrmKPcaigouDeptGL(QWidget *parent = nullptr);
    ~TfrmKPcaigouDeptGL() override;

protected:
    bool checkHeader() override;
    // Supplier, employee, invoice number and amounts from a receipt or a return.
    void applyPrefill(const Prefill &values) override;
};
