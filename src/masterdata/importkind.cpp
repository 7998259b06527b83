/*
 * Maps an import kind to its sample workbook and target table. Every kind other than Suppliers and
 * Goods, including the document-line kinds, takes the default.
 */
#include "importkind.h"

namespace ImportKind {

QString sampleFile(int kind)
{
    switch (kind) {
    case Suppliers:
        return QStringLiteral("sample3.xls");
    case Goods:
        return QStringLiteral("sample1.xls");
    default:
        return QStringLiteral("sample10.xls");
    }
}

QString targetTable(int kind)
{
    switch (kind) {
    case Suppliers:
        return QStringLiteral("t_client");
    case Goods:
        return QStringLiteral("t_goods");
    default:
        return QStringLiteral("depotD");
    }
}

} // namespace ImportKind
