/*
 * Describes the purchase payment detail window, which shows each payment line beside its header
 * fields. buildQuery joins payment headers to their lines, lets the window's filters write their
 * conditions and bound values into a ReportSqlBuilder, and sorts by payment date, code and line.
 * make() puts the detail-shaped payment filters and the grid columns into the descriptor, and
 * descriptor() builds it only once.
 */
#include "tfrmfkcaigoudetailtj.h"

#include "documentqueryparts.h"
#include "invoicepaymentparts.h"

using namespace InvoicePaymentParts;

namespace {

// One row per payment line; a payment without lines still gives one row.
const QStringList kColumns{
    QStringLiteral("m.F_checkFlag"), QStringLiteral("m.F_code"),     QStringLiteral("m.F_client"),
    QStringLiteral("m.F_OLDcode"),   QStringLiteral("m.F_payMode"),  QStringLiteral("m.F_Account"),
    QStringLiteral("m.F_makeDate"),  QStringLiteral("m.F_empName"),  QStringLiteral("m.F_itemName"),
    QStringLiteral("m.F_maker"),     QStringLiteral("m.F_date"),     QStringLiteral("m.F_Auditer"),
    QStringLiteral("m.F_flag"),      QStringLiteral("d.F_CGDcode"),  QStringLiteral("d.F_totalprice"),
    QStringLiteral("d.F_mem")};
// The left join keeps headers without lines, whose d. columns come back null. The flag test names
// m. because both tables have such a column.
const QString kFrom = QStringLiteral("from cashPayM as m left join cashPayD as d on m.F_code = d.F_code "
                                     "where (coalesce(m.F_flag,0) = -1)");

ReportQuery buildQuery(const ReportInput &in)
{
    // The builder gathers the filter conditions and their parameters first, so they can be added
    // after the fixed where clause in one piece.
    ReportSqlBuilder b;
    in.applyFilters(b);
    ReportQuery q = ReportQuery::selecting(kColumns, kFrom);
    // The builder's text follows kFrom directly, so each filter condition continues the existing
    // where clause.
    q += b.statement();
    // d.F_ID keeps the lines of one payment in a stable order; for a header without lines it is
    // null, and the row still sorts by date and code.
    q.append(QStringLiteral(" order by m.F_makeDate, m.F_code, d.F_ID"));
    return q;
}

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmFKcaigouDetailTJ");
    d.caption = QStringLiteral("采购付款明细统计");
    d.command = 410;
    d.layoutName = QStringLiteral("fkcaigoudetailtj");
    d.numberProfile = 2;
    d.templateName = QStringLiteral("frFKcaigouDetailTJ");
    d.exportName = QStringLiteral("采购付款明细统计");
    d.titleSort = false;
    // Shape::Detail selects the filter set for line-level rows; the summary window asks for
    // Shape::Summary.
    d.filters = paymentFilters(Shape::Detail);

    // The grid fields have no m. or d. prefix because a selected column such as m.F_code comes
    // back under its bare name F_code.
    d.columns = {DocumentQueryParts::auditColumn(),
                 GridColumn(QStringLiteral("F_code"), QStringLiteral("单据编号"), 120),
                 GridColumn(QStringLiteral("F_client"), QStringLiteral("供应商"), 180),
                 GridColumn(QStringLiteral("F_OLDcode"), QStringLiteral("原始单号"), 100),
                 GridColumn(QStringLiteral("F_payMode"), QStringLiteral("支付方式"), 80),
                 GridColumn(QStringLiteral("F_Account"), QStringLiteral("付款帐户"), 120),
                 GridColumn(QStringLiteral("F_makeDate"), QStringLiteral("付款日期"), 85),
                 GridColumn(QStringLiteral("F_empName"), QStringLiteral("经手人"), 70),
                 GridColumn(QStringLiteral("F_itemName"), QStringLiteral("项目"), 90),
                 GridColumn(QStringLiteral("F_maker"), QStringLiteral("制单人"), 70),
                 GridColumn(QStringLiteral("F_date"), QStringLiteral("制单日期"), 85),
                 GridColumn(QStringLiteral("F_Auditer"), QStringLiteral("审核人"), 70),
                 GridColumn(QStringLiteral("F_CGDcode"), QStringLiteral("采购单号"), 120),
                 DocumentQueryParts::sumColumn(QStringLiteral("F_totalprice"), QStringLiteral("付款金额")),
                 GridColumn(QStringLiteral("F_mem"), QStringLiteral("备注"), 140)};
    // The placeholder date (1900-08-14) of a payment never entered shows empty.
    const QDate limit(1901, 8, 14);
    d.columnRules.insert(QStringLiteral("F_makeDate"), ReportRules::blankDatesBefore(limit));
    d.columnRules.insert(QStringLiteral("F_date"), ReportRules::blankDatesBefore(limit));
    // Unlike the payment query window, no d.document is set here.
    d.query = buildQuery;
    return d;
}

} // namespace

const ReportDescriptor &TfrmFKcaigouDetailTJ::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
