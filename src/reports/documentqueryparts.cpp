/*
 * Builds the filter specs, grid columns and statement that document list windows share. Specs with
 * a fragment add their own SQL to a ReportSqlBuilder when ReportInput::applyFilters runs. The
 * goods filters carry values only; documentQuery() folds them into one sub-select through
 * goodsCondition() after the other filters. rowDocument() turns a grid row back into a document
 * link.
 */
#include "documentqueryparts.h"

#include "reportlists.h"

#include "data/sqlparams.h"
#include "widgets/griddatamodel.h"

namespace DocumentQueryParts {

QList<FilterSpec> goodsFilters()
{
    return {FilterSpec::valueOnly(QStringLiteral("cbeGoodCode"), QStringLiteral("货品编号："), FilterSpec::Kind::Pick,
                                  FilterSpec::Picker::Goods),
            FilterSpec::valueOnly(QStringLiteral("edtGoodName"), QStringLiteral("货品名称："), FilterSpec::Kind::Text),
            FilterSpec::valueOnly(QStringLiteral("cbeType"), QStringLiteral("货品类型："), FilterSpec::Kind::Pick,
                                  FilterSpec::Picker::GoodsType)};
}

void goodsCondition(ReportSqlBuilder &b, const FilterValues &values, const QString &lineTable)
{
    // The goods conditions are collected in a child builder and passed whole to inSelect, which
    // puts them inside the sub-select over the line table instead of the header's where clause.
    ReportSqlBuilder goods = b.child();
    // The goods code matches from its start and the name anywhere, each also through
    // LookupMatch::goods().
    goods.prefixOrPinyin(QStringLiteral("F_GoodCode"), values.text(QStringLiteral("cbeGoodCode")), LookupMatch::goods(), false);
    goods.containsOrPinyin(QStringLiteral("F_GoodName"), values.text(QStringLiteral("edtGoodName")), LookupMatch::goods(), true);
    goods.prefix(QStringLiteral("F_Type"), values.text(QStringLiteral("cbeType")));
    // The (1=1) gives the child's conditions, each beginning with " and", a where clause to attach
    // to.
    b.inSelect(QStringLiteral("F_Code"), QStringLiteral("select F_Code from %1 where (1=1)").arg(lineTable), goods);
}

FilterSpec settledState(const QString &name, const QString &settled, const QString &open, const QString &lineTable)
{
    // The radio has no label of its own; its three items are indices 0, 1 and 2.
    FilterSpec f = FilterSpec::valueOnly(name, QString(), FilterSpec::Kind::Radio);
    f.items = {QStringLiteral("全部"), settled, open};
    f.fragment = [lineTable](ReportSqlBuilder &b, const QVariant &v) {
        // Lines without a document code settle nothing (and must not turn "not in" into no row).
        const QString codes = QStringLiteral("select F_CGDcode from %1 where F_CGDcode is not null").arg(lineTable);
        // Index 0 adds nothing. Index 1 keeps documents whose code appears among the line table's
        // F_CGDcode values, and index 2 keeps those whose code does not.
        if (v.toInt() == 1)
            b.fixed(QStringLiteral(" and (F_Code in (%1))").arg(codes));
        else if (v.toInt() == 2)
            b.fixed(QStringLiteral(" and (not (F_Code in (%1)))").arg(codes));
    };
    return f;
}

FilterSpec depotBox(const QString &label, const QString &column)
{
    // Every depot box is named cbbDepot, whatever its label or column.
    FilterSpec f = FilterSpec::prefixText(QStringLiteral("cbbDepot"), label, column, FilterSpec::Kind::Combo);
    // The list is a lambda, so ReportLists::depots() runs when the box is filled (AtShow), not
    // when the spec is built.
    f.list = [] { return ReportLists::depots(); };
    f.fill = FilterSpec::Fill::AtShow;
    return f;
}

FilterSpec employeeBox(const QString &name, const QString &column, bool byCode, FilterSpec::Fill fill, bool distinct)
{
    FilterSpec f = FilterSpec::prefixText(name, QStringLiteral("经 手 人："), column, FilterSpec::Kind::Combo);
    // byCode and distinct are captured by value, so the lambda stays valid after this function
    // returns.
    f.list = [byCode, distinct] { return ReportLists::activeEmployees(byCode, distinct); };
    f.fill = fill;
    return f;
}

FilterSpec codeBox(const QString &name, const QString &label, const QString &column, const QString &type, bool distinct)
{
    FilterSpec f = FilterSpec::prefixText(name, label, column, FilterSpec::Kind::Combo);
    f.list = [type, distinct] { return ReportLists::codeList(type, distinct); };
    // Unlike depotBox, the list is refilled each time the box is entered.
    f.fill = FilterSpec::Fill::OnEnter;
    return f;
}

FilterSpec supplierBox(const QString &column, bool anywhere)
{
    const QString name = QStringLiteral("cbeClient");
    const QString label = QStringLiteral("供 应 商：");
    // The spec names no column; matching is done only by the fragment below, on the given column.
    FilterSpec f = FilterSpec::valueOnly(name, label, FilterSpec::Kind::Pick, FilterSpec::Picker::Supplier);
    // The name as before (at the start or anywhere), or the pinyin keys of the supplier.
    f.fragment = [column, anywhere](ReportSqlBuilder &b, const QVariant &v) {
        // anywhere selects containsOrPinyin over prefixOrPinyin.
        if (anywhere)
            b.containsOrPinyin(column, v.toString(), LookupMatch::suppliers(), true);
        else
            b.prefixOrPinyin(column, v.toString(), LookupMatch::suppliers(), true);
    };
    return f;
}

GridColumn auditColumn(const QString &field)
{
    GridColumn c(field, QStringLiteral("审核"), 40);
    c.setAlignment(GridColumn::Align::Center);
    c.setFooterText(QStringLiteral("合计"));
    return c;
}

GridColumn totalColumn(const QString &field, const QString &title)
{
    GridColumn c(field, title, 100);
    // The part after ';' formats negatives: -1234.5 shows as -￥1,234.50, and 1234.5 as ￥1,234.50.
    c.setFormat(QStringLiteral("￥,0.00;-￥,0.00"));
    c.setAlignment(GridColumn::Align::Right);
    c.setFooterSum();
    return c;
}

GridColumn sumColumn(const QString &field, const QString &title)
{
    GridColumn c(field, title, 100);
    c.setFooterSum();
    return c;
}

ReportQuery documentQuery(const ReportInput &in, const QStringList &columns, const QString &from, bool depotRestricted,
                          const QString &goodsLineTable)
{
    ReportSqlBuilder b;
    // Conditions are appended in order: the depot restriction, then the filters' fragments, then
    // the goods sub-select.
    if (depotRestricted)
        b.depots(in.depots, QStringLiteral("F_Depot"));
    in.applyFilters(b);
    // The default empty line table means the window has no goods filters, so no sub-select is
    // added.
    if (!goodsLineTable.isEmpty())
        goodsCondition(b, in.values, goodsLineTable);
    ReportQuery q = ReportQuery::selecting(columns, from);
    q += b.statement();
    q.append(QStringLiteral(" order by F_Code"));
    return q;
}

std::optional<DocumentLink> rowDocument(const GridDataModel &rows, int sourceRow, DocKind kind)
{
    const QString code = rows.value(sourceRow, QStringLiteral("F_Code")).toString();
    // A row whose F_Code is null or empty gives no link, so there is nothing to open.
    if (code.isEmpty())
        return std::nullopt;
    // The link pairs the given kind with the row's code and its F_date converted by Sql::toDate.
    return DocumentLink{kind, code, Sql::toDate(rows.value(sourceRow, QStringLiteral("F_date")))};
}

} // namespace DocumentQueryParts
