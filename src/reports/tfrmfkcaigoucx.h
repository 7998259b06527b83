#pragma once

#include "reportwindowbase.h"

// "采购付款单查询": purchase payments by period and by header filters.
class TfrmFkCaigouCX : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmFkCaigouCX(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
