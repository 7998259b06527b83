#pragma once

#include "groupedsummarywindow.h"

// "采购付款汇总统计": paid and purchase amounts per supplier, account, employee, original number
// or pay mode.
class TfrmFKcaigouTotalTJ : public GroupedSummaryWindow
{
    Q_OBJECT
public:
    explicit TfrmFKcaigouTotalTJ(QWidget *parent = nullptr) : GroupedSummaryWindow(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
