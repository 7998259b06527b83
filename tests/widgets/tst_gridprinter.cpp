/*
 * Tests GridPrinter's PDF output of a DataGrid bound to a GridLineModel. Most tests run pdftotext
 * on the file and search its text, and skip when that tool is absent. Fixture builds a grid with a
 * footer label, a formatted and summed amount column, a hidden column and a row style hook. The
 * tests render through GridPrinter::renderPdf with an Options value, then check page counts, that
 * headings repeat, that options do not carry over between renders, that the Chinese text and fonts
 * come through, and that yes/no columns print check marks. One test drives the print preview
 * through PrintGrid, with ExportScript answering the file dialog.
 */
#include "widgets/datagrid.h"
#include "widgets/exportscript.h"
#include "widgets/gridlinemodel.h"
#include "widgets/gridprinter.h"

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Row 1 has a name far wider than its 80-wide column. Each row also holds a hidden value that must
// never be printed.
struct Fixture {
    GridLineModel lines;
    DataGrid grid;
    explicit Fixture(int rows = 3)
    {
        lines.setFields({"F_Code", "F_Name", "F_Amount", "F_Secret"});
        // Amount i - 1 makes row 0 negative (-1) for redWhenNegative. Over 200 rows the sum is (0
        // + 1 + … + 199) - 200 = 19700.
        for (int i = 0; i < rows; ++i)
            lines.appendRow({{"F_Code", QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'))},
                             {"F_Name", i == 1 ? QStringLiteral("一个很长很长很长很长很长很长很长很长的货品名称") : QStringLiteral("货品%1").arg(i)},
                             {"F_Amount", i - 1.0},
                             {"F_Secret", "hidden"}});
        GridColumn code("F_Code", "编号", 60);
        code.setFooterText("合  计");
        GridColumn amount("F_Amount", "数量", 70);
        amount.setFormat("0.00");
        // The footer shows the column total in the 0.00 format; with three rows that is -1 + 0 + 1
        // = 0.00.
        amount.setFooterSum();
        GridColumn secret("F_Secret", "机密", 60);
        // Neither the heading nor the values of this column may appear in the PDF.
        secret.visible = false;
        grid.setColumns({code, GridColumn("F_Name", "名称", 80), amount, secret});
        grid.setSourceModel(&lines);
        grid.setFooterVisible(true);
        grid.setRowStyleHook(DataGrid::redWhenNegative("F_Amount"));
    }
};

QString pdfText(const QString &pdf)
{
    // Gives an empty string when pdftotext is not on the path; callers take that as the signal to
    // skip.
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return QString();
    QProcess p;
    // -layout keeps table cells on their lines, and "-" sends the text to standard output.
    p.start(tool, {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    // Text extraction may give CJK compatibility characters (radicals) for some glyphs; compare
    // in compatibility-normalized form.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Brings expected strings into the same form as pdfText's output, so that contains and count
// compare like with like.
QString nk(const QString &s)
{
    return s.normalized(QString::NormalizationForm_KC);
}

} // namespace

class TstGridPrinter : public QObject
{
    Q_OBJECT
private slots:
    void footerDateText();
    void pdfHoldsTitleHeaderFooterAndRows();
    void longGridRepeatsTitlesOnEveryPage();
    void optionsDoNotCarryOver();
    void previewExportsPdf();
    void pdfTextIsTheGridsChinese();
    void yesNoColumnsPrintCheckMarks();
};

void TstGridPrinter::footerDateText()
{
    // The keyword is trimmed and the day is written with zero-padded month and day. Blank text
    // gives nothing, and any other text passes through unchanged.
    QCOMPARE(GridPrinter::pageFooterText("date", QDate(2024, 3, 7)), QStringLiteral("打印日期：2024年03月07日"));
    QCOMPARE(GridPrinter::pageFooterText(" date ", QDate(2024, 12, 31)), QStringLiteral("打印日期：2024年12月31日"));
    QCOMPARE(GridPrinter::pageFooterText("  ", QDate(2024, 3, 7)), QString());
    QCOMPARE(GridPrinter::pageFooterText("第一页", QDate(2024, 3, 7)), QStringLiteral("第一页"));
}

void TstGridPrinter::pdfHoldsTitleHeaderFooterAndRows()
{
    QTemporaryDir dir;
    Fixture f;
    // Both modes must fit three rows on one page and print the same content.
    for (int mode : {0, 1}) {
        GridPrinter::Options o{"采购汇总", mode, "date", "2024-03-01 至 2024-03-31"};
        const QString path = dir.filePath(QStringLiteral("p%1.pdf").arg(mode));
        QString error;
        int pages = 0;
        QVERIFY2(GridPrinter::renderPdf(f.grid, o, path, &error, &pages), qPrintable(error));
        QCOMPARE(pages, 1);
        QVERIFY(QFileInfo(path).size() > 1000);
        const QString text = pdfText(path);
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        QVERIFY(text.contains(nk("采购汇总")));
        QVERIFY2(text.contains(nk("2024-03-01 至 2024-03-31")), qPrintable(text));
        QVERIFY(text.contains(nk(GridPrinter::pageFooterText("date"))));
        // Only the first character of the footer label is sought, since the label has spaces
        // between its characters. "-1.00" is row 0 and "0.00" is the footer sum.
        for (const char *s : {"编号", "名称", "数量", "C0000", "C0002", "-1.00", "合", "0.00"})
            QVERIFY2(text.contains(nk(QString::fromUtf8(s))), s);
        QVERIFY(!text.contains(nk("机密")));
        QVERIFY(!text.contains(nk("hidden")));
    }
}

void TstGridPrinter::longGridRepeatsTitlesOnEveryPage()
{
    QTemporaryDir dir;
    Fixture f(200);
    const QString path = dir.filePath("long.pdf");
    QString error;
    int pages = 0;
    // Both the footer text and the header text are empty here.
    QVERIFY(GridPrinter::renderPdf(f.grid, {"清单", 1, "", ""}, path, &error, &pages));
    QVERIFY(pages >= 3);
    const QString text = pdfText(path);
    if (text.isEmpty())
        QSKIP("pdftotext is not installed");
    // The column heading appears once per page, and the title only once.
    QCOMPARE(text.count(nk("编号")), pages);
    QCOMPARE(text.count(nk("清单")), 1);
    QVERIFY(text.contains(nk("C0199")));
    // The sum is printed once, after the last row.
    QCOMPARE(text.count(nk("19700.00")), 1);
}

void TstGridPrinter::optionsDoNotCarryOver()
{
    QTemporaryDir dir;
    Fixture f;
    QString error;
    QVERIFY(GridPrinter::renderPdf(f.grid, {"报表", 0, "date", "期间：三月"}, dir.filePath("a.pdf"), &error));
    QVERIFY(GridPrinter::renderPdf(f.grid, {"编号设置", 1, "date", ""}, dir.filePath("b.pdf"), &error));
    const QString second = pdfText(dir.filePath("b.pdf"));
    if (second.isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY(pdfText(dir.filePath("a.pdf")).contains(nk("期间：三月")));
    // The second render has no header text, so the first one's must not appear in it.
    QVERIFY(!second.contains(nk("期间")));
    QVERIFY(second.contains(nk("编号设置")));
}

void TstGridPrinter::previewExportsPdf()
{
    QTemporaryDir dir;
    Fixture f;
    ExportScript script;
    // Answers the next file dialog with this path. The export adds ".pdf", as the file checked
    // below shows.
    script.chooseFile(dir.filePath("preview"), 0);
    bool seen = false;
    // PrintGrid opens a modal preview and blocks. This zero-delay timer runs inside the preview's
    // event loop: it exports through the dialog's actExportPdf action and then closes it.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        seen = true;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("计量单位设置"));
        auto *pdf = dlg->findChild<QAction *>("actExportPdf");
        QVERIFY(pdf);
        pdf->trigger();
        dlg->reject();
    });
    PrintGrid(&f.grid, "计量单位设置", 1, "date", "");
    QVERIFY(seen);
    QVERIFY(QFileInfo(dir.filePath("preview.pdf")).size() > 1000);
    // Asked with the title as the proposed name; a notice when done.
    QCOMPARE(script.proposed(), QStringList{"计量单位设置.pdf|1"});
    QCOMPARE(script.notices(), QStringList{"已导出 preview.pdf"});
}

void TstGridPrinter::pdfTextIsTheGridsChinese()
{
    // Characters whose glyphs the CJK fonts share with radicals, and ones they do not.
    const QStringList names{"入库单一", "页面示例", "工日月金", "长大小人", "采购管理软件", "货品资料停用"};
    GridLineModel lines;
    lines.setFields({"F_Code", "F_Name", "F_Type"});
    for (int i = 0; i < names.size(); ++i)
        lines.appendRow({{"F_Code", QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                         {"F_Name", names.at(i)},
                         {"F_Type", QStringLiteral("类型%1").arg(names.at(i).left(2))}});
    DataGrid grid;
    grid.setColumns({GridColumn("F_Code", "编号", 60), GridColumn("F_Name", "名称", 160), GridColumn("F_Type", "类型", 120)});
    grid.setSourceModel(&lines);
    QTemporaryDir dir;
    QString error;
    const QString pdf = dir.filePath("chinese.pdf");
    QVERIFY2(GridPrinter::renderPdf(grid, {"入库日报", 1, "", "页眉示例"}, pdf, &error), qPrintable(error));
    // Runs pdftotext directly, without pdfText's normalisation, so that any compatibility radical
    // would stay visible in the output.
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess p;
    p.start(tool, {"-layout", pdf, "-"});
    QVERIFY(p.waitForFinished(30000));
    // The very characters, not look-alike radicals, and no normalisation needed.
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &expected : names + QStringList{"入库日报", "页眉示例", "编号", "名称", "类型入库", "类型工日"})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
    for (QChar c : text)
        QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(QStringLiteral("radical U+%1").arg(c.unicode(), 4, 16)));

    // The Simplified Chinese face, whatever the locale.
    const QString fonts = QStandardPaths::findExecutable("pdffonts");
    if (!fonts.isEmpty()) {
        QProcess f;
        f.start(fonts, {pdf});
        QVERIFY(f.waitForFinished(30000));
        const QString list = QString::fromUtf8(f.readAllStandardOutput());
        // The embedded font list must name a Simplified Chinese face and no Japanese one.
        QVERIFY2(list.contains("CJKsc", Qt::CaseInsensitive) || list.contains("CJK SC", Qt::CaseInsensitive), qPrintable(list));
        QVERIFY2(!list.contains("CJKjp", Qt::CaseInsensitive), qPrintable(list));
    }
}

void TstGridPrinter::yesNoColumnsPrintCheckMarks()
{
    GridLineModel lines;
    lines.setFields({"F_Code", "F_Flag", "F_checkFlag"});
    lines.appendRow({{"F_Code", "001"}, {"F_Flag", 1}, {"F_checkFlag", 0}});
    lines.appendRow({{"F_Code", "002"}, {"F_Flag", 0}, {"F_checkFlag", 1}});
    DataGrid grid;
    grid.setColumns({GridColumn("F_Code", "编号", 60), GridColumn("F_Flag", "停用否", 60), GridColumn("F_checkFlag", "审核", 60)});
    grid.setSourceModel(&lines);
    // Only the two flag columns show check marks; the code column shows plain text.
    QVERIFY(!grid.columns().at(0).showsCheckMark());
    QVERIFY(grid.columns().at(1).showsCheckMark());
    QVERIFY(grid.columns().at(2).showsCheckMark());
    QTemporaryDir dir;
    QString error;
    const QString pdf = dir.filePath("flags.pdf");
    QVERIFY2(GridPrinter::renderPdf(grid, {"标志", 1, "", ""}, pdf, &error), qPrintable(error));
    const QString text = pdfText(pdf);
    if (text.isEmpty())
        QSKIP("pdftotext is not installed");
    // One check mark for each flag that is 1: F_Flag of 001 and F_checkFlag of 002.
    QCOMPARE(text.count(QStringLiteral("√")), 2);
    // No row prints its code followed by a raw 0 or 1.
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("00[12]\\s+[01]\\s"))));
}

QTEST_MAIN(TstGridPrinter)
#include "tst_gridprinter.moc"
