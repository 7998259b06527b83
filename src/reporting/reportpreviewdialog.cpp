/*
 * Builds and runs the preview window for one PreparedReport: a toolbar of actions, a thumbnail
 * list, and a scrolled ReportPageView, stacked over a label that is shown when there are no pages.
 * Page moves from the actions, the spin box and the thumbnail list all go through setCurrentPage,
 * which clamps the page, syncs the view, thumbnail and scroll position, and then calls updateState
 * to refresh enabled states and texts. Zoom goes through setZoom, which clears the fit mode;
 * fitWidth and fitPage compute a zoom from the viewport and then set the mode again, so resize and
 * show events can refit. Print and export slots ask for a target, then hand the report to
 * ReportExporter under a BusyJob.
 */
#include "reportpreviewdialog.h"

#include "reportexporter.h"
#include "reportpageview.h"
#include "reportthumbnailmodel.h"

#include "platform/busyjob.h"
#include "platform/dialogscript.h"
#include "platform/dispformpos.h"
#include "platform/showmess.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

// buildUi must run first, because setCurrentPage, setZoom and updateState all use the view,
// thumbnails, zoom box and actions it creates.
ReportPreviewDialog::ReportPreviewDialog(PreparedReport report, const QString &title, QWidget *parent)
    : QDialog(parent), m_report(std::move(report))
{
    setObjectName(QStringLiteral("ReportPreview"));
    buildUi(title);
    setCurrentPage(0);
    // setZoom gives the view a defined zoom before the viewport has a real size; it resets m_fit
    // to None, which is why the fit mode is set only after it.
    setZoom(1.0);
    // The page opens fitted to the width of the window (fitted again as it is laid out).
    m_fit = Fit::Width;
    m_zoomBox->setCurrentText(QStringLiteral("页宽"));
    updateState();
}

ReportPreviewDialog::~ReportPreviewDialog()
{
    // The zoom box reports its text once more when it loses the focus as the window goes.
    m_zoomBox->disconnect(this);
}

QList<double> ReportPreviewDialog::zoomSteps()
{
    // The order must be ascending: zoomIn takes the first step above the current zoom, and zoomOut
    // walks the list backwards to find the first step below it.
    return {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
}

QString ReportPreviewDialog::proposedName(const QString &suffix) const
{
    QString n = m_title.trimmed().isEmpty() ? QStringLiteral("报表") : m_title.trimmed();
    for (const QChar bad : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':'), QLatin1Char('*'), QLatin1Char('?'),
                            QLatin1Char('"'), QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('|')})
        n.replace(bad, QLatin1Char('_'));
    return suffix.isEmpty() ? n : n + QLatin1Char('.') + suffix;
}

