/*
 * Turns a text with bracketed expressions into a list of segments, each either literal text or a
 * parsed expression, and joins their results back into one string when the report is filled.
 * compile() cuts the text at the brackets that closingBracket() pairs and parses each inner part.
 * Parse errors are collected in m_errors, and the failed segment is still kept. evaluate() walks
 * the segments in order. usesName() and hasAggregate() only look at the expression segments.
 */
#include "reporttexttemplate.h"

#include "reportvalue.h"

namespace {
// Index of the ] closing the [ at `open`, skipping quoted text; -1 when there is none.
int closingBracket(const QString &s, int open)
{
    // Counting starts at the opening '[' itself, so depth becomes 1 at once and nested pairs
    // balance: in "[a[1]]" from 0 the result is 5, not 4.
    int depth = 0;
    QChar quote;
    for (int k = open; k < s.size(); ++k) {
        const QChar c = s[k];
        // Inside quotes only the matching quote ends the quote, so in "['x]']" the ] within the
        // quotes is skipped and 5 is returned.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(']')) {
            if (--depth == 0)
                return k;
        }
    }
    return -1;
}
} // namespace

ReportTextTemplate ReportTextTemplate::compile(const QString &text, bool expressions)
{
    ReportTextTemplate t;
    // With expressions off, the whole text is one literal, brackets included, and m_constant is
    // left as it is.
    if (!expressions) {
        t.m_segments.push_back({text, {}, false});
        return t;
    }
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('[')) {
            const int close = closingBracket(text, i);
            // A '[' with no closing bracket gives -1 and falls through, so it is copied as plain
            // text.
            if (close > i) {
                if (!literal.isEmpty()) {
                    t.m_segments.push_back({literal, {}, false});
                    literal.clear();
                }
                const QString source = text.mid(i + 1, close - i - 1);
                QString error;
                Segment seg;
                seg.isExpression = true;
                seg.expression = ReportExpression::parse(source, &error);
                if (!seg.expression.isValid()) {
                    // A long expression is named by its start: the message stays readable.
                    const QString shown = source.size() > 60 ? source.left(60) + QStringLiteral("…") : source;
                    t.m_errors << QStringLiteral("[%1]：%2").arg(shown, error);
                }
                // A segment that failed to parse is still added; evaluate() then skips it, so it
                // prints as nothing in place of its brackets.
                t.m_segments.push_back(seg);
                t.m_constant = false;
                i = close + 1;
                continue;
            }
        }
        literal += text[i++];
    }
    if (!literal.isEmpty())
        t.m_segments.push_back({literal, {}, false});
    return t;
}

// The literals are copied as they are, and each valid expression is written through
// ReportValue::format with the one format given for the whole text.
QString ReportTextTemplate::evaluate(ReportExpressionContext &ctx, const QString &format, bool hideZeros) const
{
    QString out;
    for (const Segment &s : m_segments) {
        if (!s.isExpression) {
            out += s.literal;
            continue;
        }
        if (!s.expression.isValid())
            continue;
        const QVariant v = s.expression.evaluate(ctx);
        // With hideZeros, a numeric result equal to 0 adds nothing to the text. A text "0" is not
        // a number, so it is still shown.
        if (hideZeros && ReportValue::isNumber(v) && v.toDouble() == 0)
            continue;
        out += ReportValue::format(v, format);
    }
    return out;
}

bool ReportTextTemplate::usesName(const QString &upperName) const
{
    for (const Segment &s : m_segments)
        if (s.isExpression && s.expression.usesName(upperName))
            return true;
    return false;
}

bool ReportTextTemplate::hasAggregate() const
{
    for (const Segment &s : m_segments)
        if (s.isExpression && s.expression.hasAggregate())
            return true;
    return false;
}
