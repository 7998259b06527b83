/*
 * Exercises the grid exports end to end: GridExport::writeFile for each file type, the
 * dialog-driven ExportGridToFile and ExportGridToExcel, and XlsWorkbookWriter on a large table.
 * Each written file is then read back with independent readers. The helpers in the anonymous
 * namespace provide those readers: a CSV record splitter, a FreeXL wrapper for .xls, and minizip
 * with QXmlStreamReader for the cells and styles of an .xlsx. GridFixture is a plain grid with
 * awkward values and a hidden column. CodedFixture adds coded values, date text, a yes/no column
 * and two-level titles. Scripted tests arm ExportScript and MessageScript before the export call,
 * then inspect what they recorded.
 */
#include "platform/showmess.h"
#include "widgets/compoundfilewriter.h"
#include "widgets/datagrid.h"
#include "widgets/exportscript.h"
#include "widgets/exporttable.h"
#include "widgets/gridexport.h"
#include "widgets/gridlinemodel.h"
#include "widgets/textexportwriter.h"
#include "widgets/xlsworkbookwriter.h"
#include "data/xlsxworkbookreader.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <freexl.h>
#include <minizip/unzip.h>

namespace {

// Rows with the awkward cases: leading zeros, separators, quotes, Chinese, negatives, empty
// values, the placeholder date, and a hidden column.
struct GridFixture {
    // Declared before grid, so it is destroyed after the grid that receives its address in
    // setSourceModel.
    GridLineModel lines;
    DataGrid grid;
    GridFixture()
    {
        lines.setFields({"F_Code", "F_Name", "F_Amount", "F_Price", "F_Date", "F_Hidden"});
        // A code with leading zeros and a Chinese name; amount and price are numbers for the
        // column formats.
        lines.appendRow({{"F_Code", "00012"}, {"F_Name", "北京"}, {"F_Amount", 1234.5}, {"F_Price", 3.14159},
                         {"F_Date", QDate(2024, 3, 7)}, {"F_Hidden", "secret"}});
        // Comma and double quotes in text, a negative amount, and the 1900-08-14 date that
        // excelWorkbook expects to be left empty.
        lines.appendRow({{"F_Code", "A,1"}, {"F_Name", "say \"hi\""}, {"F_Amount", -2.0}, {"F_Price", 5.0},
                         {"F_Date", QDate(1900, 8, 14)}, {"F_Hidden", "x"}});
        // Amount, price and hidden are absent and the date is null, so every export writes empty
        // cells for them.
        lines.appendRow({{"F_Code", "<b>&"}, {"F_Name", "上海{浦东}\\"}, {"F_Date", QVariant()}});
        GridColumn code("F_Code", "编号", 60);
        GridColumn name("F_Name", "名称", 100);
        GridColumn amount("F_Amount", "数量", 80);
        // Gives "1,234.50" and "-2.00" in expectedTexts.
        amount.setFormat(",0.00");
        GridColumn price("F_Price", "单价", 70);
        // Rounds 3.14159 to "3.14" and shows 5.0 as "5".
        price.setFormat("0.##");
        GridColumn date("F_Date", "日期", 90);
        date.setFormat("yyyy-mm-dd");
        GridColumn hidden("F_Hidden", "隐藏", 50);
        // Left out of every writeFile export, but written by ExportGridToExcel as column F in
        // excelWorkbook.
        hidden.visible = false;
        grid.setColumns({code, name, amount, price, date, hidden});
        grid.setSourceModel(&lines);
    }
};

// A grid as the report windows show it: a coded column (captions for 1 and -1), dates as
// SQLite returns them (ISO text, no display format), a yes/no column and two columns under
// one upper title.
struct CodedFixture {
    GridLineModel lines;
    DataGrid grid;
    CodedFixture()
    {
        lines.setFields({"F_flag", "F_makeDate", "F_checkFlag", "F_yinWG", "F_yinWG2"});
        lines.appendRow({{"F_flag", 1}, {"F_makeDate", "2024-03-07"}, {"F_checkFlag", 1}, {"F_yinWG", 10.0}, {"F_yinWG2", 1234.5}});
        lines.appendRow({{"F_flag", -1}, {"F_makeDate", "2024-03-08 10:30:00"}, {"F_checkFlag", 0}, {"F_yinWG", 2.0}, {"F_yinWG2", 20.0}});
        GridColumn kind("F_flag", "单据类型", 80);
        // Captions only for 1 and -1; any other value returns nullopt.
        kind.valueText = [](const QVariant &v, const QString &) -> std::optional<QString> {
            if (v.toInt() == 1)
                return QStringLiteral("采购收货");
            if (v.toInt() == -1)
                return QStringLiteral("采购退货");
            return std::nullopt;
        };
        // The part before '|' is an upper title shared with the next column: XLS and XLSX give it
        // a row of its own, while CSV joins the two as "订货数量".
        GridColumn ordered("F_yinWG", "订货|数量", 70);
        GridColumn orderedAmount("F_yinWG2", "订货|金额", 85);
        // With 1234.5 this shows as "￥1,234.50", which every text export must contain.
        orderedAmount.setFormat("￥,0.00");
        // F_makeDate has no format, so its ISO text becomes a date or date-time in the .xlsx;
        // F_checkFlag is the yes/no column, written as "√" for 1 and empty for 0.
        grid.setColumns({kind, GridColumn("F_makeDate", "制单日期", 85), GridColumn("F_checkFlag", "审核", 40), ordered,
                         orderedAmount});
        grid.setSourceModel(&lines);
    }
};

// The five visible captions in column order; the hidden column never appears in file exports.
QStringList expectedTitles() { return {"编号", "名称", "数量", "单价", "日期"}; }

// Display texts after the column formats; the third row's missing values and null date give empty
// strings.
QList<QStringList> expectedTexts()
{
    return {{"00012", "北京", "1,234.50", "3.14", "2024-03-07"},
            {"A,1", "say \"hi\"", "-2.00", "5", "1900-08-14"},
            {"<b>&", "上海{浦东}\\", "", "", ""}};
}

// An unreadable file gives an empty array, so the content checks fail instead of the helper.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// RFC 4180 records.
QList<QStringList> parseCsv(const QString &text)
{
    // Scans one character at a time with one quoted flag. A quote starts quoting anywhere in a
    // field, and a doubled quote inside quotes yields one quote. Outside quotes, CR is dropped and
    // LF ends a record. Records are only added at LF, so text after the last newline is not
    // returned; csvFile's count of 4 rows needs a newline after the last record.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Example: "say ""hi""" read inside quotes gives say "hi".
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r')) {
            continue;
        } else if (c == QLatin1Char('\n')) {
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

// A failed read keeps type FREEXL_CELL_NULL, which xlsFile expects for the absent amount of the
// third row.
struct XlsCell {
    int type = FREEXL_CELL_NULL;
    QString text;
    double number = 0;
};

// Owns a FreeXL handle for the life of the object; ok() reports whether the open succeeded.
// select() must come before size() and cell(), since both read the active sheet.
class XlsReader
{
public:
    explicit XlsReader(const QString &path)
    {
        m_ok = freexl_open(QFile::encodeName(path).constData(), &m_handle) == FREEXL_OK;
    }
    ~XlsReader()
    {
        // Only a handle that was opened is closed.
        if (m_handle)
            freexl_close(m_handle);
    }
    bool ok() const { return m_ok; }
    int sheets() const
    {
        unsigned int n = 0;
        freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &n);
        return int(n);
    }
    QString sheetName(int i) const
    {
        const char *name = nullptr;
        freexl_get_worksheet_name(m_handle, quint16(i), &name);
        return QString::fromUtf8(name);
    }
    void select(int i) { freexl_select_active_worksheet(m_handle, quint16(i)); }
    // Rows and columns of the selected sheet, title rows included.
    QPair<int, int> size() const
    {
        unsigned int rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(m_handle, &rows, &cols);
        return {int(rows), int(cols)};
    }
    // Integers and doubles both land in number. Text, shared text and the three date and time
    // kinds land in text as FreeXL formats them, so a date cell reads back as "2024-03-07".
    XlsCell cell(int r, int c) const
    {
        FreeXL_CellValue v;
        XlsCell out;
        if (freexl_get_cell_value(m_handle, unsigned(r), quint16(c), &v) != FREEXL_OK)
            return out;
        out.type = v.type;
        switch (v.type) {
        case FREEXL_CELL_INT:
            out.number = v.value.int_value;
            break;
        case FREEXL_CELL_DOUBLE:
            out.number = v.value.double_value;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            out.text = QString::fromUtf8(v.value.text_value);
            break;
        default:
            break;
        }
        return out;
    }

private:
    const void *m_handle = nullptr;
    bool m_ok = false;
};

// Returns the uncompressed bytes of one entry, read in 8 KiB chunks until the read returns zero or
// an error. The result is empty when the archive or entry can't be opened, so callers parse an
// empty document and find no cells.
QByteArray zipEntry(const QString &zip, const char *entry)
{
    unzFile zf = unzOpen64(QFile::encodeName(zip).constData());
    if (!zf)
        return {};
    QByteArray out;
    if (unzLocateFile(zf, entry, 0) == UNZ_OK && unzOpenCurrentFile(zf) == UNZ_OK) {
        char buf[8192];
        int n;
        while ((n = unzReadCurrentFile(zf, buf, sizeof buf)) > 0)
            out.append(buf, n);
        unzCloseCurrentFile(zf);
    }
    unzClose(zf);
    return out;
}

// The cells of the first sheet of an .xlsx: reference -> (value text, style index, type).
struct XlsxCell {
    QString value;
    int style = 0;
    QString type;
};

// Shared strings are read first so that a cell of type "s" can swap its index for the text; each
// si keeps the text of all its runs. In the sheet, a c start resets the current cell from its r, s
// and t attributes, a v or t child sets the value, and the c end stores it under its reference.
// Example: <c r="A2" s="3" t="s"><v>5</v></c> becomes A2 -> (shared[5], 3, "s").
QMap<QString, XlsxCell> xlsxCells(const QString &path, const char *sheet = "xl/worksheets/sheet1.xml")
{
    QStringList shared;
    QXmlStreamReader ss(zipEntry(path, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("si"))
            shared << ss.readElementText(QXmlStreamReader::IncludeChildElements);
    QMap<QString, XlsxCell> cells;
    QXmlStreamReader x(zipEntry(path, sheet));
    QString ref;
    XlsxCell cur;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value("r").toString();
            cur = XlsxCell();
            cur.style = x.attributes().value("s").toInt();
            cur.type = x.attributes().value("t").toString();
        } else if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
            cur.value = x.readElementText();
            if (cur.type == QLatin1String("s"))
                cur.value = shared.value(cur.value.toInt());
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            cells.insert(ref, cur);
        }
    }
    return cells;
}

