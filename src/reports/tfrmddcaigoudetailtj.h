#pragma once

#include "reportwindowbase.h"

// "采购订货查询明细统计": the order lines themselves, filtered by whether any purchase receipt
// has been filled from the order.
class TFrmDDcaigouDetailTJ : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TFrmDDcaigouDetailTJ(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
