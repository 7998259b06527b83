/*
 * Defines the purchase order query window. It selects header columns from ddDepotM where the flag
 * is 1, with filters for order date, order number, supplier, employee, depot, goods and audit
 * state, and a grid whose flag column shows the order text. The descriptor is built once on the
 * first call. Its query, row colouring and double-click link are callbacks that the base window
 * runs on the chosen filters and the loaded rows.
 */
#include "tfrmincaigouddcx.h"

#include "documentqueryparts.h"

using namespace DocumentQueryParts;

namespace {

// F_empName, F_mem and F_amount are selected but have no grid column of their own.
const QStringList kColumns{
    QStringLiteral("F_CheckFlag"), QStringLiteral("F_OldCode"), QStringLiteral("F_Code"), QStringLiteral("F_MakeDate"),
    QStringLiteral("F_depot"), QStringLiteral("F_client"), QStringLiteral("F_empName"), QStringLiteral("F_date"),
    QStringLiteral("F_JHdate"), QStringLiteral("F_totalPrice"), QStringLiteral("F_flag"), QStringLiteral("F_mem"),
    QStringLiteral("F_amount")};
// Only headers with F_Flag equal to 1 are kept; a null flag fails the comparison, so that header
// is left out.
const QString kFrom = QStringLiteral("from ddDepotM where (F_Flag = 1)");

ReportQuery buildQuery(const ReportInput &in)
{
    // The filter input, header columns, source and line table ddDepotD go to the shared document
    // query.
    return documentQuery(in, kColumns, kFrom, true, QStringLiteral("ddDepotD"));
}

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmInCaiGouDdCx");
    d.caption = QStringLiteral("采购订单查询");
    d.command = 306;
    d.layoutName = QStringLiteral("incaigouddcx");
    d.numberProfile = 2;
    d.templateName = QStringLiteral("frInCaigouDDcx");
    d.priceFreeTemplate = true;
    d.exportName = QStringLiteral("采购订货统计列表");
    d.exportCaption = QStringLiteral("输出");

    d.filters = {FilterSpec::dateFrom(QStringLiteral("订货日期：自"), QStringLiteral("F_MakeDate")),
                 FilterSpec::dateTo(QStringLiteral("F_MakeDate")),
                 // The order number matches at its start (the receipt query matches anywhere).
                 FilterSpec::prefixText(QStringLiteral("edtoldcode"), QStringLiteral("原始单号："), QStringLiteral("F_OldCode")),
                 supplierBox(QStringLiteral("F_Client"), false),
                 employeeBox(QStringLiteral("cbbEmpName"), QStringLiteral("F_EmpName"), false, FilterSpec::Fill::AtShow, false),
                 depotBox(QStringLiteral("采购仓库："), QStringLiteral("F_Depot"))};
    // Goods filters follow the header filters, and the audit state comes last.
    d.filters << goodsFilters();
    d.filters << FilterSpec::auditState();

    GridColumn flag(QStringLiteral("F_flag"), QStringLiteral("单据类型"), 70);
    d.columns = {auditColumn(),
                 GridColumn(QStringLiteral("F_OldCode"), QStringLiteral("原始单号"), 100),
                 GridColumn(QStringLiteral("F_Code"), QStringLiteral("单据号"), 120),
                 GridColumn(QStringLiteral("F_MakeDate"), QStringLiteral("订货日期"), 85),
                 GridColumn(QStringLiteral("F_client"), QStringLiteral("往来单位"), 180),
                 GridColumn(QStringLiteral("F_depot"), QStringLiteral("仓库"), 90),
                 GridColumn(QStringLiteral("F_date"), QStringLiteral("制单日期"), 85),
                 totalColumn(QStringLiteral("F_totalPrice"), QStringLiteral("总金额")),
                 flag};
    // A flag of 1 shows as the order text, centred; the source already keeps only flag 1.
    d.columnRules.insert(QStringLiteral("F_flag"),
                         ReportRules::valueTexts({{1, QStringLiteral("采购订单")}}, GridColumn::Align::Center));
    d.query = buildQuery;
    // Rows with an even record number (2, 4, ... in the order shown) on the query colour.
    d.rowStyle = ReportRules::evenRowsColoured();
    // F_flag is checked again for each row: a row whose flag does not read as 1, including an
    // empty value read as 0, opens nothing.
    d.document = [](const GridDataModel &rows, int sourceRow) -> std::optional<DocumentLink> {
        if (rows.value(sourceRow, QStringLiteral("F_flag")).toInt() != 1)
            return std::nullopt;
        return rowDocument(rows, sourceRow, DocKind::Order);
    };
    return d;
}

} // namespace

const ReportDescriptor &TfrmInCaiGouDdCx::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
