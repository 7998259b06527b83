#pragma once

#include "exporttable.h"

#include <QList>
#include <QStringList>
#include <QVariant>

// An export table made of plain values: column titles and rows of values (texts, numbers,
// dates). Dates are written with the format "yyyy-mm-dd"; a column is numeric when its first
// non-empty value is a number. Used to write workbooks that are not the view of a grid (the
// sample workbooks of the import).
class ValueExportTable : public ExportTable
{
public:
    ValueExportTable(const QStringList &titles, const QList<QVariantList> &rows);

    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const override { return int(m_titles.size()); }
    QString title(int column) const override { return m_titles.value(column); }
    QString text(int row, int column) const override;
    QVariant value(int row, int column) const override;
    QString format(int column) const override;
    Qt::Alignment alignment(int column) const override;
    int width(int) const override { return 90; }
    bool isNumeric(int column) const override;

private:
    QMetaType::Type columnType(int column) const;

    QStringList m_titles;
    QList<QVariantList> m_rows;
};
