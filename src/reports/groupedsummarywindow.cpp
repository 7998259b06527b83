#include "groupedsummarywindow.h"

#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"

#include <QButtonGroup>

namespace {
const QString kGrouping = QStringLiteral("RadioGroup1");
const QString kGroupField = QStringLiteral("F_name");
} // namespace

GroupedSummaryWindow::GroupedSummaryWindow(const ReportDescriptor &report, QWidget *parent)
    : ReportWindowBase(report, parent)
{
    if (QWidget *box = filterControl(kGrouping))
        if (QButtonGroup *group = box->findChild<QButtonGroup *>())
            connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
                if (checked)
                    groupingChanged(id);
            });
}

int GroupedSummaryWindow::groupingIndex() const
{
    return filterValues().index(kGrouping);
}

QString GroupedSummaryWindow::groupingCaption() const
{
    const FilterSpec *f = descriptor().filter(kGrouping);
    return f ? f->items.value(groupingIndex()) : QString();
}

void GroupedSummaryWindow::groupingChanged(int id)
{
    const FilterSpec *f = descriptor().filter(kGrouping);
    if (!f)
        return;
    model()->close();
    for (int c = 0; c < grid()->gridColumnCount(); ++c) {
        GridColumn column = grid()->gridColumn(c);
        if (column.fieldName.compare(kGroupField, Qt::CaseInsensitive) == 0) {
            column.caption = f->items.value(id);
            grid()->setGridColumn(c, column);
            break;
        }
    }
}