void ReportPreviewDialog::buildUi(const QString &title)
{
    // Kept because proposedName reads the title when an export is proposed.
    m_title = title;
    setWindowTitle(title.isEmpty() ? QStringLiteral("报表预览") : QStringLiteral("报表预览 - %1").arg(title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds a toolbar action with an object name, an optional window-wide shortcut and a connection
    // to a member slot; an empty key sequence leaves the action without a shortcut.
    auto action = [this, bar](const char *name, const QString &text, const QKeySequence &key, void (ReportPreviewDialog::*slot)()) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_print = action("actPrint", QStringLiteral("打印"), QKeySequence::Print, &ReportPreviewDialog::printReport);
    m_pdf = action("actExportPdf", QStringLiteral("导出PDF"), QKeySequence(), &ReportPreviewDialog::exportPdfAsk);
    m_png = action("actExportPng", QStringLiteral("导出图片"), QKeySequence(), &ReportPreviewDialog::exportImagesAsk);
    m_csv = action("actExportCsv", QStringLiteral("导出数据"), QKeySequence(), &ReportPreviewDialog::exportCsvAsk);
    bar->addSeparator();
    m_first = action("actFirst", QStringLiteral("首页"), QKeySequence(Qt::CTRL | Qt::Key_Home), &ReportPreviewDialog::firstPage);
    m_prior = action("actPrior", QStringLiteral("上页"), QKeySequence(Qt::Key_PageUp), &ReportPreviewDialog::priorPage);
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("spnPage"));
    m_pageBox->setMinimum(1);
    // The spin box is 1-based while m_page is 0-based. The maximum stays at least 1 so that an
    // empty report still has a valid range.
    m_pageBox->setMaximum(std::max(1, m_report.pageCount()));
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(bar);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    bar->addWidget(m_pageCount);
    m_next = action("actNext", QStringLiteral("下页"), QKeySequence(Qt::Key_PageDown), &ReportPreviewDialog::nextPage);
    m_last = action("actLast", QStringLiteral("末页"), QKeySequence(Qt::CTRL | Qt::Key_End), &ReportPreviewDialog::lastPage);
    bar->addSeparator();
    action("actZoomOut", QStringLiteral("缩小"), QKeySequence(Qt::CTRL | Qt::Key_Minus), &ReportPreviewDialog::zoomOut);
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("cbbZoom"));
    m_zoomBox->setEditable(true);
    // Each step is shown as a rounded percent, so 0.25 becomes "25%"; applyZoomText strips the
    // percent sign to parse these texts back.
    for (double z : zoomSteps())
        m_zoomBox->addItem(QStringLiteral("%1%").arg(std::lround(z * 100)));
    // The two fit items follow the percents, and applyZoomText recognizes them by their exact
    // text.
    m_zoomBox->addItem(QStringLiteral("页宽"));
    m_zoomBox->addItem(QStringLiteral("整页"));
    bar->addWidget(m_zoomBox);
    action("actZoomIn", QStringLiteral("放大"), QKeySequence(Qt::CTRL | Qt::Key_Plus), &ReportPreviewDialog::zoomIn);
    bar->addSeparator();
    QAction *close = bar->addAction(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("actClose"));
    connect(close, &QAction::triggered, this, &QDialog::accept);

    m_thumbModel = new ReportThumbnailModel(m_report, 110, this);
    m_thumbs = new QListView(this);
    m_thumbs->setObjectName(QStringLiteral("lstThumbs"));
    m_thumbs->setModel(m_thumbModel);
    m_thumbs->setViewMode(QListView::ListMode);
    m_thumbs->setIconSize(m_thumbModel->thumbnailSize());
    m_thumbs->setUniformItemSizes(true);
    m_thumbs->setSpacing(4);
    m_thumbs->setMinimumWidth(150);
    m_thumbs->setMaximumWidth(190);
    connect(m_thumbs->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // The row check stops the loop that would otherwise start when setCurrentPage
                // itself moves the thumbnail selection.
                if (current.isValid() && current.row() != m_page)
                    setCurrentPage(current.row());
            });

    m_view = new ReportPageView(m_report, this);
    // Any positive wheel count zooms in by one step and any other count zooms out by one step,
    // however large the count is.
    connect(m_view, &ReportPageView::zoomWheel, this, [this](int steps) { steps > 0 ? zoomIn() : zoomOut(); });
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPage"));
    m_scroll->setWidget(m_view);
    // While the page is narrower than the viewport, it stays centred horizontally and aligned to
    // the top.
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *empty = new QLabel(QStringLiteral("没有可打印的页面"), this);
    empty->setObjectName(QStringLiteral("lblEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    m_stack = new QStackedWidget(this);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_thumbs);
    splitter->addWidget(m_scroll);
    splitter->setStretchFactor(1, 1);
    // Index 0 is the thumbnails/page splitter and index 1 is the empty label; updateState picks
    // between them by page count.
    m_stack->addWidget(splitter);
    m_stack->addWidget(empty);

    auto *statusBar = new QStatusBar(this);
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    statusBar->addWidget(m_status, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_stack, 1);
    layout->addWidget(statusBar);

    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        // Skips a value that already matches the current page; updateState also blocks this signal
        // while it writes the value.
        if (v - 1 != m_page)
            setCurrentPage(v - 1);
    });
    // textActivated covers both a chosen item and text entered in the editable field, so typed
    // values such as "80" or "80%" also go through applyZoomText.
    connect(m_zoomBox, &QComboBox::textActivated, this, &ReportPreviewDialog::applyZoomText);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // The size is capped at 1100×900 and at 90% of the primary screen's available area; for
        // example, a 1280×720 area gives 1100×648.
        resize(std::min(1100, avail.width() * 9 / 10), std::min(900, avail.height() * 9 / 10));
    } else {
        resize(1000, 800);
    }
    DispFormPos(this, 1);
}

