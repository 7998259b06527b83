/*
 * Describes the order line report: lines of ddDepotD with their ddDepotM headers, only where the
 * header flag is 1. It is filtered by order date, original number, depot, supplier, employee,
 * goods, delivery state and audit state. When the delivery radio asks for unreceived or received
 * orders, the query first refills tempCode with the order codes named by receipt lines. The
 * radio's fragment then tests each header code against that table. The window class only passes
 * the descriptor to its base.
 */
#include "tfrmddcaigoudetailtj.h"

#include "documentqueryparts.h"
#include "orderexecutionparts.h"
#include "reportlists.h"

using namespace DocumentQueryParts;

namespace {

// Used twice in the same order: appended to the selected columns and added as grid columns titled
// by their own names.
const QStringList kCustomFields{QStringLiteral("F_ZF1"), QStringLiteral("F_ZF2"), QStringLiteral("F_ZF3"),
                                QStringLiteral("F_ZF4"), QStringLiteral("F_ZF5"), QStringLiteral("F_SZ1"),
                                QStringLiteral("F_SZ2"), QStringLiteral("F_SZ3"), QStringLiteral("F_RQ1"),
                                QStringLiteral("F_RQ2"), QStringLiteral("F_RQ3")};

// The orders at least one purchase receipt line was filled from (receipt codes begin with
// "CGD"), into the connection's tempCode.
QList<ReportStep> receivedOrders()
{
    // Emptied first so codes from an earlier run cannot count. Null and empty order codes are left
    // out, and distinct keeps one row per order.
    return {ReportStep::sql({QStringLiteral("delete from tempCode"), {}}, QStringLiteral("清空")),
            ReportStep::sql({QStringLiteral("insert into tempCode (F_code) select distinct F_JHcode from depotD"
                                            " where F_Code like 'CGD%' and F_JHcode is not null and F_JHcode <> ''"),
                             {}},
                            QStringLiteral("已发订单"))};
}

ReportQuery buildQuery(const ReportInput &in)
{
    QStringList columns{QStringLiteral("m.F_Code"),     QStringLiteral("m.F_MakeDate"), QStringLiteral("m.F_JHdate"),
                        QStringLiteral("m.F_EmpName"),  QStringLiteral("m.F_Client"),   QStringLiteral("m.F_OldCode"),
                        QStringLiteral("m.F_Depot"),    QStringLiteral("m.F_date"),     QStringLiteral("m.F_Flag"),
                        QStringLiteral("d.F_GoodCode"), QStringLiteral("d.F_GoodName"), QStringLiteral("d.F_Type"),
                        QStringLiteral("d.F_Spec"),     QStringLiteral("d.F_Address"),  QStringLiteral("d.F_Unit"),
                        QStringLiteral("d.F_Amount")};
    for (const QString &c : kCustomFields)
        columns << QStringLiteral("d.") + c;
    columns << QStringLiteral("d.F_Rate") << QStringLiteral("d.F_Price") << QStringLiteral("d.F_TotalPrice")
            << QStringLiteral("d.F_Mem");
    ReportSqlBuilder b;
    // Restricts the header depot to the depots passed in with the input.
    b.depots(in.depots, QStringLiteral("m.F_Depot"));
    in.applyFilters(b);
    ReportQuery q = ReportQuery::selecting(
        columns, QStringLiteral("from ddDepotD d left join ddDepotM m on d.F_Code = m.F_Code where (coalesce(m.F_Flag,0) = 1)"));
    // The filter fragments, including the delivery radio's tempCode test, extend the where clause
    // before the ordering is added.
    q += b.statement();
    q.append(QStringLiteral(" order by m.F_Code, d.F_ID"));
    // Only "未发" and "已发" ask which orders were received from (a pass over every receipt line).
    if (in.values.value(QStringLiteral("RadioGroup1")).toInt() != 0)
        q.steps = receivedOrders();
    return q;
}

QList<FilterSpec> filters()
{
    FilterSpec employee = employeeBox(QStringLiteral("cbbempName"), QStringLiteral("m.F_EmpName"), false,
                                      FilterSpec::Fill::AtShow, false);
    employee.label = QStringLiteral("业 务 员：");
    FilterSpec delivered = FilterSpec::valueOnly(QStringLiteral("RadioGroup1"), QString(), FilterSpec::Kind::Radio);
    delivered.items = {QStringLiteral("全部"), QStringLiteral("未发"), QStringLiteral("已发")};
    delivered.fragment = [](ReportSqlBuilder &b, const QVariant &v) {
        // Value 1 keeps orders absent from tempCode and value 2 those present. coalesce maps a
        // missing header code to '', which the fill step never inserts, so such lines count as 未发.
        if (v.toInt() == 1)
            b.fixed(QStringLiteral(" and (coalesce(m.F_Code,'') not in (select F_code from tempCode))"));
        else if (v.toInt() == 2)
            b.fixed(QStringLiteral(" and (coalesce(m.F_Code,'') in (select F_code from tempCode))"));
    };
    // The order lines carry no original number: the order header's is matched, anywhere.
    const QList<FilterSpec> goods = OrderExecutionParts::goodsFilters();
    const FilterSpec oldCode = FilterSpec::containsText(QStringLiteral("edtOldcode"), QStringLiteral("原始单号："),
                                                        QStringLiteral("m.F_OldCode"));
    // From and to dates both bound to the order's m.F_MakeDate.
    return {FilterSpec::dateFrom(QStringLiteral("订货日期："), QStringLiteral("m.F_MakeDate")),
            FilterSpec::dateTo(QStringLiteral("m.F_MakeDate")),
            oldCode,
            depotBox(QStringLiteral("采购仓库："), QStringLiteral("m.F_Depot")),
            OrderExecutionParts::exactSupplier(QStringLiteral("供 应 商：")),
            employee,
            goods.at(0),
            goods.at(1),
            goods.at(2),
            delivered,
            OrderExecutionParts::orderAuditState()};
}

ReportDescriptor make()
{
    ReportDescriptor d;
    // The class name, command number, layout and template names identify this report to the base
    // window; they are left as they stand.
    d.className = QStringLiteral("TFrmDDcaigouDetailTJ");
    d.caption = QStringLiteral("采购订货查询明细统计");
    d.command = 411;
    d.layoutName = QStringLiteral("ddcaigoudetailtj");
    d.numberProfile = 1;
    d.customFieldColumns = true;
    d.templateName = QStringLiteral("frDDcaigouDetailTJ");
    d.priceFreeTemplate = true;
    d.exportName = QStringLiteral("采购订货查询明细统计");
    d.progressMaximum = 9;
    d.filters = filters();

    GridColumn code(QStringLiteral("F_code"), QStringLiteral("单据编号"), 120);
    code.setFooterText(QStringLiteral("合计"));
    // Grid field names differ in case from the selected columns, e.g. F_makeDate against
    // m.F_MakeDate.
    d.columns = {code,
                 GridColumn(QStringLiteral("F_makeDate"), QStringLiteral("订货日期"), 85),
                 GridColumn(QStringLiteral("F_JHdate"), QStringLiteral("交货日期"), 85),
                 GridColumn(QStringLiteral("F_empName"), QStringLiteral("业务员"), 70),
                 GridColumn(QStringLiteral("F_client"), QStringLiteral("供应商"), 160),
                 GridColumn(QStringLiteral("F_OLDcode"), QStringLiteral("原始单号"), 100),
                 GridColumn(QStringLiteral("F_depot"), QStringLiteral("采购仓库"), 90),
                 GridColumn(QStringLiteral("F_date"), QStringLiteral("制单日期"), 85),
                 GridColumn(QStringLiteral("F_goodcode"), QStringLiteral("货品编号"), 90),
                 GridColumn(QStringLiteral("F_goodName"), QStringLiteral("货品名称"), 140),
                 GridColumn(QStringLiteral("F_type"), QStringLiteral("类型"), 100),
                 GridColumn(QStringLiteral("F_spec"), QStringLiteral("规格"), 80),
                 GridColumn(QStringLiteral("F_address"), QStringLiteral("产地"), 80),
                 GridColumn(QStringLiteral("F_unit"), QStringLiteral("单位"), 40),
                 sumColumn(QStringLiteral("F_amount"), QStringLiteral("数量")),
                 GridColumn(QStringLiteral("F_rate"), QStringLiteral("折扣"), 50),
                 GridColumn(QStringLiteral("F_price"), QStringLiteral("单价"), 80),
                 sumColumn(QStringLiteral("F_totalprice"), QStringLiteral("金额")),
                 GridColumn(QStringLiteral("F_mem"), QStringLiteral("备注"), 140)};
    for (const QString &f : kCustomFields)
        d.columns << GridColumn(f, f, 80);
    // Only the three F_RQ custom date columns get this rule; the other custom columns show their
    // values unchanged.
    for (const char *f : {"F_RQ1", "F_RQ2", "F_RQ3"})
        d.columnRules.insert(QLatin1String(f), ReportRules::blankDatesBefore(QDate(1901, 8, 14)));
    d.query = buildQuery;
    // Rows with an even record number (2, 4, ... in the order shown) on the query colour.
    d.rowStyle = ReportRules::evenRowsColoured();
    return d;
}

} // namespace

const ReportDescriptor &TFrmDDcaigouDetailTJ::descriptor()
{
    // Built once on first use and shared by every window of this class.
    static const ReportDescriptor d = make();
    return d;
}
