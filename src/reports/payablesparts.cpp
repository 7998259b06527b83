/*
 * Supplies the shared pieces of the payables analyses: the period read from the two date boxes,
 * their three filters, an SQL join and condition that decide whether a document's supplier counts,
 * and the money column. The join adds alias c, one row per supplier name, and the condition tests
 * c, so the two are used as a pair.
 */
#include "payablesparts.h"

namespace PayablesParts {

// An unticked box reads as an invalid date and falls back to a fixed far bound, so callers always
// get two valid dates to bind.
Period period(const FilterValues &values)
{
    const QDate from = values.date(QStringLiteral("dtpFromDate"));
    const QDate to = values.date(QStringLiteral("dtpToDate"));
    return {from.isValid() ? from : Sql::missingDate(), to.isValid() ? to : QDate(3000, 8, 14)};
}

QList<FilterSpec> filters()
{
    FilterSpec from =
        FilterSpec::valueOnly(QStringLiteral("dtpFromDate"), QStringLiteral("制单日期："), FilterSpec::Kind::Date);
    FilterSpec to = FilterSpec::valueOnly(QStringLiteral("dtpToDate"), QStringLiteral("至"), FilterSpec::Kind::Date);
    FilterSpec supplier = FilterSpec::valueOnly(QStringLiteral("cbeClient"), QStringLiteral("供 应 商："),
                                                FilterSpec::Kind::Pick, FilterSpec::Picker::Supplier);
    return {from, to, supplier};
}

QString countedSupplierJoin(const QString &clientColumn)
{
    // Grouping t_client by F_Name leaves at most one c row per name, so the left join never
    // repeats a document. F_InUse is 1 when any row of that name has both flags 0 or null.
    // clientColumn is pasted into the text as given.
    return QStringLiteral(" left join (select F_Name, max(case when coalesce(F_OperFlag,0) = 0 and coalesce(F_UseFlag,0) = 0"
                          " then 1 else 0 end) as F_InUse from t_client group by F_Name) as c on c.F_Name = %1")
        .arg(clientColumn);
}

QString countedSupplierCondition() { return QStringLiteral(" and (c.F_Name is null or c.F_InUse = 1)"); }

GridColumn moneyColumn(const QString &field, const QString &title, bool footerSum)
{
    GridColumn c(field, title, 110);
    c.setFormat(QStringLiteral("￥,0.00;-￥,0.00"));
    if (footerSum)
        c.setFooterSum();
    return c;
}

} // namespace PayablesParts
