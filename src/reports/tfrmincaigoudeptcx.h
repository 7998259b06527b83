#pragma once

#include "reportwindowbase.h"

// "采购进货查询": purchase receipts and returns by period and by header and goods filters.
class TFrmInCaiGouDeptCX : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TFrmInCaiGouDeptCX(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
