/*
 * Copies the rows of a QSqlQuery into an in-memory source. Field names come from the query record,
 * and every row from the first one to the end is added; for a forward-only query, copying instead
 * starts at the current row, or at the next row if none is current. Number-typed columns delivered
 * as text become doubles when they parse. The row the query stood on becomes the current row, and
 * a scrollable query is put back at that position afterwards.
 */
#include "reportquerysource.h"

#include "data/valuetype.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

ReportQuerySource::ReportQuerySource(QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    QStringList fields;
    QList<bool> numeric;
    for (int i = 0; i < rec.count(); ++i) {
        fields << rec.fieldName(i);
        numeric << ValueType::isNumber(rec.field(i).metaType().id());
    }
    setFields(fields);
    if (!query.isActive() || !query.isSelect())
        return;

    const int start = query.at();
    const bool forwardOnly = query.isForwardOnly();
    // A forward-only query cannot go back: read what is left from the current row on.
    if (forwardOnly) {
        if (start < 0 && !query.next())
            return;
    } else if (!query.first()) {
        return;
    }
    // A forward-only copy starts at the current row, so row 0 is current. Otherwise current stays
    // -1 until the loop meets start; if the query stood before the first row, nothing matches and
    // row 0 becomes current.
    int current = forwardOnly ? 0 : -1;
    int index = 0;
    do {
        QVariantList row;
        row.reserve(fields.size());
        const QSqlRecord r = query.record();
        for (int i = 0; i < fields.size(); ++i) {
            QVariant v = r.value(i);
            // A number column given as text (PostgreSQL numeric) is read as a number.
            if (numeric[i] && v.typeId() == QMetaType::QString) {
                bool ok = false;
                const double d = v.toString().toDouble(&ok);
                if (ok)
                    v = d;
            }
            row << v;
        }
        addRow(row);
        if (!forwardOnly && index == start)
            current = index;
        ++index;
    } while (query.next());

    setCurrentRow(current < 0 ? 0 : current);
    if (!forwardOnly) {
        if (start >= 0)
            query.seek(start);
        else
            query.seek(QSql::BeforeFirstRow);
    }
}
