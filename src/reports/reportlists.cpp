/*
 * Builds the one-column selects behind the report windows' combo boxes as SqlStatement values that
 * carry their own parameters, so callers can run them or append to them.
 */
#include "reportlists.h"

#include "data/depotfilter.h"

namespace ReportLists {

SqlStatement depots()
{
    SqlStatement s{QStringLiteral("select F_name from t_code where (F_name <> '' and F_type = 'depot')"), {}};
    // The depot restriction has to go in before the order by is added, because a condition placed
    // after it would not be valid SQL.
    s += DepotFilter::fromSession().nameCond(QStringLiteral("F_name"), QStringLiteral("dn"));
    s.sql += QStringLiteral(" order by F_ID");
    return s;
}

SqlStatement activeEmployees(bool byCode, bool distinct)
{
    // Both options are pasted into the text as literals, so this select binds no parameters, and
    // its distinct form is only ordered when byCode is set.
    return {QStringLiteral("select %1F_name from t_employee where (coalesce(F_flag,0) = 0)%2")
                .arg(distinct ? QStringLiteral("distinct ") : QString(), byCode ? QStringLiteral(" order by F_code") : QString()),
            {}};
}

SqlStatement codeList(const QString &type, bool distinct)
{
    if (distinct)
        return {QStringLiteral("select distinct F_name from t_code where (F_name <> '' and F_type = :type)"),
                {{QStringLiteral("type"), type}}};
    return {QStringLiteral("select F_name from t_code where (F_name <> '' and F_type = :type) order by F_ID"),
            {{QStringLiteral("type"), type}}};
}

} // namespace ReportLists
