#pragma once

#include "reportwindowbase.h"

// "采购开票明细统计": every invoice with each purchase document it covers.
class TfrmKPcaigouDetailTJ : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmKPcaigouDetailTJ(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
