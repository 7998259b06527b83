/*
 * Keeps worksheet rows sparse, as two parallel lists of ascending column numbers and their values,
 * writes them to and reads them from a data stream, and builds sheets from cells a reader hands
 * over one at a time. A reader calls SheetBuilder::setCell() for each cell of a row and then
 * endRow(): the first row that holds anything becomes the header, later rows with values are kept,
 * and finish() turns the header into distinct column names. Each cell is counted against a
 * WorkbookLimits, possibly shared by the builders of one workbook, whose first refusal message
 * stays. spreadsheetDate() turns day serials into dates.
 */
#include "workbook.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

WorkbookRow::WorkbookRow(std::initializer_list<QVariant> values)
{
    int c = 0;
    for (const QVariant &v : values)
        set(c++, v);
}

QVariant WorkbookRow::value(int column) const
{
    // Binary search works because m_columns is kept strictly ascending; a column that is not
    // stored yields a null QVariant.
    const auto it = std::lower_bound(m_columns.cbegin(), m_columns.cend(), column);
    if (it == m_columns.cend() || *it != column)
        return {};
    return m_values.at(it - m_columns.cbegin());
}

QVariantList WorkbookRow::toList(int width) const
{
    // A negative width gives an empty list. The loop stops at the first column at or past width,
    // since the later ones are larger still.
    QVariantList list(std::max(0, width));
    for (qsizetype i = 0; i < m_columns.size() && m_columns.at(i) < width; ++i)
        list[m_columns.at(i)] = m_values.at(i);
    return list;
}

void WorkbookRow::set(int column, const QVariant &value)
{
    if (column < 0)
        return;
    // Rule kept by set(): a null or invalid value is never stored, so setting one removes the
    // cell.
    const bool empty = !value.isValid() || value.isNull();
    // Readers go from left to right: appending is the common case.
    if (m_columns.isEmpty() || column > m_columns.last()) {
        if (!empty) {
            m_columns.append(column);
            m_values.append(value);
        }
        return;
    }
    const auto it = std::lower_bound(m_columns.begin(), m_columns.end(), column);
    const qsizetype at = it - m_columns.begin();
    // The iterator is never the end here: column is at most the last stored column, so lower_bound
    // lands on an element.
    if (*it == column) {
        if (empty) {
            m_columns.removeAt(at);
            m_values.removeAt(at);
        } else {
            m_values[at] = value;
        }
    } else if (!empty) {
        m_columns.insert(at, column);
        m_values.insert(at, value);
    }
}

void WorkbookRow::clear()
{
    m_columns.clear();
    m_values.clear();
}

QDataStream &operator<<(QDataStream &out, const WorkbookRow &row)
{
    return out << row.m_columns << row.m_values;
}

QDataStream &operator>>(QDataStream &in, WorkbookRow &row)
{
    QList<int> columns;
    QVariantList values;
    in >> columns >> values;
    row.clear();
    // What comes in is checked like what is read: in order, as many values as columns.
    if (columns.size() != values.size()) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Columns that are negative or not strictly ascending are refused, so a streamed row keeps
        // the same order rule as a row that was read.
        if (columns.at(i) < 0 || (i > 0 && columns.at(i) <= columns.at(i - 1))) {
            in.setStatus(QDataStream::ReadCorruptData);
            row.clear();
            return in;
        }
        row.set(columns.at(i), values.at(i));
    }
    return in;
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const WorkbookSheet &s : sheets)
        names << s.name;
    return names;
}

const WorkbookSheet *Workbook::sheet(const QString &name) const
{
    for (const WorkbookSheet &s : sheets)
        if (s.name == name)
            return &s;
    return nullptr;
}

qint64 Workbook::rowCount() const
{
    qint64 n = 0;
    for (const WorkbookSheet &s : sheets)
        n += s.rows.size();
    return n;
}

