/*
 * Tests for the reporting expression layer: the MoneyMinToBig amount spelling, PeriodCaption,
 * parsing and evaluation of expressions, and compiled text templates. Each test builds a
 * FakeContext, fills its field and name tables, parses or compiles a template and compares the
 * evaluated value as text through ReportValue::toText. Parse and compile limits are also checked,
 * so that deep or long input yields a message rather than a result. Aggregates run through
 * FakeContext::aggregate, which rewrites one shared field for every row before it evaluates the
 * argument.
 */
#include "reporting/moneymintobig.h"
#include "reporting/periodcaption.h"
#include "reporting/reportbuiltins.h"
#include "reporting/reportexpression.h"
#include "reporting/reportexpressioncontext.h"
#include "reporting/reporttexttemplate.h"
#include "reporting/reportvalue.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
// A small context: fixed fields and names, built-ins only, aggregates over a fixed list.
class FakeContext : public ReportExpressionContext
{
public:
    // Looks fields up under the key "source.field" in lower case, so tests must insert keys in
    // lower case; for example frxDM."F_Code" reads the key frxdm.f_code. A missing key gives a
    // null QVariant.
    QVariant fieldValue(const QString &source, const QString &field) override
    {
        return fields.value(source.toLower() + QLatin1Char('.') + field.toLower());
    }
    // Names are matched exactly, unlike fields, so the case of a name in an expression must match
    // the key inserted by the test.
    QVariant nameValue(const QString &name) override { return names.value(name); }
    // Tries the shared built-ins first, then MoneyMinToBig in any letter case, so lowercase
    // moneymintobig(...) still resolves. Any other name is recorded in unknownCalls and returns
    // null, which lets evaluate() assert that no call slipped past both.
    QVariant callFunction(const QString &name, const QVariantList &args) override
    {
        QVariant result;
        QString error;
        if (ReportBuiltins::call(name, args, &result, &error))
            return result;
        // A missing first argument becomes a null QVariant from args.value(0) before the
        // conversion to a number.
        if (name.compare(QLatin1String("MoneyMinToBig"), Qt::CaseInsensitive) == 0)
            return MoneyMinToBig(ReportValue::toNumber(args.value(0)));
        unknownCalls << name;
        return {};
    }
    // Ignores the band for row selection and sums the argument over every entry of rows. It
    // records "function/band" so tests can check what the parser passed in.
    QVariant aggregate(const QString &function, const ReportExpression &argument, const QString &band) override
    {
        lastAggregate = function + QLatin1Char('/') + band;
        double sum = 0;
        for (const QVariant &v : rows) {
            // Overwrites the frxdd.f_amount field for each row before evaluating, so the argument
            // sees that row; the field keeps the last row's value afterwards. With rows empty the
            // result is 0.
            fields[QStringLiteral("frxdd.f_amount")] = v;
            // A null row is expected to count as 0. In aggregateArguments the rows {1.5, 2.5,
            // null} doubled give 3 + 5 + 0 = 8.
            sum += ReportValue::toNumber(argument.evaluate(*this));
        }
        return sum;
    }

    QHash<QString, QVariant> fields;
    QHash<QString, QVariant> names;
    // Values fed one at a time into frxdd.f_amount by aggregate().
    QVariantList rows;
    QStringList unknownCalls;
    QString lastAggregate;
};
} // namespace

