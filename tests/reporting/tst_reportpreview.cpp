/*
 * Tests for the report preview dialog, its exports and printing, using reports built by listReport
 * from a page header and a framed master-data band. Each test finds the dialog's parts by object
 * name through action() or findChild, drives them through actions, widgets, signals or keys, and
 * checks the page, zoom, status text or files written. DialogScript supplies the answers to file
 * choosers, busy-work cancellation and dialog cancellation, and records the proposed names and
 * status notices. PDF content is read back with the external pdftotext tool, so those tests need
 * it installed.
 */
#include "reportfixtures.h"

#include "reporting/reportengine.h"
#include "reporting/reportexporter.h"
#include "reporting/reportpageview.h"
#include "reporting/reportpreviewdialog.h"
#include "reporting/reportservice.h"
#include "reporting/reporttemplateio.h"
#include "platform/dialogscript.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace ReportFixtures;

namespace {
// The header prints a page number on every page, which lets PDF checks tell pages apart. With 100
// rows the report has 4 pages (asserted in navigation), and with 40 rows it has 2 (the image
// export expects no third file).
PreparedReport listReport(int rows)
{
    ReportTemplate tpl;
    ReportBand header;
    header.type = ReportBand::Type::PageHeader;
    header.name = "PageHeader1";
    header.height = 10;
    ReportObject h;
    h.name = "Head";
    h.geometry = QRectF(0, 0, 100, 8);
    h.text = "货品清单 第[Page#]页";
    header.objects.push_back(h);
    ReportBand data;
    data.type = ReportBand::Type::MasterData;
    data.name = "MasterData1";
    data.dataSource = "frxDM";
    data.height = 8;
    ReportObject cell;
    cell.name = "Name";
    cell.geometry = QRectF(0, 0, 80, 8);
    cell.text = "[frxDM.\"F_Name\"]";
    cell.frame = ReportObject::FrameAll;
    data.objects.push_back(cell);
    tpl.bands = {header, data};
    ReportEngine engine(tpl);
    engine.setDataSource("frxDM", numberedList(rows));
    return engine.prepare();
}

// Stops the whole test run with qFatal when the object name is missing, so a renamed action fails
// loudly instead of causing a null dereference.
QAction *action(QWidget &w, const char *name)
{
    auto *a = w.findChild<QAction *>(name);
    if (!a)
        qFatal("no action %s", name);
    return a;
}
} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT
private slots:
    // The export buttons ask with the report's name, write the chosen file, say so in the
    // status bar; cancelled work leaves no file.
    void exportsAskWhereToSave()
    {
        // Each chooseFile answer serves the next export. The extra argument on the image export
        // leads to JPEG files with a three-digit page suffix. The proposed names start from the
        // report's name, not the chosen file.
        QTemporaryDir dir;
        ReportPreviewDialog preview(listReport(100), "frGoodMan");
        preview.setData(numberedList(100));
        DialogScript script;
        script.chooseFile(dir.filePath("货品"));
        action(preview, "actExportPdf")->trigger();
        QVERIFY(QFileInfo(dir.filePath("货品.pdf")).size() > 1000);
        script.chooseFile(dir.filePath("数据"));
        action(preview, "actExportCsv")->trigger();
        QVERIFY(QFile::exists(dir.filePath("数据.csv")));
        script.chooseFile(dir.filePath("页"), 2);
        action(preview, "actExportPng")->trigger();
        QVERIFY(QFile::exists(dir.filePath("页-001.jpg")));
        QCOMPARE(script.proposed(), (QStringList{"frGoodMan.pdf|1", "frGoodMan.csv|1", "frGoodMan|1"}));
        QCOMPARE(script.notices(), (QStringList{"已导出 货品.pdf", "已导出 数据.csv", "图片已导出"}));

        // Cancelling the busy work must leave no file and add no notice, so the count stays at 3.
        // Cancelling the file dialog must write no second CSV.
        script.chooseFile(dir.filePath("取消"));
        script.cancelBusyWork();
        action(preview, "actExportPdf")->trigger();
        QVERIFY(!QFile::exists(dir.filePath("取消.pdf")));
        QCOMPARE(script.notices().size(), 3);
        script.cancelDialog();
        action(preview, "actExportCsv")->trigger();
        QCOMPARE(QDir(dir.path()).entryList({"*.csv"}, QDir::Files).size(), 1);
    }

    void navigation()
    {
        ReportPreviewDialog preview(listReport(100), "frGoodMan");
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const int pages = preview.report().pageCount();
        QCOMPARE(pages, 4);
        QCOMPARE(preview.windowTitle(), QString("报表预览 - frGoodMan"));
        auto *box = preview.findChild<QSpinBox *>("spnPage");
        auto *status = preview.findChild<QLabel *>("lblStatus");
        auto *thumbs = preview.findChild<QListView *>("lstThumbs");
        QVERIFY(box && status && thumbs);
        QCOMPARE(thumbs->model()->rowCount(), pages);
        QVERIFY(!action(preview, "actFirst")->isEnabled());
        QVERIFY(!action(preview, "actPrior")->isEnabled());

        // The spin box counts from 1 while currentPage counts from 0, so after one Next the page
        // is 1, the box shows 2 and the thumbnail row is 1.
        action(preview, "actNext")->trigger();
        QCOMPARE(preview.currentPage(), 1);
        QCOMPARE(box->value(), 2);
        QCOMPARE(thumbs->currentIndex().row(), 1);
        QCOMPARE(status->text(), QString("第 2 页，共 4 页"));
        action(preview, "actLast")->trigger();
        QCOMPARE(preview.currentPage(), pages - 1);
        QVERIFY(!action(preview, "actNext")->isEnabled());
        QVERIFY(!action(preview, "actLast")->isEnabled());
        // Next on the last page is a no-op even when triggered directly, not only when disabled.
        action(preview, "actNext")->trigger();  // stays on the last page
        QCOMPARE(preview.currentPage(), pages - 1);
        action(preview, "actPrior")->trigger();
        QCOMPARE(preview.currentPage(), pages - 2);
        box->setValue(1);
        QCOMPARE(preview.currentPage(), 0);
        thumbs->setCurrentIndex(thumbs->model()->index(2, 0));
        QCOMPARE(preview.currentPage(), 2);
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.currentPage(), 3);
        // Thumbnails are drawn pictures of the pages.
        const QPixmap thumb = thumbs->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
        QVERIFY(!thumb.isNull());
        QCOMPARE(thumb.width(), 110);
    }

    void zoom()
    {
        ReportPreviewDialog preview(listReport(10));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto *view = preview.findChild<ReportPageView *>("pageView");
        QVERIFY(view);
        auto *box = preview.findChild<QComboBox *>("cbbZoom");
        // The page opens fitted to the width: no part of it cut off at the right.
        QCOMPARE(box->currentText(), QString("页宽"));
        auto *scroll = preview.findChild<QScrollArea *>();
        QVERIFY(scroll);
        const int room = scroll->viewport()->width();
        // QTRY_VERIFY waits for the layout to settle after show. Fit-to-width means the page is no
        // wider than the viewport and wider than three quarters of it.
        QTRY_VERIFY(view->sizeHint().width() <= room && view->sizeHint().width() > room * 3 / 4);
        emit box->textActivated("100%");
        QCOMPARE(preview.zoom(), 1.0);
        const QSize normal = view->sizeHint();
        // Zoom moves in steps of 0.25 both ways: 1.0 → 1.25, then two steps down → 1.0 → 0.75.
        action(preview, "actZoomIn")->trigger();
        QCOMPARE(preview.zoom(), 1.25);
        QVERIFY(view->sizeHint().width() > normal.width());
        action(preview, "actZoomOut")->trigger();
        action(preview, "actZoomOut")->trigger();
        QCOMPARE(preview.zoom(), 0.75);
        // The combo box text and the activation signal are both set, as a user pick would do.
        // fitWidth then puts the page-width text back.
        box->setCurrentText("200%");
        emit box->textActivated("200%");
        QCOMPARE(preview.zoom(), 2.0);
        preview.fitWidth();
        QVERIFY(preview.zoom() > 0.1 && preview.zoom() < 2.0);
        QCOMPARE(box->currentText(), QString("页宽"));
        // The page view paints the page at its zoom.
        const QImage shot = view->grab().toImage();
        QVERIFY(!shot.isNull());
    }

    void emptyReport()
    {
        // A default PreparedReport has no pages. Printing, export and navigation are disabled, and
        // the stacked widget shows the empty label with its status text.
        ReportPreviewDialog preview{PreparedReport()};
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QVERIFY(!action(preview, "actPrint")->isEnabled());
        QVERIFY(!action(preview, "actExportPdf")->isEnabled());
        QVERIFY(!action(preview, "actNext")->isEnabled());
        QCOMPARE(preview.findChild<QStackedWidget *>()->currentWidget()->objectName(), QString("lblEmpty"));
        QCOMPARE(preview.findChild<QLabel *>("lblStatus")->text(), QString("没有可打印的页面"));
    }

    void exports()
    {
        ReportPreviewDialog preview(listReport(40));
        QTemporaryDir dir;
        QVERIFY(preview.exportPdf(dir.filePath("list.pdf")));
        QProcess text;
        text.start("pdftotext", {"-enc", "UTF-8", dir.filePath("list.pdf"), "-"});
        QVERIFY(text.waitForFinished(30000));
        // All whitespace is stripped so that text split across PDF runs still matches as one
        // string.
        const QString out = QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression("\\s"));
        QVERIFY(out.contains("货品清单第2页"));
        QVERIFY(out.contains("货品40"));
        QVERIFY(preview.exportImages(dir.filePath("list")));
        QVERIFY(QFile::exists(dir.filePath("list-001.png")));
        QVERIFY(QFile::exists(dir.filePath("list-002.png")));
        QVERIFY(!QFile::exists(dir.filePath("list-003.png")));
        // The jpeg subdirectory is not created by the test before the export. The width is a 210
        // mm page at 150 dpi: 210 / 25.4 × 150 = 1240.2, rounded up to 1241.
        QVERIFY(preview.exportImages(dir.filePath("jpeg/list"), "jpg"));
        QCOMPARE(QImage(dir.filePath("jpeg/list-002.jpg")).width(), int(std::ceil(210 / 25.4 * 150)));

        // The rows behind the report, for a spreadsheet.
        QVERIFY(!action(preview, "actExportCsv")->isEnabled());
        auto rows = numberedList(2);
        rows->addRow({3, "带,逗号", 4.5});
        preview.setData(rows);
        QVERIFY(action(preview, "actExportCsv")->isEnabled());
        QVERIFY(preview.exportCsv(dir.filePath("list.csv")));
        QFile csv(dir.filePath("list.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The expected file starts with a byte-order mark, uses CRLF line ends and quotes a field
        // that contains a comma.
        QCOMPARE(QString::fromUtf8(csv.readAll()),
                 QString("\uFEFFF_No,F_Name,F_Amount\r\n1,货品1,1.5\r\n2,货品2,3\r\n3,\"带,逗号\",4.5\r\n"));
    }

    void printsThroughAPrinter()
    {
        // The print path the dialog uses, on a PDF printer: pages 2 to 3 only.
        const PreparedReport report = listReport(100);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        // The page range is inclusive and counts from 1, so only the headers for pages 2 and 3 may
        // appear in the output.
        QVERIFY(ReportExporter::print(report, &printer, 2, 3));
        QProcess text;
        text.start("pdftotext", {"-enc", "UTF-8", dir.filePath("printed.pdf"), "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression("\\s"));
        QVERIFY(!out.contains("货品清单第1页"));
        QVERIFY(out.contains("货品清单第2页"));
        QVERIFY(out.contains("货品清单第3页"));
        QVERIFY(!out.contains("货品清单第4页"));
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
