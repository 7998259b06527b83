#pragma once

#include "groupedsummarywindow.h"

// "采购订货执行汇总统计": per order and goods, ordered, received, returned and outstanding
// quantity and amount, labelled by the grouping chosen in rgXM.
class TFrmCaigouDdTotalTj : public GroupedSummaryWindow
{
    Q_OBJECT
public:
    explicit TFrmCaigouDdTotalTj(QWidget *parent = nullptr)
        : GroupedSummaryWindow(descriptor(), parent, QStringLiteral("rgXM"))
    {
    }
    static const ReportDescriptor &descriptor();
};
