#pragma once

#include "reportwindowbase.h"

// "货品采购汇总统计": per goods over all suppliers: received, returned and net quantity and amount.
class TFrmHPcaigouTotalTj : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TFrmHPcaigouTotalTj(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
