#include "workbookfixtures.h"

#include "data/workbookreader.h"
#include "data/xlsxworkbookreader.h"
#include "widgets/compoundfilewriter.h"
#include "widgets/valueexporttable.h"
#include "widgets/xlsworkbookwriter.h"
#include "widgets/xlsxworkbookwriter.h"

#include <QBuffer>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using WorkbookFixtures::Sheet;

namespace {

const QStringList kTitles{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数量"),
                          QStringLiteral("日期"), QStringLiteral("备注")};

QList<QVariantList> sampleRows()
{
    return {
        {QStringLiteral("A001"), QStringLiteral("螺丝钉"), 12.5, QDate(2024, 3, 5), QStringLiteral("第一行")},
        // An empty text reads as an empty cell.
        {QStringLiteral("007"), QStringLiteral("垫片"), 3.0, QDate(1999, 12, 31), QString("")},
        // A row with only its last column filled.
        {QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("只有备注")},
    };
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TstWorkbookReader : public QObject
{
    Q_OBJECT
private slots:
    void writersRoundTrip_data();
    void writersRoundTrip();
    void severalSheets();
    void handWrittenCells();
    void dateStyles_data();
    void dateStyles();
    void csvFiles_data();
    void csvFiles();
    void refusedFiles_data();
    void refusedFiles();
    void cancelledReading();
    void tinyFilesTooBig_data();
    void tinyFilesTooBig();
    void sparseRows();
    void limits_data();
    void limits();

private:
    QTemporaryDir m_dir;
};

void TstWorkbookReader::writersRoundTrip_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("our xls") << "xls";
    QTest::newRow("our xlsx") << "xlsx";
    QTest::newRow("libxlsxwriter shared strings") << "lxw";
    QTest::newRow("libxlsxwriter inline strings") << "lxw-inline";
}

void TstWorkbookReader::writersRoundTrip()
{
    QFETCH(QString, writer);
    QString error;
    QString path = m_dir.filePath(writer + (writer == QLatin1String("xls") ? ".xls" : ".xlsx"));
    const ValueExportTable table(kTitles, sampleRows());
    if (writer == QLatin1String("xls"))
        QVERIFY2(XlsWorkbookWriter::write(table, path, QStringLiteral("货品"), &error), qPrintable(error));
    else if (writer == QLatin1String("xlsx"))
        QVERIFY2(XlsxWorkbookWriter::write(table, path, {QStringLiteral("货品")}, &error), qPrintable(error));
    else
        QVERIFY(WorkbookFixtures::writeWithLibxlsxwriter(path, {{QStringLiteral("货品"), kTitles, sampleRows()}},
                                                         writer == QLatin1String("lxw-inline")));

    Workbook book;
    QVERIFY2(WorkbookReader::read(path, &book, &error), qPrintable(error));
    QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("货品")});
    const WorkbookSheet &s = book.sheets.first();
    QCOMPARE(s.columns, kTitles);
    QCOMPARE(s.rows.size(), 3);
    QCOMPARE(s.rows[0][0], QVariant(QStringLiteral("A001")));
    QCOMPARE(s.rows[0][1], QVariant(QStringLiteral("螺丝钉")));
    QCOMPARE(s.rows[0][2], QVariant(12.5));
    QCOMPARE(s.rows[0][3], QVariant(QDate(2024, 3, 5)));
    QCOMPARE(s.rows[1][0], QVariant(QStringLiteral("007")));
    QCOMPARE(s.rows[1][3], QVariant(QDate(1999, 12, 31)));
    QVERIFY(s.rows[1][4].isNull());
    QVERIFY(s.rows[2][0].isNull());
    QCOMPARE(s.rows[2][4], QVariant(QStringLiteral("只有备注")));
}

