#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// A workbook as the import reads it: worksheets by name, each with the column names its first
// row gives and the rows below. Cell values are texts (QString), numbers (double), dates
// (QDate, QDateTime when there is a time), booleans (bool) or nothing (a null QVariant).
struct WorkbookSheet {
    QString name;
    QStringList columns;
    QList<QVariantList> rows; // each as long as columns
};

struct Workbook {
    QList<WorkbookSheet> sheets;

    QStringList sheetNames() const;
    const WorkbookSheet *sheet(const QString &name) const;
    qint64 rowCount() const;
};

// Progress of a reader: done of total (in the reader's own unit); false stops the reading.
using WorkbookProgress = std::function<bool(qint64 done, qint64 total)>;

// Collects one worksheet's cells row by row and turns them into a WorkbookSheet: the first row
// that holds anything gives the column names (an empty name becomes "F" + the column number,
// a repeated one gets the column number appended), rows without any value are left out, and
// columns that only data rows reach get "F" names too.
class SheetBuilder
{
public:
    // The most columns a worksheet may have (as many as a spreadsheet program offers).
    static constexpr int MaxColumns = 16384;

    explicit SheetBuilder(const QString &name);

    // Sets a cell of the current row; false when the column is out of range.
    bool setCell(int column, const QVariant &value);
    // Ends the current row (keeps it when it holds a value).
    void endRow();
    int keptRows() const { return int(m_rows.size()); }

    WorkbookSheet finish();

private:
    QString m_name;
    QVariantList m_current;
    bool m_any = false;
    bool m_haveHeader = false;
    QVariantList m_header;
    QList<QVariantList> m_rows;
    int m_width = 0;
};

// Day serial of a spreadsheet (1899-12-30 is day 0; with the 1904 system 1904-01-01 is day 0)
// as a date, or a date and time when it has a time part. Null when out of range.
QVariant spreadsheetDate(double serial, bool dateSystem1904 = false);
