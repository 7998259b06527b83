#pragma once

#include "reportwindowbase.h"

class QTabWidget;
class ReportChart;

// "时间段货品采购分析": quantity, average price and amount per goods over a period, on two tab
// pages: "数据显示表格" with the grid and "数据分析图" with a chart ("Chart1") of one point per
// goods, amount in blue and quantity in green, redrawn after every query.
class TfrmCaigouGoodFx : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmCaigouGoodFx(QWidget *parent = nullptr);
    static const ReportDescriptor &descriptor();

    ReportChart *chart() const { return m_chart; }
    QTabWidget *pages() const { return m_pages; }

private:
    ReportChart *m_chart;
    QTabWidget *m_pages = nullptr;
};