// numFmtId of each cellXfs entry and the custom codes.
QPair<QList<int>, QMap<int, QString>> xlsxStyles(const QString &path)
{
    // xfs is indexed by a cell's style number and holds its numFmtId; codes maps each custom
    // numFmtId to its format code.
    QList<int> xfs;
    QMap<int, QString> codes;
    QXmlStreamReader x(zipEntry(path, "xl/styles.xml"));
    // Only xf elements inside cellXfs are counted, so those under cellStyleXfs don't shift the
    // positions that a cell's s attribute indexes.
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
            codes.insert(x.attributes().value("numFmtId").toInt(), x.attributes().value("formatCode").toString());
        else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && x.isStartElement() && x.name() == QLatin1String("xf"))
            xfs << x.attributes().value("numFmtId").toInt();
    }
    return {xfs, codes};
}

// A table of n rows of numbers and codes, for the large workbook cases.
class NumberTable : public ExportTable
{
public:
    explicit NumberTable(int rows) : m_rows(rows) {}
    int rowCount() const override { return m_rows; }
    int columnCount() const override { return 3; }
    QString title(int c) const override { return QStringLiteral("列%1").arg(c); }
    QString text(int r, int c) const override { return value(r, c).toString(); }
    // Column 0 is "C" and the row number zero-padded to seven digits (row 65534 -> "C0065534");
    // column 1 is the row number and column 2 half of it.
    QVariant value(int r, int c) const override
    {
        if (c == 0)
            return QStringLiteral("C%1").arg(r, 7, 10, QLatin1Char('0'));
        return double(r) * (c == 1 ? 1.0 : 0.5);
    }
    QString format(int) const override { return QString(); }
    Qt::Alignment alignment(int) const override { return Qt::AlignLeft; }
    int width(int) const override { return 64; }
    // Columns 1 and 2 are numbers, column 0 is text.
    bool isNumeric(int c) const override { return c > 0; }

private:
    int m_rows;
};

} // namespace

