#pragma once

#include "data/sqlparams.h"
#include "forms/formfield.h"

#include <QObject>

class FormBinder;
class GridDataModel;
class OrderPickTarget;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TdmData;

// The header of the documents kept by depot and supplier (receipts and returns in depotM,
// orders in ddDepotM): document date, depot (the operator's depots), employee (active
// employees), supplier with its picker button, source number and remark, laid out with the
// window's code box in its header group box. Each kind of document gives its field table.
class StockDocumentHeader : public QObject
{
    Q_OBJECT
public:
    // Builds the fields of the table into `box`; the tab order runs through them to `next`.
    StockDocumentHeader(QGroupBox *box, QWidget *next, const QList<FormField> &fields);

    // The receipt's and the return's fields: depot and supplier required, the depot keeps its
    // choice for the next document.
    static QList<FormField> receiptFields(QLineEdit *codeBox);
    // The order's fields: a delivery date beside the order date, the supplier required, the
    // source number kept for the next order.
    static QList<FormField> orderFields(QLineEdit *codeBox);

    void fillLists(TdmData &dm);
    // The fields from a row of the day's list (the code box is the window's).
    void show(const GridDataModel &list, int row);
    // Emptied for a new document or an empty day.
    void clear();
    // The required fields: the message and the focus on the first missing one.
    bool check(QWidget *messageParent) const;
    // The master statements' values of the fields (MakeDate, Depot, EmpName, Mem, Client,
    // OldCode, and the order's JHdate).
    SqlParams values() const;
    QString supplier() const;
    FormBinder *form() const { return m_form; }
    // The supplier selection dialog of the button; the chosen name goes into the box.
    void pickSupplier(QWidget *parent);
    // Lines from the supplier's orders through the order picking dialog in the mode
    // (TDlgCgddXz::ToReceipt or ToReturn), appended to the target; without a supplier only the
    // message, with the focus on the box.
    void pickOrders(QWidget *window, OrderPickTarget *target, int mode) const;

    QDateEdit *dtpMakeDate;
    QComboBox *cbbDepot;
    QComboBox *cbbEmpName;
    QLineEdit *cbeClient;
    QLineEdit *edtOLDcode; // the source number
    QPlainTextEdit *Mem;

signals:
    // The supplier box's button.
    void supplierButtonClicked();

private:
    FormBinder *m_form;
};
