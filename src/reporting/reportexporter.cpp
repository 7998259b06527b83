/*
 * Turns a prepared report into output: a PDF built in an in-memory buffer, one raster image per
 * page, a CSV of a data source, or printer pages. Every page goes through ReportPainter::paintPage
 * with a scale u in device units per millimetre, derived from the target's resolution. PDF, image
 * and print exports report progress and cancellation per page through an optional BusyJob, and
 * files are written through QSaveFile, so a failed write doesn't replace the target file.
 */
#include "reportexporter.h"

#include "platform/busyjob.h"
#include "platform/pdftextmapfix.h"
#include "reportpainter.h"
#include "reportvalue.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

// QPageSize is given the portrait form of the size plus an explicit orientation; example: 297×210
// becomes 210×297 marked Landscape. Margins are zero because object positions already include the
// report's margins.
QPageLayout ReportExporter::pageLayout(const ReportPageSetup &page)
{
    const QSizeF size = page.pageSize();
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

// Returns true when the job stops at this page, and sets the error text; a null job never cancels.
bool cancelledAt(BusyJob *job, int page, QString *error)
{
    if (!job || job->step(page))
        return false;
    if (error)
        *error = QStringLiteral("已取消");
    return true;
}

} // namespace

bool ReportExporter::exportPdf(const PreparedReport &report, const QString &file, QString *error, const QString &title,
                               BusyJob *job)
{
    if (job)
        job->setTotal(report.pageCount());
    // The PDF is built in memory so PdfTextMapFix can process its bytes before anything is written
    // to disk.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(pageLayout(report.page));
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("采购管理系统"));
        if (!title.isEmpty())
            writer.setTitle(title);
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("无法生成 PDF");
            return false;
        }
        // At 600 dpi, u = 600 / 25.4 ≈ 23.6 device units per millimetre.
        const double u = writer.resolution() / 25.4;
        for (int i = 0; i < report.pageCount(); ++i) {
            // On cancel the painter is ended and no file is written.
            if (cancelledAt(job, i, error)) {
                painter.end();
                return false;
            }
            if (i > 0)
                writer.newPage();
            ReportPainter::paintPage(painter, report, i, u);
        }
        painter.end();
    }

    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(PdfTextMapFix::apply(buffer.data())) < 0 || !out.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(file, out.errorString());
        return false;
    }
    return true;
}

// Example: a page 210 mm wide at 150 dpi gives u ≈ 5.906 and width ceil(1240.16) = 1241 pixels;
// each side is at least 1 pixel.
QImage ReportExporter::renderPage(const PreparedReport &report, int page, double dpi)
{
    const double u = dpi / 25.4;
    const QSizeF size = report.page.pageSize();
    QImage image(std::max(1, int(std::ceil(size.width() * u))), std::max(1, int(std::ceil(size.height() * u))),
                 QImage::Format_RGB32);
    // 150 dpi / 0.0254 ≈ 5906 dots per metre.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportPainter::paintPage(painter, report, page, u);
    return image;
}

bool ReportExporter::exportPng(const PreparedReport &report, const QString &base, double dpi, QStringList *files, QString *error)
{
    return exportImages(report, base, QStringLiteral("png"), dpi, files, error);
}

bool ReportExporter::exportImages(const PreparedReport &report, const QString &base, const QString &format, double dpi,
                                  QStringList *files, QString *error, BusyJob *job)
{
    QDir().mkpath(QFileInfo(base).absolutePath());
    if (job)
        job->setTotal(report.pageCount());
    // Page numbers are zero-padded to at least three digits, more for larger counts. Example: base
    // "out/r" with 12 pages in png gives out/r-001.png through out/r-012.png.
    const int width = std::max(3, int(QString::number(report.pageCount()).size()));
    const QByteArray fmt = format.toLower().toLatin1();
    for (int i = 0; i < report.pageCount(); ++i) {
        if (cancelledAt(job, i, error))
            return false;
        const QString file = QStringLiteral("%1-%2.%3").arg(base).arg(i + 1, width, 10, QLatin1Char('0')).arg(format.toLower());
        // Quality 90 applies only when the format is jpg; -1 keeps the writer's default for other
        // formats.
        if (!renderPage(report, i, dpi).save(file, fmt.constData(), fmt == "jpg" ? 90 : -1)) {
            if (error)
                *error = QStringLiteral("无法写入文件 %1").arg(file);
            return false;
        }
        if (files)
            files->append(file);
    }
    return true;
}

bool ReportExporter::exportCsv(const ReportDataSource &data, const QString &file, QString *error)
{
    // A field is quoted only when it holds a comma, quote or line break, and inner quotes are
    // doubled.
    auto quote = [](QString text) {
        if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
            || text.contains(QLatin1Char('\r'))) {
            text.replace(QLatin1String("\""), QLatin1String("\"\""));
            return QLatin1Char('"') + text + QLatin1Char('"');
        }
        return text;
    };
    QString out;
    QStringList line;
    for (const QString &f : data.fieldNames())
        line << quote(f);
    // The first row holds the field names, and every row ends with CRLF.
    out += line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (int r = 0; r < data.rowCount(); ++r) {
        line.clear();
        for (int c = 0; c < data.fieldCount(); ++c)
            line << quote(ReportValue::toText(data.value(r, c)));
        out += line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write("\xEF\xBB\xBF") < 0 || f.write(out.toUtf8()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(file, f.errorString());
        return false;
    }
    return true;
}

bool ReportExporter::print(const PreparedReport &report, QPrinter *printer, int fromPage, int toPage, QString *error,
                           BusyJob *job)
{
    if (report.pageCount() == 0)
        return true;
    printer->setFullPage(true);
    printer->setPageLayout(pageLayout(report.page));
    // Page numbers are 1-based, and 0 or less means the first or last page. Example: with 10
    // pages, 8 to 20 prints pages 8 to 10; 5 to 3 clamps the end up to 5 and prints page 5 only.
    const int first = std::clamp(fromPage > 0 ? fromPage : 1, 1, report.pageCount());
    const int last = std::clamp(toPage > 0 ? toPage : report.pageCount(), first, report.pageCount());
    // When the printer can't make copies itself, copies are produced by repeating the page range;
    // otherwise a single pass is made.
    const int copies = printer->supportsMultipleCopies() ? 1 : std::max(1, printer->copyCount());

    // "Print to file" writes our own PDF, whose text can be searched and copied.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // The chosen range, repeated once per copy, goes into a partial report that is exported as
        // PDF.
        PreparedReport part = report;
        part.pages.clear();
        for (int c = 0; c < copies; ++c)
            for (int i = first; i <= last; ++i)
                part.pages.push_back(report.pages[i - 1]);
        return exportPdf(part, printer->outputFileName(), error, printer->docName(), job);
    }

    QPainter painter;
    if (!painter.begin(printer)) {
        if (error)
            *error = QStringLiteral("无法开始打印");
        return false;
    }
    const double u = printer->resolution() / 25.4;
    bool firstSheet = true;
    if (job)
        job->setTotal(copies * (last - first + 1));
    int done = 0;
    for (int c = 0; c < copies; ++c) {
        for (int i = first; i <= last; ++i) {
            if (cancelledAt(job, done++, error)) {
                printer->abort();
                painter.end();
                return false;
            }
            // A new sheet starts before every page except the first.
            if (!firstSheet)
                printer->newPage();
            firstSheet = false;
            ReportPainter::paintPage(painter, report, i - 1, u);
        }
    }
    painter.end();
    return true;
}
