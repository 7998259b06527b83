#pragma once

#include "reportwindowbase.h"

class QTabWidget;
class ReportChart;

// "应付帐款帐龄分析": per supplier the payable open on a chosen date, split by the age of the
// receipts it is made of. Payments and returns settle the oldest open items first (the
// supplier's opening payable before any document); what is left of each receipt falls into the
// bucket of its age: up to the first limit, up to the second, up to the third, and older (30,
// 60 and 90 days unless edited). Documents and payments after the date are left out. Grid and
// a bar chart of the buckets per supplier ("Chart1") on two tab pages; the column titles, the
// chart's legend and the printed headings (memoDays1 to memoDays4) follow the limits.
class TfrmFkAgingFx : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmFkAgingFx(QWidget *parent = nullptr);
    static const ReportDescriptor &descriptor();

    ReportChart *chart() const { return m_chart; }
    QTabWidget *pages() const { return m_pages; }

protected:
    // The usual filter values, and the bucket limits 30, 60 and 90 in their boxes.
    void firstShow() override;

private:
    ReportChart *m_chart;
    QTabWidget *m_pages = nullptr;
};
