#pragma once

#include "settlementpickstatements.h"

#include "forms/pickdialogbase.h"

class CheckedDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class TdmData;
class QPushButton;
class SettlementPickTarget;

// "采购付款选择" / "采购开票选择": the receipts and returns of one supplier with what is still
// to be paid (payment mode) or invoiced (invoice mode), listed with filters; each row the
// operator picks becomes a line of the payment or invoice being edited, for the whole
// outstanding amount. Purchase documents already on that document are not offered. The dialog
// stays open for further picks until it is closed.
//
//   TDlgCGDXZ dlg(this);
//   dlg.setMode(TDlgCGDXZ::ForPayment);
//   dlg.setSupplier(edtClient->text());
//   dlg.setTarget(this);                         // the window as a SettlementPickTarget
//   DispFormPos(&dlg, 1);
//   dlg.run();
class TDlgCGDXZ : public PickDialogBase
{
    Q_OBJECT
public:
    enum Mode { ForPayment = SettlementPickStatements::ForPayment, ForInvoice = SettlementPickStatements::ForInvoice };

    // Works on the data module of the run, or on the given one (none: nothing is listed).
    explicit TDlgCGDXZ(QWidget *parent = nullptr);
    TDlgCGDXZ(TdmData *dm, QWidget *parent);
    ~TDlgCGDXZ() override;

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    void setSupplier(const QString &supplier) { m_supplier = supplier; }
    void setTarget(SettlementPickTarget *target) { m_target = target; }

    // Builds the table, shows the dialog modally and returns when it is closed.
    int run();
    // The steps of run() before the dialog shows itself: the filter lists and dates, the
    // caption and titles of the mode, the figures, the exclusion list and the list. False when
    // the figures could not be computed (the failure was shown).
    bool prepare();
    // Computes what is outstanding and lists it with the filters as they stand.
    bool buildRows();

    // "查询": the list with the filters. False when it failed (the list is then empty).
    bool listRows();
    // Double-click, "选择(F2)", F2: the current row to the target document; the next row
    // becomes current.
    void chooseCurrent();

    // Makes the row of this purchase document current; false when it is not listed.
    bool locate(const QString &documentCode);

protected:
    void runSearch() override { listRows(); }
    void choose() override { chooseCurrent(); }

private:
    void buildUi();
    void fillLists();
    void applyModeTexts();
    void rebuildExclusions();
    bool open(const SqlStatement &statement);
    void showCount();

    int m_mode = ForPayment;
    QString m_supplier;
    SettlementPickTarget *m_target = nullptr;
    TdmData *m_dm;
    SqlStatement m_last;

    QLineEdit *edtCGDCode;
    QComboBox *cbbDepot;
    QComboBox *cbbEmpName;
    QLineEdit *edtOLDcode;
    CheckedDateEdit *dtpFromDate;
    CheckedDateEdit *dtpToDate;
    QLabel *lblCGnum;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
