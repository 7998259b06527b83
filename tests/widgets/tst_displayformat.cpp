/*
 * Checks the text that DisplayFormat's static functions make from numbers, dates and QVariant
 * values, and how they turn this program's formats into Excel ones. Each *_data slot fills a table
 * of input, format and expected text, and the slot of the same name without the suffix fetches
 * each row and compares. The number and value slots call the formatter twice per row, so a second
 * use of the same format must give the same text as the first. manyFormatsInTurn mixes number and
 * date formats across repeated passes.
 */
#include "data/displayformat.h"

#include <QtTest>

// QtTest runs every private slot as a test, except that each x_data slot only feeds rows to slot
// x.
class TstDisplayFormat : public QObject
{
    Q_OBJECT
private slots:
    void number_data();
    void number();
    void date_data();
    void date();
    void value_data();
    void value();
    void manyFormatsInTurn();
    void excelNumber_data();
    void excelNumber();
    void excelDate();
};

void TstDisplayFormat::number_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // Quantity formats built from the decimals.
    QTest::newRow("int 0.") << 12.0 << "0." << "12";
    QTest::newRow("int 0. rounds up") << 2.5 << "0." << "3";
    QTest::newRow("int 0. negative half") << -2.5 << "0." << "-3";
    QTest::newRow("int 0. below half") << 2.49 << "0." << "2";
    QTest::newRow("0.## whole") << 5.0 << "0.##" << "5";
    QTest::newRow("0.## one") << 1.5 << "0.##" << "1.5";
    QTest::newRow("0.## two") << 1.256 << "0.##" << "1.26";
    QTest::newRow("0.## small") << 0.004 << "0.##" << "0";
    QTest::newRow("0.## negative") << -3.1 << "0.##" << "-3.1";
    QTest::newRow("0.## no grouping") << 1234567.0 << "0.##" << "1234567";
    QTest::newRow("decimal 2.675") << 2.675 << "0.00" << "2.68";
    // 1.005 is stored as slightly less than 1.005 in binary, so these rows show the rounding is
    // decimal rather than a plain binary round, which would give 1.00.
    QTest::newRow("decimal 1.005") << 1.005 << "0.00" << "1.01";
    QTest::newRow("decimal -1.005") << -1.005 << "0.00" << "-1.01";
    // A negative value that rounds to zero loses its minus sign.
    QTest::newRow("rounds to zero no sign") << -0.004 << "0.00" << "0.00";
    QTest::newRow("zero 0.00") << 0.0 << "0.00" << "0.00";
    QTest::newRow("carry") << 9.996 << "0.00" << "10.00";
    // The carry runs through every digit, 999999.999 to 1000000.00, before grouping inserts commas
    // every three digits.
    QTest::newRow("carry grouping") << 999999.999 << ",0.00" << "1,000,000.00";

    // Price and amount formats.
    QTest::newRow("yuan 2") << 1234.5 << "￥,0.00" << "￥1,234.50";
    QTest::newRow("yuan 2 zero") << 0.0 << "￥,0.00" << "￥0.00";
    QTest::newRow("yuan 2 small") << 0.5 << "￥,0.00" << "￥0.50";
    QTest::newRow("yuan 2 negative") << -1234.5 << "￥,0.00" << "-￥1,234.50";
    // 0.00## keeps two decimals always and up to two more when nonzero: 12.5 gives 12.50, 12.345
    // gives 12.345 and 12.34567 rounds to 12.3457.
    QTest::newRow("yuan 4 short") << 12.5 << "￥,0.00##" << "￥12.50";
    QTest::newRow("yuan 4 long") << 12.3456 << "￥,0.00##" << "￥12.3456";
    QTest::newRow("yuan 4 three") << 12.345 << "￥,0.00##" << "￥12.345";
    QTest::newRow("yuan 4 round") << 12.34567 << "￥,0.00##" << "￥12.3457";
    QTest::newRow("yuan 3") << 7.0 << "￥,0.00#" << "￥7.00";
    QTest::newRow("yuan millions") << 1234567.891 << "￥,0.00" << "￥1,234,567.89";
    QTest::newRow("yuan 0 decimals") << 1234.5 << "￥,0." << "￥1,235";

    // Sections.
    QTest::newRow("sections positive") << 1234.5 << "￥,0.00;-￥,0.00" << "￥1,234.50";
    QTest::newRow("sections negative") << -1234.5 << "￥,0.00;-￥,0.00" << "-￥1,234.50";
    QTest::newRow("sections paren") << -5.0 << "0.00;(0.00)" << "(5.00)";
    QTest::newRow("grouped sections neg") << -12345.678 << ",0.##;-,0.##" << "-12,345.68";
    QTest::newRow("grouped sections pos") << 12345.0 << ",0.##;-,0.##" << "12,345";
    QTest::newRow("zero section") << 0.0 << "0.00;-0.00;零" << "零";
    // 0.001 rounds to 0.00, so the zero section is chosen, and its quoted '-' prints as plain
    // text.
    QTest::newRow("zero section rounded") << 0.001 << "0.00;-0.00;'-'" << "-";
    QTest::newRow("empty negative section") << -2.0 << "0.0;;zero" << "-2.0";
    QTest::newRow("empty zero section") << 0.0 << "0.0;-0.0;" << "0.0";

    // Standard patterns.
    QTest::newRow("#,##0.00") << 1234567.5 << "#,##0.00" << "1,234,567.50";
    QTest::newRow("#,##0.00 small") << 0.5 << "#,##0.00" << "0.50";
    QTest::newRow("#,##0.00 neg") << -999.999 << "#,##0.00" << "-1,000.00";
    // '#' shows no leading zero, so 0.5 gives ".5" and zero under "#" gives empty text.
    QTest::newRow("#.## below one") << 0.5 << "#.##" << ".5";
    QTest::newRow("# zero") << 0.0 << "#" << "";
    QTest::newRow("000 pad") << 7.0 << "000" << "007";
    QTest::newRow("000 wide") << 12345.0 << "000" << "12345";
    QTest::newRow("grouping 3 digits") << 123.0 << ",0" << "123";
    QTest::newRow("grouping 4 digits") << 1234.0 << ",0" << "1,234";
    QTest::newRow("literal suffix") << 3.0 << "0.0 \"kg\"" << "3.0 kg";
    // A quoted semicolon is literal and splits no sections; the two 0 placeholders take the digits
    // of 3 as "03", so the text is "0;3".
    QTest::newRow("quoted semicolon") << 3.0 << "0';'0" << "0;3";
    QTest::newRow("percent literal") << 45.0 << "0%" << "45%";
    // 12345 becomes the mantissa 1.2345, rounded to 1.23, and the exponent 4 is padded to two
    // digits after its sign.
    QTest::newRow("scientific") << 12345.0 << "0.00E+00" << "1.23E+04";
    QTest::newRow("scientific small") << 0.000123 << "0.0E-0" << "1.2E-4";
    // 9.999 rounds up to 10.00, so the mantissa is brought back to 1.00 and the exponent rises to
    // 01.
    QTest::newRow("scientific carry") << 9.999 << "0.00E+00" << "1.00E+01";
    // Digit placeholders after an exponent and a literal belong to neither the number nor the
    // exponent: they show nothing, and nothing is read past the digits.
    QTest::newRow("exponent space hash") << 12345.0 << "E+ ##########" << "1E+4 ";
    QTest::newRow("exponent letter zero") << 12345.0 << "e+a0" << "1e+4a";
    QTest::newRow("exponent letter hash") << 0.5 << "E-J#" << "5E-1J";
    QTest::newRow("exponent literal digits") << 98765.4321 << "0.0E+0 \"x\" 0#,#.#" << "9.9E+4 x .";
    QTest::newRow("exponent zero value") << 0.0 << "E+ #" << "E+0 ";
    // The sign goes ahead of the mantissa, and the literal text after the exponent stays in place.
    QTest::newRow("exponent negative") << -12345.0 << "#E+0 kg ##" << "-1E+4 kg ";
    QTest::newRow("large") << 123456789012.0 << ",0.00" << "123,456,789,012.00";
    // An empty format gives the shortest plain text, with no trailing ".0" on whole numbers.
    QTest::newRow("empty format plain") << 12.5 << "" << "12.5";
    QTest::newRow("empty format whole") << 100.0 << "" << "100";
}

