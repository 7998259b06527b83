/*
 * Defines the purchase receipt query window over depotM headers that are receipts (flag 1) or
 * returns (flag -1), with amounts and quantities signed by F_OperFlag. Filters cover make date,
 * receipt kind, order number, supplier, depot, employee, goods and audit state, plus whether the
 * receipt is invoiced and whether it is paid. Returns get the query colour, and a double-click
 * opens the receipt or the return according to its flag. The descriptor is built once on the first
 * call.
 */
#include "tfrmincaigoudeptcx.h"

#include "documentqueryparts.h"

#include "widgets/griddatamodel.h"

using namespace DocumentQueryParts;

namespace {

// Receipts and returns; returns count negative (F_OperFlag -1).
const QStringList kColumns{
    QStringLiteral("F_checkFlag"), QStringLiteral("F_OLDcode"), QStringLiteral("F_code"), QStringLiteral("F_makeDate"),
    QStringLiteral("F_Client"), QStringLiteral("F_depot"), QStringLiteral("F_date"),
    QStringLiteral("(F_TotalPrice * F_OperFlag) as F_totalprice"), QStringLiteral("F_flag"), QStringLiteral("F_mem"),
    QStringLiteral("(F_Amount * F_OperFlag) as F_amount")};
// coalesce turns a null flag into 0, so headers without a flag count as neither receipts nor
// returns and stay out.
const QString kFrom = QStringLiteral("from depotM where (coalesce(F_Flag,0) = 1 or coalesce(F_Flag,0) = -1)");

ReportQuery buildQuery(const ReportInput &in)
{
    // This is the same shared document query as the order window, given the line table depotD.
    return documentQuery(in, kColumns, kFrom, true, QStringLiteral("depotD"));
}

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TFrmInCaiGouDeptCX");
    d.caption = QStringLiteral("采购进货查询");
    d.command = 307;
    d.layoutName = QStringLiteral("incaigoudeptcx");
    d.numberProfile = 2;
    d.templateName = QStringLiteral("frInCaigouDeptCX");
    d.priceFreeTemplate = true;
    d.exportName = QStringLiteral("采购进货查询表");
    d.exportCaption = QStringLiteral("输出");

    FilterSpec type = FilterSpec::valueOnly(QStringLiteral("cbbtype"), QStringLiteral("查询类型："), FilterSpec::Kind::Choice);
    type.items = {QStringLiteral("==全部=="), QStringLiteral("采购入库"), QStringLiteral("采购退货")};
    // The choice index picks the flag: 1 keeps receipts (F_Flag 1), 2 keeps returns (F_Flag -1),
    // and 0, the all item, adds no condition. For example, choosing 采购退货 gives index 2 and the
    // condition F_Flag = -1.
    type.fragment = [](ReportSqlBuilder &b, const QVariant &v) {
        if (v.toInt() == 1)
            b.equalsNumber(QStringLiteral("F_Flag"), 1);
        else if (v.toInt() == 2)
            b.equalsNumber(QStringLiteral("F_Flag"), -1);
    };
    d.filters = {FilterSpec::dateFrom(QStringLiteral("制单日期：自"), QStringLiteral("F_MakeDate")),
                 FilterSpec::dateTo(QStringLiteral("F_MakeDate")),
                 type,
                 FilterSpec::containsText(QStringLiteral("edtOLDcode"), QStringLiteral("原始单号："), QStringLiteral("F_OldCode")),
                 supplierBox(QStringLiteral("F_Client"), false),
                 depotBox(QStringLiteral("采购仓库："), QStringLiteral("F_Depot")),
                 employeeBox(QStringLiteral("cbbEmpName"), QStringLiteral("F_EmpName"), true, FilterSpec::Fill::AtShow, false)};
    d.filters << goodsFilters();
    // The audit state comes next, then two radio groups, invoiced or not and paid or not, given
    // the line tables KPdepotD and cashPayD.
    d.filters << FilterSpec::auditState()
              << settledState(QStringLiteral("RadioGroup2"), QStringLiteral("已开票"), QStringLiteral("未开票"),
                              QStringLiteral("KPdepotD"))
              << settledState(QStringLiteral("RadioGroup3"), QStringLiteral("已付款"), QStringLiteral("未付款"),
                              QStringLiteral("cashPayD"));

    GridColumn flag(QStringLiteral("F_flag"), QStringLiteral("单据类型"), 70);
    d.columns = {auditColumn(),
                 GridColumn(QStringLiteral("F_code"), QStringLiteral("采购单号"), 120),
                 GridColumn(QStringLiteral("F_makeDate"), QStringLiteral("制单日期"), 85),
                 GridColumn(QStringLiteral("F_Client"), QStringLiteral("往来单位"), 180),
                 GridColumn(QStringLiteral("F_depot"), QStringLiteral("仓库"), 90),
                 GridColumn(QStringLiteral("F_OLDcode"), QStringLiteral("原始单号"), 100),
                 GridColumn(QStringLiteral("F_date"), QStringLiteral("制单日期"), 85),
                 totalColumn(QStringLiteral("F_totalprice"), QStringLiteral("总金额")),
                 flag};
    // F_date goes through the blank-missing-date rule; F_makeDate does not.
    d.columnRules.insert(QStringLiteral("F_date"), ReportRules::blankMissingDate());
    // Flag 1 reads as 采购收货 and -1 as 采购退货, centred.
    d.columnRules.insert(QStringLiteral("F_flag"),
                         ReportRules::valueTexts({{1, QStringLiteral("采购收货")}, {-1, QStringLiteral("采购退货")}},
                                                 GridColumn::Align::Center));
    d.query = buildQuery;
    // Every return (a quantity not above 0) on the query colour.
    d.rowStyle = [](const GridDataModel &rows, int sourceRow, int) {
        GridRowStyle s;
        bool ok = false;
        // F_amount is already signed, so a return of 5 reads -5 and is coloured. A receipt of 0 is
        // coloured too, and a value that is not a number leaves the row plain.
        const double amount = rows.number(sourceRow, rows.fieldIndex(QStringLiteral("F_amount")), &ok);
        if (ok && amount <= 0)
            s.background = ReportRules::queryRowColour();
        return s;
    };
    d.document = [](const GridDataModel &rows, int sourceRow) -> std::optional<DocumentLink> {
        // The flag chooses the kind of document to open: 1 opens a receipt, -1 a return, and
        // anything else nothing.
        const int flag = rows.value(sourceRow, QStringLiteral("F_flag")).toInt();
        if (flag == 1)
            return rowDocument(rows, sourceRow, DocKind::Receipt);
        if (flag == -1)
            return rowDocument(rows, sourceRow, DocKind::Return);
        return std::nullopt;
    };
    return d;
}

} // namespace

const ReportDescriptor &TFrmInCaiGouDeptCX::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
