#include "orderexecutionparts.h"

#include "documentqueryparts.h"
#include "reportlists.h"

#include "documents/orderexecution.h"
#include "widgets/griddatamodel.h"

#include <QColor>
#include <QPalette>
#include <QSet>

#include <cmath>

namespace OrderExecutionParts {

namespace {

// The filters that decide which order, receipt and return lines count while building (the
// order lines and the delivery lines alike, each document's own header as m and lines as d).
const QSet<QString> kBuildFilters{QStringLiteral("cbeClient"), QStringLiteral("cbeGoodCode"), QStringLiteral("edtGoodName"),
                                  QStringLiteral("cbbempName"), QStringLiteral("cbeType"), QStringLiteral("cbbDepot")};
// The filters of the final select, on the order header m.
const QSet<QString> kSelectFilters{QStringLiteral("dtpFromDate"), QStringLiteral("dtpToDate"), QStringLiteral("rgSH")};

// The filters on the lines d themselves: with one of them set, the lines counted for a row
// need not include the order's first line of the goods.
const QSet<QString> kLineFilters{QStringLiteral("cbeGoodCode"), QStringLiteral("edtGoodName"), QStringLiteral("cbeType")};

// The first order line of the order and goods of a tempDdGood row: its price, description
// and header stand for the order's goods (an order naming a goods twice still gives one row).
const QString kOrderLine = QStringLiteral("(select min(x.F_ID) from ddDepotD x where x.F_Code = tempDdGood.F_OLDcode"
                                          " and x.F_GoodCode = tempDdGood.F_code)");

// tempDdGood d with that order line md (kept in F_lineID) and its order m.
const QString kFrom = QStringLiteral("from (tempDdGood d left join ddDepotD md on md.F_ID = d.F_lineID)"
                                     " left join ddDepotM m on md.F_Code = m.F_Code where (1=1)");

void applySome(const ReportInput &in, const QSet<QString> &names, ReportSqlBuilder &b)
{
    for (const FilterSpec &f : in.report.filters)
        if (f.fragment && names.contains(f.name))
            f.fragment(b, in.values.value(f.name));
}

// Every employee, left or not.
SqlStatement allEmployees()
{
    return {QStringLiteral("select F_name from t_employee"), {}};
}

} // namespace

FilterSpec orderAuditState()
{
    return FilterSpec::auditState(QStringLiteral("rgSH"), QStringLiteral("m.F_CheckFlag"));
}

FilterSpec exactSupplier(const QString &label)
{
    // The supplier's full name: a part of it finds nothing.
    FilterSpec supplier = FilterSpec::valueOnly(QStringLiteral("cbeClient"), label, FilterSpec::Kind::Pick,
                                                FilterSpec::Picker::Supplier);
    supplier.fragment = [](ReportSqlBuilder &b, const QVariant &v) { b.equals(QStringLiteral("m.F_Client"), v.toString()); };
    return supplier;
}

QList<FilterSpec> goodsFilters()
{
    FilterSpec goodsCode = FilterSpec::valueOnly(QStringLiteral("cbeGoodCode"), QStringLiteral("货品编号："), FilterSpec::Kind::Pick,
                                                 FilterSpec::Picker::Goods);
    goodsCode.fragment = [](ReportSqlBuilder &b, const QVariant &v) { b.equals(QStringLiteral("d.F_GoodCode"), v.toString()); };
    // The name as typed, blanks included.
    FilterSpec goodsName = FilterSpec::valueOnly(QStringLiteral("edtGoodName"), QStringLiteral("货品名称："), FilterSpec::Kind::Text);
    goodsName.fragment = [](ReportSqlBuilder &b, const QVariant &v) {
        b.contains(QStringLiteral("d.F_GoodName"), v.toString(), ReportSqlBuilder::Text::AsTyped);
    };
    FilterSpec type = FilterSpec::prefixText(QStringLiteral("cbeType"), QStringLiteral("货品类型："), QStringLiteral("d.F_Type"),
                                             FilterSpec::Kind::Pick);
    type.picker = FilterSpec::Picker::GoodsType;
    return {goodsCode, goodsName, type};
}

QList<FilterSpec> filters(Window window)
{
    const QList<FilterSpec> goods = goodsFilters();
    FilterSpec employee = FilterSpec::prefixText(QStringLiteral("cbbempName"), QStringLiteral("业 务 员："),
                                                 QStringLiteral("m.F_EmpName"), FilterSpec::Kind::Combo);
    employee.list = allEmployees;
    employee.fill = FilterSpec::Fill::AtShow;
    FilterSpec depot = FilterSpec::prefixText(QStringLiteral("cbbDepot"), QStringLiteral("采购仓库："), QStringLiteral("m.F_Depot"),
                                              FilterSpec::Kind::Combo);
    depot.list = [] { return ReportLists::depots(); };
    depot.fill = FilterSpec::Fill::OnEnter;
    // The order number: on order lines the order's code, on receipt and return lines the
    // order they were filled from (the build applies it itself).
    const FilterSpec plan = FilterSpec::valueOnly(QStringLiteral("edtOldcode"), QStringLiteral("计划单号："), FilterSpec::Kind::Text);

    QList<FilterSpec> f{FilterSpec::dateFrom(QStringLiteral("订货日期："), QStringLiteral("m.F_MakeDate")),
                        FilterSpec::dateTo(QStringLiteral("m.F_MakeDate")),
                        exactSupplier(QStringLiteral("供 货 商：")),
                        goods.at(0),
                        goods.at(1),
                        employee,
                        goods.at(2),
                        depot,
                        plan,
                        orderAuditState()};
    if (window == Window::Summary) {
        FilterSpec grouping = FilterSpec::valueOnly(QStringLiteral("rgXM"), QString(), FilterSpec::Kind::Radio);
        grouping.items = {QStringLiteral("业 务 员"), QStringLiteral("供 应 商"), QStringLiteral("仓    库"), QStringLiteral("计划单号")};
        f << grouping;
    }
    f << FilterSpec::checkBox(QStringLiteral("CheckBox1"), QStringLiteral("显示已完"));
    return f;
}

QList<ReportStep> buildSteps(const ReportInput &in, const OrderCondition &orders)
{
    ReportSqlBuilder header;
    applySome(in, kBuildFilters, header);
    header.depots(in.depots, QStringLiteral("m.F_Depot"));
    const QString plan = in.values.text(QStringLiteral("edtOldcode"));
    ReportSqlBuilder onOrders = header.child();
    onOrders.contains(QStringLiteral("m.F_Code"), plan);
    ReportSqlBuilder onDeliveries = header.child();
    onDeliveries.contains(QStringLiteral("d.F_JHcode"), plan);
    // The final select keeps only orders of the period: with a date bound the build leaves out
    // the other orders and what was delivered on them (the figures of the orders kept are the
    // same; lines whose order is gone are never in a period).
    const QDate from = in.values.date(QStringLiteral("dtpFromDate"));
    const QDate to = in.values.date(QStringLiteral("dtpToDate"));
    onOrders.dateFrom(QStringLiteral("m.F_MakeDate"), from).dateTo(QStringLiteral("m.F_MakeDate"), to);
    ReportSqlBuilder period = header.child();
    period.dateFrom(QStringLiteral("o.F_MakeDate"), from).dateTo(QStringLiteral("o.F_MakeDate"), to);
    SqlStatement deliveredInPeriod;
    if (!period.isEmpty())
        deliveredInPeriod = {QStringLiteral(" and d.F_JHcode in (select o.F_Code from ddDepotM o where (1=1)%1)")
                                 .arg(period.statement().sql),
                             period.statement().params};

    OrderExecution::Scope scope;
    scope.key = OrderExecution::RowKey::OrderGoods;
    scope.orders = header.statement();
    scope.orders += onOrders.statement();
    scope.deliveries = header.statement();
    scope.deliveries += onDeliveries.statement();
    scope.deliveries += deliveredInPeriod;
    if (orders) {
        ReportSqlBuilder kept = header.child();
        orders(kept);
        if (!kept.isEmpty()) {
            scope.orders += kept.statement();
            scope.deliveries += SqlStatement{QStringLiteral(" and d.F_JHcode in (select m.F_Code from ddDepotM m where (1=1)%1)")
                                                 .arg(kept.statement().sql),
                                             kept.statement().params};
        }
    }

    QList<ReportStep> steps;
    const QList<SqlStatement> build = OrderExecution::buildSteps(scope);
    const QStringList labels{QStringLiteral("清空"), QStringLiteral("汇总")};
    for (qsizetype i = 0; i < build.size(); ++i)
        steps << ReportStep::sql(build.at(i), labels.value(i));
    // F_lineID, the first of the order lines counted, is the order's first line of the goods
    // unless a filter on the lines left some out; it is looked up where that may be so, where
    // no order line counted (deliveries only) and where the goods code is empty (no line
    // matches it).
    ReportSqlBuilder lineFilters;
    applySome(in, kLineFilters, lineFilters);
    steps << ReportStep::sql({QStringLiteral("update tempDdGood set F_lineID = %1%2")
                                  .arg(kOrderLine, lineFilters.isEmpty() ? QStringLiteral(" where F_lineID is null or F_code is null")
                                                                         : QString()),
                              {}},
                             QStringLiteral("订单行"));
    // The order's price for the goods (price times discount of that line), then the four
    // quantities at that price.
    steps << ReportStep::sql({QStringLiteral("update tempDdGood set F_price = (select o.F_Price * o.F_Rate from ddDepotD o"
                                             " where o.F_ID = tempDdGood.F_lineID)"),
                              {}},
                             QStringLiteral("单价"))
          << ReportStep::sql({QStringLiteral("update tempDdGood set F_yinWg2 = F_price * F_yinWg, F_yiwg2 = F_price * F_yiWg,"
                                             " F_yiTH2 = F_price * F_yiTH, F_weiWg2 = F_price * F_weiWg,"
                                             " F_closeWg2 = F_price * F_closeWg"),
                              {}},
                             QStringLiteral("金额"));
    return steps;
}

ReportQuery summaryQuery(const ReportInput &in, const QString &groupColumn)
{
    ReportSqlBuilder b;
    applySome(in, kSelectFilters, b);
    // tempDdGood holds one row per order and goods already, and the order, its goods line and
    // so the grouping value follow from it: each row is a row of the summary as it stands
    // (no grouping to sort for).
    ReportQuery q = ReportQuery::selecting(
        {groupColumn + QStringLiteral(" as F_client"), QStringLiteral("md.F_GoodCode as F_code"),
         QStringLiteral("md.F_GoodName as F_name"), QStringLiteral("d.F_yinWg as F_yinWG"),
         QStringLiteral("d.F_yinWg2 as F_yinWG2"), QStringLiteral("d.F_yiWg as F_yiWG"),
         QStringLiteral("d.F_yiwg2 as F_yiWG2"), QStringLiteral("d.F_yiTH as F_yiTH"),
         QStringLiteral("d.F_yiTH2 as F_yiTH2"), QStringLiteral("d.F_closeWg as F_closeWG"),
         QStringLiteral("d.F_closeWg2 as F_closeWG2"), QStringLiteral("d.F_weiWg as F_weiWG"),
         QStringLiteral("d.F_weiWg2 as F_weiWG2")},
        kFrom);
    q += b.statement();
    // One row per order and goods, labelled with the grouping value; lines whose order is
    // gone keep their goods apart.
    q.append(QStringLiteral(" order by d.F_OLDcode, d.F_code"));
    q.steps = buildSteps(in);
    return q;
}

ReportQuery detailQuery(const ReportInput &in)
{
    ReportSqlBuilder b;
    applySome(in, kSelectFilters, b);
    ReportQuery q = ReportQuery::selecting(
        {QStringLiteral("m.F_Code as F_JHcode"), QStringLiteral("m.F_MakeDate as F_makedate"), QStringLiteral("m.F_JHdate"),
         QStringLiteral("m.F_EmpName as F_empName"), QStringLiteral("m.F_OldCode as F_oldcode"),
         QStringLiteral("m.F_Client as F_client"), QStringLiteral("md.F_GoodCode as F_code"),
         QStringLiteral("md.F_GoodName as F_name"), QStringLiteral("md.F_Type as F_type"), QStringLiteral("md.F_Spec as F_spec"),
         QStringLiteral("md.F_Address as F_address"), QStringLiteral("md.F_Unit as F_unit"),
         QStringLiteral("md.F_Price as F_price"), QStringLiteral("md.F_Rate as F_rate"), QStringLiteral("d.F_yinWg as F_yinWG"),
         QStringLiteral("d.F_yinWg2 as F_yinWG2"), QStringLiteral("d.F_yiWg as F_yiWG"), QStringLiteral("d.F_yiwg2 as F_yiWG2"),
         QStringLiteral("d.F_weiWg as F_weiWG"), QStringLiteral("d.F_weiWg2 as F_weiWG2"), QStringLiteral("d.F_yiTH as F_yiTH"),
         QStringLiteral("d.F_yiTH2 as F_yiTH2"), QStringLiteral("d.F_closeWg as F_closeWG"),
         QStringLiteral("d.F_closeWg2 as F_closeWG2")},
        kFrom);
    q += b.statement();
    // By order date, rows without an order first (as both databases agree on it).
    q.append(QStringLiteral(" order by case when m.F_MakeDate is null then 0 else 1 end, m.F_MakeDate, d.F_OLDcode, d.F_code"));
    q.steps = buildSteps(in);
    return q;
}

QString rowsWithOrders() { return kFrom; }

QList<GridColumn> figureColumns()
{
    using DocumentQueryParts::sumColumn;
    return {sumColumn(QStringLiteral("F_yinWG"), QStringLiteral("订货|数量")),
            sumColumn(QStringLiteral("F_yinWG2"), QStringLiteral("订货|金额")),
            sumColumn(QStringLiteral("F_yiWG"), QStringLiteral("已发|数量")),
            sumColumn(QStringLiteral("F_yiWG2"), QStringLiteral("已发|金额")),
            sumColumn(QStringLiteral("F_yiTH"), QStringLiteral("已退|数量")),
            sumColumn(QStringLiteral("F_yiTH2"), QStringLiteral("已退|金额")),
            sumColumn(QStringLiteral("F_closeWG"), QStringLiteral("结案|数量")),
            sumColumn(QStringLiteral("F_closeWG2"), QStringLiteral("结案|金额")),
            sumColumn(QStringLiteral("F_weiWG"), QStringLiteral("待发|数量")),
            sumColumn(QStringLiteral("F_weiWG2"), QStringLiteral("待发|金额"))};
}

std::function<bool(const GridDataModel &, int)> outstandingOnly(const FilterValues &values)
{
    if (values.value(QStringLiteral("CheckBox1")).toBool())
        return {};
    return [](const GridDataModel &rows, int row) {
        bool ok = false;
        const double outstanding = rows.number(row, rows.fieldIndex(QStringLiteral("F_weiWG")), &ok);
        return ok && outstanding > 0;
    };
}

std::function<GridRowStyle(const GridDataModel &, int, int)> finishedRows(bool rounded)
{
    return [rounded](const GridDataModel &rows, int sourceRow, int) {
        GridRowStyle s;
        bool ok = false;
        double outstanding = rows.number(sourceRow, rows.fieldIndex(QStringLiteral("F_weiWG")), &ok);
        if (rounded)
            outstanding = std::nearbyint(outstanding);
        if (ok && outstanding <= 0) {
            s.text = QColor(Qt::red);
            s.background = QPalette().color(QPalette::Button);
        }
        return s;
    };
}

} // namespace OrderExecutionParts
