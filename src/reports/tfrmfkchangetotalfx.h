#pragma once

#include "reportwindowbase.h"

// "应付帐款本期发生汇总": per supplier the payable at the start of the period, the purchases and
// payments of the period and the payable at the end. "显示零库存" (CheckBox1) shows the
// suppliers without any amount as well; ticking it filters the open result again without
// running the analysis anew.
class TfrmFkChangeTotalFx : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmFkChangeTotalFx(QWidget *parent = nullptr);
    static const ReportDescriptor &descriptor();

private:
    void zeroRowsToggled();
};
