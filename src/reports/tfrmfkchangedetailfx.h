#pragma once

#include "reportwindowbase.h"

// "采购付款发生明细": the receipts, returns and payments of the period in date order, each with
// the payable before and after it, starting from the payable at the start of the period.
class TfrmFkChangeDetailFx : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmFkChangeDetailFx(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
