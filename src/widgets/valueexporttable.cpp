/*
 * Serves plain value rows to the exporters: out-of-range cells read as null, dates print in ISO
 * form, and a column's type, date format and alignment follow its first non-null value.
 */
#include "valueexporttable.h"

#include <QDate>
#include <QDateTime>

ValueExportTable::ValueExportTable(const QStringList &titles, const QList<QVariantList> &rows)
    : m_titles(titles), m_rows(rows)
{
}

QVariant ValueExportTable::value(int row, int column) const
{
    // QList::value returns a default QVariant for a missing row or column, so short rows read as
    // empty cells.
    return m_rows.value(row).value(column);
}

QString ValueExportTable::text(int row, int column) const
{
    const QVariant v = value(row, column);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

QMetaType::Type ValueExportTable::columnType(int column) const
{
    // Scans the rows on every call, so format, isNumeric and alignment each cost a pass over the
    // column; an all-null column counts as text.
    for (const QVariantList &row : m_rows) {
        const QVariant v = row.value(column);
        if (!v.isNull())
            return QMetaType::Type(v.typeId());
    }
    return QMetaType::QString;
}

QString ValueExportTable::format(int column) const
{
    const QMetaType::Type t = columnType(column);
    if (t == QMetaType::QDate)
        return QStringLiteral("yyyy-mm-dd");
    if (t == QMetaType::QDateTime)
        return QStringLiteral("yyyy-mm-dd hh:nn:ss");
    return QString();
}

bool ValueExportTable::isNumeric(int column) const
{
    switch (columnType(column)) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

Qt::Alignment ValueExportTable::alignment(int column) const
{
    return isNumeric(column) ? Qt::AlignRight : Qt::AlignLeft;
}