class TestReportExpression : public QObject
{
    Q_OBJECT
private slots:
    // In the expected texts a zero digit keeps its unit at every place below the highest digit, as
    // in the 100 and 20500 rows, rather than collapsing runs of zeros. Whole amounts end with a
    // single marker, while fractional amounts spell both the jiao and fen places.
    void moneyMinToBig_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // The documented examples and edge cases.
        QTest::newRow("0") << 0.0 << "零元整";
        QTest::newRow("100") << 100.0 << "壹佰零拾零元整";
        QTest::newRow("1234.5") << 1234.5 << "壹仟贰佰叁拾肆元伍角零分";
        QTest::newRow("10.05") << 10.05 << "壹拾零元零角伍分";
        QTest::newRow("1234567890.12") << 1234567890.12 << "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾零元壹角贰分";
        QTest::newRow("0.5") << 0.5 << "零元伍角零分";
        QTest::newRow("1") << 1.0 << "壹元整";
        QTest::newRow("20500") << 20500.0 << "贰万零仟伍佰零拾零元整";
        QTest::newRow("1e9 uses 拾 at ten digits") << 1000000000.0 << "壹拾零亿零仟零佰零拾零万零仟零佰零拾零元整";
        QTest::newRow("invoice 1000-200") << 800.0 << "捌佰零拾零元整";
        QTest::newRow("cents only") << 0.07 << "零元零角柒分";
        // As a double, 2.675 sits slightly below 2.675, yet the expected text rounds it up to 68
        // cents.
        QTest::newRow("rounds half up") << 2.675 << "贰元陆角捌分";
        QTest::newRow("largest") << 999999999999.99 << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        // Sound behaviour where the routine defines nothing.
        QTest::newRow("negative") << -1234.5 << "负壹仟贰佰叁拾肆元伍角零分";
        // -0.001 rounds to zero cents and so carries no negative sign.
        QTest::newRow("negative rounding to zero") << -0.001 << "零元整";
        // The valid range ends at 999999999999.99. 1e12, any value that rounds up to it, NaN and
        // infinity all give empty text.
        QTest::newRow("1e12 is out of range") << 1e12 << "";
        QTest::newRow("rounds up to 1e12") << 999999999999.996 << "";
        QTest::newRow("-1e12") << -1e12 << "";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "";
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "";
    }
    void moneyMinToBig()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(MoneyMinToBig(amount), text);
    }

    // The flags choose between the given date and a fixed phrase: the first flag for the start,
    // the second for the end. Dates are written with a zero-padded month and day.
    void periodCaption()
    {
        QCOMPARE(PeriodCaption(QDate(2024, 3, 1), true, QDate(2024, 3, 31), false),
                 QString("统计日期：自 2024年03月01日 至 记帐最后一天"));
        QCOMPARE(PeriodCaption(QDate(2024, 3, 1), false, QDate(2024, 3, 31), false), QString("统计日期：自 启用系统 至 记帐最后一天"));
        QCOMPARE(PeriodCaption(QDate(2024, 1, 5), true, QDate(2024, 12, 9), true), QString("统计日期：自 2024年01月05日 至 2024年12月09日"));
    }

    // The expected texts pin down precedence and typing. In "div mod", 7 div 2 = 3 and 7 mod 2 *
    // 10 = 10, so the sum is 13, which shows that mod and * bind tighter than +. Round(2.5) +
    // Round(-2.5) = 3 + -3 = 0.
    void evaluate_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer arithmetic") << "1 + 2 * 3" << "7";
        QTest::newRow("parentheses") << "(1 + 2) * 3" << "9";
        QTest::newRow("division") << "7 / 2" << "3.5";
        QTest::newRow("division by zero is empty") << "7 / 0" << "";
        QTest::newRow("div mod") << "7 div 2 + 7 mod 2 * 10" << "13";
        QTest::newRow("unary minus") << "-(2 - 5)" << "3";
        QTest::newRow("join texts") << "'No.' + '5'" << "No.5";
        // + joins as text as soon as one side is text, while & joins even two numbers.
        QTest::newRow("join text and number") << "'第' + 3 + '页'" << "第3页";
        QTest::newRow("ampersand joins numbers") << "1 & 2" << "12";
        QTest::newRow("quote inside text") << "'it''s'" << "it's";
        QTest::newRow("field") << "frxDM.\"F_Code\"" << "CGD001";
        QTest::newRow("field in angle brackets") << "<frxDM.\"F_Code\">" << "CGD001";
        QTest::newRow("field case differs") << "FRXDM.\"f_code\"" << "CGD001";
        QTest::newRow("field arithmetic") << "<frxDM.\"F_Price\"> * 2" << "25";
        QTest::newRow("variable") << "PageMaxRow + 1" << "6";
        QTest::newRow("variable in brackets") << "<PageMaxRow> * 2" << "10";
        QTest::newRow("comparison") << "IIF(<frxDM.\"F_Price\"> > 10, 'big', 'small')" << "big";
        QTest::newRow("less than after reference") << "IIF(PageMaxRow < 6, 'yes', 'no')" << "yes";
        QTest::newRow("and or not") << "IIF(not (1 = 2) and (1 < 2 or 0), 'T', 'F')" << "T";
        QTest::newRow("text compare") << "IIF('abc' = 'abc', 1, 0)" << "1";
        QTest::newRow("builtin lower case") << "copy('采购入库单', 3, 3)" << "入库单";
        QTest::newRow("format float") << "FormatFloat('#,##0.00', 1234.5)" << "1,234.50";
        QTest::newRow("format datetime") << "FormatDateTime('yyyy年mm月dd日', Date)" << "2024年03月05日";
        QTest::newRow("round half away") << "Round(2.5) + Round(-2.5)" << "0";
        QTest::newRow("round decimals") << "Round(1.005, 2)" << "1.01";
        QTest::newRow("user function any case") << "moneymintobig(<frxDM.\"F_Price\">)" << "壹拾贰元伍角零分";
        QTest::newRow("nested") << "Length(Trim('  ab  ')) * 10" << "20";
        QTest::newRow("exponent") << "1.5e3" << "1500";
    }
    // Every case shares the same fields and names: F_Price 12.5, so 12.5 * 2 = 25, and PageMaxRow
    // 5, so 5 + 1 = 6.
    void evaluate()
    {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        FakeContext ctx;
        ctx.fields.insert("frxdm.f_code", "CGD001");
        ctx.fields.insert("frxdm.f_price", 12.5);
        ctx.names.insert("PageMaxRow", 5);
        ctx.names.insert("Date", QDate(2024, 3, 5));
        QString error;
        const ReportExpression e = ReportExpression::parse(expression, &error);
        QVERIFY2(e.isValid(), qPrintable(error));
        QCOMPARE(ReportValue::toText(e.evaluate(ctx)), text);
        // Guards against a built-in being missed by ReportBuiltins and silently returning null.
        QVERIFY(ctx.unknownCalls.isEmpty());
    }

    void parseErrors_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("unclosed text") << "'abc";
        QTest::newRow("missing operand") << "1 +";
        QTest::newRow("unbalanced") << "(1 + 2";
        QTest::newRow("stray character") << "1 ? 2";
        QTest::newRow("field without name") << "frxDM.";
        QTest::newRow("unclosed reference") << "<frxDM.\"F_Code\"";
        QTest::newRow("too many aggregate arguments") << "SUM(1, Band, 3)";
        QTest::newRow("empty") << "  ";
    }
    // Every refusal must come with a non-empty message as well as an invalid expression.
    void parseErrors()
    {
        QFETCH(QString, expression);
        QString error;
        QVERIFY(!ReportExpression::parse(expression, &error).isValid());
        QVERIFY(!error.isEmpty());
    }

    // Values at and beyond the ends of the 64-bit range: every operator and built-in that needs
    // a whole number gives null (empty text) for what has none, never a trap or a wrapped value.
    void extremeValues_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        // 1e30 and infinity have no 64-bit whole value, so div and mod give empty text. Small div
        // -1 would be 2^63, one past the largest value, and is also empty, while Small mod -1 is
        // 0.
        QTest::newRow("huge div -1") << "1e30 div -1" << "";
        QTest::newRow("huge mod -1") << "1e30 mod -1" << "";
        QTest::newRow("nan div -1") << "StrToFloat('nan') div -1" << "0";
        QTest::newRow("infinite div") << "(1e300 * 1e300) div 2" << "";
        QTest::newRow("smallest div -1") << "Small div -1" << "";
        QTest::newRow("smallest mod -1") << "Small mod -1" << "0";
        QTest::newRow("div -1") << "7 div -1" << "-7";
        QTest::newRow("mod -1") << "-7 mod -1" << "0";
        QTest::newRow("mod negative") << "7 mod -2" << "1";
        QTest::newRow("div fraction truncates") << "7.9 div 2" << "3";
        // A divisor below one is expected to give empty text, as 7 / 0 does, rather than 14.
        QTest::newRow("div by fraction below one") << "7 div 0.5" << "";
        QTest::newRow("largest div 1") << "Big div 1" << "9223372036854775807";
        QTest::newRow("trunc huge") << "Trunc(1e300)" << "";
        QTest::newRow("trunc negative huge") << "Trunc(-1e300)" << "";
        QTest::newRow("trunc infinite") << "Trunc(1e300 * 1e300)" << "";
        QTest::newRow("trunc") << "Trunc(-2.7)" << "-2";
        QTest::newRow("trunc largest") << "Trunc(Big)" << "9223372036854775807";
        QTest::newRow("inttostr huge") << "IntToStr(1e300)" << "";
        QTest::newRow("strtoint huge") << "StrToInt('1e300')" << "";
        QTest::newRow("strtofloat nan") << "StrToFloat('nan')" << "";
        QTest::newRow("copy huge start") << "Copy('abcdef', 1e30, 2)" << "";
        QTest::newRow("copy huge negative start") << "Copy('abcdef', -1e30, 2)" << "";
        QTest::newRow("copy huge count") << "Copy('abcdef', 2, 1e30)" << "";
        // Copy clamps a count that runs past the end: from position 5 with count Big it returns
        // "ef". A start before 1 is clamped too, so -3 with count 2 gives "ab".
        QTest::newRow("copy largest count") << "Copy('abcdef', 5, Big)" << "ef";
        QTest::newRow("copy largest start") << "Copy('abcdef', Big, Big)" << "";
        QTest::newRow("copy before start") << "Copy('abcdef', -3, 2)" << "ab";
        QTest::newRow("round huge") << "Round(1e300)" << "1e+300";
        QTest::newRow("round huge decimals") << "Round(2.5, 1e30)" << "";
        QTest::newRow("round infinite") << "Round(1e300 * 1e300)" << "";
        // Results past the 64-bit range turn into doubles and print with 15 significant digits.
        // Big - 1 + 1 never leaves the range and stays an exact integer.
        QTest::newRow("largest plus one") << "Big + 1" << "9.22337203685478e+18";
        QTest::newRow("largest times itself") << "Big * Big" << "8.50705917302346e+37";
        QTest::newRow("smallest minus one") << "Small - 1" << "-9.22337203685478e+18";
        QTest::newRow("largest stays whole") << "Big - 1 + 1" << "9223372036854775807";
        QTest::newRow("negate smallest") << "-Small" << "9.22337203685478e+18";
        QTest::newRow("abs smallest") << "Abs(Small)" << "9.22337203685478e+18";
        QTest::newRow("abs whole") << "Abs(-Big)" << "9223372036854775807";
        QTest::newRow("format exponent then literal") << "FormatFloat('E+ ##########', 12345)" << "1E+4 ";
    }
    void extremeValues()
    {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        FakeContext ctx;
        ctx.names.insert("Big", std::numeric_limits<qlonglong>::max());
        ctx.names.insert("Small", std::numeric_limits<qlonglong>::min());
        QString error;
        const ReportExpression e = ReportExpression::parse(expression, &error);
        QVERIFY2(e.isValid(), qPrintable(error));
        QCOMPARE(ReportValue::toText(e.evaluate(ctx)), text);
    }

    // Templates the parser refuses with a message instead of running out of stack or time.
    void refusedTemplates_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");
        QTest::newRow("10,000 nested parentheses") << QString(10000, '(') + "1" + QString(10000, ')') << "嵌套过深";
        QTest::newRow("10,000 nested calls") << QString("Abs(").repeated(10000) + "1" + QString(10000, ')') << "嵌套过深";
        QTest::newRow("10,000 minus signs") << QString(10000, '-') + "1" << "嵌套过深";
        QTest::newRow("10,000 nots") << QString("not ").repeated(10000) + "1" << "嵌套过深";
        QString terms = "1";
        for (int i = 1; i < 100000; ++i)
            terms += "+1";
        // 100,000 terms are refused for length, while largeTemplates shows that 4,000 terms still
        // parse.
        QTest::newRow("sum of 100,000 terms") << terms << "表达式过长";
        QTest::newRow("aggregate in an aggregate") << "SUM(SUM(SUM(SUM(<frxDD.\"F_Amount\">))))" << "汇总函数 SUM 不能用在另一个汇总函数的参数中";
        QTest::newRow("count in a sum") << "SUM(1 + COUNT())" << "汇总函数 COUNT";
        QTest::newRow("aggregate in a call in an aggregate") << "MAX(Abs(MIN(1)))" << "汇总函数 MIN";
    }
    // The same input wrapped as "a[...]b" in a text template must report exactly one error, kept
    // under 200 characters so a 10,000-character expression is not echoed back. When printed, the
    // template gives only the surrounding "ab".
    void refusedTemplates()
    {
        QFETCH(QString, expression);
        QFETCH(QString, message);
        QString error;
        QVERIFY(!ReportExpression::parse(expression, &error).isValid());
        QVERIFY2(error.contains(message), qPrintable(error));
        // Inside a text the same expression is reported and prints nothing.
        const ReportTextTemplate t = ReportTextTemplate::compile("a[" + expression + "]b", true);
        QCOMPARE(t.errors().size(), 1);
        QVERIFY(t.errors().first().contains(message));
        QVERIFY(t.errors().first().size() < 200);
        FakeContext ctx;
        QCOMPARE(t.evaluate(ctx, {}, false), QString("ab"));
    }

    // Within the limits, long runs of one operator and fairly deep nesting still work.
    void largeTemplates()
    {
        // For i from 1 to 3999, odd i adds 2 (2000 times) and even i subtracts 1 (1999 times): 1 +
        // 4000 - 1999 = 2002.
        FakeContext ctx;
        QString terms = "1";
        for (int i = 1; i < 4000; ++i)
            terms += (i % 2 ? "+2" : "-1");
        const ReportExpression sum = ReportExpression::parse(terms);
        QVERIFY(sum.isValid());
        QCOMPARE(ReportValue::toText(sum.evaluate(ctx)), QString("2002"));
        // 90 levels of parentheses must stay within the depth limit that refuses 10,000.
        const ReportExpression nested = ReportExpression::parse(QString(90, '(') + "2 * 3" + QString(90, ')'));
        QVERIFY(nested.isValid());
        QCOMPARE(ReportValue::toText(nested.evaluate(ctx)), QString("6"));
        const ReportExpression chain = ReportExpression::parse("1 = 1 and 2 > 1 and not 0 and 'a' <> 'b' or 1 / 0");
        QVERIFY(chain.isValid());
        QCOMPARE(ReportValue::toText(chain.evaluate(ctx)), QString("True"));
    }

    // SUM receives the band name DetailData1 as its second argument, and the + 1 outside the
    // aggregate is applied after it: 8 + 1 = 9. firstSource reports the data source of the first
    // field, even for a lowercase sum over an unquoted field.
    void aggregateArguments()
    {
        FakeContext ctx;
        ctx.rows = {1.5, 2.5, QVariant()};
        const ReportExpression e = ReportExpression::parse("SUM(<frxDD.\"F_Amount\"> * 2, DetailData1) + 1");
        QVERIFY(e.isValid());
        QVERIFY(e.hasAggregate());
        QCOMPARE(ReportValue::toText(e.evaluate(ctx)), QString("9"));
        QCOMPARE(ctx.lastAggregate, QString("SUM/DetailData1"));
        QCOMPARE(ReportExpression::parse("sum(frxDD.F_Amount)").firstSource(), QString("frxDD"));
    }

    void textTemplates()
    {
        FakeContext ctx;
        ctx.fields.insert("frxdm.f_price", 1234.5);
        ctx.fields.insert("frxdm.f_zero", 0);
        ctx.names.insert("Page#", 2);
        ctx.names.insert("TotalPages#", 7);

        // usesName matches any letter case, and a template that reads names is not constant.
        const ReportTextTemplate page = ReportTextTemplate::compile("第 [Page#] 页 共 [TotalPages#] 页", true);
        QCOMPARE(page.evaluate(ctx, {}, false), QString("第 2 页 共 7 页"));
        QVERIFY(page.usesName("TOTALPAGES#"));
        QVERIFY(!page.isConstant());

        const ReportTextTemplate price = ReportTextTemplate::compile("金额：[frxDM.\"F_Price\"]", true);
        QCOMPARE(price.evaluate(ctx, "#,##0.00", false), QString("金额：1,234.50"));

        // A number format leaves dates alone and a date format numbers.
        ctx.names.insert("Date", QDate(2024, 3, 5));
        // The second argument is a display format that applies only to values of its own kind.
        // With a number format the date prints in its default ISO form, and with a date format the
        // number prints unformatted.
        const ReportTextTemplate mixed = ReportTextTemplate::compile("[frxDM.\"F_Price\"] [Date]", true);
        QCOMPARE(mixed.evaluate(ctx, "#,##0.00", false), QString("1,234.50 2024-03-05"));
        QCOMPARE(mixed.evaluate(ctx, "yyyy年mm月dd日", false), QString("1234.5 2024年03月05日"));

        // The third argument blanks a zero value; without it the zero prints as "0".
        const ReportTextTemplate zero = ReportTextTemplate::compile("[frxDM.\"F_Zero\"]", true);
        QCOMPARE(zero.evaluate(ctx, {}, true), QString());
        QCOMPARE(zero.evaluate(ctx, {}, false), QString("0"));

        // A bracket without its partner, quoted brackets and switched-off expressions stay text.
        QCOMPARE(ReportTextTemplate::compile("a [ b", true).evaluate(ctx, {}, false), QString("a [ b"));
        // Brackets inside a quoted text in an expression do not end the expression.
        QCOMPARE(ReportTextTemplate::compile("[IIF(1 = 1, '[x]', '')]", true).evaluate(ctx, {}, false), QString("[x]"));
        QCOMPARE(ReportTextTemplate::compile("[Page#]", false).evaluate(ctx, {}, false), QString("[Page#]"));

        // A broken expression prints nothing and reports itself.
        const ReportTextTemplate broken = ReportTextTemplate::compile("x[1 +]y", true);
        QCOMPARE(broken.evaluate(ctx, {}, false), QString("xy"));
        QCOMPARE(broken.errors().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestReportExpression)
#include "tst_reportexpression.moc"
