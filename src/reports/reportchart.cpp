/*
 * Draws report rows as a Qt Charts chart. ReportChartData::fromRows turns grid rows into labels,
 * dates and one value list per series. build() turns a spec and its data into axes, series and
 * value marks, and ReportChart shows the result in a widget with print and PNG buttons. Building
 * is lazy: setSpec, showData and clear mark the chart dirty and build only while it is visible.
 * showEvent and the read-back methods call ensureBuilt first. A width change of more than 40 px
 * restarts a 150 ms timer that rebuilds, so the x labels fit again. Printing and PNG export build
 * a separate offscreen view of at least 800×500.
 */
#include "reportchart.h"

#include "data/sqlparams.h"
#include "platform/dialogscript.h"
#include "platform/showmess.h"
#include "widgets/griddatamodel.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTimeAxis>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Milliseconds in a day, used to pad a date axis by one day on each side.
const qint64 kDayMsecs = 24LL * 60 * 60 * 1000;
// The smallest size of an offscreen picture or print source, in each dimension.
const QSize kMinimumPicture(800, 500);
// What a chart's width loses to the value axis, its title and the margins.
constexpr int PlotMargin = 140;

using TipHandler = std::function<void(int series, int point, bool state)>;

// The value gets two decimals, then trailing zeros and a bare point are removed: 12.50 gives
// "12.5", 3.00 gives "3", and 120.00 gives "120".
QString valueText(double v) { return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// Category labels must differ from each other on the axis: a repeated label (two goods of one
// name) gets invisible zero-width spaces so that every row keeps its own category.
QStringList distinctLabels(const QStringList &labels)
{
    QStringList out;
    QHash<QString, int> seen;
    for (const QString &l : labels) {
        const int n = seen.value(l, 0);
        seen.insert(l, n + 1);
        // The n-th repeat of a label gets n zero-width spaces, so A, B, A, A becomes A, B, A plus
        // one space, A plus two spaces. xLabels() strips them again.
        out << l + QString(n, QChar(0x200B));
    }
    return out;
}

// How the x labels of a plot stay readable: on a date axis as many ticks as labels fit side by
// side; on a category axis every label while the names fit their room, otherwise every
// step-th name, turned aslant.
struct XLabels {
    // A value of 0 means no count was fitted, and makeXAxis then derives one from the dates.
    int dateTicks = 0;
    // Every step-th category label is shown; 1 shows all of them.
    int step = 1;
    // The label angle in degrees: 0 is upright and -45 is aslant.
    int angle = 0;
};

XLabels fitXLabels(const ReportChartSpec &spec, const ReportChartData &data, int plotWidth, const QFont &font)
{
    const QFontMetrics fm(font);
    XLabels fit;
    // points is at least 1, so the pitch below never divides by zero.
    const int points = std::max(1, int(data.pointCount()));
    if (spec.xAxis == ReportChartSpec::XAxis::Dates) {
        const int room = fm.horizontalAdvance(QDate(2000, 12, 28).toString(spec.dateFormat)) + 16;
        // Example: a plot 660 px wide with 80 px per date gives 660/80 + 1 = 9 ticks. With 3
        // points the cap is clamp(5, 3, 8) = 5, so the axis gets 5 ticks.
        fit.dateTicks = std::clamp(plotWidth / std::max(1, room) + 1, 2, std::clamp(points + 2, 3, 8));
        return fit;
    }
    int widest = 0;
    for (const QString &l : data.labels)
        widest = std::max(widest, fm.horizontalAdvance(l));
    const double pitch = double(plotWidth) / points;
    // Labels stay upright and all are shown when the widest name plus an 8 px gap fits within one
    // point's pitch.
    if (widest + 8 <= pitch)
        return fit;
    // Aslant, a name takes about (width + height) / sqrt(2) across; very long names are cut.
    fit.angle = -45;
    // The widest name counts for at most 12 line heights, and 0.75 stands near 1/sqrt(2). Example:
    // widest 100, height 16 and pitch 20 give across = 116 × 0.75 + 16 = 103, so step =
    // ceil(103/20) + 1 = 7.
    const double across = (std::min(widest, 12 * fm.height()) + fm.height()) * 0.75 + 16;
    fit.step = std::max(1, int(std::ceil(across / std::max(1.0, pitch))) + 1);
    return fit;
}

// Returns a new axis, which the caller owns until it is added to a chart.
QAbstractAxis *makeXAxis(const ReportChartSpec &spec, const ReportChartData &data, const XLabels &fit)
{
    if (spec.xAxis == ReportChartSpec::XAxis::Dates) {
        auto *axis = new QDateTimeAxis;
        axis->setFormat(spec.dateFormat);
        // With no dates, the range centres on today's midnight so the axis still spans two days.
        qint64 lo = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
        qint64 hi = lo;
        if (!data.dates.isEmpty()) {
            lo = *std::min_element(data.dates.cbegin(), data.dates.cend());
            hi = *std::max_element(data.dates.cbegin(), data.dates.cend());
        }
        // A day of padding on each side keeps the first and last points off the axis edges.
        axis->setRange(QDateTime::fromMSecsSinceEpoch(lo - kDayMsecs), QDateTime::fromMSecsSinceEpoch(hi + kDayMsecs));
        // When fit gives no count, the tick count is the number of dates plus 2, kept between 3
        // and 8.
        axis->setTickCount(fit.dateTicks > 0 ? fit.dateTicks : std::clamp(int(data.dates.size()) + 2, 3, 8));
        return axis;
    }
    // There is nothing to thin or turn, so a plain category axis gets every label.
    if (fit.step == 1 && fit.angle == 0) {
        auto *axis = new QBarCategoryAxis;
        axis->append(distinctLabels(data.labels));
        return axis;
    }
    // Every step-th name at its point (bars and points stand at 0, 1, 2, ...).
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The range runs half a point past the first and last index, so labels sit at the points. With
    // no points the range is -0.5..0.5.
    axis->setRange(-0.5, std::max(0, int(data.pointCount()) - 1) + 0.5);
    axis->setStartValue(-0.5);
    const QStringList labels = distinctLabels(data.labels);
    // Labels go to points 0, step, 2·step and so on. Ten points with step 3 label 0, 3, 6 and 9.
    for (int p = 0; p < labels.size(); p += fit.step)
        axis->append(labels.at(p), p);
    axis->setLabelsAngle(fit.angle);
    return axis;
}

// Builds the chart of the data for a chart of the given width: axes, series, value marks;
// `tip` hears the hovered points.
void build(QChart *chart, const ReportChartSpec &spec, const ReportChartData &data, int width, const TipHandler &tip)
{
    // removeAxis hands each axis back to the caller, so it is deleted here to avoid stacking old
    // axes.
    chart->removeAllSeries();
    for (QAbstractAxis *a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    chart->setTitle(spec.title);
    chart->legend()->setVisible(spec.legend);
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto *y = new QValueAxis;
    y->setTitleText(spec.leftTitle);
    // lo and hi start at 0, so the value range always includes zero.
    double lo = 0, hi = 0;
    for (const QList<double> &series : data.values)
        for (double v : series) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    // Empty or all-equal data would give a zero span; a span of 1 keeps the axis drawable.
    if (hi - lo < 1e-9)
        hi = lo + 1;
    const double margin = (hi - lo) * 0.1;
    // Each side that holds values gets 10% headroom. Values 0..50 give 0..55 before nice numbers.
    y->setRange(lo < 0 ? lo - margin : 0, hi > 0 ? hi + margin : 0);
    y->applyNiceNumbers();
    // Labels are whole numbers once the span reaches 10, and two decimals below that.
    y->setLabelFormat(y->max() - y->min() >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    chart->addAxis(y, Qt::AlignLeft);

    // The plot is the chart less the value axis with its labels and title and the margins.
    const XLabels fit = fitXLabels(spec, data, std::max(200, width - PlotMargin), y->labelsFont());
    QAbstractAxis *x = makeXAxis(spec, data, fit);
    x->setTitleText(spec.bottomTitle);
    chart->addAxis(x, Qt::AlignBottom);
    QAbstractAxis *top = nullptr;
    if (!spec.topTitle.isEmpty()) {
        // The top axis is a second axis built with the same fit, so its labels take the same room
        // as the bottom's.
        top = makeXAxis(spec, data, fit);
        // The top axis only carries its title: labels kept for the room the title needs, drawn
        // in no colour.
        top->setTitleText(spec.topTitle);
        top->setLabelsBrush(QBrush(Qt::transparent));
        top->setGridLineVisible(false);
        chart->addAxis(top, Qt::AlignTop);
    }

    // Each series is added to the chart before being attached to x, y and any top axis.
    const auto attach = [&](QAbstractSeries *s) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
        if (top)
            s->attachAxis(top);
    };

    // All bar-kind series share one QBarSeries, each as its own set, so their bars stand side by
    // side at each point.
    QBarSeries *bars = nullptr;
    for (int i = 0; i < spec.series.size(); ++i) {
        const ReportChartSeries &ss = spec.series.at(i);
        // value() gives an empty list when the data has fewer series than the spec.
        const QList<double> values = data.values.value(i);
        if (ss.kind == ReportChartSeries::Kind::Bar) {
            if (!bars)
                bars = new QBarSeries;
            auto *set = new QBarSet(ss.title);
            set->setColor(ss.colour);
            set->setLabelColor(QColor(Qt::black)); // outside the bar, on the chart's background
            for (double v : values)
                set->append(v);
            // The labels switch on for the whole bar series as soon as one marked bar series has
            // at most maxMarkedPoints values.
            if (ss.valueMarks && values.size() <= ReportChart::maxMarkedPoints)
                bars->setLabelsVisible(true);
            if (tip)
                QObject::connect(set, &QBarSet::hovered, set, [tip, i](bool state, int index) { tip(i, index, state); });
            bars->append(set);
            continue;
        }
        QXYSeries *s = nullptr;
        if (ss.kind == ReportChartSeries::Kind::Points) {
            s = new QScatterSeries;
        } else {
            auto *line = new QLineSeries;
            // Lines show point markers up to four times the value-mark limit.
            line->setPointsVisible(values.size() <= 4 * ReportChart::maxMarkedPoints);
            s = line;
        }
        s->setName(ss.title);
        s->setColor(ss.colour);
        s->setMarkerSize(ss.kind == ReportChartSeries::Kind::Points ? 9 : 4);
        s->setPointLabelsVisible(ss.valueMarks && values.size() <= ReportChart::maxMarkedPoints);
        s->setPointLabelsFormat(QStringLiteral("@yPoint"));
        s->setPointLabelsClipping(false);
        for (int p = 0; p < values.size(); ++p) {
            // On a date axis, points sit at their epoch milliseconds, and a missing date gives 0.
            // Otherwise they sit at 0, 1, 2…, matching the category positions.
            const double xv = spec.xAxis == ReportChartSpec::XAxis::Dates ? double(data.dates.value(p)) : double(p);
            s->append(xv, values.at(p));
        }
        if (tip)
            QObject::connect(s, &QXYSeries::hovered, s, [tip, i, s](const QPointF &point, bool state) {
                // The hovered point is the series point nearest to the pointer.
                int best = -1;
                double distance = 0;
                const QList<QPointF> points = s->points();
                for (int p = 0; p < points.size(); ++p) {
                    const double d = std::abs(points.at(p).x() - point.x());
                    if (best < 0 || d < distance) {
                        best = p;
                        distance = d;
                    }
                }
                if (best >= 0)
                    tip(i, best, state);
            });
        attach(s);
    }
    // The shared bar series is attached last, once all its sets are appended.
    if (bars) {
        bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        attach(bars);
    }
}

QChartView *newView(QWidget *parent)
{
    auto *view = new QChartView(new QChart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    // Animations are off so that grabbing or printing gets the finished drawing at once.
    view->chart()->setAnimationOptions(QChart::NoAnimation);
    return view;
}

// A chart drawn without a window, at a given size.
QImage picture(const ReportChartSpec &spec, const ReportChartData &data, const QSize &size)
{
    std::unique_ptr<QChartView> view(newView(nullptr));
    view->setAttribute(Qt::WA_DontShowOnScreen);
    // The requested size is raised to at least kMinimumPicture in each dimension.
    const QSize shown = size.expandedTo(kMinimumPicture);
    // No tip handler is passed, since nothing hovers over an offscreen picture.
    build(view->chart(), spec, data, shown.width(), {});
    view->resize(shown);
    return view->grab().toImage();
}

// error is written only on failure, and it is then dereferenced, so callers pass a real pointer.
bool writeImage(const QImage &image, const QString &file, QString *error)
{
    if (image.isNull()) {
        *error = QStringLiteral("the chart could not be drawn");
        return false;
    }
    if (!image.save(file, "PNG")) {
        *error = QStringLiteral("cannot write %1").arg(file);
        return false;
    }
    return true;
}

} // namespace

// ---- ReportChartData

ReportChartData ReportChartData::fromRows(const ReportChartSpec &spec, const GridDataModel &rows)
{
    ReportChartData d;
    // One list per spec series is made up front, so series indexes match the spec even if no row
    // is kept.
    d.values.resize(spec.series.size());
    // A field that is not found gives -1: the x value then becomes an empty QVariant, and a
    // missing value column gives 0.
    const int xColumn = rows.fieldIndex(spec.xField);
    const int labelColumn = spec.labelField.isEmpty() ? -1 : rows.fieldIndex(spec.labelField);
    QList<int> valueColumns;
    for (const ReportChartSeries &s : spec.series)
        valueColumns << rows.fieldIndex(s.field);
    const bool dates = spec.xAxis == ReportChartSpec::XAxis::Dates;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant xv = xColumn >= 0 ? rows.value(r, xColumn) : QVariant();
        if (dates) {
            const QDate date = Sql::toDate(xv);
            // A row without a valid date is dropped from every list, keeping labels, dates and
            // values the same length.
            if (!date.isValid())
                continue;
            d.dates << QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch();
            // labelField wins over x. Without it, the date shows in dateFormat.
            d.labels << (labelColumn >= 0 ? rows.value(r, labelColumn).toString() : date.toString(spec.dateFormat));
        } else {
            d.labels << (labelColumn >= 0 ? rows.value(r, labelColumn) : xv).toString();
        }
        for (int s = 0; s < valueColumns.size(); ++s) {
            bool ok = false;
            const double v = valueColumns.at(s) >= 0 ? rows.number(r, valueColumns.at(s), &ok) : 0;
            // Non-numeric cells count as 0, so each series has exactly one value per kept row.
            d.values[s] << (ok ? v : 0.0);
        }
    }
    return d;
}

// ---- ReportChart

class ReportChart::Chart
{
public:
    QChartView *view = nullptr;
    // True while the spec, data or width has changed since the last build.
    bool dirty = true;
    int builtWidth = 0;     // the width the x labels were fitted to
    QTimer refit;           // a resized chart fits its labels again once the resizing rests
};

// The chart is not built here. clear() leaves empty data with one list per series, and the first
// show builds it.
ReportChart::ReportChart(const ReportChartSpec &spec, QWidget *parent)
    : QWidget(parent), m_spec(spec), m_chart(std::make_unique<Chart>())
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ChartToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *print = bar->addAction(QStringLiteral("打印图表"), this, &ReportChart::printChart);
    print->setObjectName(QStringLiteral("actChartPrint"));
    QAction *png = bar->addAction(QStringLiteral("保存图片"), this, &ReportChart::savePngAsked);
    png->setObjectName(QStringLiteral("actChartPng"));
    lay->addWidget(bar);
    m_chart->view = newView(this);
    m_chart->view->setObjectName(QStringLiteral("ChartView"));
    lay->addWidget(m_chart->view, 1);
    // The timer is single-shot and each large resize restarts it, so a drag rebuilds once, 150 ms
    // after it stops.
    m_chart->refit.setSingleShot(true);
    m_chart->refit.setInterval(150);
    // A hidden chart only stays dirty and is rebuilt on its next show.
    connect(&m_chart->refit, &QTimer::timeout, this, [this] {
        m_chart->dirty = true;
        if (isVisible())
            ensureBuilt();
    });
    clear();
}

