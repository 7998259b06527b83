/*
 * Holds the value rules that report expressions share: what counts as null, a number, a text or a
 * date, and how each converts to a number, an integer, a bool or text. format() picks between a
 * display format and the default text. compare() orders mixed values: first numerically, then as
 * dates, and as text last. equals() is compare() == 0, so its loose rules also apply to equality.
 */
#include "reportvalue.h"

#include "data/displayformat.h"
#include "data/valuetype.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <limits>

namespace ReportValue {

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool isNumber(const QVariant &v)
{
    return ValueType::isNumber(v);
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QChar;
}

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

double toNumber(const QVariant &v, bool *ok)
{
    // The flag stays true for null, numbers and bools. Only a text that fails to parse clears it.
    if (ok)
        *ok = true;
    if (isNull(v))
        return 0;
    if (isNumber(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool parsed = false;
    // Surrounding blanks are ignored, so " 12.5 " gives 12.5. A text like "abc" gives 0 with *ok
    // false.
    const double d = v.toString().trimmed().toDouble(&parsed);
    if (ok)
        *ok = parsed;
    return parsed ? d : 0;
}

std::optional<qlonglong> toInteger(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    // Truncation goes toward zero: -2.7 becomes -2. A value such as 9.3e18 lies past the limit and
    // gives nothing.
    const double t = std::trunc(v);
    // 2^63 is a power of two and so exact as a double: [-2^63, 2^63) is the 64-bit range.
    constexpr double Limit = 9223372036854775808.0;
    if (t < -Limit || t >= Limit)
        return std::nullopt;
    return qlonglong(t);
}

std::optional<qlonglong> toInteger(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
        // Integer types of at most 64 signed bits convert exactly, with no trip through double.
        return v.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // An unsigned 64-bit value above the qlonglong maximum cannot be held, so it gives nothing
        // and does not wrap.
        if (u > qulonglong(std::numeric_limits<qlonglong>::max()))
            return std::nullopt;
        return qlonglong(u);
    }
    default:
        // Texts, doubles and bools go through toNumber, so "7.9" gives 7 and a text that does not
        // parse gives 0.
        return toInteger(toNumber(v));
    }
}

bool toBool(const QVariant &v)
{
    if (isNull(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    const QString s = v.toString().trimmed();
    // Only "false" in any case, or the exact text "0", are false. A text such as "0.0" or " no "
    // is non-empty after trimming and so is true.
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
        return false;
    return !s.isEmpty();
}

QString toText(const QVariant &v)
{
    if (isNull(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Infinite and NaN doubles print as empty text.
        if (!std::isfinite(d))
            return {};
        return DisplayFormat::plainNumber(d);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly 00:00:00 prints as its date alone, in the same form as a QDate.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return v.toString();
    }
}

QString format(const QVariant &v, const QString &fmt)
{
    if (fmt.isEmpty() || isNull(v))
        return toText(v);
    // One object may show a number and a date: each takes the format only when it suits it.
    const bool dateFormat = DisplayFormat::isDateFormat(fmt);
    // A date or time under a number format falls back to its default text, and so does a number or
    // bool under a date format.
    if ((isDate(v) || v.typeId() == QMetaType::QTime) && !dateFormat)
        return toText(v);
    if ((isNumber(v) || v.typeId() == QMetaType::Bool) && dateFormat)
        return toText(v);
    return DisplayFormat::formatValue(v, fmt);
}

int compare(const QVariant &a, const QVariant &b)
{
    const bool an = isNull(a);
    const bool bn = isNull(b);
    // Two nulls are equal, and a null sorts before any non-null value.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // Bools join the numeric comparison as 1 and 0, so true equals 1.
    if ((isNumber(a) || a.typeId() == QMetaType::Bool) && (isNumber(b) || b.typeId() == QMetaType::Bool)) {
        const double x = toNumber(a);
        const double y = toNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A number against a text compares numerically when the text parses. The number 1 against the
    // text "1.0" gives 0, so equals() holds. The number 10 against "abc" falls through to a text
    // comparison of "10" with "abc".
    if (isNumber(a) || isNumber(b)) {
        bool okA = false, okB = false;
        const double x = toNumber(a, &okA);
        const double y = toNumber(b, &okB);
        if (okA && okB)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDate(a) && isDate(b)) {
        // A QDate becomes the date-time at midnight, so a date and a date-time of the same day at
        // midnight are equal.
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // The last resort compares the default texts case-sensitively, so "a" and "A" differ.
    const int c = QString::compare(toText(a), toText(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool equals(const QVariant &a, const QVariant &b)
{
    return compare(a, b) == 0;
}

} // namespace ReportValue
