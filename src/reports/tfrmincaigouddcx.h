#pragma once

#include "reportwindowbase.h"

// "采购订单查询": purchase orders by period and by header and goods filters.
class TfrmInCaiGouDdCx : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmInCaiGouDdCx(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
