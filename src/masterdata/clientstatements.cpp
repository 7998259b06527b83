/*
 * Builds parameterised SQL for t_client: the list window's query, the picker's ranked query, a
 * duplicate-code check, and the insert and update of a partner. Each function returns a
 * SqlStatement whose text and named parameters grow together. Filters add "and …" clauses after a
 * fixed where clause, so every fragment ends with a space. Insert and update bind the same
 * editedFields through NamedValues::pick, and insert adds Code and kind.
 */
#include "clientstatements.h"

#include "data/lookupmatch.h"
#include "data/namedvalues.h"
#include "data/sqldialect.h"

#include <QStringList>

namespace ClientStatements {

namespace {

// The dialect's escape clause follows LIKE, so escaped % and _ in user text match literally; the
// trailing space keeps the next clause apart.
QString like() { return QStringLiteral(" LIKE :q") + SqlDialect::likeEscape() + QLatin1Char(' '); }

// Text "ab" becomes "%ab%" after its wildcards are escaped, giving a contains match.
QString contains(const QString &text) { return QLatin1Char('%') + SqlDialect::escapeLike(text) + QLatin1Char('%'); }

QString sideCondition(int side, const QString &value, SqlParams *params)
{
    // An empty value adds neither a condition nor a parameter.
    if (value.isEmpty())
        return QString();
    params->append({QStringLiteral("side"), value});
    // The column itself, under its collation (letter case ignored); the value is not empty.
    return side == SideType ? QStringLiteral("and F_type = :side ") : QStringLiteral("and F_EmpName = :side ");
}

} // namespace

SqlStatement listStatement(const ListFilter &f)
{
    SqlStatement s;
    s.sql = QStringLiteral("select * from t_client where (F_operFlag = :kind) ");
    s.params.append({QStringLiteral("kind"), f.kind});
    const QString t = f.text.trimmed();
    // The array is indexed by queryType directly, so the range check also guards it: a queryType
    // outside ByCode..ByMemo adds no text condition.
    static const char *const columns[] = {"F_Code", "F_Name", "F_LinkMan", "F_Address", "F_Mem"};
    if (f.queryType >= ByCode && f.queryType <= ByMemo) {
        s.sql += QStringLiteral("and COALESCE(%1,'')").arg(QLatin1String(columns[f.queryType])) + like();
        // Code matches as a prefix ("A1" gives "A1%"), while the other columns match by contains
        // ("%A1%"). With empty text the pattern is "%" or "%%", and COALESCE lets rows whose
        // column is null match as well, so every row of the kind comes back.
        s.params.append({QStringLiteral("q"), f.queryType == ByCode ? SqlDialect::escapeLike(t) + QLatin1Char('%') : contains(t)});
    }
    // Unless disabled partners are asked for, only rows with a null or zero F_UseFlag are listed.
    if (!f.includeDisabled)
        s.sql += QStringLiteral("and (COALESCE(F_UseFlag,0) = 0) ");
    s.sql += sideCondition(f.sideFilter, f.sideValue, &s.params);
    s.sql += QStringLiteral("order by F_Code");
    return s;
}

SqlStatement pickStatement(const PickFilter &f)
{
    SqlStatement s;
    // The picker always leaves out disabled partners, and a null F_operFlag counts as kind 0.
    s.sql = QStringLiteral("select * from t_client where (COALESCE(F_UseFlag,0) = 0) and (COALESCE(F_operFlag,0) = :kind) ");
    s.params.append({QStringLiteral("kind"), f.kind});
    // The code box also finds partners by name and pinyin, the name box by pinyin; code matches
    // come first, then name matches, then pinyin matches.
    QStringList order;
    const QString code = f.code.trimmed();
    if (!code.isEmpty()) {
        // Each lookup brings its own condition and parameters and a ranking expression; the
        // rankings are joined in front of the order so that better matches come first.
        const LookupMatch::Lookup l =
            LookupMatch::lookup(QString(), LookupMatch::suppliers(), code, QStringLiteral("code"), LookupMatch::CodeMatch::Contains);
        // The += adds the fragment's text and its parameters to the statement together.
        s += {QStringLiteral("and ") + l.condition.sql + QLatin1Char(' '), l.condition.params};
        order << l.rank;
    }
    const QString name = f.name.trimmed();
    if (!name.isEmpty()) {
        const LookupMatch::Lookup l = LookupMatch::nameLookup(QString(), LookupMatch::suppliers(), name, QStringLiteral("name"));
        s += {QStringLiteral("and ") + l.condition.sql + QLatin1Char(' '), l.condition.params};
        order << l.rank;
    }
    const QString phone = f.phone.trimmed();
    if (!phone.isEmpty()) {
        // F_Phone has no COALESCE here, so once a phone is given, a partner with a null phone
        // never matches.
        s.sql += QStringLiteral("and F_Phone LIKE :phone") + SqlDialect::likeEscape() + QLatin1Char(' ');
        s.params.append({QStringLiteral("phone"), contains(phone)});
    }
    s.sql += sideCondition(f.sideFilter, f.sideValue, &s.params);
    // F_Code and F_type break ties after the lookup rankings; with neither code nor name given,
    // the order is just F_Code, F_type.
    order << QStringLiteral("F_Code") << QStringLiteral("F_type");
    s.sql += QStringLiteral("order by ") + order.join(QStringLiteral(", "));
    return s;
}

QString employeeNames()
{
    // Lists each active employee's name once, with empty names left out.
    return QStringLiteral("select distinct F_Name from t_employee where (COALESCE(F_Flag,0) = 0) and F_Name <> '' order by F_Name");
}

QString partnerTypes()
{
    return QStringLiteral("select distinct F_name from t_code where (F_name <> '') and F_type = 'clttype' order by F_name");
}

SqlStatement duplicateStatement(int kind, const QString &code, qint64 ownId)
{
    // The record's own ID is excluded, so editing a partner without changing its code does not
    // find the partner itself as a duplicate.
    return {QStringLiteral("select F_ID from t_client where F_Code = :code and F_operFlag = :kind and F_ID <> :id"),
            {{QStringLiteral("code"), code.trimmed()}, {QStringLiteral("kind"), kind}, {QStringLiteral("id"), ownId}}};
}

const QStringList &editedFields()
{
    // Each name is both a key of the values map and a placeholder in the insert and update
    // statements ("fax" binds :fax), so a field added here must also be added to both statements.
    static const QStringList fields{
        QStringLiteral("Name"),     QStringLiteral("Type"),     QStringLiteral("LinkMan"),  QStringLiteral("Phone"),
        QStringLiteral("Address"),  QStringLiteral("Postcode"), QStringLiteral("fax"),      QStringLiteral("handPhone"),
        QStringLiteral("BegPrice"), QStringLiteral("Mem"),      QStringLiteral("UseFlag"),  QStringLiteral("bank"),
        QStringLiteral("account"),  QStringLiteral("ratecode"), QStringLiteral("homepage"), QStringLiteral("Email"),
        QStringLiteral("enrol"),    QStringLiteral("empName")};
    return fields;
}

SqlStatement insertStatement(int kind, const QVariantMap &values)
{
    SqlStatement s;
    s.sql = QStringLiteral(
        "insert into t_client(F_Code,F_Name,F_Type,F_LinkMan,F_Phone,F_Address,F_Postcode,F_Fax,F_HandPhone,F_BegPrice,"
        "F_Mem,F_UseFlag,F_Bank,F_Account,F_Ratecode,F_Homepage,F_Email,F_Enrol,F_EmpName,F_operFlag) "
        "values(:Code,:Name,:Type,:LinkMan,:Phone,:Address,:Postcode,:fax,:handPhone,:BegPrice,:Mem,:UseFlag,:bank,"
        ":account,:ratecode,:homepage,:Email,:enrol,:empName,:kind)");
    // Code is bound only on insert; the update statement never changes a partner's code.
    s.params.append({QStringLiteral("Code"), values.value(QStringLiteral("Code"))});
    s.params += NamedValues::pick(values, editedFields());
    s.params.append({QStringLiteral("kind"), kind});
    return s;
}

SqlStatement updateStatement(qint64 id, const QVariantMap &values)
{
    SqlStatement s;
    s.sql = QStringLiteral(
        "update t_client set F_Name = :Name,F_Type = :Type,F_LinkMan = :LinkMan,F_Phone = :Phone,F_Address = :Address,"
        "F_Postcode = :Postcode,F_Fax = :fax,F_HandPhone = :handPhone,F_BegPrice = :BegPrice,F_Mem = :Mem,"
        "F_UseFlag = :UseFlag,F_Bank = :bank,F_Account = :account,F_Ratecode = :ratecode,F_Homepage = :homepage,"
        "F_Email = :Email,F_Enrol = :enrol,F_EmpName = :empName where F_ID = :ID");
    s.params = NamedValues::pick(values, editedFields());
    // The row is chosen by F_ID, so update touches only the partner with that ID.
    s.params.append({QStringLiteral("ID"), id});
    return s;
}

} // namespace ClientStatements