ReportChart::~ReportChart() = default;

void ReportChart::setSpec(const ReportChartSpec &spec)
{
    m_spec = spec;
    m_chart->dirty = true;
    if (isVisible())
        ensureBuilt();
}

void ReportChart::showRows(const GridDataModel &rows) { showData(ReportChartData::fromRows(m_spec, rows)); }

void ReportChart::showData(const ReportChartData &data)
{
    m_data = data;
    m_chart->dirty = true;
    if (isVisible())
        ensureBuilt();
}

void ReportChart::ensureBuilt() const
{
    if (!m_chart->dirty)
        return;
    m_chart->dirty = false;
    // A fresh chart each time: axes removed from a chart that was already laid out stay drawn
    // over the new ones.
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    // The width is recorded so resizeEvent can tell how far the view has since moved from it.
    m_chart->builtWidth = m_chart->view->width();
    build(chart, m_spec, m_data, m_chart->builtWidth, [this](int s, int p, bool state) { showTip(s, p, state); });
    QChart *old = m_chart->view->chart();
    m_chart->view->setChart(chart); // the view owns the new chart and gives the old one up
    // The old chart is deleted by hand, since setChart stops the view from owning it.
    delete old;
}

void ReportChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a built chart more than 40 px off its fitted width restarts the timer. A dirty chart
    // fits on its next build anyway.
    if (!m_chart->dirty && std::abs(m_chart->view->width() - m_chart->builtWidth) > 40)
        m_chart->refit.start();
}