void TstWorkbookReader::severalSheets()
{
    const QString path = m_dir.filePath(QStringLiteral("sheets.xlsx"));
    QList<Sheet> sheets{
        {QStringLiteral("供应商"), {QStringLiteral("编号"), QStringLiteral("停用")},
         {{QStringLiteral("S1"), true}, {QStringLiteral("S2"), false}}},
        {QStringLiteral("空表"), {}, {}},
        {QStringLiteral("货品"), {QStringLiteral("编号"), QString(), QStringLiteral("编号")},
         {{QStringLiteral("G1"), 1.0, 2.0}}},
    };
    QVERIFY(WorkbookFixtures::writeWithLibxlsxwriter(path, sheets, false));
    Workbook book;
    QString error;
    QVERIFY2(WorkbookReader::read(path, &book, &error), qPrintable(error));
    QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("供应商"), QStringLiteral("空表"), QStringLiteral("货品")}));
    QCOMPARE(book.sheets[0].rows.size(), 2);
    QCOMPARE(book.sheets[0].rows[0][1], QVariant(true));
    QCOMPARE(book.sheets[0].rows[1][1], QVariant(false));
    QVERIFY(book.sheets[1].columns.isEmpty());
    QVERIFY(book.sheets[1].rows.isEmpty());
    // An empty title is named after its column, a repeated one gets its column number.
    QCOMPARE(book.sheets[2].columns,
             (QStringList{QStringLiteral("编号"), QStringLiteral("F2"), QStringLiteral("编号3")}));
}

void TstWorkbookReader::handWrittenCells()
{
    // Cells without references continue the row; a gap, inline and formula strings, booleans,
    // errors, a phonetic run that is not part of the text, and a row of nothing but blanks.
    const QByteArray data =
        "<row r=\"1\"><c t=\"inlineStr\"><is><t>编号</t></is></c><c t=\"s\"><v>0</v></c>"
        "<c r=\"D1\" t=\"inlineStr\"><is><r><t>备</t></r><r><t>注</t></r></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\"><v>-0.25</v></c><c r=\"C2\" t=\"b\"><v>1</v></c>"
        "<c r=\"D2\" t=\"str\"><f>A2&amp;\"x\"</f><v>G1x</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>  </t></is></c><c r=\"B3\"/></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"e\"><v>#N/A</v></c><c r=\"C5\" t=\"s\"><v>99</v></c></row>";
    const QByteArray strings = "<si><t>名称</t><rPh sb=\"0\" eb=\"1\"><t>ミョウ</t></rPh></si><si><t xml:space=\"preserve\"> G1</t></si>";
    const QString path = m_dir.filePath(QStringLiteral("hand.xlsx"));
    QVERIFY(WorkbookFixtures::writeZip(path, WorkbookFixtures::minimalWorkbook(data, {}, {}, false, strings)));
    Workbook book;
    QString error;
    QVERIFY2(WorkbookReader::read(path, &book, &error), qPrintable(error));
    QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("数据")});
    const WorkbookSheet &s = book.sheets.first();
    QCOMPARE(s.columns, (QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("F3"), QStringLiteral("备注")}));
    QCOMPARE(s.rows.size(), 2);
    QCOMPARE(s.rows[0].toList(4), (QVariantList{QStringLiteral(" G1"), -0.25, true, QStringLiteral("G1x")}));
    // An error value stays its text; a shared string that does not exist is empty.
    QCOMPARE(s.rows[1].toList(4), (QVariantList{QStringLiteral("#N/A"), QVariant(), QVariant(), QVariant()}));
}

