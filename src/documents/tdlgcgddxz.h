#pragma once

#include "orderpickstatements.h"

#include "forms/pickdialogbase.h"

#include <functional>

class OrderPickTarget;
class QAction;
class QCheckBox;
class QLineEdit;
class TdmData;
class QPushButton;

// "采购订单货品选择": the execution state of every order line of one supplier (ordered,
// received, returned, outstanding), listed with filters; the rows the operator picks become
// lines of the receipt (mode 1, the outstanding quantity) or of the return (mode 2, the
// quantity received minus already returned) being edited. Lines already on that document are
// not offered. The dialog stays open for further picks until it is closed.
//
//   TDlgCgddXz dlg(this);
//   dlg.setSupplier(cbeClient->text().trimmed());
//   dlg.setMode(TDlgCgddXz::ToReceipt);
//   dlg.setTarget(this);                         // the window as an OrderPickTarget
//   dlg.run();
class TDlgCgddXz : public PickDialogBase
{
    Q_OBJECT
public:
    enum Mode { ToReceipt = OrderPickStatements::ToReceipt, ToReturn = OrderPickStatements::ToReturn };
    // Picks a goods-type path starting from the current one (returns it unchanged on cancel).
    using TypePicker = std::function<QString(QWidget *parent, const QString &current)>;

    // Works on the data module of the run, or on the given one (none: nothing is listed).
    explicit TDlgCgddXz(QWidget *parent = nullptr);
    TDlgCgddXz(TdmData *dm, QWidget *parent);
    ~TDlgCgddXz() override;

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    void setSupplier(const QString &supplier) { m_supplier = supplier; }
    void setTarget(OrderPickTarget *target) { m_target = target; }
    // The goods-type tree in picking mode unless replaced.
    void setTypePicker(TypePicker picker) { m_picker = std::move(picker); }

    // Builds the table, shows the dialog modally and returns when it is closed.
    int run();
    // The steps of run() before the dialog shows itself: the figures, the exclusion list and
    // the list. False when the figures could not be computed (the failure was shown).
    bool prepare();

    // "查询", Enter in a search box and the check boxes: the list with the filters. False when
    // it failed.
    bool listRows();
    // Double-click, "选择(F2)", F2: the current row to the target document.
    void chooseCurrent();

    // Makes the row of this order and goods current; false when it is not listed.
    bool locate(const QString &orderCode, const QString &goodsCode);

protected:
    void showEvent(QShowEvent *event) override;
    void runSearch() override { listRows(); }
    void choose() override { chooseCurrent(); }

private:
    void buildUi();
    void FormShow();
    void pickType();
    void rebuildExclusions();
    bool open(const SqlStatement &statement);

    int m_mode = ToReceipt;
    QString m_supplier;
    OrderPickTarget *m_target = nullptr;
    TypePicker m_picker;
    TdmData *m_dm;
    SqlStatement m_last;
    bool m_shown = false;

    QLineEdit *edtJHcode;
    QLineEdit *edtCode;
    QLineEdit *edtName;
    QLineEdit *edttype;
    QAction *SpeedButton1;    // the type field's pick button
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
