#pragma once

#include "groupedsummarywindow.h"

// "采购开票汇总统计": invoiced and purchase amounts per supplier, employee, invoice kind or name.
class TfrmKPcaigouTotalTJ : public GroupedSummaryWindow
{
    Q_OBJECT
public:
    explicit TfrmKPcaigouTotalTJ(QWidget *parent = nullptr) : GroupedSummaryWindow(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
