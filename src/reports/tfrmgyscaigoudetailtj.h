#pragma once

#include "reportwindowbase.h"

// "供应商供货明细统计": every receipt and return line with its document header.
class TfrmGYScaigouDetailTJ : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmGYScaigouDetailTJ(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
