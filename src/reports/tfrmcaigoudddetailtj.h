#pragma once

#include "reportwindowbase.h"

// "采购订单执行明细": per order and goods, the order's header and goods details with the
// ordered, received, returned and outstanding quantity and amount.
class TFrmCaigouDdDetailTj : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TFrmCaigouDdDetailTj(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
