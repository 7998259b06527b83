/*
 * Turns one value of an export table into a spreadsheet cell: a number with a number-format code,
 * a date stored as a day serial with a date code, or text marked with the text format "@".
 * SpreadsheetCell::from picks the kind from the value's type and the column's display format, and
 * XlsWorkbookWriter calls it for each data cell.
 */
#include "spreadsheetcell.h"

#include "data/displayformat.h"
#include "data/sqlparams.h"
#include "data/valuetype.h"
#include "exporttable.h"

#include <QDateTime>

#include <cmath>

double SpreadsheetCell::serial(const QDateTime &dt)
{
    // Days count from 1899-12-30, so 1900-01-01 00:00 gives 2 and noon that day gives 2.5.
    static const QDate base(1899, 12, 30);
    return double(base.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

namespace {

QDateTime textDate(const QString &s)
{
    const QString t = s.trimmed();
    // Only text shaped like "2024-05-06…" (ten or more characters, a dash at index 4) is parsed;
    // "5/6/2024" gives an invalid date, so the value stays text.
    if (t.size() < 10 || t.at(4) != QLatin1Char('-'))
        return QDateTime();
    return Sql::toDateTime(t);
}

bool isMissing(const QDateTime &dt)
{
    return dt.isValid() && dt.date() == Sql::missingDate();
}

SpreadsheetCell dateCell(const QDateTime &dt, const QString &format)
{
    SpreadsheetCell c;
    c.kind = SpreadsheetCell::Kind::Number;
    c.number = SpreadsheetCell::serial(dt);
    QString f = format;
    if (f.trimmed().isEmpty() || !DisplayFormat::isDateFormat(f))
        f = dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("yyyy-mm-dd hh:nn:ss");
    c.format = DisplayFormat::excelDateFormat(f);
    return c;
}

} // namespace

SpreadsheetCell SpreadsheetCell::from(const ExportTable &table, int row, int column, bool clearMissingDate)
{
    SpreadsheetCell c;
    const QVariant v = table.value(row, column);
    const QString format = table.format(column);
    if (v.isNull())
        return c;
    // With clearMissingDate, a cell whose shown text is exactly this date string is left empty,
    // before any type check.
    if (clearMissingDate && table.text(row, column).trimmed() == QLatin1String("1900-08-14"))
        return c;
    if (ValueType::isNumber(v) && !DisplayFormat::isDateFormat(format)) {
        int round = -1;
        c.kind = Kind::Number;
        c.format = DisplayFormat::excelNumberFormat(format, &round);
        c.number = v.toDouble();
        if (round >= 0)
            c.number = Sql::roundTo(c.number, round);
        return c;
    }
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = Sql::toDateTime(v);
        if (clearMissingDate && isMissing(dt))
            return c;
        return dateCell(dt, format);
    }
    case QMetaType::QString:
        if (DisplayFormat::isDateFormat(format)) {
            const QDateTime dt = textDate(v.toString());
            if (clearMissingDate && isMissing(dt))
                return c;
            if (dt.isValid())
                return dateCell(dt, format);
        } else if (clearMissingDate && isMissing(textDate(v.toString()))) {
            return c;
        }
        break;
    default:
        break;
    }
    c.kind = Kind::Text;
    // Non-string values use the table's shown text, so a number under a date format keeps its
    // displayed form.
    c.text = v.typeId() == QMetaType::QString ? v.toString() : table.text(row, column);
    c.format = QStringLiteral("@");
    return c;
}
