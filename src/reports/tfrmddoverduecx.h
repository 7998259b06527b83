#pragma once

#include "reportwindowbase.h"

#include <QDate>

// "逾期未到货订单": the lines of audited orders whose delivery date (F_JHdate) lies before the
// as-of date and that still expect goods - ordered minus received plus returned above 0, the
// figures of the order execution windows - with the days they are overdue and the outstanding
// quantity and amount. Rows more than seven days overdue are red; a double-click opens the
// order.
class TfrmDDoverdueCX : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmDDoverdueCX(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();

    // The as-of date of a run: the ticked date, today while unticked.
    static QDate asOf(const FilterValues &values);
    // Days overdue past which a row is shown red.
    static constexpr int kLateDays = 7;
};
