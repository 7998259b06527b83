/*
 * Lays out and paints the visible columns of a DataGrid onto pages, for a printer, the print
 * preview or a PDF file. The constructor fixes the columns and fonts. print() scales the device so
 * that layout units are 96-per-inch pixels, calls layout() to size the columns and split the rows
 * into pages, then calls drawPage() for each page. layout() must run first, because drawPage()
 * reads the column positions, row heights and page split it fills. renderPdf() prints into memory
 * and writes the file through PdfTextMapFix, and PrintGrid() puts both behind a print preview
 * dialog with an added PDF export action.
 */
#include "gridprinter.h"

#include "datagrid.h"
#include "gridviewmodel.h"
#include "titlerows.h"
#include "platform/busyjob.h"
#include "platform/dialogscript.h"
#include "platform/pdftextmapfix.h"
#include "platform/printfonts.h"
#include "platform/showmess.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace {

// print() scales the painter so that one layout unit is a pixel at 96 dpi on any device.
constexpr double LayoutDpi = 96.0;   // layout units are screen pixels
constexpr double CellPadding = 3.0;

QFont pixelFont(const QFont &base, double pixels, bool bold = false)
{
    QFont f(base);
    // Every glyph the one its character maps to, so that text taken from a PDF is the text drawn.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
    // The size is rounded to whole pixels and kept at 1 or more.
    f.setPixelSize(std::max(1, int(std::lround(pixels))));
    f.setBold(bold);
    return f;
}

} // namespace

GridPrinter::GridPrinter(const DataGrid &grid, const Options &options) : m_grid(grid), m_options(options)
{
    const QList<GridColumn> &cols = grid.columns();
    // m_columns holds the grid indices of the visible columns. m_x and m_w are indexed by position
    // in m_columns, not by grid column.
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).visible)
            m_columns << i;
    // The grid's size with the Simplified Chinese face, whatever the screen font is.
    const QFont base = PrintFonts::simplifiedChinese(grid.font());
    // Falls back to 12 pixels when the font reports a pixel size of 0 or less.
    const double cellPixels = QFontInfo(base).pixelSize() > 0 ? QFontInfo(base).pixelSize() : 12;
    m_cellFont = pixelFont(base, cellPixels);
    m_headFont = pixelFont(base, cellPixels, true);
    // 8 points give 8 × 96 / 72 ≈ 10.67, rounded to 11 pixels; the title's 14 points give ≈ 18.67,
    // so 19 pixels.
    m_pageFont = pixelFont(base, 8.0 * LayoutDpi / 72.0);      // 8 points
    m_titleFont = pixelFont(base, 14.0 * LayoutDpi / 72.0, true);
}

QString GridPrinter::cellText(int row, int column) const
{
    return m_grid.viewModel()->shownText(row, column);
}

TitleRows GridPrinter::titleRows() const
{
    QStringList captions;
    for (int c : m_columns)
        captions << m_grid.columns().at(c).caption;
    return TitleRows(captions);
}

Qt::Alignment GridPrinter::cellAlignment(int column) const
{
    // Check-mark columns are printed centred, as the grid's delegate centres the mark.
    if (m_grid.viewModel()->columns().at(column).showsCheckMark())
        return Qt::AlignHCenter;
    return m_grid.viewModel()->cellAlignment(column);
}

QString GridPrinter::pageFooterText(const QString &footer, const QDate &today)
{
    // Only the word "date" (after trimming) becomes a print-date line. A blank footer gives none,
    // and any other text is printed as written.
    if (footer.trimmed() == QLatin1String("date"))
        return QStringLiteral("打印日期：") + today.toString(QStringLiteral("yyyy年MM月dd日"));
    return footer.trimmed().isEmpty() ? QString() : footer;
}

double GridPrinter::rowHeight(QPainter &painter, int row) const
{
    // Only fit mode 0 wraps text and grows rows; the other modes use one fixed line height.
    if (m_options.fitMode != 0)
        return m_lineHeight;
    painter.setFont(m_cellFont);
    const QFontMetricsF fm(m_cellFont);
    double h = m_lineHeight;
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString text = cellText(row, m_columns.at(i));
        if (text.isEmpty())
            continue;
        const double w = std::max(1.0, m_w.at(i) - 2 * CellPadding);
        // Single-line text that fits needs no measuring. Longer or multi-line text is measured
        // wrapped at the column's inner width.
        if (fm.horizontalAdvance(text) <= w && !text.contains(QLatin1Char('\n')))
            continue;
        const QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
        // The wrapped height gets 2 units of margin above and below, and the row is never lower
        // than one line.
        h = std::max(h, r.height() + 2 * 2.0);
    }
    return h;
}