// Each slot builds its own temporary folder and fixture, so no test depends on another's files.
class TstGridExport : public QObject
{
    Q_OBJECT
private slots:
    void extensionRule_data();
    void extensionRule();
    void exportThroughDialog();
    void cancelledDialogWritesNothing();
    void textFile();
    void csvFile();
    void htmlFile();
    void rtfFile();
    void xlsFile();
    void xlsxFile();
    void excelWorkbook();
    void excelWorkbookWhenNothingOpensIt();
    void excelExportAsksWhereToSave();
    void cancelledExportLeavesNoFile_data();
    void cancelledExportLeavesNoFile();
    void largeXlsSplitsSheets();
    void failedWriteReportsAndLeavesNoFile();
    void xlsxHoldsWhatTheGridShows();
    void textFilesHoldWhatTheGridShows_data();
    void textFilesHoldWhatTheGridShows();
    void xlsHasTwoTitleRows();
};

// The type numbers follow from the rows: 1 xls, 2 txt, 3 htm, 4 rtf, 5 csv, 6 xlsx. A name is kept
// when it already ends with the type's extension in any letter case, with or without a dot, so
// "axls" stays. "a.xlsx" ends in "lsx", not "xls", so it gains ".xls".
void TstGridExport::extensionRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    QTest::newRow("csv without extension") << "/tmp/a" << 5 << "/tmp/a.csv";
    QTest::newRow("csv upper") << "/tmp/a.CSV" << 5 << "/tmp/a.CSV";
    QTest::newRow("xlsx with type xls") << "/tmp/a.xlsx" << 1 << "/tmp/a.xlsx.xls";
    QTest::newRow("xls") << "/tmp/a.xls" << 1 << "/tmp/a.xls";
    QTest::newRow("only last three") << "/tmp/axls" << 1 << "/tmp/axls";
    QTest::newRow("txt") << "/tmp/a.dat" << 2 << "/tmp/a.dat.txt";
    QTest::newRow("htm") << "/tmp/a" << 3 << "/tmp/a.htm";
    QTest::newRow("rtf") << "/tmp/a.rtf" << 4 << "/tmp/a.rtf";
    QTest::newRow("xlsx") << "/tmp/a.XLSX" << 6 << "/tmp/a.XLSX";
}

