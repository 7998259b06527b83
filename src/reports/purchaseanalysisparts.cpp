/*
 * Builds the filters, radio readers, depot query, format rules, chart spec and window frame that
 * the period purchase analyses share. entryDate() and returnsOnly() read RadioGroup3 and
 * RadioGroup2 by index, so the item order that filters() gives those groups must stay as it is.
 * The depot filter draws its list from allDepots(), and each analysis window starts from frame().
 */
#include "purchaseanalysisparts.h"

#include "documentqueryparts.h"

#include "data/sqlparams.h"

namespace PurchaseAnalysisParts {

QList<FilterSpec> filters(bool dateFragments)
{
    // With dateFragments, the date boxes add their own bounds on m.F_makeDate. Without it they
    // only carry values, and the caller applies them.
    FilterSpec from = dateFragments
        ? FilterSpec::dateFrom(QStringLiteral("日    期："), QStringLiteral("m.F_makeDate"))
        : FilterSpec::valueOnly(QStringLiteral("dtpFromDate"), QStringLiteral("日    期："), FilterSpec::Kind::Date);
    FilterSpec to = dateFragments
        ? FilterSpec::dateTo(QStringLiteral("m.F_makeDate"))
        : FilterSpec::valueOnly(QStringLiteral("dtpToDate"), QStringLiteral("至"), FilterSpec::Kind::Date);
    FilterSpec depot =
        FilterSpec::valueOnly(QStringLiteral("cbbDepot"), QStringLiteral("仓库名称："), FilterSpec::Kind::Combo);
    // The picked depot matches at the start of m.F_Depot, as typed.
    depot.fragment = [](ReportSqlBuilder &b, const QVariant &v) {
        b.prefix(QStringLiteral("m.F_Depot"), v.toString(), ReportSqlBuilder::Text::AsTyped);
    };
    // The list comes from allDepots(), so every depot shows regardless of the operator's
    // restriction.
    depot.list = allDepots;
    depot.fill = FilterSpec::Fill::AtShow;
    FilterSpec goods = FilterSpec::prefixText(QStringLiteral("cbeGoodCode"), QStringLiteral("货品编码："),
                                              QStringLiteral("d.F_goodcode"), FilterSpec::Kind::Pick);
    goods.picker = FilterSpec::Picker::Goods;
    FilterSpec kind = FilterSpec::valueOnly(QStringLiteral("RadioGroup2"), QString(), FilterSpec::Kind::Radio);
    kind.items = {QStringLiteral("全部"), QStringLiteral("采购"), QStringLiteral("退货")};
    // Index 0 ("全部") and any index other than 1 or 2 add nothing. Index 1 keeps documents with
    // F_Flag = 1, and index 2 keeps those with F_Flag = -1.
    kind.fragment = [](ReportSqlBuilder &b, const QVariant &v) {
        if (v.toInt() == 1)
            b.equalsNumber(QStringLiteral("m.F_Flag"), 1);
        else if (v.toInt() == 2)
            b.equalsNumber(QStringLiteral("m.F_Flag"), -1);
    };
    FilterSpec date = FilterSpec::valueOnly(QStringLiteral("RadioGroup3"), QString(), FilterSpec::Kind::Radio);
    date.items = {QStringLiteral("发货日期"), QStringLiteral("制单日期")};
    return {from, to, DocumentQueryParts::supplierBox(QStringLiteral("m.F_client"), true), depot, goods, kind, date};
}

// Index 1 is the second item, "制单日期".
bool entryDate(const FilterValues &values) { return values.index(QStringLiteral("RadioGroup3")) == 1; }

bool returnsOnly(const FilterValues &values) { return values.index(QStringLiteral("RadioGroup2")) == 2; }

SqlStatement allDepots() { return {QStringLiteral("select F_name from t_code where F_type = 'depot' order by F_ID"), {}}; }

std::function<void(GridColumn &)> formatRule(NumberFormats::Kind kind)
{
    // The kind is captured by value. The session format is fetched each time the rule runs on a
    // column, not when the rule is made.
    return [kind](GridColumn &c) { c.setFormat(NumberFormats::sessionFormat(kind)); };
}

ReportChartSpec chart(ReportChartSpec::XAxis xAxis, const QString &xField, const ReportChartSeries &amount,
                      const QString &quantityTitle, const QString &quantityField)
{
    ReportChartSpec c;
    c.title = QStringLiteral("商品采购变化折线图");
    c.leftTitle = QStringLiteral("采购金额及采购数量");
    c.bottomTitle = QStringLiteral("采购日期");
    c.xAxis = xAxis;
    c.xField = xField;
    // The amount series comes from the caller unchanged. The quantity series is built here from
    // its title and field, in green.
    c.series = {amount, {quantityTitle, quantityField, QColor(0, 128, 0)}};
    return c;
}

// Only these four values vary. Every window made here gets the same title sort, tool name, button
// and publisher settings.
ReportDescriptor frame(const QString &className, const QString &caption, int command, const QString &templateName)
{
    ReportDescriptor d;
    d.className = className;
    d.caption = caption;
    d.command = command;
    d.templateName = templateName;
    d.titleSort = false;
    d.setToolName = "tbSet";
    d.buttonsBeforeQuery = true;
    d.publisher = ReportDescriptor::Publisher::OneBlank;
    return d;
}

} // namespace PurchaseAnalysisParts
