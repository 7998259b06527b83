#pragma once

#include "data/sqlstatement.h"

#include <QString>

// The one-column selects that fill the report windows' combo boxes.
namespace ReportLists {

// Depots the operator may use: "select F_name from t_code where (F_name <> '' and
// F_type = 'depot')" with the operator's depot restriction, in F_ID order.
SqlStatement depots();
// Employees still employed (F_flag 0 or empty); ordered by code when `byCode`.
SqlStatement activeEmployees(bool byCode, bool distinct = false);
// The names of a code list of t_code (F_type), distinct, or in F_ID order.
SqlStatement codeList(const QString &type, bool distinct);

} // namespace ReportLists
