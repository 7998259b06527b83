#pragma once

#include <QString>

// The kinds of Excel import: what a workbook's rows become.
namespace ImportKind {

enum : int {
    Suppliers = 0,    // rows of t_client
    Goods = 2,        // rows of t_goods with their opening stock
    ReceiptLines = 10, // lines of the purchase receipt being edited
    ReturnLines = 20,  // lines of the purchase return being edited
    OrderLines = 101   // lines of the purchase order being edited
};

// Whether the kind appends lines to a document instead of inserting rows.
inline bool isDocumentLines(int kind) { return kind >= 10; }

// The sample workbook of a kind ("sample1.xls", "sample3.xls", "sample10.xls").
QString sampleFile(int kind);

// The target table of a kind ("t_client", "t_goods", "depotD").
QString targetTable(int kind);

} // namespace ImportKind
