#pragma once

#include "reportdescriptor.h"

// Pieces the four document queries share.
namespace DocumentQueryParts {

// "货品编号：" (cbeGoodCode, goods picker), "货品名称：" (edtGoodName), "货品类型：" (cbeType, type
// picker): they carry values only; goodsCondition() turns them into one sub-condition.
QList<FilterSpec> goodsFilters();
// " and coalesce(F_code,'') in (select F_code from <lineTable> where (1=1) <goods conditions>)"
// when any goods filter is set: documents with at least one such line, shown whole.
void goodsCondition(ReportSqlBuilder &b, const FilterValues &values, const QString &lineTable);

// "全部" / <settled> / <open>: whether a document's code is named by a line of the settling
// document (KPdepotD for invoices, cashPayD for payments).
FilterSpec settledState(const QString &name, const QString &settled, const QString &open, const QString &lineTable);

// The depot and employee boxes filled when the window is shown.
FilterSpec depotBox(const QString &label, const QString &column);
FilterSpec employeeBox(const QString &name, const QString &column, bool byCode, FilterSpec::Fill fill, bool distinct);
// A box filled from a code list each time it is entered.
FilterSpec codeBox(const QString &name, const QString &label, const QString &column, const QString &type, bool distinct);
// "供 应 商：" with the supplier picker, matched at the start or anywhere.
FilterSpec supplierBox(const QString &column, bool anywhere);

// The audit column with the footer "合计" and the total column with its footer sum.
GridColumn auditColumn(const QString &field = QStringLiteral("F_checkFlag"));
GridColumn totalColumn(const QString &field, const QString &title);

// A column with a footer sum (in the column's format).
GridColumn sumColumn(const QString &field, const QString &title);

// The statement of a document query: "select <columns> <from>", the operator's depot restriction
// on F_Depot where the list has one, the filters' fragments, the goods sub-condition over the
// given line table where the window has the goods filters, "order by F_Code".
ReportQuery documentQuery(const ReportInput &in, const QStringList &columns, const QString &from, bool depotRestricted,
                          const QString &goodsLineTable = QString());

// The document of a row: kind from the code's field and the entry date F_date.
std::optional<DocumentLink> rowDocument(const GridDataModel &rows, int sourceRow, DocKind kind);

} // namespace DocumentQueryParts
