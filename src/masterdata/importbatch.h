#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class ImportPreviewModel;
class TdmData;

// Writes the rows of an import preview: suppliers (kind 0) or goods with their opening stock
// (kind 2) in one transaction, all or nothing; or turns the rows into document lines (kinds
// 10, 20, 101).
namespace ImportBatch {

// A code that cannot be imported: stored already, or given twice in the rows.
struct CodeClash {
    int row = 0;    // preview row (0-based)
    int column = 0; // preview column of the code
    QString reason;
};

// The codes of the rows that already exist in the target table or repeat inside the rows
// (compared without surrounding blanks and without regard to case). False when the stored
// codes could not be read (the data module has shown why).
bool findCodeClashes(TdmData &dm, int kind, const ImportPreviewModel &rows, QList<CodeClash> *clashes);

// Inserts the rows (and, for goods, one opening-stock row per goods with an opening quantity
// into the depot) and runs the kind's clean-up, in one transaction. False with the database's
// reason; nothing is written then. Rows whose code and name are both empty are left out.
bool write(TdmData &dm, int kind, const ImportPreviewModel &rows, const QString &depot, QString *error);

// The rows as document lines under the document code: goods code, name, type, specification,
// origin, unit, quantity, discount, price and amount. A missing discount is 1; a missing
// amount is quantity x price (x discount, unless the document ignores it). False with the
// reason when a value does not fit its column.
bool documentLines(const ImportPreviewModel &rows, const QString &code, bool applyRate, QList<QVariantMap> *lines,
                   QString *error);

} // namespace ImportBatch
