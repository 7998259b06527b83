/*
 * Fuzz entry for display formats. The input is split at its first newline into a value text and a
 * format; with no newline the whole input is the format and the value is empty. The format is
 * applied to the parsed value, a fixed set of hard doubles, NaN, infinity, a leap-day date-time,
 * the earliest date and two raw values. Number and date-time formatting are checked to give the
 * same text twice; the other calls only have to return.
 */
#include "fuzzcheck.h"
#include "fuzzentries.h"

#include "data/displayformat.h"

#include <QDateTime>
#include <QString>

#include <cmath>
#include <limits>

namespace FuzzEntries {

namespace {
// Formats twice: the same value and format always give the same text.
QString formatNumberTwice(double value, const QString &format)
{
    const QString first = DisplayFormat::formatNumber(value, format);
    FUZZ_CHECK(first == DisplayFormat::formatNumber(value, format));
    return first;
}
} // namespace

void displayFormat(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    const QString valueText = newline < 0 ? QString() : input.left(newline);
    const QString format = newline < 0 ? input : input.mid(newline + 1);

    bool ok = false;
    // A value text that does not parse is skipped; the fixed values still run.
    const double parsed = valueText.trimmed().toDouble(&ok);
    // Zero, rounding edges, extremes of magnitude, the most negative double and the smallest
    // denormal.
    static constexpr double Fixed[] = {0.0, 12345.0, -1234.5, 0.004, 9.995, 999999.9999, 1e-300, 1e300,
                                       -std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
    if (ok)
        formatNumberTwice(parsed, format);
    for (double v : Fixed)
        formatNumberTwice(v, format);
    formatNumberTwice(std::numeric_limits<double>::quiet_NaN(), format);
    formatNumberTwice(std::numeric_limits<double>::infinity(), format);

    const QDateTime when(QDate(2024, 2, 29), QTime(13, 5, 9, 7));
    const QString date = DisplayFormat::formatDate(when, format);
    FUZZ_CHECK(date == DisplayFormat::formatDate(when, format));
    DisplayFormat::formatDate(QDate(1, 1, 1), format);
    DisplayFormat::formatValue(valueText, format);
    // The most negative 64-bit integer, written as -max - 1 because its magnitude has no positive
    // literal.
    DisplayFormat::formatValue(QVariant(qlonglong(-9223372036854775807LL - 1)), format);
    DisplayFormat::isDateFormat(format);
    int decimals = 0;
    DisplayFormat::excelNumberFormat(format, &decimals);
    DisplayFormat::excelDateFormat(format);
}

} // namespace FuzzEntries
