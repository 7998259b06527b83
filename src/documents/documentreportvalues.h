#pragma once

#include "reporting/reportvaluehandler.h"

#include <functional>

class TdmData;

// The report variables the document templates ask for.
namespace DocumentReportValues {

// Order, receipt and return: PageMaxRow (the fixed number of lines per page), the company's
// name, phone and fax, and the supplier's contact, phone, fax and address, read from the
// supplier list at each request for the supplier in the document's supplier box (empty texts
// when the box is blank or the supplier is unknown).
ReportValueHandler lineDocumentHandler(TdmData &dm, std::function<QString()> supplier);

// Invoice and payment: the company's name, phone and fax, and memoPrice, the document's total
// (the sum of its lines, asked at each request) in capital figures.
ReportValueHandler settlementHandler(std::function<double()> total);

} // namespace DocumentReportValues
