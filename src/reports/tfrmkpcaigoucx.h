#pragma once

#include "reportwindowbase.h"

// "采购开票查询": purchase invoices by period and by header filters.
class TfrmKPcaigouCX : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmKPcaigouCX(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