void GridPrinter::layout(const QSizeF &page, QPainter &painter)
{
    m_pages.clear();
    m_rowHeights.clear();
    m_x.clear();
    m_w.clear();
    double total = 0;
    for (int c : std::as_const(m_columns))
        total += std::max(1, m_grid.columns().at(c).width);
    if (total <= 0)
        total = 1;
    m_scale = 1;
    double factor = 1;
    // Mode 0 keeps the column widths and shrinks the whole grid only when it is wider than the
    // page. The other modes stretch or squeeze the columns to the page width. Worked: columns 600
    // wide on a 500-unit page give scale ≈ 0.833 in mode 0, and factor ≈ 0.833 at scale 1
    // otherwise.
    if (m_options.fitMode == 0)
        m_scale = std::min(1.0, page.width() / total);
    else
        factor = page.width() / total;
    double x = 0;
    for (int c : std::as_const(m_columns)) {
        const double w = std::max(1, m_grid.columns().at(c).width) * factor;
        m_x << x;
        m_w << w;
        x += w;
    }
    // Every row kind gets 6 units of padding over its font's height.
    m_lineHeight = QFontMetricsF(m_cellFont).height() + 6;
    m_titleRowHeight = QFontMetricsF(m_headFont).height() + 6;
    m_footerRowHeight = m_lineHeight;
    const bool hasFooter = m_grid.footerVisible();

    const double bandHeight = QFontMetricsF(m_pageFont).height() + 6;
    // The title takes three lines of the title font, on the first page only.
    const double titleBlock = m_options.title.trimmed().isEmpty() ? 0 : 3 * QFontMetricsF(m_titleFont).height();
    const int rows = m_grid.viewModel()->rowCount();
    if (m_options.fitMode == 0) {
        m_rowHeights.reserve(rows);
        for (int r = 0; r < rows; ++r)
            m_rowHeights << rowHeight(painter, r);
    }
    auto heightOf = [&](int r) { return m_options.fitMode == 0 ? m_rowHeights.at(r) : m_lineHeight; };

    int row = 0;
    bool footerDone = !hasFooter;
    bool first = true;
    // The loop runs at least once, so an empty grid still prints one page with the column titles.
    while (first || row < rows || !footerDone) {
        Page p{row, row, first, false};
        // The grid block of this page, in grid units.
        const double avail =
        (page.height() - 2 * bandHeight - (first ? titleBlock : 0)) / m_scale - titleRows().rowCount() * m_titleRowHeight;
        // avail is the page minus the two bands and the first-page title, divided by the scale,
        // minus the repeated title rows. Worked: page 1000, band 20, scale 0.5 and no title give
        // 1920 grid units before the title rows.
        double used = 0;
        // A row taller than the room still goes on an empty page, so every page takes a row and
        // the loop ends.
        while (row < rows && (used + heightOf(row) <= avail || p.endRow == p.firstRow)) {
            used += heightOf(row);
            ++row;
            p.endRow = row;
        }
        // The footer row follows the last row; a page with no room for even one row takes it
        // anyway, so that the layout always ends.
        if (row >= rows && !footerDone && (used + m_footerRowHeight <= avail || p.endRow == p.firstRow)) {
            p.footerRow = true;
            footerDone = true;
        }
        m_pages << p;
        first = false;
    }
}

void GridPrinter::drawCell(QPainter &painter, const QRectF &r, const QString &text, Qt::Alignment align, bool wrap) const
{
    const QRectF inner = r.adjusted(CellPadding, 1, -CellPadding, -1);
    int flags = int(align | Qt::AlignVCenter);
    if (wrap) {
        flags |= Qt::TextWordWrap | Qt::TextWrapAnywhere;
        painter.drawText(inner, flags, text);
    } else {
        // Text that is not wrapped is cut with an ellipsis at the cell's inner width.
        const QString shown = QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, inner.width());
        painter.drawText(inner, flags, shown);
    }
}