void ReportChart::showEvent(QShowEvent *event)
{
    // The chart is built before the widget shows, so the first paint has the current data.
    ensureBuilt();
    QWidget::showEvent(event);
}

void ReportChart::clear()
{
    ReportChartData empty;
    // One empty list per series, so pointCount and pointValue give 0 for each.
    empty.values.resize(m_spec.series.size());
    showData(empty);
}

int ReportChart::seriesCount() const
{
    ensureBuilt();
    int n = 0;
    for (QAbstractSeries *s : m_chart->view->chart()->series())
        n += s->type() == QAbstractSeries::SeriesTypeBar ? int(static_cast<QBarSeries *>(s)->count()) : 1;
    return n;
}

QString ReportChart::seriesTitle(int series) const
{
    return series >= 0 && series < m_spec.series.size() ? m_spec.series.at(series).title : QString();
}

// This reads the data rather than the chart, so no build is needed. Out-of-range indexes give 0.
int ReportChart::pointCount(int series) const { return int(m_data.values.value(series).size()); }

double ReportChart::pointValue(int series, int point) const { return m_data.values.value(series).value(point); }

// Returns the title of the first axis on that side. A top axis exists only when spec.topTitle is
// set.
QString ReportChart::axisTitle(Qt::Alignment side) const
{
    ensureBuilt();
    const QList<QAbstractAxis *> axes = m_chart->view->chart()->axes();
    for (QAbstractAxis *a : axes)
        if (a->alignment() == side)
            return a->titleText();
    return QString();
}