void TstWorkbookReader::dateStyles_data()
{
    QTest::addColumn<QByteArray>("numFmts");
    QTest::addColumn<QByteArray>("xf");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("built-in date 14") << QByteArray() << QByteArray("<xf numFmtId=\"14\"/>") << false
                                      << QByteArray("45356") << QVariant(QDate(2024, 3, 5));
    QTest::newRow("built-in date-time 22") << QByteArray() << QByteArray("<xf numFmtId=\"22\"/>") << false
                                           << QByteArray("45356.5")
                                           << QVariant(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    QTest::newRow("custom Chinese date")
        << QByteArray("<numFmt numFmtId=\"176\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>")
        << QByteArray("<xf numFmtId=\"176\"/>") << false << QByteArray("36525") << QVariant(QDate(1999, 12, 31));
    QTest::newRow("1904 date system") << QByteArray() << QByteArray("<xf numFmtId=\"14\"/>") << true
                                      << QByteArray("0") << QVariant(QDate(1904, 1, 1));
    QTest::newRow("number format with a quoted d") << QByteArray("<numFmt numFmtId=\"177\" formatCode=\"0.00&quot;d&quot;\"/>")
                                                   << QByteArray("<xf numFmtId=\"177\"/>") << false
                                                   << QByteArray("2.5") << QVariant(2.5);
    QTest::newRow("coloured number") << QByteArray("<numFmt numFmtId=\"178\" formatCode=\"[Red]0.00\"/>")
                                     << QByteArray("<xf numFmtId=\"178\"/>") << false << QByteArray("7")
                                     << QVariant(7.0);
    QTest::newRow("date out of range stays a number") << QByteArray() << QByteArray("<xf numFmtId=\"14\"/>") << false
                                                      << QByteArray("1e300") << QVariant(1e300);
}

void TstWorkbookReader::dateStyles()
{
    QFETCH(QByteArray, numFmts);
    QFETCH(QByteArray, xf);
    QFETCH(bool, date1904);
    QFETCH(QByteArray, value);
    QFETCH(QVariant, expected);
    // Style 0 is plain; style 1 is the one under test.
    const QByteArray data = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>日期</t></is></c></row>"
                            "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>" + value + "</v></c></row>";
    const QString path = m_dir.filePath(QStringLiteral("dates.xlsx"));
    QFile::remove(path);
    QVERIFY(WorkbookFixtures::writeZip(
        path, WorkbookFixtures::minimalWorkbook(data, "<xf numFmtId=\"0\"/>" + xf, numFmts, date1904)));
    Workbook book;
    QString error;
    QVERIFY2(WorkbookReader::read(path, &book, &error), qPrintable(error));
    QCOMPARE(book.sheets.first().rows.first().value(0), expected);
}

void TstWorkbookReader::csvFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QVariantList>("firstRow");
    QTest::addColumn<int>("rows");
    const QStringList cn{QStringLiteral("编号"), QStringLiteral("名称")};
    QTest::newRow("utf-8") << QString("编号,名称\nA1,螺丝\nA2,垫片\n").toUtf8() << cn
                           << QVariantList{QStringLiteral("A1"), QStringLiteral("螺丝")} << 2;
    QTest::newRow("utf-8 with mark, CR LF") << ("\xEF\xBB\xBF" + QString("编号,名称\r\nA1,螺丝\r\n").toUtf8()) << cn
                                            << QVariantList{QStringLiteral("A1"), QStringLiteral("螺丝")} << 1;
    // "编号,名称\nA1,螺丝" in GBK.
    QTest::newRow("gbk") << QByteArray("\xB1\xE0\xBA\xC5,\xC3\xFB\xB3\xC6\nA1,\xC2\xDD\xCB\xBF") << cn
                         << QVariantList{QStringLiteral("A1"), QStringLiteral("螺丝")} << 1;
    QTest::newRow("quoted fields") << QString("编号,名称\n\"A,1\",\"说\"\"明\"\"\n第二行\"\n").toUtf8() << cn
                                   << QVariantList{QStringLiteral("A,1"), QStringLiteral("说\"明\"\n第二行")} << 1;
    QTest::newRow("semicolons, no final line end") << QString("编号;名称\n A1 ;螺丝").toUtf8() << cn
                                                    << QVariantList{QStringLiteral("A1"), QStringLiteral("螺丝")} << 1;
    QTest::newRow("blank lines left out") << QString("编号,名称\n\n,\nA1,\n").toUtf8() << cn
                                          << QVariantList{QStringLiteral("A1"), QVariant()} << 1;
}

void TstWorkbookReader::csvFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, columns);
    QFETCH(QVariantList, firstRow);
    QFETCH(int, rows);
    const QString path = m_dir.filePath(QStringLiteral("货品.csv"));
    QVERIFY(writeFile(path, bytes));
    Workbook book;
    QString error;
    QVERIFY2(WorkbookReader::read(path, &book, &error), qPrintable(error));
    QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("货品")});
    QCOMPARE(book.sheets.first().columns, columns);
    QCOMPARE(book.sheets.first().rows.size(), rows);
    QCOMPARE(book.sheets.first().rows.first().toList(int(columns.size())), firstRow);
}

void TstWorkbookReader::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty") << "empty.xls" << QByteArray() << QStringLiteral("空");
    QTest::newRow("text named .xls") << "text.xls" << QByteArray("编号,名称\n") << QStringLiteral("损坏");
    QTest::newRow("unknown kind") << "notes.doc" << QByteArray("hello") << QStringLiteral("不支持");
    QTest::newRow("zip that is no workbook") << "other.xlsx" << QByteArray() << QStringLiteral("xl/workbook.xml");
    QTest::newRow("truncated xlsx") << "cut.xlsx" << QByteArray() << QStringLiteral("损坏");
    QTest::newRow("broken worksheet xml") << "broken.xlsx" << QByteArray() << QStringLiteral("工作表“数据”已损坏");
    QTest::newRow("password-protected") << "secret.xlsx" << QByteArray() << QStringLiteral("密码");
    QTest::newRow("compound file without workbook") << "nobook.xls" << QByteArray() << QStringLiteral("没有Excel工作簿");
    QTest::newRow("damaged xls") << "damaged.xls" << QByteArray() << QStringLiteral("");
    // A file on which the .xls library itself reads outside its buffers (found by fuzzing).
    QTest::newRow("xls the library fails on") << "fuzzed.xls" << QByteArray() << QStringLiteral("损坏");
}

