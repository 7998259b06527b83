#pragma once

#include "reportwindowbase.h"

// "采购付款明细统计": every payment with each purchase document it covers.
class TfrmFKcaigouDetailTJ : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmFKcaigouDetailTJ(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
