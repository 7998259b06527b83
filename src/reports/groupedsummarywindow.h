#pragma once

#include "reportwindowbase.h"

// A summary whose rows are grouped by the item chosen in a radio group ("RadioGroup1" unless
// the window names another): choosing another item
// closes the current result and lets the descriptor retitle the grid (adjustGrid); the next
// "查询" groups by it. The print's memoCaption comes from the descriptor as well.
class GroupedSummaryWindow : public ReportWindowBase
{
    Q_OBJECT
protected:
    GroupedSummaryWindow(const ReportDescriptor &report, QWidget *parent = nullptr,
                         const QString &choice = QStringLiteral("RadioGroup1"));

private:
    void groupingChanged();
};
