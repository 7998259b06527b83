/*
 * Implements the report language's built-in functions. call() finds a name case-insensitively in
 * the Builtins table, checks the argument count against it and computes the result with the
 * ReportValue conversions. signatures() lists the display forms from the same table. A new row
 * therefore both shows up there and passes lookup, but it also needs its own branch in call() to
 * give a result.
 */
#include "reportbuiltins.h"

#include "reportvalue.h"

#include "data/displayformat.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ReportBuiltins {

namespace {
constexpr int MaxRoundDecimals = 12;

// Rounds half away from zero as the number is written in decimal (Round(1.005, 2) = 1.01).
double roundDecimal(double v, int decimals)
{
    // Decimals outside 0..12 are clamped; 2 gives the pattern "0.00", and the formatted text is
    // read back as a double.
    decimals = std::clamp(decimals, 0, MaxRoundDecimals);
    const QString format = decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
    return DisplayFormat::formatNumber(v, format).toDouble();
}

struct Builtin {
    const char *name;
    const char *signature;
    int minArgs;
    int maxArgs;
};

// Names are upper case because call() compares them with the upper-cased name; the signature text
// serves both the argument-count message and signatures().
const Builtin Builtins[] = {
    {"IIF", "IIF(条件, 值1, 值2)", 3, 3},
    {"FORMATFLOAT", "FormatFloat('格式', 数值)", 2, 2},
    {"FORMATDATETIME", "FormatDateTime('格式', 日期)", 2, 2},
    {"FORMATVALUE", "FormatValue(值, '格式')", 2, 2},
    {"COPY", "Copy(文本, 起始位置, 长度)", 3, 3},
    {"POS", "Pos(子串, 文本)", 2, 2},
    {"LENGTH", "Length(文本)", 1, 1},
    {"TRIM", "Trim(文本)", 1, 1},
    {"UPPERCASE", "UpperCase(文本)", 1, 1},
    {"LOWERCASE", "LowerCase(文本)", 1, 1},
    {"INTTOSTR", "IntToStr(数值)", 1, 1},
    {"FLOATTOSTR", "FloatToStr(数值)", 1, 1},
    {"STRTOINT", "StrToInt(文本)", 1, 1},
    {"STRTOFLOAT", "StrToFloat(文本)", 1, 1},
    {"DATETOSTR", "DateToStr(日期)", 1, 1},
    {"ROUND", "Round(数值[, 小数位])", 1, 2},
    {"TRUNC", "Trunc(数值)", 1, 1},
    {"ABS", "Abs(数值)", 1, 1},
};

QVariant toDateValue(const QVariant &v)
{
    // Date and time values pass through; text is tried as an ISO date-time, then its first 10
    // characters as an ISO date, and anything else becomes a null QVariant.
    if (ReportValue::isDate(v) || v.typeId() == QMetaType::QTime)
        return v;
    const QString s = v.toString().trimmed();
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (dt.isValid())
        return dt;
    const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d.isValid() ? QVariant(d) : QVariant();
}
} // namespace

