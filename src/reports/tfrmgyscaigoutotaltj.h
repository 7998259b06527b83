#pragma once

#include "reportwindowbase.h"

// "供应商供货汇总统计": per supplier and goods: received, returned and net quantity and amount.
class TFrmGYScaigouTotalTj : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TFrmGYScaigouTotalTj(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