void TstDisplayFormat::number()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(DisplayFormat::formatNumber(value, format), expected);
    QCOMPARE(DisplayFormat::formatNumber(value, format), expected);
}

// Formats are read once and kept for the values after: many formats in turn (more than are
// kept), each value still shows in its own.
void TstDisplayFormat::manyFormatsInTurn()
{
    // Three passes over 25 formats, "0" and then "0." followed by 1 to 24 zeros, so each format
    // comes back after the other 24 have been used.
    for (int pass = 0; pass < 3; ++pass)
        for (int decimals = 0; decimals <= 24; ++decimals) {
            const QString format = decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
            const double value = 1234.5678 + decimals;
            // Expected text uses at most 10 decimals from QString::number, then pads zeros; for
            // example decimals 12 gives value 1246.5678, "1246.5678000000" from QString::number
            // and then "00".
            const QString expected = QString::number(value, 'f', std::min(decimals, 10))
                                     + QString(std::max(decimals - 10, 0), QLatin1Char('0'));
            QCOMPARE(DisplayFormat::formatNumber(value, format), expected);
            QCOMPARE(DisplayFormat::formatValue(QVariant(value), format), expected);
            // A date format used between each number call keeps formats of both kinds in turn.
            QCOMPARE(DisplayFormat::formatValue(QVariant(QStringLiteral("2024-03-07")), QStringLiteral("yyyy年m月")),
                     QStringLiteral("2024年3月"));
        }
}

