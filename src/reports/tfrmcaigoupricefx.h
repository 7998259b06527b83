#pragma once

#include "reportwindowbase.h"

class ReportChart;

// "月旬日货品采购分析": purchase amount and quantity (receipts minus returns) per day, ten-day
// period or month, as a grid on the left and a line chart ("DBChart1") beside it that follows
// every result.
class TfrmCaigouPriceFx : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmCaigouPriceFx(QWidget *parent = nullptr);
    static const ReportDescriptor &descriptor();

    ReportChart *chart() const { return m_chart; }

    // RadioGroup1: the rows are days, ten-day periods ("2024-03 上", plotted at the 1st, 11th or
    // 21st) or months ("2024-03", plotted at the 21st).
    enum class Period { Day, TenDays, Month };

private:
    ReportChart *m_chart;
};
