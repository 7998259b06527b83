/*
 * Implements the descriptor's lookups and the shared display rules; each rule returns a function
 * that a grid applies to one column or row, replacing its value text or its background colour.
 */
#include "reportdescriptor.h"

#include "data/sqlparams.h"
#include "widgets/griddatamodel.h"

void ReportInput::applyFilters(ReportSqlBuilder &b) const
{
    // Filters without a fragment (check boxes, value-only filters) add nothing; a filter missing
    // from values gets an invalid QVariant.
    for (const FilterSpec &f : report.filters)
        if (f.fragment)
            f.fragment(b, values.value(f.name));
}

const FilterSpec *ReportDescriptor::filter(const QString &name) const
{
    for (const FilterSpec &f : filters)
        if (f.name == name)
            return &f;
    return nullptr;
}

ReportChartSpec ReportDescriptor::chartSpec(const FilterValues &values) const
{
    // chartFor wins when set; otherwise chart must be non-empty, since it is dereferenced.
    return chartFor ? chartFor(values) : *chart;
}

QString ReportDescriptor::templateFor(const QString &noPriceSuffix) const
{
    return priceFreeTemplate ? templateName + noPriceSuffix : templateName;
}

namespace ReportRules {

namespace {

std::function<void(GridColumn &)> blankDates(const std::function<bool(const QDate &)> &blank)
{
    return [blank](GridColumn &c) {
        // An empty optional keeps the column's usual text; an empty string blanks the cell.
        c.valueText = [blank](const QVariant &v, const QString &) -> std::optional<QString> {
            if (v.isNull() || v.toString().isEmpty())
                return QString();
            const QDate d = Sql::toDate(v);
            // Values that do not parse as a valid date keep their usual text.
            if (d.isValid() && blank(d))
                return QString();
            return std::nullopt;
        };
    };
}

} // namespace

std::function<void(GridColumn &)> blankDatesBefore(const QDate &limit)
{
    return blankDates([limit](const QDate &d) { return d < limit; });
}

std::function<void(GridColumn &)> blankMissingDate()
{
    return blankDates([](const QDate &d) { return d == Sql::missingDate(); });
}

std::function<void(GridColumn &)> valueTexts(const QHash<int, QString> &texts, GridColumn::Align align)
{
    return [texts, align](GridColumn &c) {
        c.setAlignment(align);
        c.valueText = [texts](const QVariant &v, const QString &) -> std::optional<QString> {
            bool ok = false;
            const int i = v.toInt(&ok);
            // Non-numeric values and numbers missing from texts keep their usual text.
            if (ok && texts.contains(i))
                return texts.value(i);
            return std::nullopt;
        };
    };
}

QColor queryRowColour()
{
    return QColor(255, 227, 200);
}

std::function<GridRowStyle(const GridDataModel &, int, int)> evenRowsColoured()
{
    return [](const GridDataModel &, int, int viewRow) {
        GridRowStyle s;
        // viewRow is 0-based, so viewRow 1 is the second row shown: record number 2.
        if (viewRow % 2 == 1)
            s.background = queryRowColour();
        return s;
    };
}

} // namespace ReportRules