void GridPrinter::drawPage(QPainter &painter, const QSizeF &page, const Page &p) const
{
    const GridViewModel *vm = m_grid.viewModel();
    // This must match the band height in layout(), or the rows would overrun the room reserved for
    // them.
    const double bandHeight = QFontMetricsF(m_pageFont).height() + 6;
    painter.setPen(Qt::black);
    painter.setFont(m_pageFont);
    if (!m_options.headerText.trimmed().isEmpty())
        painter.drawText(QRectF(0, 0, page.width(), bandHeight), int(Qt::AlignLeft | Qt::AlignVCenter), m_options.headerText);
    const QString footer = pageFooterText(m_options.footerText);
    if (!footer.isEmpty())
        painter.drawText(QRectF(0, page.height() - bandHeight, page.width(), bandHeight),
                         int(Qt::AlignRight | Qt::AlignVCenter), footer);
    double y = bandHeight;
    if (p.title && !m_options.title.trimmed().isEmpty()) {
        painter.setFont(m_titleFont);
        const double lh = QFontMetricsF(m_titleFont).height();
        // The title sits on the middle of its three lines.
        painter.drawText(QRectF(0, y + lh, page.width(), lh), int(Qt::AlignHCenter | Qt::AlignVCenter), m_options.title);
        y += 3 * lh;
    }

    painter.save();
    painter.translate(0, y);
    // From here on the drawing is in grid units, shrunk by layout()'s scale to fit the page width.
    painter.scale(m_scale, m_scale);
    // A pen of width 0 is cosmetic: one device pixel wide whatever the scale.
    const QPen gridPen(QColor(96, 96, 96), 0);
    const QColor titleColor = m_grid.titleColor().isValid() ? m_grid.titleColor() : QColor(224, 224, 224);
    const QColor footerColor = m_grid.footerColor().isValid() ? m_grid.footerColor() : QColor(224, 224, 224);
    const bool wrap = m_options.fitMode == 0;

    double gy = 0;
    painter.setFont(m_headFont);
    const TitleRows titles = titleRows();
    for (const TitleRows::Cell &cell : titles.cells()) {
        double w = 0;
        // A caption spanning columns is as wide as their widths added together; cell.column is a
        // position in m_columns.
        for (int i = cell.column; i < cell.column + cell.columnSpan; ++i)
            w += m_w.at(i);
        const QRectF r(m_x.at(cell.column), gy + cell.row * m_titleRowHeight, w, cell.rowSpan * m_titleRowHeight);
        painter.fillRect(r, titleColor);
        painter.setPen(gridPen);
        painter.drawRect(r);
        painter.setPen(Qt::black);
        const GridColumn &c = m_grid.columns().at(m_columns.at(cell.column));
        // Spanning captions are centred; single-column captions keep the column's horizontal title
        // alignment.
        const Qt::Alignment align = cell.columnSpan > 1 ? Qt::AlignHCenter : c.titleAlignment & Qt::AlignHorizontal_Mask;
        drawCell(painter, r, cell.text, align, false);
    }
    gy += titles.rowCount() * m_titleRowHeight;
    painter.setFont(m_cellFont);
    for (int row = p.firstRow; row < p.endRow; ++row) {
        const double h = m_options.fitMode == 0 ? m_rowHeights.at(row) : m_lineHeight;
        const GridRowStyle style = vm->rowStyle(row);
        for (int i = 0; i < m_columns.size(); ++i) {
            const QRectF r(m_x.at(i), gy, m_w.at(i), h);
            if (style.background.isValid())
                painter.fillRect(r, style.background);
            painter.setPen(gridPen);
            painter.drawRect(r);
            painter.setPen(style.text.isValid() ? style.text : QColor(Qt::black));
            drawCell(painter, r, cellText(row, m_columns.at(i)), cellAlignment(m_columns.at(i)), wrap);
        }
        gy += h;
    }
    if (p.footerRow) {
        for (int i = 0; i < m_columns.size(); ++i) {
            const QRectF r(m_x.at(i), gy, m_w.at(i), m_footerRowHeight);
            painter.fillRect(r, footerColor);
            painter.setPen(gridPen);
            painter.drawRect(r);
            painter.setPen(Qt::black);
            drawCell(painter, r, vm->footerText(m_columns.at(i)), vm->footerAlignment(m_columns.at(i)), false);
        }
    }
    painter.restore();
}

bool GridPrinter::print(QPagedPaintDevice *device, BusyJob *job)
{
    QPainter painter;
    if (!device || !painter.begin(device))
        return false;
    // Worked: a 1200 dpi device gives scale 12.5, so a column 96 units wide prints one inch wide.
    const double scale = device->logicalDpiX() / LayoutDpi;
    painter.scale(scale, scale);
    const QSizeF page(device->width() / scale, device->height() / scale);
    layout(page, painter);
    if (job)
        job->setTotal(int(m_pages.size()));
    for (int i = 0; i < m_pages.size(); ++i) {
        if (job && !job->step(i)) {
            painter.end();
            return false;
        }
        // The device already starts on a page, so newPage() comes before every page but the first.
        if (i > 0 && !device->newPage())
            return false;
        drawPage(painter, page, m_pages.at(i));
    }
    return painter.end();
}

