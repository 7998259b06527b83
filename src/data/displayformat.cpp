/*
 * Renders numbers, dates and variant values as text through spreadsheet-style format strings, and
 * translates those formats into spreadsheet file syntax. A number format is split on unquoted
 * semicolons into positive, negative and zero sections. Each section is parsed into digit
 * placeholders, a point, an exponent and literals, and applySection rounds the value on its
 * decimal digit text and writes it through those tokens. Date formats are read one letter run at a
 * time. formatNumber and formatValue go through a per-thread cache of compiled formats, and
 * CompiledFormat::value picks the number or the date path by the variant's type and by whether the
 * format is a date format.
 */
#include "displayformat.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <vector>

namespace DisplayFormat {

namespace {

// Fixed characters, independent of any locale: '/' in a date format prints as DateSeparator and
// ':' as TimeSeparator.
const QChar DateSeparator = QLatin1Char('-');
const QChar TimeSeparator = QLatin1Char(':');

// ---------------------------------------------------------------- numbers

// A non-negative decimal number as digit text: intDigits (no leading zeros, empty for zero)
// and fracDigits (exactly the requested count).
struct DecimalText {
    QString intDigits;
    QString fracDigits;
    // Empty digit texts count as zero too, so a value that rounds away entirely is zero.
    bool isZero() const
    {
        for (QChar c : intDigits)
            if (c != QLatin1Char('0'))
                return false;
        for (QChar c : fracDigits)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
};

// The 15 significant digits of a non-negative finite value and the position of the decimal
// point within them (digits before the point; may be <= 0 or > 15).
void significantDigits(double v, QString *digits, int *pointPos)
{
    // Zero gets a single digit 0 with the point after it, so roundDigits needs no special case.
    if (v == 0) {
        *digits = QStringLiteral("0");
        *pointPos = 1;
        return;
    }
    // Scientific form with 14 decimals gives exactly 15 significant digits. For example, 1234.5
    // gives 1.23450000000000e+03, so the digits are 123450000000000 and pointPos is 3 + 1 = 4.
    const QString s = QString::number(v, 'e', 14); // d.dddddddddddddde+XX
    const int e = s.indexOf(QLatin1Char('e'));
    QString d = s.left(e);
    d.remove(QLatin1Char('.'));
    *digits = d;
    *pointPos = s.mid(e + 1).toInt() + 1;
}

// Rounds digit text half away from zero (the value is non-negative) to `frac` decimals.
DecimalText roundDigits(QString digits, int pointPos, int frac)
{
    // A value below 1 gets zeros in front so the point falls after the first digit. For example,
    // 0.05 has digits 5000… and pointPos -1, which become 00500… with pointPos 1.
    if (pointPos < 1) {
        digits.prepend(QString(1 - pointPos, QLatin1Char('0')));
        pointPos = 1;
    }
    const int keep = pointPos + frac;
    // Pads so that the digit just past the last kept one always exists to decide the rounding.
    if (digits.size() < keep + 1)
        digits.append(QString(keep + 1 - digits.size(), QLatin1Char('0')));
    // Only the first dropped digit decides. For 0.05 to one decimal, it keeps 00, sees 5 and
    // becomes 01, giving empty intDigits and fracDigits 1.
    const bool roundUp = digits.at(keep) >= QLatin1Char('5');
    QString kept = digits.left(keep);
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        // The carry ran off the front (all nines), so a leading 1 is added and the point moves
        // right. For example, 9.96 to one decimal becomes 100 with pointPos 2, that is 10.0.
        if (i < 0) {
            kept.prepend(QLatin1Char('1'));
            ++pointPos;
        }
    }
    DecimalText out;
    out.intDigits = kept.left(pointPos);
    out.fracDigits = kept.mid(pointPos);
    // Stripping leaves a value below 1 with empty intDigits; applySection pads back to the
    // format's minimum.
    while (!out.intDigits.isEmpty() && out.intDigits.at(0) == QLatin1Char('0'))
        out.intDigits.remove(0, 1);
    return out;
}

// text is the literal for Literal tokens and the letter E or e for Exponent. The two exp fields
// are read only for Exponent.
struct Token {
    enum Kind { Zero, Hash, Point, Literal, Exponent } kind;
    QString text;             // literal text
    bool expSignAlways = false;
    int expMinDigits = 0;
};

// grouping is set by a comma anywhere in the section. hasDigits is set by any 0 or #, including
// those after the exponent.
struct Section {
    QList<Token> tokens;
    bool grouping = false;
    bool hasDigits = false;
};

// Semicolons inside single or double quotes do not split, and the quotes stay in the pieces for
// parseSection. The result always has at least one entry, and 0; gives a second, empty one, which
// callers treat as absent.
QStringList splitSections(const QString &format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

Section parseSection(const QString &text)
{
    Section sec;
    auto addLiteral = [&sec](const QString &s) {
        if (!sec.tokens.isEmpty() && sec.tokens.last().kind == Token::Literal)
            sec.tokens.last().text += s;
        else
            sec.tokens.append(Token{Token::Literal, s});
    };
    bool seenPoint = false;
    bool seenExponent = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Quoted text becomes a literal without its quotes. An unclosed quote runs to the end of
        // the section.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = text.indexOf(c, i + 1);
            const int stop = end < 0 ? text.size() : end;
            addLiteral(text.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == QLatin1Char('0')) {
            sec.tokens.append(Token{Token::Zero, {}});
            sec.hasDigits = true;
        } else if (c == QLatin1Char('#')) {
            sec.tokens.append(Token{Token::Hash, {}});
            sec.hasDigits = true;
        } else if (c == QLatin1Char('.') && !seenPoint && !seenExponent) {
            sec.tokens.append(Token{Token::Point, {}});
            seenPoint = true;
        } else if (c == QLatin1Char(',')) {
            sec.grouping = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !seenExponent && i + 1 < text.size()
                   && (text.at(i + 1) == QLatin1Char('+') || text.at(i + 1) == QLatin1Char('-'))) {
            Token t{Token::Exponent, c == QLatin1Char('E') ? QStringLiteral("E") : QStringLiteral("e")};
            t.expSignAlways = text.at(i + 1) == QLatin1Char('+');
            i += 2;
            while (i < text.size() && (text.at(i) == QLatin1Char('0') || text.at(i) == QLatin1Char('#'))) {
                if (text.at(i) == QLatin1Char('0'))
                    ++t.expMinDigits;
                ++i;
            }
            // Steps back one so that the loop's ++i lands on the first character after the
            // exponent digits.
            --i;
            sec.tokens.append(t);
            seenExponent = true;
        } else {
            // Any other character, including an E without a sign, is literal; addLiteral joins it
            // to a preceding literal.
            addLiteral(QString(c));
        }
    }
    return sec;
}

// Writes the absolute value `v` through one section. *allZero tells whether every digit shown
// is zero (the value rounded to zero).
//
// Two passes walk the tokens: the first counts the digit placeholders, the second writes them.
// Both count the same ones: integer and fraction placeholders before the exponent. A digit
// placeholder after the exponent and some literal ("E+ #", "e+a0") is not the exponent's and
// shows nothing; each index into the digit texts is checked all the same.
QString applySection(const Section &sec, double v, bool *allZero)
{
    // In the first pass, #,##0.0# has four integer placeholders with the first 0 at index 3, so
    // minInt is 1. Its fraction kinds are Zero and Hash, allowing at most two decimals.
    int intCount = 0;
    int firstZeroInt = -1;
    QList<Token::Kind> fracKinds;
    const Token *exponent = nullptr;
    bool afterPoint = false;
    for (const Token &t : sec.tokens) {
        if (t.kind == Token::Point) {
            afterPoint = true;
        } else if (t.kind == Token::Exponent) {
            exponent = &t;
        } else if ((t.kind == Token::Zero || t.kind == Token::Hash) && !exponent) {
            if (afterPoint) {
                fracKinds.append(t.kind);
            } else {
                if (t.kind == Token::Zero && firstZeroInt < 0)
                    firstZeroInt = intCount;
                ++intCount;
            }
        }
    }
    const int maxFrac = fracKinds.size();
    const int minInt = firstZeroInt < 0 ? 0 : intCount - firstZeroInt;

    QString digits;
    int pointPos = 0;
    significantDigits(v, &digits, &pointPos);
    int exp10 = 0;
    DecimalText num;
    if (exponent) {
        // In scientific form the mantissa keeps one integer digit, and exp10 is the power of ten
        // of the leading digit: 1234.5 gives 3.
        if (v != 0) {
            exp10 = pointPos - 1;
            num = roundDigits(digits, 1, maxFrac);
            if (num.intDigits.size() > 1) { // 9.99 rounded up to 10.0
                // Rounding again as 0.ddd carries into 1 followed by zero decimals, so the
                // mantissa is forced to 1. For example, 9.99 with one decimal shows 1.0E+1.
                ++exp10;
                num = roundDigits(digits, 0, maxFrac);
                num.intDigits = QStringLiteral("1");
            }
        } else {
            num = roundDigits(QStringLiteral("0"), 1, maxFrac);
        }
    } else {
        num = roundDigits(digits, pointPos, maxFrac);
    }
    *allZero = num.isZero();

    QString intText = num.intDigits;
    if (intText.size() < minInt)
        intText.prepend(QString(minInt - intText.size(), QLatin1Char('0')));

    // Every decimal place up to the last 0 placeholder is shown, and further # places only up to
    // the last non-zero digit. With 0.0#, 1.50 prints as 1.5 and 1.25 as 1.25.
    int lastZeroFrac = 0;
    for (int i = 0; i < fracKinds.size(); ++i)
        if (fracKinds.at(i) == Token::Zero)
            lastZeroFrac = i + 1;
    int lastDigitFrac = 0;
    for (int i = 0; i < num.fracDigits.size(); ++i)
        if (num.fracDigits.at(i) != QLatin1Char('0'))
            lastDigitFrac = i + 1;
    const int shownFrac = std::max(lastZeroFrac, lastDigitFrac);

    const int n = intText.size();
    auto intDigit = [&](int i) {
        QString s;
        if (i < 0 || i >= n)
            return s;
        // A comma goes before each digit that has a multiple of three digits after it, so 1234567
        // gives 1,234,567.
        if (sec.grouping && i > 0 && (n - i) % 3 == 0)
            s += QLatin1Char(',');
        s += intText.at(i);
        return s;
    };

    QString out;
    int intIndex = 0;
    int fracIndex = 0;
    bool pastPoint = false;
    bool pastExponent = false;
    bool intWritten = false;
    // With .00, 12.5 still prints as 12.50, because this runs at the point; intWritten keeps it
    // from writing twice.
    auto writeRemainingInt = [&]() {
        // A section without integer placeholders still shows a non-zero integer part.
        if (!intWritten && intCount == 0)
            for (int i = 0; i < n; ++i)
                out += intDigit(i);
        intWritten = true;
    };
    for (const Token &t : sec.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Point:
            writeRemainingInt();
            pastPoint = true;
            // The point is left out when no decimal shows, so 0.## prints 2 rather than "2.".
            if (shownFrac > 0)
                out += QLatin1Char('.');
            break;
        case Token::Zero:
        case Token::Hash:
            if (pastExponent)
                break;
            if (!pastPoint) {
                const int j = intIndex++;
                // The first integer placeholder takes every surplus digit. With 00 and 12345, it
                // writes 1234 here and 5 at the second placeholder. With fewer digits than
                // placeholders, later ones map to negative indexes and are skipped, so # shows
                // nothing while minInt padding fills the 0 places.
                if (j == 0) {
                    for (int i = 0; i <= n - intCount; ++i)
                        out += intDigit(i);
                } else {
                    const int i = n - intCount + j;
                    if (i >= 0)
                        out += intDigit(i);
                }
                intWritten = true;
            } else {
                const int j = fracIndex++;
                if (j < shownFrac && j < num.fracDigits.size())
                    out += num.fracDigits.at(j);
            }
            break;
        case Token::Exponent: {
            writeRemainingInt();
            pastExponent = true;
            out += t.text;
            // A negative exponent always shows its minus, and a plus appears only with E+. Digits
            // are zero-padded, so 0.00123 with 0.0E+00 gives 1.2E-03.
            if (exp10 < 0)
                out += QLatin1Char('-');
            else if (t.expSignAlways)
                out += QLatin1Char('+');
            QString e = QString::number(std::abs(exp10));
            if (e.size() < t.expMinDigits)
                e.prepend(QString(t.expMinDigits - e.size(), QLatin1Char('0')));
            out += e;
            break;
        }
        }
    }
    return out;
}

// ---------------------------------------------------------------- dates

QString pad(int v, int width)
{
    // Zero-pads to the width: pad(7, 2) gives 07.
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

// Only ASCII letters count; any other character in a date format is copied or mapped as
// punctuation.
bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Counts the run starting at i of the same letter in either case, so Yyyy counts as 4.
int countRun(const QString &f, int i, QChar lower)
{
    int n = 0;
    while (i + n < f.size() && f.at(i + n).toLower() == lower)
        ++n;
    return n;
}

// Searches the whole format, quoted text included. Any of these markers puts every hour in the
// format on the 12-hour clock.
bool hasAmPm(const QString &f)
{
    const QString l = f.toLower();
    return l.contains(QLatin1String("am/pm")) || l.contains(QLatin1String("a/p")) || l.contains(QLatin1String("ampm"));
}

} // namespace

// Zero is tested first, so negative zero prints 0. NaN and infinity keep QString::number's text,
// and everything else gets 15 significant digits in the shortest form.
QString plainNumber(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

namespace {

// A format read once: the sections of a number format, and whether it is a date format.
class CompiledFormat
{
public:
    explicit CompiledFormat(const QString &format);
    const QString &format() const { return m_format; }
    QString number(double value) const;
    QString value(const QVariant &value) const;

private:
    QString m_format;
    bool m_date = false;
    // The raw section texts are kept so that number() can tell an empty negative or zero section,
    // which falls back to the first section.
    QStringList m_texts;
    QList<Section> m_sections;
};

// An empty format compiles to no sections, which makes number() use plainNumber.
CompiledFormat::CompiledFormat(const QString &format) : m_format(format), m_date(isDateFormat(format))
{
    if (format.isEmpty())
        return;
    m_texts = splitSections(format);
    for (const QString &t : std::as_const(m_texts))
        m_sections.append(parseSection(t));
}

// The formats used last on this thread, each read once: a grid column, a printed page or a
// written file shows very many values in a few formats.
const CompiledFormat &compiled(const QString &format)
{
    constexpr size_t Kept = 16;
    // Each thread has its own cache. Reserving all 16 slots up front keeps vector growth from
    // moving entries, so a returned reference stays valid until its slot is reused.
    thread_local std::vector<CompiledFormat> kept;
    thread_local size_t replaced = 0;
    for (const CompiledFormat &c : kept)
        if (c.format() == format)
            return c;
    if (kept.size() < Kept) {
        kept.reserve(Kept);
        kept.emplace_back(format);
        return kept.back();
    }
    // When the cache is full, slots are overwritten in turn regardless of use. A reference handed
    // out earlier may then show another format, so callers use it at once.
    CompiledFormat &slot = kept[replaced];
    replaced = (replaced + 1) % Kept;
    slot = CompiledFormat(format);
    return slot;
}

} // namespace

QString CompiledFormat::number(double value) const
{
    if (m_sections.isEmpty() || std::isnan(value) || std::isinf(value))
        return plainNumber(value);

    const QStringList &texts = m_texts;
    const QList<Section> &sections = m_sections;

    // The third section handles zero when it is present and non-empty; otherwise zero goes through
    // the first section.
    auto zeroText = [&]() {
        bool dummy = false;
        if (sections.size() >= 3 && !texts.at(2).isEmpty())
            return applySection(sections.at(2), 0, &dummy);
        return applySection(sections.at(0), 0, &dummy);
    };

    if (value == 0)
        return zeroText();

    bool allZero = false;
    QString text;
    // A non-empty negative section gets the absolute value and supplies its own sign or brackets.
    // Otherwise the first section is used and a minus is added in front.
    if (value < 0 && sections.size() >= 2 && !texts.at(1).isEmpty()) {
        text = applySection(sections.at(1), -value, &allZero);
    } else {
        text = applySection(sections.at(0), std::abs(value), &allZero);
        // No minus is added when every shown digit is zero, so -0.001 with 0.00 prints 0.00.
        if (value < 0 && !allZero)
            text.prepend(QLatin1Char('-'));
    }
    // A value that rounds to zero is shown as zero: with 0.00;-0.00;"nil", 0.001 prints nil. A
    // first section without digit placeholders keeps its literal text.
    if (allZero && sections.at(0).hasDigits)
        return zeroText();
    return text;
}

QString formatNumber(double value, const QString &format)
{
    return compiled(format).number(value);
}

QString formatDate(const QDate &value, const QString &format)
{
    // A date alone is formatted as midnight, so any time letters show zeros.
    return formatDate(QDateTime(value, QTime(0, 0)), format);
}

QString formatDate(const QDateTime &value, const QString &format)
{
    if (!value.isValid())
        return QString();
    const QDate d = value.date();
    const QTime t = value.time();
    // With an empty format, only the date is shown when the time is exactly midnight; otherwise
    // the date and the time are shown.
    if (format.isEmpty()) {
        if (t == QTime(0, 0))
            return formatDate(value, QStringLiteral("yyyy-mm-dd"));
        return formatDate(value, QStringLiteral("yyyy-mm-dd hh:nn:ss"));
    }
    // Month names, day names and the ampm marker use Chinese locale texts.
    static const QLocale zh(QLocale::Chinese, QLocale::China);
    const bool twelveHour = hasAmPm(format);
    QString out;
    bool lastWasHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        const QChar l = c.toLower();
        // Quoted text is copied without its quotes, and the index moves past the closing quote. An
        // unclosed quote takes the rest of the format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = format.indexOf(c, i + 1);
            const int stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Non-letters leave lastWasHour unchanged, so in hh:mm the mm still counts as minutes.
        if (!isLetter(c)) {
            if (c == QLatin1Char('/'))
                out += DateSeparator;
            else if (c == QLatin1Char(':'))
                out += TimeSeparator;
            else
                out += c;
            ++i;
            continue;
        }
        const QStringView rest = QStringView(format).mid(i);
        // Only the case of the first letter decides the marker's case: AM/PM gives AM or PM, and
        // am/pm gives am or pm.
        if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            if (c.isUpper())
                out = out.left(out.size() - 2) + (t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
            i += 5;
            lastWasHour = false;
            continue;
        }
        if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
            QString s = t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            out += c.isUpper() ? s.toUpper() : s;
            i += 3;
            lastWasHour = false;
            continue;
        }
        if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
            out += t.hour() < 12 ? zh.amText() : zh.pmText();
            i += 4;
            lastWasHour = false;
            continue;
        }
        // A whole run of one letter in either case is consumed at once, and its length picks the
        // form.
        const int run = countRun(format, i, l);
        bool hour = false;
        if (l == QLatin1Char('y')) {
            // One or two y give the two-digit year; three or more give the four-digit year.
            out += run <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4);
        } else if (l == QLatin1Char('m')) {
            // An m run right after an hour run means minutes. Otherwise m is the month, with three
            // m giving the short month name and four or more the long one.
            if (lastWasHour && run <= 2)
                out += run == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
            else if (run == 1)
                out += QString::number(d.month());
            else if (run == 2)
                out += pad(d.month(), 2);
            else if (run == 3)
                out += zh.monthName(d.month(), QLocale::ShortFormat);
            else
                out += zh.monthName(d.month(), QLocale::LongFormat);
        } else if (l == QLatin1Char('d')) {
            // Five or more d give the whole date as yyyy-mm-dd.
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += pad(d.day(), 2);
            else if (run == 3)
                out += zh.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (run == 4)
                out += zh.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else
                out += formatDate(value, QStringLiteral("yyyy-mm-dd"));
        } else if (l == QLatin1Char('h')) {
            int h = t.hour();
            // On the 12-hour clock, 0 becomes 12 and 13 becomes 1.
            if (twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += run == 1 ? QString::number(h) : pad(h, 2);
            hour = true;
        } else if (l == QLatin1Char('n')) {
            out += run == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
        } else if (l == QLatin1Char('s')) {
            out += run == 1 ? QString::number(t.second()) : pad(t.second(), 2);
        } else if (l == QLatin1Char('z')) {
            // Fewer than three z print the milliseconds unpadded, so 5 rather than 005.
            out += run < 3 ? QString::number(t.msec()) : pad(t.msec(), 3);
        } else if (l == QLatin1Char('t')) {
            // t and tt expand through a nested call whose format has no am/pm marker, so that time
            // is on the 24-hour clock.
            out += formatDate(value, run == 1 ? QStringLiteral("hh:nn") : QStringLiteral("hh:nn:ss"));
        } else if (l == QLatin1Char('c') && run == 1) {
            // A single c gives the empty format's default form; longer c runs and unknown letters
            // are copied as they are.
            out += formatDate(value, QString());
        } else {
            out += format.mid(i, run);
        }
        // Only an hour run sets this flag, so minutes are recognised solely right after hours.
        lastWasHour = hour;
        i += run;
    }
    return out;
}

