#pragma once

#include "data/sqlstatement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The statements of the purchase-document picking dialog. What is still to be paid (payment
// mode) or invoiced (invoice mode) of every receipt and return of one supplier is computed by
// one set-based statement into the connection's tempZhangkuan; the purchase documents already
// on the calling document are kept in the connection's tempCode and left out of the list.
// Both are temporary tables of the connection, so two clients never see each other's rows.
// Every value is a bound parameter; LIKE patterns match the operator's text literally.
namespace SettlementPickStatements {

enum Mode { ForPayment = 1, ForInvoice = 2 };

// Empties tempZhangkuan and fills it, in one statement, with the receipts (positive) and
// returns (negative) of the supplier (its name as a prefix), what the payment lines (or the
// invoice lines) of every saved payment (invoice) already settle of each, and the rest. Audit
// states do not count; documents with exactly nothing outstanding are left out.
QList<SqlStatement> build(const QString &supplier, int mode);

// Empties the exclusion list, and fills it with the purchase-document codes of the calling
// document's lines (several codes to a statement; blank codes skipped).
SqlStatement clearExclusions();
QList<SqlStatement> addExclusions(const QStringList &documentCodes);

struct ListFilter {
    QString documentCode;  // contained in the purchase-document code (trimmed)
    QString depot;         // prefix of the depot (trimmed)
    QString employee;      // prefix of the employee (trimmed)
    QString sourceNumber;  // contained in the original number (trimmed)
    QDate from;            // documents dated on or after (invalid: no bound)
    QDate to;              // documents dated on or before (invalid: no bound)
};
// The rows of tempZhangkuan not on the calling document, with the purchase document's date,
// employee, depot and original number, narrowed by the filter, by code.
SqlStatement list(const ListFilter &f);

} // namespace SettlementPickStatements