void TstDisplayFormat::date_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // One fixed moment, 2024-03-07 09:05:03, serves most rows, so each row differs only by format.
    const QDateTime dt(QDate(2024, 3, 7), QTime(9, 5, 3));
    QTest::newRow("date") << dt << "yyyy-mm-dd" << "2024-03-07";
    QTest::newRow("date time") << dt << "yyyy-mm-dd hh:nn:ss" << "2024-03-07 09:05:03";
    QTest::newRow("chinese") << dt << "yyyy年MM月dd日" << "2024年03月07日";
    // The '/' in the format comes out as '-', as the expected text shows.
    QTest::newRow("short") << dt << "yy/m/d" << "24-3-7";
    QTest::newRow("hh:mm minutes") << dt << "hh:mm" << "09:05";
    // 15:00 under "h" with am/pm gives "3" and a lowercase "pm".
    QTest::newRow("12 hour") << QDateTime(QDate(2024, 3, 7), QTime(15, 0)) << "h:nn am/pm" << "3:00 pm";
    QTest::newRow("quoted") << dt << "'day' d" << "day 7";
    QTest::newRow("millis") << QDateTime(QDate(2024, 3, 7), QTime(1, 2, 3, 45)) << "ss.zzz" << "03.045";
    // With an empty format, a midnight time shows the date alone, and any other time adds
    // hh:mm:ss.
    QTest::newRow("empty date only") << QDateTime(QDate(2024, 3, 7), QTime(0, 0)) << "" << "2024-03-07";
    QTest::newRow("empty with time") << dt << "" << "2024-03-07 09:05:03";
    // An invalid QDateTime gives empty text whatever the format.
    QTest::newRow("invalid") << QDateTime() << "yyyy-mm-dd" << "";
}

void TstDisplayFormat::date()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(DisplayFormat::formatDate(value, format), expected);
}

void TstDisplayFormat::value_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // A null QVariant gives empty text, even with a number format.
    QTest::newRow("null") << QVariant() << "0.00" << "";
    QTest::newRow("double") << QVariant(3.14159) << "0.##" << "3.14";
    QTest::newRow("int plain") << QVariant(42) << "" << "42";
    QTest::newRow("int formatted") << QVariant(1234) << "￥,0.00" << "￥1,234.00";
    QTest::newRow("longlong") << QVariant(qlonglong(5)) << "0." << "5";
    QTest::newRow("text number") << QVariant(QStringLiteral("12.5")) << "0.00" << "12.50";
    QTest::newRow("text plain") << QVariant(QStringLiteral("00012")) << "" << "00012";
    QTest::newRow("text not number") << QVariant(QStringLiteral("abc")) << "0.00" << "abc";
    QTest::newRow("text date") << QVariant(QStringLiteral("2024-03-07 10:11:12")) << "yyyy-mm-dd" << "2024-03-07";
    // Dates as SQLite stores them, in every shape it reads.
    QTest::newRow("text day") << QVariant(QStringLiteral("2024-03-07")) << "yyyy年mm月dd日" << "2024年03月07日";
    QTest::newRow("text day and time") << QVariant(QStringLiteral("2024-03-07 09:05:03")) << "hh:nn:ss" << "09:05:03";
    QTest::newRow("text minutes") << QVariant(QStringLiteral("2024-03-07 09:05")) << "d hh:nn" << "7 09:05";
    QTest::newRow("text milliseconds") << QVariant(QStringLiteral("2024-03-07 09:05:03.250")) << "ss.zzz" << "03.250";
    QTest::newRow("text T") << QVariant(QStringLiteral("2024-03-07T09:05:03")) << "yyyy/mm/dd hh:nn" << "2024-03-07 09:05";
    QTest::newRow("text blanks") << QVariant(QStringLiteral(" 2024-03-07 ")) << "yy/m/d" << "24-3-7";
    QTest::newRow("text leap day") << QVariant(QStringLiteral("2024-02-29")) << "m/d" << "2-29";
    // Text that looks like a date but names no real day, hour or digit comes back unchanged rather
    // than being formatted.
    QTest::newRow("text no such day") << QVariant(QStringLiteral("2023-02-29")) << "yyyy-mm-dd" << "2023-02-29";
    QTest::newRow("text no such hour") << QVariant(QStringLiteral("2024-03-07 24:00:00")) << "hh:nn" << "2024-03-07 24:00:00";
    QTest::newRow("text letter in year") << QVariant(QStringLiteral("2O24-03-07")) << "yyyy-mm-dd" << "2O24-03-07";
    QTest::newRow("date") << QVariant(QDate(2024, 1, 2)) << "" << "2024-01-02";
    QTest::newRow("date formatted") << QVariant(QDate(2024, 1, 2)) << "yyyy年mm月dd日" << "2024年01月02日";
    QTest::newRow("datetime") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))) << "" << "2024-01-02 03:04:05";
}

