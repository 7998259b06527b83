/*
 * Defines the purchase invoice query window, showing every column of the KPdepotM headers whose
 * flag is -1. Filters cover invoice date, supplier, employee, invoice number, kind, name and memo,
 * the purchase document an invoice covers, and audit state. Amount columns sum in the footer
 * beside a 合计 label on the code column, and a double-click opens the invoice. The descriptor is
 * built once on the first call.
 */
#include "tfrmkpcaigoucx.h"

#include "documentqueryparts.h"

using namespace DocumentQueryParts;

namespace {

// Every column of KPdepotM.
const QStringList kColumns{
    QStringLiteral("F_ID"),       QStringLiteral("F_code"),    QStringLiteral("F_flag"),     QStringLiteral("F_MakeDate"),
    QStringLiteral("F_date"),     QStringLiteral("F_cltName"), QStringLiteral("F_cltCode"),  QStringLiteral("F_KPtype"),
    QStringLiteral("F_KPcode"),   QStringLiteral("F_KPname"),  QStringLiteral("F_KPprice"),  QStringLiteral("F_totalprice"),
    QStringLiteral("F_KPemp"),    QStringLiteral("F_CGDcode"), QStringLiteral("F_memo1"),    QStringLiteral("F_maker"),
    QStringLiteral("F_Auditer"),  QStringLiteral("F_checkFlag"), QStringLiteral("F_AudDate")};
// coalesce makes a null flag 0, so only headers flagged exactly -1 are listed.
const QString kFrom = QStringLiteral("from KPdepotM where (coalesce(F_Flag,0) = -1)");

ReportQuery buildQuery(const ReportInput &in)
{
    // No line table is passed, and this window adds no goods filters.
    return documentQuery(in, kColumns, kFrom, false);
}

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmKPcaigouCX");
    d.caption = QStringLiteral("采购开票查询");
    d.command = 309;
    d.layoutName = QStringLiteral("KPcaigouCX");
    d.numberProfile = 2;
    d.templateName = QStringLiteral("frKPcaigouCX");
    d.exportName = QStringLiteral("采购开票统计表");

    // Invoices of a purchase document: the code is looked for anywhere in the invoice lines.
    FilterSpec document = FilterSpec::valueOnly(QStringLiteral("edtCGDcode"), QStringLiteral("采购单号："), FilterSpec::Kind::Text);
    // The text condition goes into a child builder so that it applies inside the subquery over
    // KPdepotD. The outer query then keeps invoices whose F_Code is among the matched lines'
    // codes. For example, typing CG01 keeps every invoice with a line whose F_CGDcode contains
    // CG01.
    document.fragment = [](ReportSqlBuilder &b, const QVariant &v) {
        ReportSqlBuilder lines = b.child();
        lines.contains(QStringLiteral("F_CGDcode"), v.toString());
        b.inSelect(QStringLiteral("F_Code"), QStringLiteral("select F_Code from KPdepotD where (1=1)"), lines);
    };
    // Invoice number and memo match anywhere, and the invoice name only at its start. The employee
    // list is filled on enter, and the kind list comes from the kptype codes.
    d.filters = {FilterSpec::dateFrom(QStringLiteral("开票日期：自"), QStringLiteral("F_MakeDate")),
                 FilterSpec::dateTo(QStringLiteral("F_MakeDate")),
                 supplierBox(QStringLiteral("F_CLTname"), true),
                 employeeBox(QStringLiteral("cbbKPemp"), QStringLiteral("F_KPemp"), false, FilterSpec::Fill::OnEnter, true),
                 FilterSpec::containsText(QStringLiteral("edtKPcode"), QStringLiteral("票据单号："), QStringLiteral("F_KPcode")),
                 codeBox(QStringLiteral("cbbKPtype"), QStringLiteral("票据类型："), QStringLiteral("F_KPtype"),
                         QStringLiteral("kptype"), true),
                 FilterSpec::prefixText(QStringLiteral("edtKPname"), QStringLiteral("开票名称："), QStringLiteral("F_KPname")),
                 FilterSpec::containsText(QStringLiteral("edtMem"), QStringLiteral("备    注："), QStringLiteral("F_memo1")),
                 document,
                 FilterSpec::auditState()};

    // The footer label goes on the first column. The audit column is built here by hand, titled 审核
    // and centred.
    GridColumn code(QStringLiteral("F_code"), QStringLiteral("单据编号"), 120);
    code.setFooterText(QStringLiteral("合计"));
    GridColumn audit(QStringLiteral("F_checkFlag"), QStringLiteral("审核"), 40);
    audit.setAlignment(GridColumn::Align::Center);
    d.columns = {code,
                 GridColumn(QStringLiteral("F_MakeDate"), QStringLiteral("开票日期"), 85),
                 GridColumn(QStringLiteral("F_cltName"), QStringLiteral("供应商"), 180),
                 GridColumn(QStringLiteral("F_KPtype"), QStringLiteral("开票类型"), 80),
                 GridColumn(QStringLiteral("F_KPcode"), QStringLiteral("票据单号"), 100),
                 GridColumn(QStringLiteral("F_KPname"), QStringLiteral("开票名称"), 120),
                 sumColumn(QStringLiteral("F_KPprice"), QStringLiteral("开票金额")),
                 sumColumn(QStringLiteral("F_totalprice"), QStringLiteral("采购金额")),
                 GridColumn(QStringLiteral("F_memo1"), QStringLiteral("备注"), 140),
                 GridColumn(QStringLiteral("F_KPemp"), QStringLiteral("经手人"), 70),
                 audit,
                 GridColumn(QStringLiteral("F_date"), QStringLiteral("制单日期"), 85),
                 GridColumn(QStringLiteral("F_Auditer"), QStringLiteral("审核人"), 70),
                 GridColumn(QStringLiteral("F_maker"), QStringLiteral("制单人"), 70)};
    d.query = buildQuery;
    // There is no flag check: the source keeps only flag -1 headers, so every row opens as an
    // invoice.
    d.document = [](const GridDataModel &rows, int sourceRow) { return rowDocument(rows, sourceRow, DocKind::Invoice); };
    return d;
}

} // namespace

const ReportDescriptor &TfrmKPcaigouCX::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
