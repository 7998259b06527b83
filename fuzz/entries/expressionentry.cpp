/*
 * Fuzz entry for report expressions. The input is parsed as one expression and, if valid,
 * evaluated twice; the two texts must match. It is then compiled as a text template and evaluated
 * once with no format and once with a number format. FuzzContext resolves fields and names by name
 * alone to fixed values. An aggregate evaluates its argument over three rows by stepping m_row, so
 * a name read inside an aggregate changes from row to row.
 */
#include "fuzzcheck.h"
#include "fuzzentries.h"

#include "reporting/reportbuiltins.h"
#include "reporting/reportexpression.h"
#include "reporting/reportexpressioncontext.h"
#include "reporting/reporttexttemplate.h"
#include "reporting/reportvalue.h"

#include <QDate>
#include <QString>

#include <limits>

namespace FuzzEntries {

namespace {
// Fields and names by their name alone, built-in functions, aggregates over three rows.
class FuzzContext : public ReportExpressionContext
{
public:
    // The data source name is ignored; only the field name picks the value.
    QVariant fieldValue(const QString &, const QString &field) override { return value(field); }
    QVariant nameValue(const QString &name) override { return value(name); }
    QVariant callFunction(const QString &name, const QVariantList &args) override
    {
        QVariant result;
        QString error;
        // Returns whatever ReportBuiltins::call left in result; the error text is discarded.
        ReportBuiltins::call(name, args, &result, &error);
        return result;
    }
    QVariant aggregate(const QString &, const ReportExpression &argument, const QString &) override
    {
        // An aggregate with no valid argument gives 3, the number of rows.
        if (!argument.isValid())
            return qlonglong(3);
        double sum = 0;
        // Sums the argument for rows 0 to 2: with N this is 12.5 + 25 + 37.5 = 75.
        for (m_row = 0; m_row < 3; ++m_row)
            sum += ReportValue::toNumber(argument.evaluate(*this));
        // Reset so that names read outside an aggregate see row 0.
        m_row = 0;
        return sum;
    }

private:
    QVariant value(const QString &name) const
    {
        // Matching is case-insensitive; an unknown name gives a null QVariant.
        const QString u = name.toUpper();
        if (u == QLatin1String("N"))
            return 12.5 * (m_row + 1);
        if (u == QLatin1String("I"))
            return qlonglong(7 - m_row);
        // BIG, SMALL and HUGE push arithmetic to the integer and double limits.
        if (u == QLatin1String("BIG"))
            return std::numeric_limits<qlonglong>::max();
        if (u == QLatin1String("SMALL"))
            return std::numeric_limits<qlonglong>::min();
        if (u == QLatin1String("HUGE"))
            return 1e300;
        if (u == QLatin1String("T"))
            return QStringLiteral("采购 %1").arg(m_row);
        if (u == QLatin1String("D"))
            return QDate(2024, 3, 5);
        return {};
    }

    int m_row = 0;
};
} // namespace

void expression(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzContext ctx;

    QString error;
    const ReportExpression e = ReportExpression::parse(input, &error);
    // Parsing either succeeds with an empty error or fails with a non-empty one, never both.
    FUZZ_CHECK(e.isValid() != !error.isEmpty());
    if (e.isValid()) {
        const QString first = ReportValue::toText(e.evaluate(ctx));
        FUZZ_CHECK(first == ReportValue::toText(e.evaluate(ctx)));
        e.bareName();
        e.firstSource();
    }

    const ReportTextTemplate text = ReportTextTemplate::compile(input, true);
    text.evaluate(ctx, QString(), true);
    text.evaluate(ctx, QStringLiteral("#,##0.00"), false);
}

} // namespace FuzzEntries