void TstWorkbookReader::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(name);
    QString error;
    if (name == QLatin1String("other.xlsx")) {
        QVERIFY(WorkbookFixtures::writeZip(path, {{QStringLiteral("readme.txt"), "hello"}}));
    } else if (name == QLatin1String("cut.xlsx")) {
        const QString whole = m_dir.filePath(QStringLiteral("whole.xlsx"));
        QVERIFY(WorkbookFixtures::writeWithLibxlsxwriter(whole, {{QStringLiteral("S"), kTitles, sampleRows()}}, false));
        QFile f(whole);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(writeFile(path, f.readAll().left(int(f.size() / 2))));
    } else if (name == QLatin1String("broken.xlsx")) {
        QVERIFY(WorkbookFixtures::writeZip(path, WorkbookFixtures::minimalWorkbook("<row><c><v>1</v></row>")));
    } else if (name == QLatin1String("secret.xlsx") || name == QLatin1String("nobook.xls")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QString stream = name == QLatin1String("secret.xlsx") ? QStringLiteral("EncryptedPackage") : QStringLiteral("Other");
        QVERIFY2(CompoundFileWriter::write(f, stream, QByteArray(4096, 'x'), &error), qPrintable(error));
    } else if (name == QLatin1String("damaged.xls")) {
        const ValueExportTable table(kTitles, sampleRows());
        QVERIFY2(XlsWorkbookWriter::write(table, path, QStringLiteral("S"), &error), qPrintable(error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray all = f.readAll();
        // Keep the container's header, scramble everything after it.
        for (qsizetype i = 512; i < all.size(); ++i)
            all[i] = char((i * 7919) & 0xff);
        f.seek(0);
        f.write(all);
    } else if (name == QLatin1String("fuzzed.xls")) {
        QFile f(QStringLiteral(FUZZ_DIR) + QStringLiteral("/regressions/xls/freexl-invalid-character-a20bc5b5"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(writeFile(path, f.readAll()));
    } else {
        QVERIFY(writeFile(path, bytes));
    }
    Workbook book;
    error.clear();
    QVERIFY(!WorkbookReader::read(path, &book, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(book.sheets.isEmpty());

    // A file that is not there.
    QVERIFY(!WorkbookReader::read(m_dir.filePath(QStringLiteral("missing.xlsx")), &book, &error));
    QVERIFY2(error.contains(QStringLiteral("不存在")), qPrintable(error));
}

void TstWorkbookReader::cancelledReading()
{
    QList<QVariantList> rows;
    for (int i = 0; i < 5000; ++i)
        rows.append({QStringLiteral("G%1").arg(i), QStringLiteral("货品%1").arg(i), double(i)});
    const QString path = m_dir.filePath(QStringLiteral("large.xlsx"));
    QVERIFY(WorkbookFixtures::writeWithLibxlsxwriter(
        path, {{QStringLiteral("S"), {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数量")}, rows}}, true));

    // Read through: progress grows up to its total.
    Workbook book;
    QString error;
    qint64 last = -1;
    qint64 lastTotal = 0;
    int calls = 0;
    QVERIFY2(WorkbookReader::read(path, &book, &error,
                                  [&](qint64 done, qint64 total) {
                                      if (done < last)
                                          return false;
                                      last = done;
                                      lastTotal = total;
                                      ++calls;
                                      return true;
                                  }),
             qPrintable(error));
    QVERIFY(calls > 1);
    QCOMPARE(last, lastTotal);
    QCOMPARE(book.sheets.first().rows.size(), 5000);
    QCOMPARE(book.sheets.first().rows.last().value(0), QVariant(QStringLiteral("G4999")));

    // Stopped at the first report: nothing read, no reason given.
    error = QStringLiteral("x");
    QVERIFY(!WorkbookReader::read(path, &book, &error, [](qint64, qint64) { return false; }));
    QVERIFY(error.isEmpty());
    QVERIFY(book.sheets.isEmpty());
}

void TstWorkbookReader::tinyFilesTooBig_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("limit");
    // 90,000 rows with one cell each in column XFD, 17 KB.
    QTest::newRow("xlsx, far-right cells") << "xlsx-far-right-90000-rows.xlsx" << QStringLiteral("XFD");
    // 64 rows of one cell each in column XFD, 1 MB.
    QTest::newRow("csv, far-right cells") << "csv-far-right-1mb.csv" << QStringLiteral("XFD");
    // 300 KB that unpack to 300 MB.
    QTest::newRow("xlsx, zip bomb") << "xlsx-zip-bomb-300mb.xlsx" << QStringLiteral("256 MB");
}

void TstWorkbookReader::tinyFilesTooBig()
{
    QFETCH(QString, file);
    QFETCH(QString, limit);
    const QString path = QStringLiteral(FUZZ_DIR "/regressions/") + (file.startsWith(QLatin1String("csv")) ? "csv/" : "xlsx/") + file;
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    Workbook book;
    QString error;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!WorkbookReader::read(path, &book, &error));
    // How long the refusal took is shown, not judged (speed is measured in bench/).
    qInfo("%s refused after %lld ms", qPrintable(file), clock.elapsed());
    QVERIFY2(error.startsWith(QStringLiteral("工作簿太大")), qPrintable(error));
    QVERIFY2(error.contains(limit), qPrintable(error));
    QVERIFY(book.sheets.isEmpty());
}

void TstWorkbookReader::sparseRows()
{
    // A title far to the right and a value in its column on every row: every row holds one
    // cell, not a thousand.
    const QString path = QStringLiteral(FUZZ_DIR "/corpus/xlsx/xlsx-sparse-1000-columns.xlsx");
    Workbook book;
    QString error;
    QVERIFY2(WorkbookReader::read(path, &book, &error), qPrintable(error));
    const WorkbookSheet &s = book.sheets.first();
    QCOMPARE(s.columns.size(), 1000);
    QCOMPARE(s.columns.first(), QStringLiteral("编号"));
    QCOMPARE(s.columns.last(), QStringLiteral("远处"));
    QCOMPARE(s.columns.at(1), QStringLiteral("F2"));
    QCOMPARE(s.rows.size(), 298);
    for (const WorkbookRow &row : s.rows)
        QCOMPARE(row.cellCount(), 1);
    QCOMPARE(s.rows.first().value(999), QVariant(2.0));
    QVERIFY(s.rows.first().value(0).isNull());
    QVERIFY(s.rows.first().value(5000).isNull());
}

void TstWorkbookReader::limits_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<qint64>("cells");
    QTest::addColumn<qint64>("text");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("message");
    // Rows of three cells ("ABCDEFGHIJ", 1.5, "x") until a limit is passed.
    QTest::newRow("columns") << 2 << qint64(1000) << qint64(1000) << 60 << QStringLiteral("工作表“货品”的 C 列有内容，最多读取 2 列（A 到 B）");
    QTest::newRow("cells") << 10 << qint64(100) << qint64(100000) << 60 << QStringLiteral("有内容的单元格超过 100 个");
    QTest::newRow("text") << 10 << qint64(100000) << qint64(500) << 60 << QStringLiteral("文字超过 500 个字符");
    QTest::newRow("time") << 10 << qint64(100000000) << qint64(1000000000) << 0 << QStringLiteral("读取超过 0 秒还没有完成");
}

void TstWorkbookReader::limits()
{
    QFETCH(int, columns);
    QFETCH(qint64, cells);
    QFETCH(qint64, text);
    QFETCH(int, seconds);
    QFETCH(QString, message);
    WorkbookLimits limits({columns, cells, text, seconds});
    SheetBuilder builder(QStringLiteral("货品"), &limits);
    bool refused = false;
    for (int r = 0; r < 10000000 && !refused; ++r) {
        refused = !builder.setCell(0, QStringLiteral("ABCDEFGHIJ")) || !builder.setCell(1, 1.5)
                  || !builder.setCell(2, QStringLiteral("x")) || !builder.endRow();
        if (seconds == 0 && r == 1000)
            QTest::qWait(5);
    }
    QVERIFY(refused);
    QVERIFY(limits.exceeded());
    QCOMPARE(builder.limitMessage(), WorkbookLimits::tooBig(message));
    // Nothing more is taken once a limit is passed.
    QVERIFY(!limits.addCell(QStringLiteral("货品"), 0, 1.0));
}

QTEST_GUILESS_MAIN(TstWorkbookReader)
#include "tst_workbookreader.moc"
