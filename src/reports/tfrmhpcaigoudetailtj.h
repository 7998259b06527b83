#pragma once

#include "reportwindowbase.h"

// "货品采购明细统计": every receipt and return line with its document header.
class TfrmHPcaigouDetailTJ : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmHPcaigouDetailTJ(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
