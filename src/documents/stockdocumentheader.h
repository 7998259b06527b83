#pragma once

#include "data/sqlparams.h"

#include <QObject>

class GridDataModel;
class OrderPickTarget;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TdmData;

// The header of the receipt and the return (documents in depotM): document date, depot (the
// operator's depots), employee (active employees), supplier with its picker button, source
// number and remark, laid out with the code box in the window's header group box.
class StockDocumentHeader : public QObject
{
    Q_OBJECT
public:
    // Builds the fields into `box`; the tab order runs through them to `next`.
    StockDocumentHeader(QGroupBox *box, QLineEdit *codeBox, QWidget *next);

    void fillLists(TdmData &dm);
    // The fields from a row of the day's list (the code box is the window's).
    void show(const GridDataModel &list, int row);
    // Emptied for a new document or an empty day; the depot keeps its choice.
    void clear();
    // Depot and supplier are required: the message and the focus on the first missing one.
    bool check(QWidget *messageParent) const;
    // MakeDate, Depot, EmpName, Mem, Client and OldCode of the master statements.
    SqlParams values() const;
    QString supplier() const;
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
    QLineEdit *edtOLDcode;
    QPlainTextEdit *Mem;

signals:
    // The supplier box's button.
    void supplierButtonClicked();
};