double ReportPreviewDialog::zoom() const
{
    return m_view->zoom();
}

void ReportPreviewDialog::setCurrentPage(int page)
{
    // With no pages, m_page is pinned to 0 and the view and thumbnails are left alone; updateState
    // then shows the empty label.
    if (m_report.pageCount() == 0) {
        m_page = 0;
        updateState();
        return;
    }
    // Out-of-range requests are clamped, so page 7 of a 5-page report gives 4, and moving prior or
    // next at either end does nothing harmful.
    m_page = std::clamp(page, 0, m_report.pageCount() - 1);
    m_view->setPage(m_page);
    m_thumbs->setCurrentIndex(m_thumbModel->index(m_page));
    // Each page change starts at the top of the page.
    m_scroll->verticalScrollBar()->setValue(0);
    updateState();
}

// The box shows the view's resulting zoom rounded to a whole percent, so 0.333 shows "33%". Any
// explicit zoom drops the fit mode, so later resizes stop refitting.
void ReportPreviewDialog::setZoom(double zoom)
{
    m_fit = Fit::None;
    m_view->setZoom(zoom);
    m_zoomBox->setCurrentText(QStringLiteral("%1%").arg(std::lround(m_view->zoom() * 100)));
}

// Zoom equals (viewport width − 30) divided by the page width in screen units. For example, a 210
// mm page at 4 units/mm is 840 units, and an 870-unit viewport gives 840/840 = 1.0; the result is
// floored at 0.1. Because setZoom clears the mode and writes a percent, the mode and the fit-width
// text are restored afterwards. With a zero page width the zoom stays unchanged, but the mode is
// still set.
void ReportPreviewDialog::fitWidth()
{
    const double avail = m_scroll->viewport()->width() - 30;
    const double pageWidth = m_report.page.pageSize().width() * m_view->screenUnitsPerMm();
    if (pageWidth > 0)
        setZoom(std::max(0.1, avail / pageWidth));
    m_fit = Fit::Width;
    m_zoomBox->setCurrentText(QStringLiteral("页宽"));
}

// Takes the smaller of the width and height ratios so that the whole page fits, each with the same
// 30-unit margin; for example, ratios 1.2 and 0.8 give 0.8. Each page extent is floored at 1 so
// neither ratio divides by zero.
void ReportPreviewDialog::fitPage()
{
    const QSizeF mm = m_report.page.pageSize();
    const double u = m_view->screenUnitsPerMm();
    const double zx = (m_scroll->viewport()->width() - 30) / std::max(1.0, mm.width() * u);
    const double zy = (m_scroll->viewport()->height() - 30) / std::max(1.0, mm.height() * u);
    setZoom(std::max(0.1, std::min(zx, zy)));
    m_fit = Fit::Page;
    m_zoomBox->setCurrentText(QStringLiteral("整页"));
}

// "150 %" gives 1.5. Text that cannot be parsed, or a value of zero or less such as "abc" or "0%",
// keeps the current zoom; this still goes through setZoom, so the box text is rewritten and any
// fit mode is dropped.
void ReportPreviewDialog::applyZoomText(const QString &text)
{
    if (text == QStringLiteral("页宽")) {
        fitWidth();
        return;
    }
    if (text == QStringLiteral("整页")) {
        fitPage();
        return;
    }
    QString digits = text;
    digits.remove(QLatin1Char('%'));
    bool ok = false;
    const double percent = digits.trimmed().toDouble(&ok);
    if (ok && percent > 0)
        setZoom(percent / 100.0);
    else
        setZoom(m_view->zoom());
}