void TstGridExport::extensionRule()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, expected);
    QCOMPARE(GridExport::withExtension(name, type), expected);
}

void TstGridExport::exportThroughDialog()
{
    QTemporaryDir dir;
    GridFixture f;
    ExportScript script;
    MessageScript msgs;
    // Comma-separated type, a name typed without extension, "no" to opening it.
    script.chooseFile(dir.filePath("报表"), GridExport::Csv);
    // Answer 2 to the open question is the "no" of the comment above.
    msgs.answer(2);
    // The dialog is proposed the name and type argument, recorded as "goods|1"; the file actually
    // written is the script's choice.
    ExportGridToFile(&f.grid, "goods", 1);
    QCOMPARE(script.proposed(), QStringList{"goods|1"});
    QVERIFY(QFile::exists(dir.filePath("报表.csv")));
    // mid(3) skips the three bytes the text exports begin with (see textFile); the first record is
    // the title row.
    QCOMPARE(parseCsv(QString::fromUtf8(readAll(dir.filePath("报表.csv")).mid(3))).first(), expectedTitles());
    QCOMPARE(msgs.texts(), QStringList{QStringLiteral("导出 “报表.csv” 成功，打开该文件吗？")});
    QCOMPARE(msgs.shown().first().kind, int(MessQuestion));
    QVERIFY(script.opened().isEmpty());

    // "yes" opens the file.
    msgs.clear();
    // Type Xls on a name ending in .xlsx gains .xls by the extension rule, hence b.xlsx.xls below.
    script.chooseFile(dir.filePath("b.xlsx"), GridExport::Xls);
    // Answer 1 is yes, so the file is handed to the opener and recorded.
    msgs.answer(1);
    ExportGridToFile(&f.grid, "goods");
    QCOMPARE(script.opened(), QStringList{dir.filePath("b.xlsx.xls")});
    XlsReader xls(dir.filePath("b.xlsx.xls"));
    QVERIFY(xls.ok());
}

void TstGridExport::cancelledDialogWritesNothing()
{
    QTemporaryDir dir;
    GridFixture f;
    ExportScript script;
    MessageScript msgs;
    // The dialog returns no choice, so nothing is written, said or opened.
    script.cancelDialog();
    ExportGridToFile(&f.grid, dir.filePath("x"), 1);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(msgs.shown().isEmpty());
    QVERIFY(script.opened().isEmpty());
}

void TstGridExport::textFile()
{
    QTemporaryDir dir;
    GridFixture f;
    QString error;
    const QString path = dir.filePath("a.txt");
    QVERIFY2(GridExport::writeFile(f.grid, path, GridExport::Txt, &error), qPrintable(error));
    const QByteArray bytes = readAll(path);
    // The file must begin with these three bytes, which are stripped before decoding.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Lines end in CRLF; the final CRLF leaves an empty last piece, removed by takeLast.
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString());
    // One title line and three rows. Fields are tab-separated and written as shown, so the comma
    // and quotes of row two split cleanly, and row three keeps its three empty trailing fields.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0).split('\t'), expectedTitles());
    for (int r = 0; r < 3; ++r)
        QCOMPARE(lines.at(r + 1).split('\t'), expectedTexts().at(r));
}

void TstGridExport::csvFile()
{
    QTemporaryDir dir;
    GridFixture f;
    QString error;
    const QString path = dir.filePath("a.csv");
    QVERIFY2(GridExport::writeFile(f.grid, path, GridExport::Csv, &error), qPrintable(error));
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), expectedTitles());
    for (int r = 0; r < 3; ++r)
        QCOMPARE(rows.at(r + 1), expectedTexts().at(r));
    // A leading space and an embedded newline each force quoting, beyond the comma and quote cases
    // the rows above cover.
    QCOMPARE(TextExportWriter::csvField(" a"), QStringLiteral("\" a\""));
    QCOMPARE(TextExportWriter::csvField("a\nb"), QStringLiteral("\"a\nb\""));
}

void TstGridExport::htmlFile()
{
    QTemporaryDir dir;
    GridFixture f;
    QString error;
    const QString path = dir.filePath("a.htm");
    QVERIFY2(GridExport::writeFile(f.grid, path, GridExport::Htm, &error), qPrintable(error));
    // The page must parse as XML, so the text "<b>&" has to come out escaped.
    QXmlStreamReader x(readAll(path));
    QList<QStringList> rows;
    QStringList aligns;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("tr"))
            rows << QStringList();
        else if (x.isStartElement() && (x.name() == QLatin1String("td") || x.name() == QLatin1String("th"))) {
            // rows.size() is 2 while the first data row is read, so aligns holds that row's five
            // cells: text and the date left, the two numbers right.
            if (rows.size() == 2)
                aligns << x.attributes().value("align").toString();
            rows.last() << x.readElementText();
        }
    }
    QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), expectedTitles());
    for (int r = 0; r < 3; ++r)
        QCOMPARE(rows.at(r + 1), expectedTexts().at(r));
    QCOMPARE(aligns, (QStringList{"left", "left", "right", "right", "left"}));
}

