#pragma once

#include <QColor>
#include <QList>
#include <QString>

class GridDataModel;

// What a report chart shows, as data: titles, the x axis (dates or category labels taken from
// one field of the result) and one series per value field. The analysis windows and
// purchase-report draw the same description with ReportChart.
//
//   ReportChartSpec c;
//   c.title = "商品采购变化柱状图";
//   c.xAxis = ReportChartSpec::XAxis::Categories;
//   c.xField = "F_GoodName";
//   c.series = {{"金额", "F_TotalPrice", QColor(Qt::blue)}, {"数量", "F_Amount", QColor(Qt::green)}};
//
// Bar series need the category axis; bars and lines may share one chart.
struct ReportChartSeries {
    enum class Kind { Line, Points, Bar };
    QString title; // legend and tooltips
    QString field; // the value of each result row
    QColor colour;
    Kind kind = Kind::Line;
    bool valueMarks = true; // the value written at each point or bar
};

struct ReportChartSpec {
    enum class XAxis { Dates, Categories };
    QString title;
    QString leftTitle;
    QString bottomTitle;
    QString topTitle; // empty: no top axis
    XAxis xAxis = XAxis::Categories;
    QString xField;     // Dates: each row's date; Categories: each row's label
    QString labelField; // the row's name in tooltips; empty: the x value
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    bool legend = true;
    QList<ReportChartSeries> series;
};

// The values a chart draws, read once from a result: one label (and, on a date axis, one date)
// per row, one value per row and series. Rows whose x value is missing are left out.
struct ReportChartData {
    QStringList labels;
    QList<qint64> dates;         // msecs since the epoch (Dates axis only)
    QList<QList<double>> values; // [series][point]

    static ReportChartData fromRows(const ReportChartSpec &spec, const GridDataModel &rows);
    int pointCount() const { return int(labels.size()); }
};
