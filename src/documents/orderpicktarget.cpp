/*
 * Reads the order code and goods code of every row of a line model, for the picking dialog's
 * exclusion list.
 */
#include "orderpicktarget.h"

#include "widgets/griddatamodel.h"

QList<std::pair<QString, QString>> OrderPickTarget::linesOf(const GridDataModel &lines)
{
    QList<std::pair<QString, QString>> out;
    const int order = lines.fieldIndex(QStringLiteral("F_JHcode"));
    const int goods = lines.fieldIndex(QStringLiteral("F_GoodCode"));
    // When either field is missing, the list is empty, so nothing is excluded.
    if (order < 0 || goods < 0)
        return out;
    out.reserve(lines.rowCount());
    for (int r = 0; r < lines.rowCount(); ++r)
        out.append({lines.value(r, order).toString(), lines.value(r, goods).toString()});
    return out;
}
