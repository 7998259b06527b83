/*
 * Builds the descriptor pieces that the supply statistics share. filters() gives the filter specs,
 * summaryQuery() and detailQuery() turn a ReportInput into SQL over depotM headers (alias m) and
 * depotD lines (alias d), the column functions give the grids, and detailDescriptor() puts all of
 * these into one descriptor. A summary run is two steps that empty and then refill tempDepot with
 * one grouped insert, followed by a select from that table. The detail is a single select with no
 * steps. Only lines whose header flag is 1 or -1 take part.
 */
#include "supplyparts.h"

#include "documentqueryparts.h"
#include "reportlists.h"

#include "widgets/griddatamodel.h"

#include <QColor>
#include <QPalette>

#include <cmath>

namespace SupplyParts {

namespace {

// Both detailQuery() and detailColumns() append these after their fixed fields, so adding a field
// here gives it a select column and a grid column.
const QStringList kCustomFields{QStringLiteral("F_ZF1"), QStringLiteral("F_ZF2"), QStringLiteral("F_ZF3"),
                                QStringLiteral("F_ZF4"), QStringLiteral("F_ZF5"), QStringLiteral("F_SZ1"),
                                QStringLiteral("F_SZ2"), QStringLiteral("F_SZ3"), QStringLiteral("F_RQ1"),
                                QStringLiteral("F_RQ2"), QStringLiteral("F_RQ3")};

// The header and line columns of the summaries' raw rows.
const QString kGoodsColumns = QStringLiteral("d.F_goodCode, d.F_goodname, d.F_type, d.F_spec, d.F_address, d.F_unit");

} // namespace

// Returns the specs in panel order. The two summaries and the detail share the specs but order
// them differently. The depot list fills on Enter in both summaries and when the window is shown
// in the detail. The employee list fills on Enter only in the supplier summary.
QList<FilterSpec> filters(Window window)
{
    using namespace DocumentQueryParts;
    const bool summary = window != Window::Detail;
    const FilterSpec::Fill listFill =
        window == Window::SupplierSummary ? FilterSpec::Fill::OnEnter : FilterSpec::Fill::AtShow;

    FilterSpec depot = FilterSpec::prefixText(QStringLiteral("cbbDepot"), QStringLiteral("仓库名称："),
                                              QStringLiteral("m.F_Depot"), FilterSpec::Kind::Combo);
    depot.list = [] { return ReportLists::depots(); };
    depot.fill = summary ? FilterSpec::Fill::OnEnter : FilterSpec::Fill::AtShow;
    FilterSpec employee = employeeBox(QStringLiteral("cbbempName"), QStringLiteral("m.F_empName"), false, listFill, false);
    // Goods codes and names as before, or the pinyin keys of the goods.
    FilterSpec goodsCode = FilterSpec::valueOnly(QStringLiteral("cbeGoodCode"), QStringLiteral("货品编号："),
                                                 FilterSpec::Kind::Pick, FilterSpec::Picker::Goods);
    goodsCode.fragment = [](ReportSqlBuilder &b, const QVariant &v) {
        b.prefixOrPinyin(QStringLiteral("d.F_goodCode"), v.toString(), LookupMatch::goods(), false);
    };
    FilterSpec goodsName = FilterSpec::valueOnly(QStringLiteral("edtGoodName"), QStringLiteral("货品名称："), FilterSpec::Kind::Text);
    // The supplier summary takes the name as typed, blanks included.
    const ReportSqlBuilder::Text nameText =
        window == Window::SupplierSummary ? ReportSqlBuilder::Text::AsTyped : ReportSqlBuilder::Text::Trimmed;
    // nameText is captured by value, so each window's fragment keeps the text mode chosen for it
    // after filters() returns.
    goodsName.fragment = [nameText](ReportSqlBuilder &b, const QVariant &v) {
        b.containsOrPinyin(QStringLiteral("d.F_goodName"), v.toString(), LookupMatch::goods(), true, nameText);
    };
    FilterSpec type = FilterSpec::prefixText(QStringLiteral("cbeType"), QStringLiteral("货品类型："),
                                             QStringLiteral("d.F_type"), FilterSpec::Kind::Pick);
    type.picker = FilterSpec::Picker::GoodsType;
    const FilterSpec plan = FilterSpec::containsText(QStringLiteral("edtOldcode"), QStringLiteral("计划单号："),
                                                     QStringLiteral("d.F_JHcode"));

    // These four lead in every window, and the rest are appended in the window's own order.
    QList<FilterSpec> f{FilterSpec::dateFrom(QStringLiteral("进货日期："), QStringLiteral("m.F_makedate")),
                        FilterSpec::dateTo(QStringLiteral("m.F_makeDate")),
                        supplierBox(QStringLiteral("m.F_client"), true), depot};
    if (summary)
        f << goodsCode << goodsName << employee << type << plan;
    else
        f << plan << employee << goodsCode << goodsName << type;
    return f;
}

// Here in.applyFilters runs before b.depots, while detailQuery() runs them in the other order.
// Both fill the one builder, whose statement is appended once below.
ReportQuery summaryQuery(const ReportInput &in, bool perSupplier)
{
    ReportSqlBuilder b;
    in.applyFilters(b);
    b.depots(in.depots, QStringLiteral("m.F_Depot"));

    // One set-based statement: received and returned lines summed per group, the net beside.
    const QString supplier = perSupplier ? QStringLiteral("m.F_client") : QStringLiteral("''");
    // Per supplier, the supplier name goes into tempDepot's F_depot and into the group by.
    // Otherwise F_depot gets an empty string and the rows group by the goods columns alone, which
    // gives one row per goods across all suppliers.
    const QString group = perSupplier ? QStringLiteral("m.F_client, ") + kGoodsColumns : kGoodsColumns;
    // Each case keeps a line's field (%1) only for flag 1 or flag -1. Example: a receipt of 10
    // units for 100 and a return of 3 for 30 in one group give F_enter 10, F_enterPrice 100, F_out
    // 3, F_outPrice 30, F_end 7 and F_endPrice 70.
    const QString enter = QStringLiteral("(case when m.F_flag = 1 then d.%1 else 0 end)");
    const QString out = QStringLiteral("(case when m.F_flag = -1 then d.%1 else 0 end)");
    SqlStatement fill{
        QStringLiteral("insert into tempDepot (F_depot, F_goodcode, F_goodname, F_type, F_spec, F_address, F_unit,"
                       " F_enter, F_enterPrice, F_out, F_outPrice, F_end, F_endPrice, F_flag)"
                       " select %1, %2, sum(%3), sum(%4), sum(%5), sum(%6), sum(%3 - %5), sum(%4 - %6), 1"
                       " from depotD as d inner join depotM as m on d.F_code = m.F_code"
                       " where (m.F_flag = 1 or m.F_flag = -1)")
            .arg(supplier, kGoodsColumns, enter.arg(QStringLiteral("F_amount")), enter.arg(QStringLiteral("F_totalPrice")),
                 out.arg(QStringLiteral("F_amount")), out.arg(QStringLiteral("F_totalPrice"))),
        {}};
    // The builder's conditions follow the fixed where clause and the group by comes last, so the
    // sums cover only the filtered lines. Every row is written with F_flag 1.
    fill += b.statement();
    fill += SqlStatement{QStringLiteral(" group by ") + group, {}};

    ReportQuery q;
    // The delete runs first so that rows left by an earlier run on this connection do not mix into
    // the new sums.
    q.steps << ReportStep::sql({QStringLiteral("delete from tempDepot"), {}}, QStringLiteral("清空"))
            << ReportStep::sql(fill, QStringLiteral("汇总"));
    // selecting() returns a query with no steps, so only its select text and field list are copied
    // into q, which keeps the two steps.
    ReportQuery select = ReportQuery::selecting(
        {QStringLiteral("F_depot"), QStringLiteral("F_goodcode"), QStringLiteral("F_goodname"), QStringLiteral("F_type"),
         QStringLiteral("F_spec"), QStringLiteral("F_address"), QStringLiteral("F_unit"), QStringLiteral("F_enter"),
         QStringLiteral("F_enterPrice"), QStringLiteral("F_out"), QStringLiteral("F_outPrice"), QStringLiteral("F_end"),
         QStringLiteral("F_endPrice")},
        QStringLiteral("from tempDepot order by F_goodcode, F_depot, F_goodname, F_type, F_spec, F_address, F_unit"));
    q.select = select.select;
    q.fields = select.fields;
    return q;
}

// Multiplying by m.F_OperFlag signs quantity and amount. coalesce turns a missing header flag into
// 0, which leaves that header out. Ordering by d.F_Code and then d.F_ID keeps each document's
// lines together in ID order.
ReportQuery detailQuery(const ReportInput &in)
{
    QStringList columns{QStringLiteral("d.F_ID"),      QStringLiteral("d.F_Code"),   QStringLiteral("d.F_GoodCode"),
                        QStringLiteral("d.F_GoodName"), QStringLiteral("d.F_Type"),  QStringLiteral("d.F_Spec"),
                        QStringLiteral("d.F_Unit"),    QStringLiteral("d.F_address"), QStringLiteral("d.F_Price"),
                        QStringLiteral("d.F_Mem"),     QStringLiteral("d.F_JHcode")};
    for (const QString &c : kCustomFields)
        columns << QStringLiteral("d.") + c;
    // m.F_flag is aliased m_flag. addDetailRules() shows its 1 and -1 as document type texts.
    columns << QStringLiteral("(d.F_Amount * m.F_OperFlag) as F_Amount")
            << QStringLiteral("(d.F_TotalPrice * m.F_OperFlag) as F_totalPrice") << QStringLiteral("m.F_makeDate")
            << QStringLiteral("m.F_client") << QStringLiteral("m.F_Oldcode") << QStringLiteral("m.F_depot")
            << QStringLiteral("m.F_flag as m_flag") << QStringLiteral("m.F_empName");
    ReportSqlBuilder b;
    b.depots(in.depots, QStringLiteral("m.F_Depot"));
    in.applyFilters(b);
    ReportQuery q = ReportQuery::selecting(
        columns, QStringLiteral("from depotD as d inner join depotM as m on d.F_Code = m.F_Code"
                                " where (coalesce(m.F_flag,0) = 1 or coalesce(m.F_flag,0) = -1)"));
    q += b.statement();
    q.append(QStringLiteral(" order by d.F_Code, d.F_ID"));
    return q;
}

// The 合    计 footer goes on the first column shown: the supplier column per supplier, otherwise
// the goods code. The supplier column reads F_depot, where summaryQuery() wrote the supplier.
QList<GridColumn> summaryColumns(bool perSupplier)
{
    using DocumentQueryParts::sumColumn;
    QList<GridColumn> c;
    GridColumn supplier(QStringLiteral("F_depot"), QStringLiteral("供应商"), 180);
    GridColumn code(QStringLiteral("F_goodcode"), QStringLiteral("货品编码"), 90);
    if (perSupplier) {
        supplier.setFooterText(QStringLiteral("合    计"));
        c << supplier;
    } else {
        code.setFooterText(QStringLiteral("合    计"));
    }
    c << code << GridColumn(QStringLiteral("F_goodname"), QStringLiteral("货品名称"), 140)
      << GridColumn(QStringLiteral("F_type"), QStringLiteral("类型"), 90)
      << GridColumn(QStringLiteral("F_spec"), QStringLiteral("规格"), 80)
      << GridColumn(QStringLiteral("F_address"), QStringLiteral("产地"), 80)
      << GridColumn(QStringLiteral("F_unit"), QStringLiteral("单位"), 50)
      << sumColumn(QStringLiteral("F_enter"), QStringLiteral("采购数量"))
      << sumColumn(QStringLiteral("F_enterPrice"), QStringLiteral("采购金额"))
      << sumColumn(QStringLiteral("F_out"), QStringLiteral("退货数量"))
      << sumColumn(QStringLiteral("F_outPrice"), QStringLiteral("退货金额"))
      << sumColumn(QStringLiteral("F_end"), QStringLiteral("实收数量"))
      << sumColumn(QStringLiteral("F_endprice"), QStringLiteral("实收金额"));
    return c;
}

// One 80-wide column per custom field is appended at the end, captioned with the field name
// itself. Only quantity and amount carry footer sums.
QList<GridColumn> detailColumns()
{
    using DocumentQueryParts::sumColumn;
    GridColumn supplier(QStringLiteral("F_client"), QStringLiteral("供应商"), 180);
    supplier.setFooterText(QStringLiteral("合计"));
    QList<GridColumn> c{supplier,
                        GridColumn(QStringLiteral("F_Code"), QStringLiteral("单据编号"), 120),
                        GridColumn(QStringLiteral("F_makeDate"), QStringLiteral("制单日期"), 85),
                        GridColumn(QStringLiteral("F_Oldcode"), QStringLiteral("原始单号"), 100),
                        GridColumn(QStringLiteral("F_depot"), QStringLiteral("仓库"), 90),
                        GridColumn(QStringLiteral("F_empName"), QStringLiteral("经手人"), 70),
                        GridColumn(QStringLiteral("F_JHcode"), QStringLiteral("计划单号"), 120),
                        GridColumn(QStringLiteral("m_flag"), QStringLiteral("单据类型"), 70),
                        GridColumn(QStringLiteral("F_GoodCode"), QStringLiteral("货品编号"), 90),
                        GridColumn(QStringLiteral("F_GoodName"), QStringLiteral("货品名称"), 140),
                        GridColumn(QStringLiteral("F_Type"), QStringLiteral("类型"), 90),
                        GridColumn(QStringLiteral("F_Spec"), QStringLiteral("规格"), 80),
                        GridColumn(QStringLiteral("F_Unit"), QStringLiteral("单位"), 50),
                        GridColumn(QStringLiteral("F_address"), QStringLiteral("产地"), 80),
                        GridColumn(QStringLiteral("F_Price"), QStringLiteral("单价"), 80),
                        sumColumn(QStringLiteral("F_Amount"), QStringLiteral("数量")),
                        sumColumn(QStringLiteral("F_totalPrice"), QStringLiteral("金额")),
                        GridColumn(QStringLiteral("F_Mem"), QStringLiteral("备注"), 140)};
    for (const QString &f : kCustomFields)
        c << GridColumn(f, f, 80);
    return c;
}

// Every detail window gets the same filters, columns, rules, query and row style. Only these five
// arguments differ, and the caption also serves as the export name.
ReportDescriptor detailDescriptor(const QString &className, const QString &caption, int command,
                                  const QString &layoutName, const QString &templateName)
{
    ReportDescriptor d;
    d.className = className;
    d.caption = caption;
    d.command = command;
    d.layoutName = layoutName;
    d.numberProfile = 1;
    d.templateName = templateName;
    d.priceFreeTemplate = true;
    d.exportName = caption;
    d.customFieldColumns = true;
    d.filters = filters(Window::Detail);
    d.columns = detailColumns();
    addDetailRules(d);
    d.query = detailQuery;
    // Return lines (negative quantities) in red.
    d.rowStyle = redRows(QStringLiteral("F_Amount"), false);
    return d;
}

// m_flag 1 and -1 are shown as the two type texts, centred. The three custom date fields use
// blankDatesBefore with a fixed cut-off date.
void addDetailRules(ReportDescriptor &d)
{
    d.columnRules.insert(QStringLiteral("m_flag"),
                         ReportRules::valueTexts({{1, QStringLiteral("采购进货")}, {-1, QStringLiteral("采购退货")}},
                                                 GridColumn::Align::Center));
    for (const char *f : {"F_RQ1", "F_RQ2", "F_RQ3"})
        d.columnRules.insert(QLatin1String(f), ReportRules::blankDatesBefore(QDate(1901, 8, 14)));
}

// The lambda ignores its column argument, so the style covers the whole row. std::nearbyint rounds
// in the current mode, which is half-to-even by default. -0.4 becomes -0 and turns red only with
// orZero. -0.6 becomes -1 and is red either way. 0.5 becomes 0 and is red only with orZero. When
// the field does not read as a number (ok false), the row keeps the default style.
std::function<GridRowStyle(const GridDataModel &, int, int)> redRows(const QString &field, bool orZero)
{
    return [field, orZero](const GridDataModel &rows, int sourceRow, int) {
        GridRowStyle s;
        bool ok = false;
        const double value = std::nearbyint(rows.number(sourceRow, rows.fieldIndex(field), &ok));
        if (ok && (orZero ? value <= 0 : value < 0)) {
            s.text = QColor(Qt::red);
            // QPalette() is the application's default palette, so the background follows its
            // button colour.
            s.background = QPalette().color(QPalette::Button);
        }
        return s;
    };
}

} // namespace SupplyParts
