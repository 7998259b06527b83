/*
 * Describes the purchase payment summary window, a GroupedSummaryWindow with a radio group that
 * picks what to total by. summaryQuery sums F_SKprice from cashPayM per the chosen grouping
 * column. addGroupingRules ties the items to the grid, and descriptor() builds the result once.
 */
#include "tfrmfkcaigoutotaltj.h"

#include "documentqueryparts.h"
#include "invoicepaymentparts.h"

using namespace InvoicePaymentParts;

namespace {

// The grouping items and their columns, in the order of the radio group.
const QStringList kGroupItems{QStringLiteral("供 应 商"), QStringLiteral("付款帐户"), QStringLiteral("经 手 人"),
                              QStringLiteral("原始单号"), QStringLiteral("支付方式")};
// The entries pair up with kGroupItems by index; for example, the third item, 经 手 人, goes with
// m.F_empName.
const QStringList kGroupColumns{QStringLiteral("m.F_client"), QStringLiteral("m.F_account"), QStringLiteral("m.F_empName"),
                                QStringLiteral("m.F_OLDcode"), QStringLiteral("m.F_payMode")};

ReportQuery buildQuery(const ReportInput &in)
{
    return summaryQuery(in, kGroupColumns, QStringLiteral("F_SKprice"), QStringLiteral("cashPayM"));
}

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmFKcaigouTotalTJ");
    d.caption = QStringLiteral("采购付款汇总统计");
    d.command = 409;
    d.layoutName = QStringLiteral("fkcaigoutotaltj");
    d.numberProfile = 3;
    d.templateName = QStringLiteral("frFKcaigouTotalTJ");
    d.exportName = QStringLiteral("采购付款汇总统计");
    d.titleSort = false;
    d.filters = paymentFilters(Shape::Summary);
    // prepend puts the grouping choice ahead of all payment filters.
    d.filters.prepend(groupingChoice(kGroupItems));
    // The group column starts with the title of the first item, 供 应 商, which matches the radio
    // group's first entry.
    d.columns = {groupColumn(kGroupItems.first()),
                 DocumentQueryParts::sumColumn(QStringLiteral("F_SKprice"), QStringLiteral("付款金额")),
                 DocumentQueryParts::sumColumn(QStringLiteral("F_totalprice"), QStringLiteral("采购金额"))};
    addGroupingRules(d, kGroupItems);
    d.query = buildQuery;
    return d;
}

} // namespace

const ReportDescriptor &TfrmFKcaigouTotalTJ::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