// A 0 or # outside quotes makes it a number format at once. Otherwise any y, m, d, h, n or s
// outside quotes makes it a date format, so hh:nn is a date format and 0.0 kg is not.
bool isDateFormat(const QString &format)
{
    bool dateLetter = false;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            return false;
        } else {
            const QChar l = c.toLower();
            if (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d') || l == QLatin1Char('h')
                || l == QLatin1Char('n') || l == QLatin1Char('s'))
                dateLetter = true;
        }
    }
    return dateLetter;
}

namespace {

// Digits at [from, from + n) of s as a number, -1 when one of them is not a digit.
int digitsAt(const QString &s, int from, int n)
{
    // The caller keeps the range inside s; the first non-digit stops the loop with -1.
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The two shapes SQLite stores dates in, "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss", read
// directly (an invalid date or time is left to the general reading).
QDateTime isoDateText(const QString &s)
{
    // The shape is checked before any digits are read; other lengths or separators go to the
    // pattern list.
    if ((s.size() != 10 && s.size() != 19) || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-'))
        return QDateTime();
    const int year = digitsAt(s, 0, 4);
    const QDate date(year, digitsAt(s, 5, 2), digitsAt(s, 8, 2));
    // The year is checked separately because a year of -1 can still form a valid QDate, while a
    // month or day of -1 cannot.
    if (year < 0 || !date.isValid())
        return QDateTime();
    if (s.size() == 10)
        return QDateTime(date, QTime(0, 0));
    // A T or any other separator in the 19-character form is left to the T patterns in
    // parseDateText.
    if (s.at(10) != QLatin1Char(' ') || s.at(13) != QLatin1Char(':') || s.at(16) != QLatin1Char(':'))
        return QDateTime();
    const QTime time(digitsAt(s, 11, 2), digitsAt(s, 14, 2), digitsAt(s, 17, 2));
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

QDateTime parseDateText(const QString &text)
{
    const QString s = text.trimmed();
    if (const QDateTime dt = isoDateText(s); dt.isValid())
        return dt;
    // Patterns are tried from most to least detailed (milliseconds, T separator, no seconds, date
    // only), and the first valid reading wins.
    static const char *const patterns[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                           "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"};
    for (const char *p : patterns) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(p));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

} // namespace

QString CompiledFormat::value(const QVariant &value) const
{
    // A null or invalid variant gives empty text whatever the format.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Floating values always go through number(), which gives the 15-digit plain form for an
        // empty format.
        return number(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Integers print exactly under an empty or date format. A number format formats them as
        // doubles.
        if (m_format.isEmpty() || m_date)
            return value.toString();
        return number(value.toDouble());
    case QMetaType::QDate:
        // An empty format for a date means yyyy-mm-dd, the same default formatDate uses at
        // midnight.
        return formatDate(value.toDate(), m_format.isEmpty() ? QStringLiteral("yyyy-mm-dd") : m_format);
    case QMetaType::QDateTime:
        return formatDate(value.toDateTime(), m_format);
    case QMetaType::QTime:
        // A time alone is attached to 1899-12-30, so any date letters show that day. An empty
        // format gives hh:nn:ss.
        return formatDate(QDateTime(QDate(1899, 12, 30), value.toTime()),
                          m_format.isEmpty() ? QStringLiteral("hh:nn:ss") : m_format);
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString s = value.toString();
        if (m_format.isEmpty())
            return s;
        // Under a date format, text that reads as a date is reformatted; any other text is
        // returned unchanged.
        if (m_date) {
            const QDateTime dt = parseDateText(s);
            return dt.isValid() ? formatDate(dt, m_format) : s;
        }
        bool ok = false;
        // Under a number format, text that reads as a number (blanks around allowed) is formatted;
        // any other text is returned as it is.
        const double d = s.trimmed().toDouble(&ok);
        return ok ? number(d) : s;
    }
    default:
        return value.toString();
    }
}

QString formatValue(const QVariant &value, const QString &format)
{
    return compiled(format).value(value);
}

namespace {

QString quotedLiteral(const QString &text)
{
    // Empty text gives no quotes at all, so an absent prefix or suffix adds nothing.
    if (text.isEmpty())
        return QString();
    QString t = text;
    // Double quotes inside are dropped, since the result is wrapped in them.
    t.replace(QLatin1Char('"'), QString());
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// One section in spreadsheet syntax; *optionalOnly tells whether its decimals are all "#".
QString excelSection(const Section &sec, bool *optionalOnly, int *maxFrac)
{
    // A 0 after some # makes those # mandatory too, because applySection shows every place up to
    // the last 0. So .#0# counts two mandatory and one optional decimal, written 00#.
    int intCount = 0, firstZero = -1, mandatory = 0, optional = 0;
    bool afterPoint = false;
    const Token *exponent = nullptr;
    QString prefix, suffix;
    bool seenDigit = false;
    for (const Token &t : sec.tokens) {
        switch (t.kind) {
        // Literals before the first digit placeholder form the prefix and all later ones form the
        // suffix, so text between digits moves to the end.
        case Token::Literal:
            (seenDigit ? suffix : prefix) += t.text;
            break;
        case Token::Point:
            afterPoint = true;
            break;
        case Token::Exponent:
            exponent = &t;
            break;
        case Token::Zero:
        case Token::Hash:
            if (exponent)
                break;
            seenDigit = true;
            if (afterPoint) {
                if (t.kind == Token::Zero)
                    mandatory = optional + mandatory + 1, optional = 0;
                else
                    ++optional;
            } else {
                if (t.kind == Token::Zero && firstZero < 0)
                    firstZero = intCount;
                ++intCount;
            }
            break;
        }
    }
    *maxFrac = mandatory + optional;
    *optionalOnly = mandatory == 0 && optional > 0 && !exponent;
    // A section with no digit placeholders is pure text.
    if (!sec.hasDigits)
        return quotedLiteral(prefix + suffix);
    const int minInt = firstZero < 0 ? 0 : intCount - firstZero;
    QString digits;
    // For grouped integer parts, minInt 0 gives #,###, 1 gives #,##0, and more gives #, followed
    // by that many 0s, so 3 gives #,000.
    if (sec.grouping) {
        digits = minInt <= 1 ? QStringLiteral("#,##") + (minInt == 1 ? QStringLiteral("0") : QStringLiteral("#"))
                             : QStringLiteral("#,") + QString(minInt, QLatin1Char('0'));
    } else {
        digits = minInt == 0 ? QStringLiteral("#") : QString(minInt, QLatin1Char('0'));
    }
    if (!*optionalOnly && mandatory + optional > 0)
        digits += QLatin1Char('.') + QString(mandatory, QLatin1Char('0')) + QString(optional, QLatin1Char('#'));
    // General replaces the integer pattern as well, including grouping and minimum digits.
    if (*optionalOnly)
        digits = QStringLiteral("General");
    if (exponent) {
        // The sign is always written as + or - after E, with at least one exponent digit.
        digits += exponent->text + (exponent->expSignAlways ? QLatin1Char('+') : QLatin1Char('-'))
                  + QString(std::max(1, exponent->expMinDigits), QLatin1Char('0'));
    }
    return quotedLiteral(prefix) + digits + quotedLiteral(suffix);
}

} // namespace

QString excelNumberFormat(const QString &format, int *roundDecimals)
{
    // -1 means no rounding; the value is set only when the first section has only optional
    // decimals.
    if (roundDecimals)
        *roundDecimals = -1;
    if (format.trimmed().isEmpty())
        return QString();
    const QStringList texts = splitSections(format);
    QStringList parts;
    // Only the first three sections are translated.
    for (int i = 0; i < texts.size() && i < 3; ++i) {
        bool optionalOnly = false;
        int maxFrac = 0;
        // An empty later section stays empty here and is filled in below; an empty first section
        // gives an empty part.
        const QString part = texts.at(i).isEmpty() && i > 0 ? QString()
                                                              : excelSection(parseSection(texts.at(i)), &optionalOnly, &maxFrac);
        if (i == 0 && optionalOnly && roundDecimals)
            *roundDecimals = maxFrac;
        parts << part;
    }
    // An empty negative or zero section means "as the first" in a display format.
    for (int i = 1; i < parts.size(); ++i)
        if (parts.at(i).isEmpty())
            parts[i] = i == 1 ? QStringLiteral("-") + parts.at(0) : parts.at(0);
    // For example, 0.00;; becomes 0.00;-0.00;0.00.
    QString out = parts.join(QLatin1Char(';'));
    // A format that reduces to General alone gives empty text, so #,##0.## returns empty text with
    // roundDecimals 2.
    if (out == QLatin1String("General"))
        return QString();
    return out;
}

QString excelDateFormat(const QString &format)
{
    // An empty format maps to yyyy-mm-dd, the same default formatDate uses for a date at midnight.
    if (format.trimmed().isEmpty())
        return QStringLiteral("yyyy-mm-dd");
    QString out;
    bool lastWasHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        const QChar l = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = format.indexOf(c, i + 1);
            const int stop = end < 0 ? format.size() : end;
            out += quotedLiteral(format.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (!isLetter(c)) {
            // Punctuation is mapped so the output matches what formatDate prints: / becomes an
            // escaped -, and -, space and . are escaped. Any other character is quoted.
            if (c == QLatin1Char('/'))
                out += QStringLiteral("\\-");
            else if (c == QLatin1Char(':'))
                out += QLatin1Char(':');
            else if (c == QLatin1Char('-') || c == QLatin1Char(' ') || c == QLatin1Char('.'))
                out += QLatin1Char('\\') + QString(c);
            else
                out += quotedLiteral(QString(c));
            ++i;
            continue;
        }
        // Only am/pm is translated. a/p, ampm and unknown letter runs such as z, t or c end up as
        // quoted literals.
        if (QStringView(format).mid(i).startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
            out += QStringLiteral("AM/PM");
            i += 5;
            continue;
        }
        const int run = countRun(format, i, l);
        bool hour = false;
        // Run lengths are capped at what the pattern uses, so yyy becomes yyyy. m after an hour
        // run is capped at two, and n, the minute letter here, is written as m.
        if (l == QLatin1Char('y'))
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        else if (l == QLatin1Char('m'))
            out += QString(lastWasHour ? std::min(run, 2) : std::min(run, 4), QLatin1Char('m'));
        else if (l == QLatin1Char('d'))
            out += QString(std::min(run, 4), QLatin1Char('d'));
        else if (l == QLatin1Char('h')) {
            out += QString(std::min(run, 2), QLatin1Char('h'));
            hour = true;
        } else if (l == QLatin1Char('n'))
            out += QString(std::min(run, 2), QLatin1Char('m'));
        else if (l == QLatin1Char('s'))
            out += QString(std::min(run, 2), QLatin1Char('s'));
        else
            out += quotedLiteral(format.mid(i, run));
        // As in formatDate, punctuation between the hour and m leaves this flag set, so hh:nn and
        // hh:mm both give hh:mm.
        lastWasHour = hour;
        i += run;
    }
    return out;
}

} // namespace DisplayFormat
