/*
 * Builds the employee statements over t_employee: the filtered list, drop-down values, duplicate
 * check, photo read, insert and update, each with values bound by name. The list adds at most one
 * LIKE condition chosen by the query type, then an active-only condition unless left employees are
 * included. Insert and update share one parameter builder, so their placeholder names stay the
 * same.
 */
#include "employeestatements.h"

#include "codelisttabs.h"

#include "data/sqldialect.h"

namespace EmployeeStatements {

namespace {

// The "(1=1)" lets every optional condition start with "and"; the photograph column is left out of
// the list.
const char *const ListHead = "select F_ID, F_Code, F_Name, F_Sex, F_duty, F_dept, F_phone, F_Mem, F_Flag, F_imagePath, F_RowVer "
                             "from t_employee where (1=1) ";

QVariant imageValue(const QVariant &v)
{
    // A typed null is bound rather than an invalid QVariant, so the value keeps QByteArray as its
    // type.
    const QByteArray bytes = v.toByteArray();
    // No picture is stored as NULL, not as an empty value.
    return bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
}

SqlParams saveParams(const QVariantMap &v)
{
    // Shared by insert and update; the callers put Code in front and, for update, ID at the end.
    return {{QStringLiteral("Name"), v.value(QStringLiteral("Name"))},
            {QStringLiteral("Sex"), v.value(QStringLiteral("Sex"))},
            {QStringLiteral("duty"), v.value(QStringLiteral("duty"))},
            {QStringLiteral("dept"), v.value(QStringLiteral("dept"))},
            {QStringLiteral("phone"), v.value(QStringLiteral("phone"))},
            {QStringLiteral("Mem"), v.value(QStringLiteral("Mem"))},
            {QStringLiteral("Flag"), v.value(QStringLiteral("Flag"))},
            {QStringLiteral("imagePath"), v.value(QStringLiteral("imagePath"))},
            {QStringLiteral("EmpImage"), imageValue(v.value(QStringLiteral("EmpImage")))}};
}

} // namespace

QStringList queryTypes()
{
    return {QStringLiteral("编  号"), QStringLiteral("姓  名"), QStringLiteral("性  别"),
            QStringLiteral("部  门"), QStringLiteral("职  务"), QStringLiteral("备  注")};
}

bool usesDropDown(int queryType)
{
    return queryType >= 2 && queryType <= 4;
}

SqlStatement listStatement(const ListFilter &f)
{
    SqlStatement s;
    s.sql = QLatin1String(ListHead);
    const QString t = SqlDialect::escapeLike(f.text.trimmed());
    // Indexed by queryType, so the rows must follow the order of queryTypes(); only name and memo
    // match anywhere in the text, the others match from its start.
    const struct {
        const char *column;
        bool contains;   // "%T%" rather than "T%"
    } conditions[] = {{"F_Code", false}, {"F_Name", true}, {"F_Sex", false},
                      {"F_dept", false}, {"F_duty", false}, {"F_Mem", true}};
    // Example: queryType 1 with text " 张 " adds "and coalesce(F_Name,'') like :t" plus the escape
    // clause, with t bound to "%张%"; a type outside the array, such as -1, adds no condition.
    if (f.queryType >= 0 && f.queryType < int(std::size(conditions))) {
        const auto &c = conditions[f.queryType];
        s.sql += QStringLiteral("and coalesce(%1,'') like :t%2 ").arg(QLatin1String(c.column), SqlDialect::likeEscape());
        s.params.append({QStringLiteral("t"), (c.contains ? QStringLiteral("%") : QString()) + t + QStringLiteral("%")});
    }
    // A NULL F_Flag counts as 0, so such employees are listed as active.
    if (!f.includeLeft)
        s.sql += QStringLiteral("and coalesce(F_Flag,0) = 0 ");
    s.sql += QStringLiteral("order by F_Code");
    return s;
}

SqlStatement usedDepartments()
{
    // Rows whose F_dept is empty or NULL are skipped, since the comparison is not true for NULL.
    return {QStringLiteral("select distinct F_dept from t_employee where F_dept <> '' order by F_dept"), {}};
}

SqlStatement usedDuties()
{
    return {QStringLiteral("select distinct F_duty from t_employee where F_duty <> '' order by F_duty"), {}};
}

SqlStatement dutyList()
{
    return CodeListTabs::namesStatement({QStringLiteral("empduty")});
}

SqlStatement departmentList()
{
    const CodeListTab *tab = CodeListTabs::byTabName(QStringLiteral("tdept"));
    // Falls back to the key "dept" alone when no tab named "tdept" exists.
    return CodeListTabs::namesStatement(tab ? tab->readKeys : QStringList{QStringLiteral("dept")});
}

SqlStatement duplicateStatement(const QString &code, qint64 ownId)
{
    return {QStringLiteral("select F_ID from t_employee where F_Code = :code and F_ID <> :own"),
            {{QStringLiteral("code"), code.trimmed()}, {QStringLiteral("own"), ownId}}};
}

SqlStatement photoStatement(qint64 id)
{
    return {QStringLiteral("select F_EmpImage from t_employee where F_ID = :id"), {{QStringLiteral("id"), id}}};
}

SqlStatement insertStatement(const QVariantMap &v)
{
    SqlStatement s;
    s.sql = QStringLiteral("insert into t_employee(F_Code,F_Name,F_Sex,F_duty,F_dept,F_phone,F_Mem,F_Flag,F_imagePath,F_EmpImage) "
                           "values(:Code,:Name,:Sex,:duty,:dept,:phone,:Mem,:Flag,:imagePath,:EmpImage)");
    s.params = saveParams(v);
    s.params.prepend({QStringLiteral("Code"), v.value(QStringLiteral("Code"))});
    return s;
}

SqlStatement updateStatement(qint64 id, const QVariantMap &v)
{
    SqlStatement s;
    s.sql = QStringLiteral("update t_employee set F_Code = :Code, F_Name = :Name, F_Sex = :Sex, F_dept = :dept, "
                           "F_phone = :phone, F_duty = :duty, F_Mem = :Mem, F_Flag = :Flag, F_imagePath = :imagePath, "
                           "F_EmpImage = :EmpImage where F_ID = :ID");
    s.params = saveParams(v);
    s.params.prepend({QStringLiteral("Code"), v.value(QStringLiteral("Code"))});
    s.params.append({QStringLiteral("ID"), id});
    return s;
}

} // namespace EmployeeStatements