void TstGridExport::rtfFile()
{
    QTemporaryDir dir;
    GridFixture f;
    QString error;
    const QString path = dir.filePath("a.rtf");
    QVERIFY2(GridExport::writeFile(f.grid, path, GridExport::Rtf, &error), qPrintable(error));
    const QString rtf = QString::fromLatin1(readAll(path));
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.trimmed().endsWith('}'));
    // 4 rows are the title plus three data rows; 20 cell ends are 4 rows × 5 visible columns.
    QCOMPARE(rtf.count("\\row"), 4);
    QCOMPARE(rtf.count("\\cell\r\n"), 20);
    // 编号 and 上海{浦东}\ as Unicode escapes with braces and backslash escaped.
    QVERIFY(rtf.contains(QStringLiteral("\\u%1?\\u%2?").arg(int(QChar(u'编').unicode())).arg(int(QChar(u'号').unicode()))));
    // The brace after 上海 must come out as \{ right after the two escapes.
    QVERIFY(rtf.contains(QStringLiteral("\\u%1?\\u%2?\\{").arg(int(u'上')).arg(int(u'海'))));
    // From 浦东}\: the escaped brace, the escaped backslash, then a closing brace.
    QVERIFY(rtf.contains(QStringLiteral("\\}\\\\}")));
    // Balanced braces outside escapes.
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        if (rtf.at(i) == '\\') {
            ++i;
            continue;
        }
        depth += rtf.at(i) == '{' ? 1 : rtf.at(i) == '}' ? -1 : 0;
        QVERIFY(depth >= 0);
    }
    QCOMPARE(depth, 0);
}

