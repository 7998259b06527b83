/*
 * Resets the grid when another item of the chosen radio group is checked: the result is closed,
 * and adjustGrid, if set, retitles the grid.
 */
#include "groupedsummarywindow.h"

#include "widgets/gridresultmodel.h"

#include <QButtonGroup>

GroupedSummaryWindow::GroupedSummaryWindow(const ReportDescriptor &report, QWidget *parent, const QString &choice)
    : ReportWindowBase(report, parent)
{
    if (QWidget *box = filterControl(choice))
        if (QButtonGroup *group = box->findChild<QButtonGroup *>())
            connect(group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
                // Unchecking an item also toggles; reacting only to checked runs the reset once
                // per change.
                if (checked)
                    groupingChanged();
            });
}

void GroupedSummaryWindow::groupingChanged()
{
    model()->close();
    if (descriptor().adjustGrid)
        descriptor().adjustGrid(*grid(), filterValues());
}