// Only the bottom axis is read, and a date axis yields an empty list. Zero-width spaces are
// removed, so repeated names read as in the data.
QStringList ReportChart::xLabels() const
{
    ensureBuilt();
    for (QAbstractAxis *a : m_chart->view->chart()->axes(Qt::Horizontal)) {
        if (a->alignment() != Qt::AlignBottom)
            continue;
        QStringList labels;
        if (auto *bars = qobject_cast<QBarCategoryAxis *>(a))
            labels = bars->categories();
        else if (auto *some = qobject_cast<QCategoryAxis *>(a))
            labels = some->categoriesLabels();
        for (QString &l : labels)
            l.remove(QChar(0x200B));
        return labels;
    }
    return {};
}

int ReportChart::xLabelAngle() const
{
    ensureBuilt();
    for (QAbstractAxis *a : m_chart->view->chart()->axes(Qt::Horizontal))
        if (a->alignment() == Qt::AlignBottom)
            return a->labelsAngle();
    return 0;
}

QString ReportChart::pointToolTip(int series, int point) const
{
    if (series < 0 || series >= m_spec.series.size() || point < 0 || point >= m_data.pointCount())
        return QString();
    // The tip joins the label, the series title and the trimmed value: label A, series Q and value
    // 12.50 give "A", a new line, then "Q：12.5".
    return QStringLiteral("%1\n%2：%3")
        .arg(m_data.labels.at(point), m_spec.series.at(series).title, valueText(m_data.values.value(series).value(point)));
}

