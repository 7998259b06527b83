/*
 * Supplies the filter lists, grouping rules, summary statement and first column used by the
 * invoice and payment windows. Most filters come from DocumentQueryParts builders and work on the
 * header alias m. Shape picks the audit radio's name and, for invoices, whether two filters look
 * at the header or the line. The grouping choice RadioGroup1 drives three things that must agree:
 * the summary's group column, the grid's F_name caption and the print's memoCaption.
 */
#include "invoicepaymentparts.h"

#include "documentqueryparts.h"

#include "widgets/datagrid.h"

namespace InvoicePaymentParts {

namespace {

FilterSpec auditState(const QString &name)
{
    // The detail joins the lines: the header's flag is named with its alias.
    return FilterSpec::auditState(name, QStringLiteral("m.F_CheckFlag"));
}

QString auditName(Shape shape)
{
    // In the summary RadioGroup1 is the grouping choice, so the audit state there takes
    // RadioGroup2; the detail has no grouping and uses RadioGroup1.
    return shape == Shape::Summary ? QStringLiteral("RadioGroup2") : QStringLiteral("RadioGroup1");
}

} // namespace

QList<FilterSpec> invoiceFilters(Shape shape)
{
    using namespace DocumentQueryParts;
    const bool summary = shape == Shape::Summary;
    // The supplier matches anywhere in the name. The employee box lists distinct names, not codes,
    // and refills on enter.
    return {FilterSpec::dateFrom(QStringLiteral("开票日期："), QStringLiteral("m.F_makedate")),
            FilterSpec::dateTo(QStringLiteral("m.F_makeDate")),
            supplierBox(QStringLiteral("m.F_CLTname"), true),
            employeeBox(QStringLiteral("cbbKPemp"), QStringLiteral("m.F_KPemp"), false, FilterSpec::Fill::OnEnter, true),
            FilterSpec::containsText(QStringLiteral("edtKPcode"), QStringLiteral("票据单号："), QStringLiteral("m.F_KPcode")),
            codeBox(QStringLiteral("cbbKPtype"), QStringLiteral("票据类型："), QStringLiteral("m.F_KPtype"),
                    QStringLiteral("kptype"), true),
            FilterSpec::containsText(QStringLiteral("edtKPname"), QStringLiteral("开票名称："), QStringLiteral("m.F_KPname")),
            FilterSpec::containsText(QStringLiteral("edtCGDcode"), QStringLiteral("采购单号："),
                                     summary ? QStringLiteral("m.F_CGDcode") : QStringLiteral("d.F_CGDcode")),
            FilterSpec::containsText(QStringLiteral("edtMem"), QStringLiteral("备    注："),
                                     summary ? QStringLiteral("m.F_memo1") : QStringLiteral("d.F_mem")),
            auditState(auditName(shape))};
}

QList<FilterSpec> paymentFilters(Shape shape)
{
    using namespace DocumentQueryParts;
    // The payment account is the only code box here built with distinct set to false.
    return {FilterSpec::dateFrom(QStringLiteral("付款日期："), QStringLiteral("m.F_makedate")),
            FilterSpec::dateTo(QStringLiteral("m.F_makeDate")),
            supplierBox(QStringLiteral("m.F_client"), true),
            codeBox(QStringLiteral("cbbAccount"), QStringLiteral("付款帐户："), QStringLiteral("m.F_Account"),
                    QStringLiteral("Account"), false),
            employeeBox(QStringLiteral("cbbEmpName"), QStringLiteral("m.F_empName"), false, FilterSpec::Fill::OnEnter, true),
            FilterSpec::containsText(QStringLiteral("edtOldCode"), QStringLiteral("原始单号："), QStringLiteral("m.F_OLDcode")),
            codeBox(QStringLiteral("cbbPaymode"), QStringLiteral("支付方式："), QStringLiteral("m.F_payMode"),
                    QStringLiteral("paymode"), true),
            codeBox(QStringLiteral("cbbItemName"), QStringLiteral("项    目："), QStringLiteral("m.F_itemName"),
                    QStringLiteral("itemname"), true),
            FilterSpec::containsText(QStringLiteral("edtCGDcode"), QStringLiteral("采购单号："), QStringLiteral("m.F_CGDcode")),
            auditState(auditName(shape))};
}

FilterSpec groupingChoice(const QStringList &items)
{
    // The name must stay RadioGroup1, which addGroupingRules and summaryQuery read. The order of
    // items is the index into summaryQuery's groupColumns.
    FilterSpec f = FilterSpec::valueOnly(QStringLiteral("RadioGroup1"), QString(), FilterSpec::Kind::Radio);
    f.items = items;
    return f;
}

void addGroupingRules(ReportDescriptor &d, const QStringList &items)
{
    // QList::value returns an empty string for an index outside the list (e.g. -1), so an unset
    // choice gives an empty caption.
    const auto chosen = [items](const FilterValues &v) { return items.value(v.index(QStringLiteral("RadioGroup1"))); };
    d.memoCaption = chosen;
    // adjustGrid holds its own copy of chosen, which holds its own copy of items, so both outlive
    // this call.
    d.adjustGrid = [chosen](DataGrid &grid, const FilterValues &v) {
        const int column = grid.findColumn(QStringLiteral("F_name"));
        // A grid without an F_name column is left as it is.
        if (column >= 0)
            grid.editColumn(column, [caption = chosen(v)](GridColumn &c) { c.caption = caption; });
    };
}

ReportQuery summaryQuery(const ReportInput &in, const QStringList &groupColumns, const QString &amount,
                         const QString &table)
{
    // The radio index is clamped into groupColumns, which must not be empty. With three columns,
    // -1 gives 0 and 5 gives 2.
    const int choice = qBound(0, in.values.index(QStringLiteral("RadioGroup1")), int(groupColumns.size()) - 1);
    // The same coalesce expression is used in the select, the group by and the order by, so nulls
    // and '' fall into one group in all three.
    const QString group = QStringLiteral("coalesce(%1,'')").arg(groupColumns.at(choice));
    ReportSqlBuilder b;
    in.applyFilters(b);
    // Only rows with F_flag = -1 count; a null flag is read as 0 and left out.
    ReportQuery q = ReportQuery::selecting(
        {group + QStringLiteral(" as F_name"), QStringLiteral("sum(m.%1) as %1").arg(amount),
         QStringLiteral("sum(m.F_totalPrice) as F_totalprice")},
        QStringLiteral("from %1 as m where (coalesce(m.F_flag,0) = -1)").arg(table));
    q += b.statement();
    q.append(QStringLiteral(" group by %1 order by %1").arg(group));
    return q;
}

GridColumn groupColumn(const QString &title)
{
    // F_name is the alias summaryQuery gives the group value and the column that addGroupingRules
    // retitles.
    GridColumn c(QStringLiteral("F_name"), title, 200);
    c.setFooterText(QStringLiteral("合    计"));
    return c;
}

} // namespace InvoicePaymentParts