bool GridPrinter::renderPdf(const DataGrid &grid, const Options &options, const QString &fileName, QString *error, int *pages,
                            BusyJob *job)
{
    // The PDF is built in memory, and the writer's block ends before the buffer is read, so the
    // text maps can be fixed before any file is written.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GridPrinter printer(grid, options);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(options.title);
        if (!printer.print(&pdf, job)) {
            if (error)
                *error = job && job->cancelled() ? QStringLiteral("已取消") : QStringLiteral("无法生成 PDF");
            return false;
        }
    }
    // The text maps corrected, so that copied or searched text is the Chinese that was printed.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves any existing file as it was.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(PdfTextMapFix::apply(buffer.data())) < 0 || !out.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(fileName, out.errorString());
        return false;
    }
    if (pages)
        *pages = printer.pageCount();
    return true;
}

QString pdfFileName(const QString &title)
{
    // A blank title gets a default name. Characters that file systems refuse become underscores:
    // "A/B:C" gives "A_B_C.pdf".
    QString n = title.trimmed().isEmpty() ? QStringLiteral("打印") : title.trimmed();
    for (const QChar bad : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':'), QLatin1Char('*'), QLatin1Char('?'),
                            QLatin1Char('"'), QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('|')})
        n.replace(bad, QLatin1Char('_'));
    return n + QStringLiteral(".pdf");
}

void PrintGrid(DataGrid *grid, const QString &title, int fitMode, const QString &footerText, const QString &headerText)
{
    if (!grid)
        return;
    // Every row of the result, also those not read yet.
    {
        BusyJob job(grid->window(), QStringLiteral("正在读取数据 ..."));
        // When reading all rows returns false, printing stops before the dialog is shown.
        if (!grid->readAllRows(job))
            return;
    }
    GridPrinter::Options o;
    o.title = title;
    o.fitMode = fitMode;
    o.footerText = footerText;
    o.headerText = headerText;

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setColorMode(QPrinter::Color);
    printer.setDocName(title);
    QPrintPreviewDialog preview(&printer, grid->window());
    preview.setObjectName(QStringLiteral("GridPrintPreview"));
    preview.setWindowTitle(title.trimmed().isEmpty() ? QStringLiteral("打印预览") : title);
    // The options are captured by value. The preview is the connection's context, so the lambda
    // never runs after the preview is gone.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [grid, o, &preview](QPrinter *p) {
        BusyJob job(preview.isVisible() ? &preview : grid->window(), QStringLiteral("正在准备打印页面..."));
        // Printing to a PDF file writes our own PDF, whose text can be searched and copied.
        if (p->outputFormat() == QPrinter::PdfFormat && !p->outputFileName().isEmpty()) {
            QString error;
            if (!GridPrinter::renderPdf(*grid, o, p->outputFileName(), &error, nullptr, &job)) {
                job.end();
                if (!job.cancelled())
                    ShowMess(QStringLiteral("导出失败：") + error, MessError, &preview);
                return;
            }
            job.finish(QStringLiteral("已导出 ") + QFileInfo(p->outputFileName()).fileName());
            return;
        }
        GridPrinter gp(*grid, o);
        // Any other target gets the pages painted through the printer, for the preview or for
        // paper.
        gp.print(p, &job);
    });
    // PDF export straight from the preview.
    if (QToolBar *bar = preview.findChild<QToolBar *>()) {
        // The export action is added only when the preview has a tool bar to find.
        bar->addSeparator();
        QAction *pdf = bar->addAction(QStringLiteral("导出PDF"));
        pdf->setObjectName(QStringLiteral("actExportPdf"));
        QObject::connect(pdf, &QAction::triggered, &preview, [grid, o, &preview] {
            const Dialogs::FileChoice c = Dialogs::saveFile(&preview, QStringLiteral("导出PDF"), pdfFileName(o.title),
                                                            {QStringLiteral("PDF 文件 (*.pdf)")});
            if (!c.accepted)
                return;
            QString file = c.fileName;
            // ".pdf" is appended when the chosen name lacks it, compared without case.
            if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                file += QStringLiteral(".pdf");
            BusyJob job(&preview, QStringLiteral("正在导出PDF..."));
            QString error;
            if (!GridPrinter::renderPdf(*grid, o, file, &error, nullptr, &job)) {
                job.end();
                if (!job.cancelled())
                    ShowMess(QStringLiteral("导出失败：") + error, MessError, &preview);
                return;
            }
            job.finish(QStringLiteral("已导出 ") + QFileInfo(file).fileName());
        });
    }
    preview.exec();
}
