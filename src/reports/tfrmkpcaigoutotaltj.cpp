/*
 * Defines the purchase invoice summary window. A grouping radio group picks one of four header
 * columns, and the shared invoice summary query totals invoiced and purchase amounts for each
 * value of that column. Grouping rules are added to the descriptor, and the base is the grouped
 * summary window. The descriptor is built once on the first call.
 */
#include "tfrmkpcaigoutotaltj.h"

#include "documentqueryparts.h"
#include "invoicepaymentparts.h"

using namespace InvoicePaymentParts;

namespace {

// The grouping items and their columns, in the order of the radio group.
const QStringList kGroupItems{QStringLiteral("供 应 商"), QStringLiteral("经 手 人"), QStringLiteral("票据类型"),
                              QStringLiteral("开票名称")};
// This list runs parallel to kGroupItems: item i groups by column i, so 经 手 人, the second item,
// groups by m.F_KPemp.
const QStringList kGroupColumns{QStringLiteral("m.F_CLTname"), QStringLiteral("m.F_KPemp"), QStringLiteral("m.F_KPtype"),
                                QStringLiteral("m.F_KPname")};

ReportQuery buildQuery(const ReportInput &in)
{
    return summaryQuery(in, kGroupColumns, QStringLiteral("F_KPprice"), QStringLiteral("KPdepotM"));
}

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmKPcaigouTotalTJ");
    d.caption = QStringLiteral("采购开票汇总统计");
    d.command = 407;
    d.layoutName = QStringLiteral("kpcaigoutotaltj");
    d.numberProfile = 3;
    d.templateName = QStringLiteral("frKPcaigouTotalTJ");
    d.exportName = QStringLiteral("采购开票汇总统计");
    d.titleSort = false;
    d.filters = invoiceFilters(Shape::Summary);
    // It is prepended, so the grouping choice is the first filter.
    d.filters.prepend(groupingChoice(kGroupItems));
    // The group column starts titled with the first item.
    d.columns = {groupColumn(kGroupItems.first()),
                 DocumentQueryParts::sumColumn(QStringLiteral("F_KPprice"), QStringLiteral("开票金额")),
                 DocumentQueryParts::sumColumn(QStringLiteral("F_totalprice"), QStringLiteral("采购金额"))};
    addGroupingRules(d, kGroupItems);
    d.query = buildQuery;
    return d;
}

} // namespace

const ReportDescriptor &TfrmKPcaigouTotalTJ::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
