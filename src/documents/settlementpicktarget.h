#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class GridDataModel;

// A settlement document being edited (a payment or an invoice) that takes its lines from
// purchase documents: the purchase-document picking dialog leaves out the receipts and returns
// it already names and appends each picked one as a finished line.
class SettlementPickTarget
{
public:
    virtual ~SettlementPickTarget() = default;

    // The code under which the document's lines are kept.
    virtual QString settlementPickCode() const = 0;
    // The purchase-document code (F_CGDcode) of every line of the document.
    virtual QStringList settlementPickDocuments() const = 0;
    // Appends one posted line: F_CGDcode, F_TotalPrice (the outstanding amount) and F_Code.
    virtual void appendSettlementLine(const QVariantMap &values) = 0;

    // The purchase-document codes of the lines of a document's line model.
    static QStringList documentsOf(const GridDataModel &lines);
};
