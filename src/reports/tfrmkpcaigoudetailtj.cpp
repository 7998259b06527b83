/*
 * Defines the purchase invoice detail window: KPdepotM headers flagged -1, left-joined to their
 * KPdepotD lines, one row per line. It builds its own query over the join rather than the shared
 * document query and applies the detail shape of the shared invoice filters. Make dates before a
 * fixed day show blank. The descriptor is built once on the first call.
 */
#include "tfrmkpcaigoudetailtj.h"

#include "documentqueryparts.h"
#include "invoicepaymentparts.h"

using namespace InvoicePaymentParts;

namespace {

// One row per invoice line; an invoice without lines still gives one row.
const QStringList kColumns{QStringLiteral("m.F_code"),   QStringLiteral("m.F_makeDate"), QStringLiteral("m.F_KPemp"),
                           QStringLiteral("m.F_KPtype"), QStringLiteral("m.F_CLTname"),  QStringLiteral("m.F_KPname"),
                           QStringLiteral("m.F_KPcode"), QStringLiteral("m.F_KPprice"),  QStringLiteral("d.F_CGDcode"),
                           QStringLiteral("d.F_totalprice"), QStringLiteral("d.F_mem")};
const QString kFrom = QStringLiteral("from KPdepotM as m left join KPdepotD as d on m.F_code = d.F_code "
                                     "where (coalesce(m.F_flag,0) = -1)");

ReportQuery buildQuery(const ReportInput &in)
{
    ReportSqlBuilder b;
    // Filters are applied first, so the builder's where text and parameters can be appended after
    // the select.
    in.applyFilters(b);
    ReportQuery q = ReportQuery::selecting(kColumns, kFrom);
    q += b.statement();
    // Invoices come in make-date and code order, and each invoice's lines by line ID, so the lines
    // of one invoice stay together.
    q.append(QStringLiteral(" order by m.F_makedate, m.F_code, d.F_ID"));
    return q;
}

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmKPcaigouDetailTJ");
    d.caption = QStringLiteral("采购开票明细统计");
    d.command = 408;
    d.layoutName = QStringLiteral("kpcaigoudetailtj");
    d.numberProfile = 1;
    d.templateName = QStringLiteral("frKPcaigouDetailTJ");
    d.exportName = QStringLiteral("采购开票明细统计");
    // This is the detail shape of the shared invoice filters; the summary window uses the summary
    // shape.
    d.filters = invoiceFilters(Shape::Detail);

    GridColumn code(QStringLiteral("F_code"), QStringLiteral("单据编号"), 120);
    code.setFooterText(QStringLiteral("合计"));
    // The invoiced amount repeats on every line of an invoice: only the lines' purchase
    // amounts add up to a meaningful total.
    d.columns = {code,
                 GridColumn(QStringLiteral("F_makeDate"), QStringLiteral("开票日期"), 85),
                 GridColumn(QStringLiteral("F_KPemp"), QStringLiteral("经手人"), 70),
                 GridColumn(QStringLiteral("F_KPtype"), QStringLiteral("开票类型"), 80),
                 GridColumn(QStringLiteral("F_CLTname"), QStringLiteral("供应商"), 180),
                 GridColumn(QStringLiteral("F_KPname"), QStringLiteral("开票名称"), 120),
                 GridColumn(QStringLiteral("F_KPcode"), QStringLiteral("票据单号"), 100),
                 GridColumn(QStringLiteral("F_KPprice"), QStringLiteral("开票金额"), 100),
                 DocumentQueryParts::sumColumn(QStringLiteral("F_totalprice"), QStringLiteral("采购金额")),
                 GridColumn(QStringLiteral("F_CGDcode"), QStringLiteral("采购单号"), 120),
                 GridColumn(QStringLiteral("F_mem"), QStringLiteral("备注"), 140)};
    // Make dates earlier than this day show blank.
    d.columnRules.insert(QStringLiteral("F_makeDate"), ReportRules::blankDatesBefore(QDate(1901, 8, 14)));
    d.query = buildQuery;
    return d;
}

} // namespace

const ReportDescriptor &TfrmKPcaigouDetailTJ::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
