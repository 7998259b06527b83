#pragma once

#include "reportdescriptor.h"

// Pieces the invoice and payment statistics share: their filters (the same controls in the
// summary and the detail window, on the header alias m and the line alias d) and the grouping
// choice of the two summaries.
namespace InvoicePaymentParts {

enum class Shape { Summary, Detail };

// "开票日期：" .. "未审核" of the invoice windows. The purchase-number and remark filters look at
// the header in the summary and at the line in the detail.
QList<FilterSpec> invoiceFilters(Shape shape);
// "付款日期：" .. "未审核" of the payment windows (header conditions in both shapes).
QList<FilterSpec> paymentFilters(Shape shape);

// The grouping radio group "RadioGroup1" of a summary, its first item chosen.
FilterSpec groupingChoice(const QStringList &items);
// The first column (F_name) titled with the chosen item, and memoCaption the same text.
void addGroupingRules(ReportDescriptor &d, const QStringList &items);

// "select coalesce(G,'') as F_name, sum(m.<amount>) as <amount>, sum(m.F_totalPrice) as
// F_totalprice from <table> as m where (F_flag = -1) <filters> group by coalesce(G,'')": rows
// without a value form one group with an empty name.
ReportQuery summaryQuery(const ReportInput &in, const QStringList &groupColumns, const QString &amount,
                         const QString &table);

// The first column of a summary: the grouping value with the footer "合    计".
GridColumn groupColumn(const QString &title);

} // namespace InvoicePaymentParts
