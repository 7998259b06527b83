/*
 * Answers report template variables by name through handlers that return nullopt for any name they
 * do not answer. lineDocumentHandler tries the page row count first, then the company values, then
 * the supplier contact fields. settlementHandler tries memoPrice first and then the company
 * values. Both call their supplier or total function at each request, so the values follow the
 * form as it is when the report asks.
 */
#include "documentreportvalues.h"

#include "data/session.h"
#include "data/tdmdata.h"
#include "reporting/moneymintobig.h"

#include <QSqlQuery>

namespace DocumentReportValues {

namespace {
// Suppliers come before clients of the same name.
const QString kSupplier = QStringLiteral(
    "select F_Name,F_LinkMan,F_Phone,F_Fax,F_Address from t_client where F_Name = :name "
    "order by coalesce(F_operFlag,0), F_ID limit 1");

QString supplierField(TdmData &dm, const QString &supplier, const char *field)
{
    // A blank supplier name gives empty text without running a query.
    if (supplier.trimmed().isEmpty())
        return QString();
    QSqlQuery q = dm.newQuery();
    q.setForwardOnly(true);
    // A failed query and an unknown supplier both give empty text. The name is trimmed, so padding
    // in the box still matches.
    if (!dm.OpenQuery(kSupplier, q, {{QStringLiteral("name"), supplier.trimmed()}}) || !q.next())
        return QString();
    return q.value(QLatin1String(field)).toString();
}

// The company's name, phone and fax.
std::optional<QVariant> companyValue(const QString &name)
{
    const Session &s = Session::instance();
    if (name == QLatin1String("bsPhone"))
        return s.sCorpPhone;
    if (name == QLatin1String("bsFax"))
        return s.sCorpFax;
    if (name == QLatin1String("sCurKHname"))
        return s.sCorpName;
    return std::nullopt;
}
} // namespace

ReportValueHandler lineDocumentHandler(TdmData &dm, std::function<QString()> supplier)
{
    // The handler keeps a reference to dm, so it must not outlive that TdmData.
    return [&dm, supplier = std::move(supplier)](const QString &name) -> std::optional<QVariant> {
        if (name == QLatin1String("PageMaxRow"))
            return Session::instance().iPrintNum;
        if (auto company = companyValue(name))
            return company;
        // Each contact variable maps to one column, and each request for one runs its own query.
        static const std::pair<const char *, const char *> contact[] = {
            {"sLinkMan", "F_LinkMan"}, {"sPhone", "F_Phone"}, {"sFax", "F_Fax"}, {"sAddress", "F_Address"}};
        for (const auto &[variable, field] : contact)
            if (name == QLatin1String(variable))
                return supplierField(dm, supplier ? supplier() : QString(), field);
        return std::nullopt;
    };
}

ReportValueHandler settlementHandler(std::function<double()> total)
{
    return [total = std::move(total)](const QString &name) -> std::optional<QVariant> {
        if (name == QLatin1String("memoPrice"))
            return MoneyMinToBig(total ? total() : 0.0);
        return companyValue(name);
    };
}

} // namespace DocumentReportValues
