#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QDataStream;

// One row of a worksheet: only the cells that hold a value, in column order, so that a row
// with one cell far to the right costs one cell.
class WorkbookRow
{
public:
    WorkbookRow() = default;
    // A row of the values in columns 0, 1, 2, ... (null values are left out).
    WorkbookRow(std::initializer_list<QVariant> values);

    // The cell's value; null when the cell is empty.
    QVariant value(int column) const;
    QVariant operator[](int column) const { return value(column); }
    // One past the last column with a value.
    int width() const { return m_columns.isEmpty() ? 0 : m_columns.last() + 1; }
    int cellCount() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_columns.isEmpty(); }
    // The columns that hold a value, in order.
    const QList<int> &columns() const { return m_columns; }
    // The values of the first `width` columns, empty cells as nulls.
    QVariantList toList(int width) const;

    // Sets a cell; a null value empties it.
    void set(int column, const QVariant &value);
    void clear();

    bool operator==(const WorkbookRow &other) const = default;

    friend QDataStream &operator<<(QDataStream &out, const WorkbookRow &row);
    friend QDataStream &operator>>(QDataStream &in, WorkbookRow &row);

private:
    QList<int> m_columns;
    QVariantList m_values;
};

// A workbook as the import reads it: worksheets by name, each with the column names its first
// row gives and the rows below. Cell values are texts (QString), numbers (double), dates
// (QDate, QDateTime when there is a time), booleans (bool) or nothing (a null QVariant).
struct WorkbookSheet {
    QString name;
    QStringList columns;
    QList<WorkbookRow> rows; // sparse: a column beyond a row's width is empty
};

struct Workbook {
    QList<WorkbookSheet> sheets;

    QStringList sheetNames() const;
    const WorkbookSheet *sheet(const QString &name) const;
    qint64 rowCount() const;
};

// Progress of a reader: done of total (in the reader's own unit); false stops the reading.
using WorkbookProgress = std::function<bool(qint64 done, qint64 total)>;

// What one workbook may hold, so that a small file cannot fill the memory or keep the program
// busy. Reading stops with a message that begins "工作簿太大" and names the limit when
//   - a cell right of the 1,024th column holds a value (a worksheet's used range starts at
//     column A and ends at its last column with a value; every row of the preview is as wide);
//   - the worksheets hold more than 2,000,000 cells with a value;
//   - their texts hold more than 32 M characters (64 MB in memory);
//   - reading takes longer than 60 seconds;
//   - an .xlsx workbook's parts unpack to more than 256 MB (checked against the sizes the
//     archive states before anything is unpacked, and again while unpacking).
// A goods sheet of 100,000 rows of 20 columns stays well inside.
class WorkbookLimits
{
public:
    struct Caps {
        int columns = 1024;
        qint64 cells = 2'000'000;
        qint64 textSize = qint64(32) << 20; // characters
        int seconds = 60;
    };
    static constexpr qint64 MaxUnpackedSize = qint64(256) << 20;

    WorkbookLimits();
    explicit WorkbookLimits(const Caps &caps);

    const Caps &caps() const { return m_caps; }
    // Counts a cell with a value; false once a limit is passed (see message()).
    bool addCell(const QString &sheet, int column, const QVariant &value);
    // False once the reading has taken too long (checked now and then by the readers).
    bool inTime();
    bool exceeded() const { return !m_message.isEmpty(); }
    QString message() const { return m_message; }

    // "工作簿太大：" + what, with the advice that goes with it.
    static QString tooBig(const QString &what);

private:
    bool refuse(const QString &what);

    Caps m_caps;
    QElapsedTimer m_clock;
    qint64 m_cells = 0;
    qint64 m_text = 0;
    QString m_message;
};

// Collects one worksheet's cells row by row and turns them into a WorkbookSheet: the first row
// that holds anything gives the column names (an empty name becomes "F" + the column number,
// a repeated one gets the column number appended), rows without any value are left out, and
// columns that only data rows reach get "F" names too.
class SheetBuilder
{
public:
    // The most columns a worksheet may have (as many as a spreadsheet program offers).
    static constexpr int MaxColumns = 16384;

    // The cells count against `limits` (shared by the worksheets of a workbook); without any,
    // against limits of the builder's own.
    explicit SheetBuilder(const QString &name, WorkbookLimits *limits = nullptr);

    // Sets a cell of the current row; false when the column is out of range or a limit is
    // passed (see limitMessage()).
    bool setCell(int column, const QVariant &value);
    // Ends the current row (keeps it when it holds a value); false once the reading has taken
    // too long.
    bool endRow();
    int keptRows() const { return int(m_rows.size()); }
    // Why the last setCell() or endRow() failed when a limit was passed; empty otherwise.
    QString limitMessage() const { return m_limits->message(); }

    WorkbookSheet finish();

private:
    QString m_name;
    WorkbookLimits m_ownLimits;
    WorkbookLimits *m_limits;
    WorkbookRow m_current;
    bool m_haveHeader = false;
    WorkbookRow m_header;
    QList<WorkbookRow> m_rows;
    int m_width = 0;
    int m_rowsEnded = 0;
};

// Day serial of a spreadsheet (1899-12-30 is day 0; with the 1904 system 1904-01-01 is day 0)
// as a date, or a date and time when it has a time part. Null when out of range.
QVariant spreadsheetDate(double serial, bool dateSystem1904 = false);