bool call(const QString &name, const QVariantList &args, QVariant *result, QString *error)
{
    const QString upper = name.toUpper();
    const Builtin *found = nullptr;
    for (const Builtin &b : Builtins)
        if (upper == QLatin1String(b.name))
            found = &b;
    // False only for an unknown name, leaving result and error untouched; every known name returns
    // true with the result first reset to null, so a branch that rejects its arguments yields
    // null, and error is set when the call fails.
    if (!found)
        return false;
    *result = QVariant();
    if (args.size() < found->minArgs || args.size() > found->maxArgs) {
        *error = QStringLiteral("%1 的参数个数不对").arg(QString::fromUtf8(found->signature));
        return true;
    }
    auto text = [&](int i) { return ReportValue::toText(args[i]); };
    auto num = [&](int i) { return ReportValue::toNumber(args[i]); };

    if (upper == QLatin1String("IIF")) {
        *result = ReportValue::toBool(args[0]) ? args[1] : args[2];
    } else if (upper == QLatin1String("FORMATFLOAT")) {
        *result = ReportValue::format(num(1), text(0));
    } else if (upper == QLatin1String("FORMATDATETIME")) {
        *result = ReportValue::format(toDateValue(args[1]), text(0));
    } else if (upper == QLatin1String("FORMATVALUE")) {
        *result = ReportValue::format(args[0], text(1));
    } else if (upper == QLatin1String("COPY")) {
        // Copy(s, index, count): index counts from 1; an index or count that is no whole number
        // in range gives null.
        const QString s = text(0);
        const std::optional<qlonglong> from = ReportValue::toInteger(args[1]);
        const std::optional<qlonglong> count = ReportValue::toInteger(args[2]);
        if (from && count) {
            // Copy("abcdef", 0, 3) starts at max(1,0)-1 = 0 and gives "abc"; Copy("abc", 5, 2)
            // starts at 4, has 0 characters available, and mid(3, 0) gives "".
            const qlonglong start = std::max<qlonglong>(1, *from) - 1;
            const qlonglong available = std::max<qlonglong>(0, qlonglong(s.size()) - start);
            *result = s.mid(qsizetype(std::min<qlonglong>(start, s.size())), qsizetype(std::clamp<qlonglong>(*count, 0, available)));
        }
    } else if (upper == QLatin1String("POS")) {
        *result = qlonglong(text(1).indexOf(text(0)) + 1);
    } else if (upper == QLatin1String("LENGTH")) {
        *result = qlonglong(text(0).size());
    } else if (upper == QLatin1String("TRIM")) {
        *result = text(0).trimmed();
    } else if (upper == QLatin1String("UPPERCASE")) {
        *result = text(0).toUpper();
    } else if (upper == QLatin1String("LOWERCASE")) {
        *result = text(0).toLower();
    } else if (upper == QLatin1String("INTTOSTR")) {
        if (const std::optional<qlonglong> n = ReportValue::toInteger(args[0]))
            *result = QString::number(*n);
    } else if (upper == QLatin1String("FLOATTOSTR")) {
        *result = ReportValue::toText(num(0));
    } else if (upper == QLatin1String("STRTOINT") || upper == QLatin1String("STRTOFLOAT")) {
        // Both names parse the text the same way; StrToInt then requires the number to convert to
        // a 64-bit integer, and any text quoted in an error is cut to 40 characters.
        bool ok = false;
        const double d = ReportValue::toNumber(args[0], &ok);
        if (!ok || !std::isfinite(d)) {
            *error = QStringLiteral("\"%1\" 不是数字").arg(text(0).left(40));
        } else if (upper == QLatin1String("STRTOFLOAT")) {
            *result = d;
        } else if (const std::optional<qlonglong> n = ReportValue::toInteger(d)) {
            *result = *n;
        } else {
            *error = QStringLiteral("\"%1\" 超出整数范围").arg(text(0).left(40));
        }
    } else if (upper == QLatin1String("DATETOSTR")) {
        // A value that is no date gives an empty string rather than null.
        const QVariant d = toDateValue(args[0]);
        *result = ReportValue::isNull(d) ? QString() : d.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    } else if (upper == QLatin1String("ROUND")) {
        // Without a second argument the decimals are 0; a decimals argument that is no whole
        // number leaves the result null, as does a null or non-finite value.
        const std::optional<qlonglong> decimals = args.size() > 1 ? ReportValue::toInteger(args[1]) : std::optional<qlonglong>(0);
        if (!ReportValue::isNull(args[0]) && std::isfinite(num(0)) && decimals)
            *result = roundDecimal(num(0), int(std::clamp<qlonglong>(*decimals, 0, MaxRoundDecimals)));
    } else if (upper == QLatin1String("TRUNC")) {
        if (!ReportValue::isNull(args[0]))
            if (const std::optional<qlonglong> n = ReportValue::toInteger(args[0]))
                *result = *n;
    } else if (upper == QLatin1String("ABS")) {
        if (!ReportValue::isNull(args[0])) {
            // A whole number stays whole unless its magnitude has no 64-bit form (-2^63).
            const bool whole = ReportValue::isNumber(args[0]) && args[0].typeId() != QMetaType::Double
                               && args[0].typeId() != QMetaType::Float;
            const std::optional<qlonglong> n = whole ? ReportValue::toInteger(args[0]) : std::nullopt;
            // Integer input stays an integer; -2^63 has no positive 64-bit counterpart, so it,
            // like any floating value, goes through std::abs on the double.
            if (n && *n != std::numeric_limits<qlonglong>::min())
                *result = qlonglong(*n < 0 ? -*n : *n);
            else
                *result = std::abs(num(0));
        }
    }
    return true;
}

QStringList signatures()
{
    QStringList out;
    for (const Builtin &b : Builtins)
        out << QString::fromUtf8(b.signature);
    return out;
}

} // namespace ReportBuiltins
