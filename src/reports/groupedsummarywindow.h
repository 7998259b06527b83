#pragma once

#include "reportwindowbase.h"

// A summary whose rows are grouped by the item chosen in "RadioGroup1": choosing another item
// closes the current result and retitles the first column (F_name) with the item's text; the
// next "查询" groups by it. The print's memoCaption is the chosen item's text.
class GroupedSummaryWindow : public ReportWindowBase
{
    Q_OBJECT
public:
    // The chosen grouping item (index into the descriptor's RadioGroup1 items).
    int groupingIndex() const;
    QString groupingCaption() const;

protected:
    GroupedSummaryWindow(const ReportDescriptor &report, QWidget *parent = nullptr);

    std::optional<QString> memoCaption() const override { return groupingCaption(); }

private:
    void groupingChanged(int id);
};