void TstGridExport::xlsFile()
{
    QTemporaryDir dir;
    GridFixture f;
    QString error;
    const QString path = dir.filePath("a.xls");
    QVERIFY2(GridExport::writeFile(f.grid, path, GridExport::Xls, &error), qPrintable(error));
    // The file must start with these eight bytes before FreeXL opens it.
    QVERIFY(readAll(path).startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
    XlsReader x(path);
    QVERIFY(x.ok());
    QCOMPARE(x.sheets(), 1);
    QCOMPARE(x.sheetName(0), QStringLiteral("Sheet1"));
    x.select(0);
    // The title row plus three data rows, and the five visible columns.
    QCOMPARE(x.size(), qMakePair(4, 5));
    for (int c = 0; c < 5; ++c)
        QCOMPARE(x.cell(0, c).text, expectedTitles().at(c));
    // The code is a shared-string text cell, so its leading zeros survive.
    QCOMPARE(x.cell(1, 0).type, int(FREEXL_CELL_SST_TEXT));
    QCOMPARE(x.cell(1, 0).text, QStringLiteral("00012"));
    QCOMPARE(x.cell(1, 1).text, QStringLiteral("北京"));
    QCOMPARE(x.cell(1, 2).number, 1234.5);
    // "0.##" keeps the value rounded as shown.
    QCOMPARE(x.cell(1, 3).number, 3.14);
    // A date is written as a date cell and read back as text.
    QCOMPARE(x.cell(1, 4).type, int(FREEXL_CELL_DATE));
    QCOMPARE(x.cell(1, 4).text, QStringLiteral("2024-03-07"));
    QCOMPARE(x.cell(2, 0).text, QStringLiteral("A,1"));
    QCOMPARE(x.cell(2, 1).text, QStringLiteral("say \"hi\""));
    QCOMPARE(x.cell(2, 2).number, -2.0);
    QCOMPARE(x.cell(2, 4).text, QStringLiteral("1900-08-14"));
    QCOMPARE(x.cell(3, 1).text, QStringLiteral("上海{浦东}\\"));
    // The third row has no amount, so no cell is written there.
    QCOMPARE(x.cell(3, 2).type, int(FREEXL_CELL_NULL));
}

void TstGridExport::xlsxFile()
{
    QTemporaryDir dir;
    GridFixture f;
    QString error;
    const QString path = dir.filePath("a.xlsx");
    QVERIFY2(GridExport::writeFile(f.grid, path, GridExport::Xlsx, &error), qPrintable(error));
    // Reads the default first sheet.
    const auto cells = xlsxCells(path);
    QCOMPARE(cells.value("A1").value, QStringLiteral("编号"));
    QCOMPARE(cells.value("E1").value, QStringLiteral("日期"));
    QVERIFY(!cells.contains("F1")); // the hidden column is not exported to files
    QCOMPARE(cells.value("A2").value, QStringLiteral("00012"));
    QCOMPARE(cells.value("C2").value.toDouble(), 1234.5);
    QCOMPARE(cells.value("C3").value.toDouble(), -2.0);
    QCOMPARE(cells.value("E2").value.toDouble(), 45358.0); // 2024-03-07
}

void TstGridExport::excelWorkbook()
{
    QTemporaryDir dir;
    GridFixture f;
    ExportScript script;
    // With an Excel folder set, the workbook is written there under a generated name and opened
    // without a save dialog.
    script.setExcelFolder(dir.path());
    MessageScript msgs;
    ExportGridToExcel(&f.grid, "货品资料", true);
    // Opening succeeds, so no message is shown.
    QVERIFY(msgs.shown().isEmpty());
    QCOMPARE(script.opened().size(), 1);
    const QString path = script.opened().first();
    QVERIFY(path.startsWith(dir.path()));
    QVERIFY(path.endsWith(".xlsx"));
    // The sheet is named after the title argument.
    QVERIFY(QString::fromUtf8(zipEntry(path, "xl/workbook.xml")).contains(QStringLiteral("name=\"货品资料\"")));

    const auto cells = xlsxCells(path);
    const auto styles = xlsxStyles(path);
    // All columns, hidden ones included, titles in row 1.
    QCOMPARE(cells.value("F1").value, QStringLiteral("隐藏"));
    QCOMPARE(cells.value("F2").value, QStringLiteral("secret"));
    // The code keeps its leading zeros: a text cell in the text format.
    QCOMPARE(cells.value("A2").value, QStringLiteral("00012"));
    QCOMPARE(cells.value("A2").type, QStringLiteral("s"));
    QCOMPARE(styles.first.value(cells.value("A2").style), 49);
    // Numbers with the column's format.
    QCOMPARE(cells.value("C2").value.toDouble(), 1234.5);
    // The column format ",0.00" must become the code "#,##0.00" in styles.xml.
    const int amountFmt = styles.first.value(cells.value("C2").style);
    QCOMPARE(styles.second.value(amountFmt), QStringLiteral("#,##0.00"));
    // The placeholder date is left empty; a real date is a date.
    QVERIFY(cells.value("E3").value.isEmpty());
    QCOMPARE(cells.value("E2").value.toDouble(), 45358.0);
    // The date format is written with its hyphens escaped.
    QCOMPARE(styles.second.value(styles.first.value(cells.value("E2").style)), QStringLiteral("yyyy\\-mm\\-dd"));
    // A second export never replaces the first.
    ExportGridToExcel(&f.grid, "货品资料", true);
    QCOMPARE(script.opened().size(), 2);
    // Two exports give two different paths, and both files stay.
    QVERIFY(script.opened().at(0) != script.opened().at(1));
    QVERIFY(QFile::exists(script.opened().at(0)) && QFile::exists(script.opened().at(1)));
}

void TstGridExport::excelWorkbookWhenNothingOpensIt()
{
    QTemporaryDir dir;
    GridFixture f;
    ExportScript script;
    script.setExcelFolder(dir.path());
    // Opening now fails: the file is kept, and one message gives its path in native separators.
    script.setOpenSucceeds(false);
    MessageScript msgs;
    ExportGridToExcel(&f.grid, "货品资料", true);
    QCOMPARE(msgs.shown().size(), 1);
    const QString path = script.opened().first();
    QCOMPARE(msgs.texts().first(), QStringLiteral("没有可以打开该文件的程序，文件已保存在：") + QDir::toNativeSeparators(path));
    QVERIFY(QFile::exists(path));
}

void TstGridExport::excelExportAsksWhereToSave()
{
    QTemporaryDir dir;
    GridFixture f;
    ExportScript script;
    MessageScript msgs;
    // Cancelled: nothing written anywhere, nothing said.
    script.cancelDialog();
    ExportGridToExcel(&f.grid, "货品资料", true);
    QCOMPARE(script.proposed().size(), 1);
    // Each proposal is recorded as a path, a '|' and a second part; only the path is kept.
    const QString proposed = script.proposed().first().section(QLatin1Char('|'), 0, 0);
    // The proposal is an absolute path named after the title plus '_' and more, ending in .xlsx,
    // and nothing is created there when the dialog is cancelled.
    QVERIFY2(QFileInfo(proposed).fileName().startsWith(QStringLiteral("货品资料_")) && proposed.endsWith(".xlsx"),
             qPrintable(proposed));
    QVERIFY(QFileInfo(proposed).isAbsolute());
    QVERIFY(!QFile::exists(proposed));
    QVERIFY(script.opened().isEmpty() && msgs.shown().isEmpty());
    // The chosen name, with the extension added; a notice when done.
    script.chooseFile(dir.filePath("我的货品"));
    ExportGridToExcel(&f.grid, "货品资料", true);
    QCOMPARE(script.opened(), QStringList{dir.filePath("我的货品.xlsx")});
    QCOMPARE(script.captions().last(), QStringLiteral("导出到 Excel"));
    // The notice counts the three data rows, not the title row.
    QCOMPARE(script.notices(), QStringList{QStringLiteral("已导出 3 行到 我的货品.xlsx")});
}

void TstGridExport::cancelledExportLeavesNoFile_data()
{
    QTest::addColumn<int>("type");
    // Relies on the type values from Xls to Xlsx being contiguous; each row is named by its
    // extension.
    for (int t = GridExport::Xls; t <= GridExport::Xlsx; ++t)
        QTest::newRow(qPrintable(GridExport::extension(t))) << t;
}

void TstGridExport::cancelledExportLeavesNoFile()
{
    QFETCH(int, type);
    QTemporaryDir dir;
    GridFixture f;
    ExportScript script;
    MessageScript msgs;
    script.chooseFile(dir.filePath("out"), type);
    // The script cancels the writing stage, after the file name has been chosen.
    script.cancelBusyWork();
    ExportGridToFile(&f.grid, "goods", 1);
    // Hidden entries are listed too, so a leftover file of any name fails the check, and the
    // failure message names them.
    QVERIFY2(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty(),
             qPrintable(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(',')));
    QVERIFY(msgs.shown().isEmpty());   // neither an error nor the question to open it
    QVERIFY(script.notices().isEmpty());
}

void TstGridExport::largeXlsSplitsSheets()
{
    QTemporaryDir dir;
    // 300,000 rows: five sheets, and a workbook stream large enough to need extra FAT lists.
    NumberTable table(300000);
    QString error;
    const QString path = dir.filePath("big.xls");
    QVERIFY2(XlsWorkbookWriter::write(table, path, "数据", &error), qPrintable(error));
    QVERIFY(QFileInfo(path).size() > 7 * 1024 * 1024);
    XlsReader x(path);
    QVERIFY(x.ok());
    QCOMPARE(x.sheets(), 5);
    // Split sheets get the given name with " (n)" appended, counting from 1.
    QCOMPARE(x.sheetName(0), QStringLiteral("数据 (1)"));
    x.select(0);
    // A full sheet holds 65536 rows: one title row and 65535 data rows, so 300000 rows need five
    // sheets (4 × 65535 = 262140).
    QCOMPARE(x.size().first, 65536);
    QCOMPARE(x.cell(0, 0).text, QStringLiteral("列0"));
    // Row 65535 on the first sheet is data row 65534.
    QCOMPARE(x.cell(65535, 0).text, QStringLiteral("C0065534"));
    x.select(4);
    // 300000 - 262140 = 37860 data rows; with the title row, the last sheet has 37861 rows.
    const int last = 300000 - 4 * 65535; // rows on the last sheet
    QCOMPARE(x.size().first, last + 1);
    QCOMPARE(x.cell(last, 0).text, QStringLiteral("C0299999"));
    // Data row 37860 is table row 299999, and column 2 holds 299999 × 0.5 = 149999.5.
    QCOMPARE(x.cell(last, 2).number, 299999 * 0.5);
}

void TstGridExport::failedWriteReportsAndLeavesNoFile()
{
    QTemporaryDir dir;
    GridFixture f;
    ExportScript script;
    MessageScript msgs;
    // The folders don't exist, so opening the file fails.
    const QString path = dir.filePath("missing/sub/a.csv");
    script.chooseFile(path, GridExport::Csv);
    ExportGridToFile(&f.grid, "a", 1);
    // Exactly one error message with the failure prefix, and no file left at that path.
    QCOMPARE(msgs.shown().size(), 1);
    QVERIFY(msgs.texts().first().startsWith(QStringLiteral("导出失败：")));
    QCOMPARE(msgs.shown().first().kind, int(MessError));
    QVERIFY(!QFile::exists(path));
    QString error;
    // writeFile reports the same failure by returning false and filling error.
    QVERIFY(!GridExport::writeFile(f.grid, dir.filePath("missing/a.xls"), GridExport::Xls, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!GridExport::writeFile(f.grid, dir.filePath("missing/a.xlsx"), GridExport::Xlsx, &error));
}

void TstGridExport::xlsxHoldsWhatTheGridShows()
{
    QTemporaryDir dir;
    CodedFixture f;
    QString error;
    const QString path = dir.filePath("coded.xlsx");
    QVERIFY2(GridExport::writeFile(f.grid, path, GridExport::Xlsx, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    Workbook book;
    // XlsxWorkbookReader takes columns from the first title row and keeps the second title row as
    // rows.at(0), before the two data rows.
    QVERIFY2(XlsxWorkbookReader::read(file.readAll(), &book, &error), qPrintable(error));
    QCOMPARE(book.sheets.size(), 1);
    const WorkbookSheet &sheet = book.sheets.first();
    // Two title rows: "订货" over "数量" and "金额", one-level titles over both rows.
    QCOMPARE(sheet.columns.mid(0, 4), QStringList({"单据类型", "制单日期", "审核", "订货"}));
    QCOMPARE(sheet.rows.size(), 3);
    QCOMPARE(sheet.rows.at(0).toList(5).mid(3), QVariantList({"数量", "金额"}));
    // A1:A2 is merged, so the cell below 单据类型 is empty.
    QVERIFY(sheet.rows.at(0).value(0).isNull());
    const QString sheetXml = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
    QVERIFY(sheetXml.contains(QStringLiteral("ref=\"D1:E1\"")));
    QVERIFY(sheetXml.contains(QStringLiteral("ref=\"A1:A2\"")));
    // The captions of the coded column, real dates, the yes/no mark, numbers as numbers.
    const QVariantList receipt = sheet.rows.at(1).toList(5);
    QCOMPARE(receipt.at(0), QVariant(QStringLiteral("采购收货")));
    // The date-only text becomes a QDate, and the text with a time a QDateTime.
    QCOMPARE(receipt.at(1).typeId(), int(QMetaType::QDate));
    QCOMPARE(receipt.at(1).toDate(), QDate(2024, 3, 7));
    QCOMPARE(receipt.at(2), QVariant(QStringLiteral("√")));
    QCOMPARE(receipt.at(3).typeId(), int(QMetaType::Double));
    QCOMPARE(receipt.at(4).toDouble(), 1234.5);
    const QVariantList ret = sheet.rows.at(2).toList(5);
    QCOMPARE(ret.at(0), QVariant(QStringLiteral("采购退货")));
    QCOMPARE(ret.at(1).typeId(), int(QMetaType::QDateTime));
    QCOMPARE(ret.at(1).toDateTime(), QDateTime(QDate(2024, 3, 8), QTime(10, 30)));
    // A flag of 0 leaves the yes/no cell empty.
    QVERIFY(ret.at(2).isNull());
}

void TstGridExport::textFilesHoldWhatTheGridShows_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("csv") << int(GridExport::Csv);
    QTest::newRow("txt") << int(GridExport::Txt);
    QTest::newRow("htm") << int(GridExport::Htm);
    QTest::newRow("rtf") << int(GridExport::Rtf);
}

void TstGridExport::textFilesHoldWhatTheGridShows()
{
    QFETCH(int, type);
    QTemporaryDir dir;
    CodedFixture f;
    QString error;
    // withExtension gives each type its own file name.
    const QString path = GridExport::withExtension(dir.filePath("coded"), type);
    QVERIFY2(GridExport::writeFile(f.grid, path, type, &error), qPrintable(error));
    QString text = QString::fromUtf8(readAll(path));
    if (type == GridExport::Rtf) {
        // Back from the RTF's unicode escapes.
        static const QRegularExpression escape(QStringLiteral("\\\\u(-?\\d+)\\?"));
        QString plain;
        qsizetype at = 0;
        // Copies the text between matches and replaces each escape with its character.
        for (auto it = escape.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // N is a signed 16-bit value: the casts map a negative N back to its code unit, e.g.
            // -1 to U+FFFF.
            plain += text.mid(at, m.capturedStart() - at) + QChar(ushort(qint16(m.captured(1).toInt())));
            at = m.capturedEnd();
        }
        text = plain + text.mid(at);
    }
    // Each type must carry the shown texts, not the stored codes or raw values.
    for (const char *shown : {"采购收货", "采购退货", "√", "2024-03-07", "￥1,234.50"})
        QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
    switch (type) {
    case GridExport::Csv:
        // One title line; the stored codes are not written.
        QCOMPARE(text.split(QStringLiteral("\r\n")).value(0), QStringLiteral("单据类型,制单日期,审核,订货数量,订货金额"));
        // No data line may start with the raw code 1 or -1.
        QVERIFY(!text.contains(QStringLiteral("\r\n1,")) && !text.contains(QStringLiteral("\r\n-1,")));
        break;
    case GridExport::Htm:
        QVERIFY(text.contains(QStringLiteral("colspan=\"2\">订货</th>")));
        QVERIFY(text.contains(QStringLiteral("rowspan=\"2\">单据类型</th>")));
        break;
    case GridExport::Rtf:
        // Horizontal and vertical merge starts for the two-level titles.
        QVERIFY(text.contains(QStringLiteral("\\clmgf")) && text.contains(QStringLiteral("\\clvmgf")));
        break;
    default:
        break;
    }
}

void TstGridExport::xlsHasTwoTitleRows()
{
    QTemporaryDir dir;
    CodedFixture f;
    QString error;
    const QString path = dir.filePath("coded.xls");
    QVERIFY2(GridExport::writeFile(f.grid, path, GridExport::Xls, &error), qPrintable(error));
    XlsReader x(path);
    QVERIFY(x.ok());
    x.select(0);
    // Row 0 holds the upper title and row 1 the lower ones; data starts at row 2.
    QCOMPARE(x.cell(0, 3).text, QStringLiteral("订货"));
    QCOMPARE(x.cell(1, 3).text, QStringLiteral("数量"));
    QCOMPARE(x.cell(1, 4).text, QStringLiteral("金额"));
    QCOMPARE(x.cell(2, 0).text, QStringLiteral("采购收货"));
    QCOMPARE(x.cell(3, 0).text, QStringLiteral("采购退货"));
    QCOMPARE(x.cell(2, 3).number, 10.0);
    // The ISO date text is written as a date cell.
    QCOMPARE(x.cell(2, 1).type, int(FREEXL_CELL_DATE));
    QCOMPARE(x.cell(2, 1).text, QStringLiteral("2024-03-07"));
}

QTEST_MAIN(TstGridExport)
#include "tst_gridexport.moc"