void ReportChart::showTip(int series, int point, bool state) const
{
    // The tooltip shows at the pointer while the hover lasts; a false state hides it.
    if (state)
        QToolTip::showText(QCursor::pos(), pointToolTip(series, point), m_chart->view);
    else
        QToolTip::hideText();
}

void ReportChart::printTo(QPrinter *printer) const
{
    // The printable area, in printer pixels at the printer's resolution.
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    // The chart keeps the proportions of the window's picture, as large as the page allows.
    const QSize source = m_chart->view->size().expandedTo(kMinimumPicture);
    QSizeF target = QSizeF(source).scaled(page.size(), Qt::KeepAspectRatio);
    QPainter painter(printer);
    std::unique_ptr<QChartView> view(newView(nullptr));
    view->setAttribute(Qt::WA_DontShowOnScreen);
    build(view->chart(), m_spec, m_data, source.width(), {});
    view->resize(source);
    view->grab(); // lays the chart out at its size
    // The whole view is rendered into the target rectangle at the page's top left, scaled to fit.
    view->render(&painter, QRectF(QPointF(0, 0), target), view->rect());
}

void ReportChart::printChart()
{
    // High resolution and landscape, shown in a preview first. Each paint request rebuilds the
    // chart through printTo.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(m_spec.title);
    QPrintPreviewDialog preview(&printer, window());
    preview.setObjectName(QStringLiteral("ChartPrintPreview"));
    preview.setWindowTitle(m_spec.title);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { printTo(p); });
    preview.exec();
}

bool ReportChart::savePng(const QString &file, QString *error) const
{
    // Saves at the view's current size, raised to the minimum picture size.
    return writeImage(picture(m_spec, m_data, m_chart->view->size()), file, error);
}

void ReportChart::savePngAsked()
{
    const Dialogs::FileChoice c = Dialogs::saveFile(this, QStringLiteral("保存图片"), m_spec.title + QStringLiteral(".png"),
                                                    {QStringLiteral("PNG 图片 (*.png)")});
    if (!c.accepted)
        return;
    QString file = c.fileName;
    // ".png" is added unless the name already ends with it, in any letter case.
    if (!file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        file += QStringLiteral(".png");
    QString error;
    if (!savePng(file, &error))
        ShowMess(QStringLiteral("保存失败：") + error, MessError, this);
}

bool ReportChart::writePng(const ReportChartSpec &spec, const GridDataModel &rows, const QString &file, const QSize &size,
                           QString *error)
{
    // A static helper that needs no ReportChart widget. The rows go through the same fromRows
    // conversion and offscreen picture as savePng.
    return writeImage(picture(spec, ReportChartData::fromRows(spec, rows), size), file, error);
}