void TstDisplayFormat::value()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(DisplayFormat::formatValue(value, format), expected);
    QCOMPARE(DisplayFormat::formatValue(value, format), expected);
}

// The round column is the value written to the out parameter: -1 for most formats, and 2 for the
// 0.## formats, which come back as empty or General.
void TstDisplayFormat::excelNumber_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("excel");
    QTest::addColumn<int>("round");
    QTest::newRow("empty") << "" << "" << -1;
    QTest::newRow("0.") << "0." << "0" << -1;
    QTest::newRow("0.##") << "0.##" << "" << 2;
    QTest::newRow("0.00") << "0.00" << "0.00" << -1;
    // Literal text such as ￥ or '-' gets double quotes, and the leading comma becomes #,##0.
    QTest::newRow("yuan") << "￥,0.00" << "\"￥\"#,##0.00" << -1;
    QTest::newRow("yuan 4") << "￥,0.00##" << "\"￥\"#,##0.00##" << -1;
    QTest::newRow("yuan 0") << "￥,0." << "\"￥\"#,##0" << -1;
    QTest::newRow("sections") << "￥,0.00;-￥,0.00" << "\"￥\"#,##0.00;\"-￥\"#,##0.00" << -1;
    QTest::newRow("optional sections") << ",0.##;-,0.##" << "General;\"-\"General" << 2;
    QTest::newRow("standard") << "#,##0.00" << "#,##0.00" << -1;
    QTest::newRow("scientific") << "0.00E+00" << "0.00E+00" << -1;
    QTest::newRow("padded") << "000" << "000" << -1;
    // The empty negative section is written out as "-0.0", and the single-quoted literal becomes
    // double-quoted.
    QTest::newRow("empty negative") << "0.0;;'zero'" << "0.0;-0.0;\"zero\"" << -1;
}

void TstDisplayFormat::excelNumber()
{
    QFETCH(QString, format);
    QFETCH(QString, excel);
    QFETCH(int, round);
    // r starts at 0, so a passing row proves the function wrote the value, -1 included.
    int r = 0;
    QCOMPARE(DisplayFormat::excelNumberFormat(format, &r), excel);
    QCOMPARE(r, round);
}

// An empty format becomes yyyy-mm-dd; '-' and space are escaped with a backslash, nn becomes mm,
// CJK literals are double-quoted, and hh:mm is kept as minutes.
void TstDisplayFormat::excelDate()
{
    QCOMPARE(DisplayFormat::excelDateFormat(""), QStringLiteral("yyyy-mm-dd"));
    QCOMPARE(DisplayFormat::excelDateFormat("yyyy-mm-dd"), QStringLiteral("yyyy\\-mm\\-dd"));
    QCOMPARE(DisplayFormat::excelDateFormat("yyyy-mm-dd hh:nn:ss"), QStringLiteral("yyyy\\-mm\\-dd\\ hh:mm:ss"));
    QCOMPARE(DisplayFormat::excelDateFormat("yyyy年MM月dd日"), QStringLiteral("yyyy\"年\"mm\"月\"dd\"日\""));
    QCOMPARE(DisplayFormat::excelDateFormat("hh:mm"), QStringLiteral("hh:mm"));
}

// The main function runs the tests with only a QCoreApplication, no GUI.
QTEST_GUILESS_MAIN(TstDisplayFormat)
#include "tst_displayformat.moc"
