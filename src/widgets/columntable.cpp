/*
 * Turns field, title and width rows into grid columns, and finds one column by its field.
 */
#include "columntable.h"

QList<GridColumn> ColumnTable::columns(std::initializer_list<Row> rows)
{
    QList<GridColumn> out;
    out.reserve(int(rows.size()));
    for (const Row &r : rows)
        out << GridColumn(QLatin1String(r.field), QString::fromUtf8(r.title), r.width);
    return out;
}

GridColumn *ColumnTable::find(QList<GridColumn> &columns, const char *field)
{
    // Returns the first exact match, as a pointer into the caller's list.
    for (GridColumn &c : columns)
        if (c.fieldName == QLatin1String(field))
            return &c;
    return nullptr;
}