namespace {

bool isBlank(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

} // namespace

namespace {

// The column's letters as a spreadsheet program shows them: A, Z, AA, XFD.
QString columnLetters(int column)
{
    QString letters;
    // Bijective base 26. For example, column 27 gives n = 28: the remainder 1 prepends 'B', then n
    // = 1 prepends 'A', giving "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace

WorkbookLimits::WorkbookLimits() : WorkbookLimits(Caps()) {}

WorkbookLimits::WorkbookLimits(const Caps &caps) : m_caps(caps)
{
    m_clock.start();
}

QString WorkbookLimits::tooBig(const QString &what)
{
    return QStringLiteral("工作簿太大：%1。请删去不需要的行、列或工作表，或分成几个较小的文件后再导入。").arg(what);
}

bool WorkbookLimits::refuse(const QString &what)
{
    // Only the first refusal is kept. The result is always false, so callers can return it
    // directly.
    if (m_message.isEmpty())
        m_message = tooBig(what);
    return false;
}

bool WorkbookLimits::addCell(const QString &sheet, int column, const QVariant &value)
{
    if (exceeded())
        return false;
    const QLocale c = QLocale::c();
    if (column >= m_caps.columns)
        return refuse(QStringLiteral("工作表“%1”的 %2 列有内容，最多读取 %3 列（A 到 %4）")
                          .arg(sheet, columnLetters(column), c.toString(m_caps.columns), columnLetters(m_caps.columns - 1)));
    // The count goes up before the comparison, so the refused cell is the first one past the cap.
    // Text is measured in QString code units.
    if (++m_cells > m_caps.cells)
        return refuse(QStringLiteral("有内容的单元格超过 %1 个").arg(c.toString(m_caps.cells)));
    if (value.typeId() == QMetaType::QString) {
        m_text += value.toString().size();
        if (m_text > m_caps.textSize)
            return refuse(QStringLiteral("文字超过 %1 个字符").arg(c.toString(m_caps.textSize)));
    }
    return true;
}

bool WorkbookLimits::inTime()
{
    if (exceeded())
        return false;
    if (m_clock.elapsed() > qint64(m_caps.seconds) * 1000)
        return refuse(QStringLiteral("读取超过 %1 秒还没有完成").arg(m_caps.seconds));
    return true;
}

SheetBuilder::SheetBuilder(const QString &name, WorkbookLimits *limits)
    : m_name(name), m_limits(limits ? limits : &m_ownLimits)
{
}

bool SheetBuilder::setCell(int column, const QVariant &value)
{
    if (column < 0 || column >= MaxColumns)
        return false;
    // Nulls and whitespace-only texts are neither stored nor counted against the limits.
    if (isBlank(value))
        return true;
    if (!m_limits->addCell(m_name, column, value))
        return false;
    m_current.set(column, value);
    return true;
}

bool SheetBuilder::endRow()
{
    if (!m_current.isEmpty()) {
        m_width = std::max(m_width, m_current.width());
        if (!m_haveHeader) {
            m_header = std::move(m_current);
            m_haveHeader = true;
        } else {
            m_rows.append(std::move(m_current));
        }
    }
    m_current.clear();
    // The clock is read now and then, not for every row.
    return (++m_rowsEnded & 255) != 0 || m_limits->inTime();
}

WorkbookSheet SheetBuilder::finish()
{
    // A row that was never ended still counts, so it can still become the header or a data row.
    if (!m_current.isEmpty())
        endRow();
    WorkbookSheet sheet;
    sheet.name = m_name;
    QSet<QString> seen;
    for (int c = 0; c < m_width; ++c) {
        QString title;
        const QVariant v = m_header.value(c);
        // Doubles keep 15 significant digits, so a header of 2024.0 becomes "2024".
        if (v.typeId() == QMetaType::QDate)
            title = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        else if (v.typeId() == QMetaType::Double)
            title = QString::number(v.toDouble(), 'g', 15);
        else
            title = v.toString().trimmed();
        if (title.isEmpty())
            title = QStringLiteral("F%1").arg(c + 1);
        // Duplicates are found regardless of case. For example, "Name" in column 0 and "name" in
        // column 1 give "Name" and "name2".
        if (seen.contains(title.toLower()))
            title += QString::number(c + 1);
        seen.insert(title.toLower());
        sheet.columns << title;
    }
    sheet.rows = std::move(m_rows);
    m_rows.clear();
    return sheet;
}

QVariant spreadsheetDate(double serial, bool dateSystem1904)
{
    // Dates from year 1 to 9999 and no further.
    if (!std::isfinite(serial) || serial < -693593 || serial > 2958465)
        return {};
    const QDate base = dateSystem1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // floor, not truncation, so a negative serial keeps a time of day that is not negative: -0.25
    // is day -1 at 18:00.
    const double days = std::floor(serial);
    const QDate date = base.addDays(qint64(days));
    const qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    if (ms == 0)
        return date;
    // A fraction that rounds up to a whole day gives the next date, with no time.
    if (ms >= 86400000)
        return date.addDays(1);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}
