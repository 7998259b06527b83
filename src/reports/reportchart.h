#pragma once

#include "reportchartspec.h"

#include <QSize>
#include <QWidget>

#include <memory>

class QPainter;
class QPrinter;

// A report chart: the chart of a ReportChartSpec over a result, with axis and series titles,
// value marks, a tooltip on each point or bar, and "打印图表" / "保存图片" on a small toolbar
// above it. showRows() redraws it from a result (an analysis window calls it after every
// query); writePng() draws the same chart without a window (purchase-report --format png).
// Value marks are written while a series has at most maxMarkedPoints points (more could not
// be read). The x labels stay readable: a date axis has as many ticks as labels fit side by
// side; names that do not fit their room are set aslant and, where needed, only every few
// names written (tooltips name every point).
class ReportChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxMarkedPoints = 60;

    explicit ReportChart(const ReportChartSpec &spec, QWidget *parent = nullptr);
    ~ReportChart() override;

    const ReportChartSpec &spec() const { return m_spec; }
    // Another description (titles that follow the filter values); drawn with the next data.
    void setSpec(const ReportChartSpec &spec);

    // Draws the rows of a result (an empty result leaves an empty chart).
    void showRows(const GridDataModel &rows);
    void showData(const ReportChartData &data);
    void clear();
    const ReportChartData &data() const { return m_data; }

    // What is drawn, for the operator's tooltips and for tests.
    int seriesCount() const;
    QString seriesTitle(int series) const;
    int pointCount(int series) const;
    double pointValue(int series, int point) const;
    QString axisTitle(Qt::Alignment side) const;
    // The names written under the x axis (a category axis; every few when they do not all fit)
    // and the angle they are set at.
    QStringList xLabels() const;
    int xLabelAngle() const;
    QString pointToolTip(int series, int point) const;

    // "打印图表": a print preview of the chart scaled to the page.
    void printChart();
    // "保存图片": asks for a file name and writes a PNG of the chart.
    void savePngAsked();
    // Draws the chart on a printer's page (the preview's paint request).
    void printTo(QPrinter *printer) const;
    // Writes a PNG of the chart as shown (at least 800 x 500). False with the reason.
    bool savePng(const QString &file, QString *error) const;

    // The chart of a result drawn into a PNG file without any window. False with the reason.
    static bool writePng(const ReportChartSpec &spec, const GridDataModel &rows, const QString &file, const QSize &size,
                         QString *error);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Chart;
    void showTip(int series, int point, bool state) const;
    // The chart is drawn when it is first seen after new data (a hidden tab page costs nothing).
    void ensureBuilt() const;

    ReportChartSpec m_spec;
    ReportChartData m_data;
    std::unique_ptr<Chart> m_chart;
};
