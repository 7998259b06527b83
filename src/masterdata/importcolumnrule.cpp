/*
 * Converts the text of an import preview cell into the value its target column takes, or gives a
 * reason in the operator's words when it cannot. of() looks the column up in the schema for its
 * type and length. convert() then works by type: it trims the text, cleans numbers before parsing,
 * rounds money and accepts several date spellings. cellText() goes the other way, from a workbook
 * cell to a preview text. problem() reuses convert() for the verdict alone.
 */
#include "importcolumnrule.h"

#include "data/sqlparams.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

ImportColumnRule ImportColumnRule::of(const QString &table, const QString &field)
{
    ImportColumnRule rule;
    // An unknown table or column keeps the defaults, LongText with length 0, which accept any
    // text. If several columns match case-insensitively, the last match wins.
    if (const Schema::Table *t = Schema::findTable(table))
        for (const Schema::Column &c : t->columns)
            if (field.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
                rule.m_type = c.type;
                rule.m_length = c.length;
            }
    return rule;
}

QString ImportColumnRule::cellText(const QVariant &cell)
{
    switch (cell.typeId()) {
    case QMetaType::Double: {
        const double d = cell.toDouble();
        // Whole numbers below 1e15 in magnitude print without a decimal part or exponent, so
        // 1234.0 gives "1234". Other values use 15 significant digits, so 0.1 stays "0.1".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return cell.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return cell.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return cell.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return cell.isNull() ? QString() : cell.toString();
    }
}

namespace {

bool parseNumber(QString t, double *out)
{
    // Grouping commas, ASCII blanks and the yuan sign are removed, so "¥1,234.50" parses as
    // 1234.5. Infinity and NaN are refused.
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A5)); // the yuan sign a price may carry
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}

QDate parseDate(const QString &t)
{
    // The year comes first and has four digits. Year, month and day are separated by -, / or ., or
    // by the 年 and 月 markers with an optional 日. A trailing time is accepted and dropped.
    static const QRegularExpression ymd(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    const QRegularExpressionMatch m = ymd.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // An eight-character text starting with a digit is read as yyyyMMdd. Anything else gives an
    // invalid date.
    if (t.size() == 8 && t.at(0).isDigit())
        return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    return {};
}

} // namespace

bool ImportColumnRule::convert(const QString &text, QVariant *value, QString *problem) const
{
    using T = SqlDialect::ColType;
    const QString t = text.trimmed();
    auto refuse = [&](const QString &why) {
        if (problem)
            *problem = why;
        return false;
    };
    switch (m_type) {
    case T::Text:
        // One-line texts (codes, names, ...) lose their outer blanks, as in the editors.
        if (m_length > 0 && t.size() > m_length)
            return refuse(QStringLiteral("超过 %1 个字符").arg(m_length));
        *value = t.isEmpty() ? QVariant() : QVariant(t);
        return true;
    // Long texts and blobs keep their outer blanks and have no length check. Only an entirely
    // empty text becomes null.
    case T::LongText:
    case T::Blob:
        *value = text.isEmpty() ? QVariant() : QVariant(text);
        return true;
    case T::Int:
    case T::Identity:
    case T::Float:
    case T::Money: {
        if (t.isEmpty()) {
            *value = QVariant();
            return true;
        }
        double d = 0;
        if (!parseNumber(t, &d))
            return refuse(QStringLiteral("不是数值"));
        if (m_type == T::Int || m_type == T::Identity) {
            // A fraction or a magnitude above 2147483647 is refused, so "12.0" gives 12 but "12.5"
            // fails.
            if (d != std::floor(d) || std::fabs(d) > 2147483647.0)
                return refuse(QStringLiteral("不是整数"));
            *value = int(d);
        } else {
            *value = m_type == T::Money ? Sql::roundTo(d, 4) : d;
        }
        return true;
    }
    case T::Bit: {
        if (t.isEmpty()) {
            *value = QVariant();
            return true;
        }
        const QString l = t.toLower();
        // "TRUE" and "False" match as well, since the text is lower-cased first.
        if (l == QLatin1String("1") || l == QLatin1String("true") || l == QStringLiteral("是"))
            *value = 1;
        else if (l == QLatin1String("0") || l == QLatin1String("false") || l == QStringLiteral("否"))
            *value = 0;
        else
            return refuse(QStringLiteral("不是“是”或“否”"));
        return true;
    }
    case T::Date:
    case T::DateTime: {
        if (t.isEmpty()) {
            *value = QVariant();
            return true;
        }
        const QDate d = parseDate(t);
        if (!d.isValid())
            return refuse(QStringLiteral("不是有效的日期"));
        *value = d.toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    }
    }
    // This is reached only for a column type the switch does not list.
    return refuse(QStringLiteral("无法导入"));
}

QString ImportColumnRule::problem(const QString &text) const
{
    QVariant v;
    QString why;
    return convert(text, &v, &why) ? QString() : why;
}
