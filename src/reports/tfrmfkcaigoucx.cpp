/*
 * Describes the purchase payment query window. make() builds the descriptor once, and descriptor()
 * hands out that one copy: it holds the filters, grid columns, date display rules, the query
 * builder and the row-to-document link. When a query runs, buildQuery passes the window's input,
 * the fixed column list and the cashPayM source to documentQuery. Each grid row can open its
 * payment through rowDocument. No state is kept beyond the static descriptor.
 */
#include "tfrmfkcaigoucx.h"

#include "documentqueryparts.h"

using namespace DocumentQueryParts;

namespace {

// F_checkFlag and F_flag are selected but have no plain GridColumn of their own below; the other
// names reappear as grid fields.
const QStringList kColumns{
    QStringLiteral("F_checkFlag"), QStringLiteral("F_code"),     QStringLiteral("F_client"),  QStringLiteral("F_OLDcode"),
    QStringLiteral("F_payMode"),   QStringLiteral("F_Account"),  QStringLiteral("F_makeDate"), QStringLiteral("F_totalprice"),
    QStringLiteral("F_SKprice"),   QStringLiteral("F_empName"),  QStringLiteral("F_CGDcode"), QStringLiteral("F_mem"),
    QStringLiteral("F_itemName"),  QStringLiteral("F_maker"),    QStringLiteral("F_date"),    QStringLiteral("F_Auditer"),
    QStringLiteral("F_flag")};
// coalesce makes a null F_Flag count as 0, so only headers whose flag is exactly -1 are listed.
const QString kFrom = QStringLiteral("from cashPayM where (coalesce(F_Flag,0) = -1)");

// Has the ReportDescriptor::query shape so make() can store it as a plain function; all filtering
// and ordering is left to documentQuery.
ReportQuery buildQuery(const ReportInput &in)
{
    return documentQuery(in, kColumns, kFrom, false);
}

// Builds the descriptor by value; descriptor() keeps the result in a function-local static, so
// this runs at most once per process.
ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmFkCaigouCX");
    d.caption = QStringLiteral("采购付款单查询");
    d.command = 308;
    d.layoutName = QStringLiteral("fkcaigoucx");
    d.numberProfile = 2;
    d.templateName = QStringLiteral("frFKcaigouCX");
    d.exportName = QStringLiteral("采购付款单列表");

    // The only codeBox here given false as its last argument; the pay mode and item boxes below
    // pass true.
    FilterSpec account = codeBox(QStringLiteral("cbbAccount"), QStringLiteral("付款帐户："), QStringLiteral("F_Account"),
                                 QStringLiteral("Account"), false);
    // Both date filters bind to F_MakeDate, so together they bound the payment date from both
    // sides.
    d.filters = {FilterSpec::dateFrom(QStringLiteral("付款日期：自"), QStringLiteral("F_MakeDate")),
                 FilterSpec::dateTo(QStringLiteral("F_MakeDate")),
                 supplierBox(QStringLiteral("F_Client"), true),
                 account,
                 employeeBox(QStringLiteral("cbbEmpName"), QStringLiteral("F_EmpName"), false, FilterSpec::Fill::OnEnter, true),
                 FilterSpec::containsText(QStringLiteral("edtOldCode"), QStringLiteral("原始单号："), QStringLiteral("F_OldCode")),
                 codeBox(QStringLiteral("cbbPaymode"), QStringLiteral("支付方式："), QStringLiteral("F_PayMode"),
                         QStringLiteral("paymode"), true),
                 codeBox(QStringLiteral("cbbItemName"), QStringLiteral("项    目："), QStringLiteral("F_itemName"),
                         QStringLiteral("itemname"), true),
                 FilterSpec::containsText(QStringLiteral("edtMem"), QStringLiteral("备    注："), QStringLiteral("F_Mem")),
                 FilterSpec::auditState()};

    // Two sum columns total the purchase and paid amounts; the other columns are plain fields with
    // fixed widths.
    d.columns = {auditColumn(),
                 GridColumn(QStringLiteral("F_code"), QStringLiteral("单据编号"), 120),
                 GridColumn(QStringLiteral("F_client"), QStringLiteral("供应商"), 180),
                 GridColumn(QStringLiteral("F_OLDcode"), QStringLiteral("原始单号"), 100),
                 GridColumn(QStringLiteral("F_payMode"), QStringLiteral("支付方式"), 80),
                 GridColumn(QStringLiteral("F_Account"), QStringLiteral("付款帐户"), 120),
                 GridColumn(QStringLiteral("F_makeDate"), QStringLiteral("付款日期"), 85),
                 sumColumn(QStringLiteral("F_totalPrice"), QStringLiteral("采购金额")),
                 sumColumn(QStringLiteral("F_SKprice"), QStringLiteral("付款金额")),
                 GridColumn(QStringLiteral("F_empName"), QStringLiteral("经手人"), 70),
                 GridColumn(QStringLiteral("F_CGDcode"), QStringLiteral("采购单号"), 120),
                 GridColumn(QStringLiteral("F_mem"), QStringLiteral("备注"), 140),
                 GridColumn(QStringLiteral("F_itemName"), QStringLiteral("项目"), 90),
                 GridColumn(QStringLiteral("F_maker"), QStringLiteral("制单人"), 70),
                 GridColumn(QStringLiteral("F_date"), QStringLiteral("开单日期"), 85),
                 GridColumn(QStringLiteral("F_Auditer"), QStringLiteral("审核人"), 70)};
    // Dates before 1901-08-14 (the placeholder) are shown empty.
    const QDate limit(1901, 8, 14);
    // The payment date and the entry date get the same rule, so a placeholder in either shows as
    // an empty cell.
    d.columnRules.insert(QStringLiteral("F_makeDate"), ReportRules::blankDatesBefore(limit));
    d.columnRules.insert(QStringLiteral("F_date"), ReportRules::blankDatesBefore(limit));
    d.query = buildQuery;
    // The row is passed by its index in the source model, and the document kind is Payment for
    // every row.
    d.document = [](const GridDataModel &rows, int sourceRow) { return rowDocument(rows, sourceRow, DocKind::Payment); };
    return d;
}

} // namespace

// A function-local static is initialised on first call, and C++11 makes that initialisation
// thread-safe; every window shares the returned reference.
const ReportDescriptor &TfrmFkCaigouCX::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
