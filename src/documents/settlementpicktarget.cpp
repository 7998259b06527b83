/*
 * Reads the untrimmed F_CGDcode of each row, in row order, and returns an empty list when the
 * model has no such field.
 */
#include "settlementpicktarget.h"

#include "widgets/griddatamodel.h"

QStringList SettlementPickTarget::documentsOf(const GridDataModel &lines)
{
    QStringList out;
    const int code = lines.fieldIndex(QStringLiteral("F_CGDcode"));
    if (code < 0)
        return out;
    out.reserve(lines.rowCount());
    for (int r = 0; r < lines.rowCount(); ++r)
        out.append(lines.value(r, code).toString());
    return out;
}