// The 1e-6 tolerance stops a zoom that equals a step from matching itself. Above the last step
// nothing happens, and a fitted zoom of 0.8 goes to 1.0.
void ReportPreviewDialog::zoomIn()
{
    for (double z : zoomSteps()) {
        if (z > m_view->zoom() + 1e-6) {
            setZoom(z);
            return;
        }
    }
}

// The largest step below the current zoom wins, so 1.1 goes to 1.0; at or below the smallest step
// nothing happens.
void ReportPreviewDialog::zoomOut()
{
    const QList<double> steps = zoomSteps();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (*it < m_view->zoom() - 1e-6) {
            setZoom(*it);
            return;
        }
    }
}

// These rely on setCurrentPage for clamping; with no pages, lastPage passes -1, which the empty
// case ignores.
void ReportPreviewDialog::firstPage() { setCurrentPage(0); }
void ReportPreviewDialog::priorPage() { setCurrentPage(m_page - 1); }
void ReportPreviewDialog::nextPage() { setCurrentPage(m_page + 1); }
void ReportPreviewDialog::lastPage() { setCurrentPage(m_report.pageCount() - 1); }

// Recomputes every enabled state and label from m_page, the page count and m_data. CSV export
// depends only on the data source having rows, not on whether there are pages.
void ReportPreviewDialog::updateState()
{
    const int n = m_report.pageCount();
    const bool any = n > 0;
    m_stack->setCurrentIndex(any ? 0 : 1);
    m_print->setEnabled(any);
    m_pdf->setEnabled(any);
    m_png->setEnabled(any);
    m_csv->setEnabled(m_data && m_data->rowCount() > 0);
    m_first->setEnabled(any && m_page > 0);
    m_prior->setEnabled(any && m_page > 0);
    m_next->setEnabled(any && m_page < n - 1);
    m_last->setEnabled(any && m_page < n - 1);
    m_pageBox->setEnabled(any);
    {
        // Blocks valueChanged so that writing the value does not call back into setCurrentPage.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    m_pageCount->setText(QStringLiteral(" / %1 ").arg(n));
    QString status = any ? QStringLiteral("第 %1 页，共 %2 页").arg(m_page + 1).arg(n) : QStringLiteral("没有可打印的页面");
    if (!m_report.warnings.isEmpty()) {
        status += QStringLiteral("    模板有 %1 处问题（见提示）").arg(m_report.warnings.size());
        // The tooltip lists each template warning on its own line.
        m_status->setToolTip(m_report.warnings.join(QLatin1Char('\n')));
    }
    m_status->setText(status);
}

// The printer uses full-page mode with the report's own page layout. The dialog offers a page
// range and the current page. from and to stay 0 when all pages are chosen; otherwise they are
// 1-based, so the current page with m_page 2 gives 3 to 3.
void ReportPreviewDialog::printReport()
{
    if (m_report.pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(ReportExporter::pageLayout(m_report.page));
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    dialog.setMinMax(1, m_report.pageCount());
    dialog.setFromTo(1, m_report.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_page + 1;
    }
    BusyJob job(this, QStringLiteral("正在打印..."));
    QString error;
    if (!ReportExporter::print(m_report, &printer, from, to, &error, &job)) {
        // job.end() is called before any message box, and an error is shown only when the user has
        // not cancelled the busy job; exportPdf and exportImages follow the same pattern.
        job.end();
        if (!job.cancelled())
            ShowMess(error, MessError, this);
        return;
    }
    job.finish(QStringLiteral("打印完成"));
}

bool ReportPreviewDialog::exportPdf(const QString &file)
{
    BusyJob job(this, QStringLiteral("正在导出PDF..."));
    QString error;
    if (!ReportExporter::exportPdf(m_report, file, &error, m_title, &job)) {
        job.end();
        if (!job.cancelled())
            ShowMess(error, MessError, this);
        return false;
    }
    job.finish(QStringLiteral("已导出 ") + QFileInfo(file).fileName());
    return true;
}

// Refreshes the actions, since CSV export is enabled only when the source has rows.
void ReportPreviewDialog::setData(std::shared_ptr<const ReportDataSource> data)
{
    m_data = std::move(data);
    updateState();
}

bool ReportPreviewDialog::exportImages(const QString &base, const QString &format)
{
    BusyJob job(this, QStringLiteral("正在导出图片..."));
    QString error;
    if (!ReportExporter::exportImages(m_report, base, format, 150, nullptr, &error, &job)) {
        job.end();
        if (!job.cancelled())
            ShowMess(error, MessError, this);
        return false;
    }
    job.finish(QStringLiteral("图片已导出"));
    return true;
}

bool ReportPreviewDialog::exportCsv(const QString &file)
{
    // Without a data source nothing is exported and no message is shown. Unlike the other exports
    // there is no cancel check, so every failure is reported.
    if (!m_data)
        return false;
    BusyJob job(this, QStringLiteral("正在导出数据..."));
    QString error;
    if (!ReportExporter::exportCsv(*m_data, file, &error)) {
        job.end();
        ShowMess(error, MessError, this);
        return false;
    }
    job.finish(QStringLiteral("已导出 ") + QFileInfo(file).fileName());
    return true;
}

void ReportPreviewDialog::exportPdfAsk()
{
    const Dialogs::FileChoice c = Dialogs::saveFile(this, QStringLiteral("导出PDF"), proposedName(QStringLiteral("pdf")),
                                                    {QStringLiteral("PDF 文件 (*.pdf)")});
    if (!c.accepted)
        return;
    QString file = c.fileName;
    // A name typed without a suffix gets ".pdf" appended, while a name with another suffix, such
    // as "a.txt", is kept as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    exportPdf(file);
}

void ReportPreviewDialog::exportImagesAsk()
{
    const QString png = QStringLiteral("PNG 图片 (*.png)");
    const QString jpg = QStringLiteral("JPEG 图片 (*.jpg)");
    const QString bmp = QStringLiteral("BMP 图片 (*.bmp)");
    const Dialogs::FileChoice c = Dialogs::saveFile(this, QStringLiteral("导出图片（每页一个文件）"), proposedName(QString()),
                                                    {png, jpg, bmp});
    if (!c.accepted)
        return;
    QString file = c.fileName;
    // The chosen filter sets the format: typeIndex 2 gives jpg, 3 gives bmp, and anything else
    // gives png.
    QString format = c.typeIndex == 2 ? QStringLiteral("jpg") : c.typeIndex == 3 ? QStringLiteral("bmp") : QStringLiteral("png");
    const QString suffix = QFileInfo(file).suffix().toLower();
    // A typed png, jpg or bmp suffix overrides the filter and is stripped to leave the base, so
    // "Sales.JPG" gives base "Sales" and format jpg.
    if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg") || suffix == QLatin1String("bmp")) {
        format = suffix;
        file.chop(suffix.size() + 1);
    }
    exportImages(file, format);
}

void ReportPreviewDialog::exportCsvAsk()
{
    const Dialogs::FileChoice c = Dialogs::saveFile(this, QStringLiteral("导出数据"), proposedName(QStringLiteral("csv")),
                                                    {QStringLiteral("CSV 文件 (*.csv)")});
    if (!c.accepted)
        return;
    QString file = c.fileName;
    // Follows the same suffix rule as exportPdfAsk, appending ".csv".
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".csv");
    exportCsv(file);
}

void ReportPreviewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The scroll area has its size once the shown window is laid out.
    if (m_fit != Fit::None)
        QTimer::singleShot(0, this, [this] {
            // The mode is checked again here because a zoom set before the timer fires clears it.
            if (m_fit == Fit::Width)
                fitWidth();
            else if (m_fit == Fit::Page)
                fitPage();
        });
}

void ReportPreviewDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Refits on every resize while a fit mode is active; an explicit zoom, which sets m_fit to
    // None, keeps its value.
    if (m_fit == Fit::Width)
        fitWidth();
    else if (m_fit == Fit::Page)
        fitPage();
}
