/*
 * Builds the goods windows' statements: the filtered goods list, code checks, insert and update of
 * t_goods, carrying a changed code or description into the lines and opening stock, opening-stock
 * and depot queries, and unit entries in t_code. Statements that list depots append the condition
 * DepotFilter builds from the session. Insert and update bind Code under "code" and take the other
 * values through editedFields(), whose names must match the placeholders of both statements.
 */
#include "goodsstatements.h"

#include "data/depotfilter.h"
#include "data/namedvalues.h"
#include "data/sqldialect.h"

namespace GoodsStatements {

namespace {

QString customDate(const char *field)
{
    // Example: "F_RQ1" yields "CASE WHEN F_RQ1 < '1901-08-14' THEN NULL ELSE F_RQ1 END AS F_RQ1",
    // so the column keeps its name in the result while earlier dates come back as NULL.
    return QStringLiteral("CASE WHEN %1 < '1901-08-14' THEN NULL ELSE %1 END AS %1").arg(QLatin1String(field));
}

QString listColumns()
{
    return QStringLiteral("F_ID,F_Code,F_Name,F_Type,F_Spec,F_Unit,F_BarCode,F_EnterPrice,F_SalePrice,F_BegAmount,"
                          "F_DeptUp,F_DeptDown,F_Depot,F_Mem,F_Flag,F_Address,F_ZF1,F_ZF2,F_ZF3,F_ZF4,F_ZF5,"
                          "F_SZ1,F_SZ2,F_SZ3,F_RowVer,")
        + customDate("F_RQ1") + QLatin1Char(',') + customDate("F_RQ2") + QLatin1Char(',') + customDate("F_RQ3");
}

} // namespace

SqlStatement listStatement(const ListFilter &f)
{
    SqlStatement s;
    s.sql = QStringLiteral("select ") + listColumns() + QStringLiteral(" from t_goods where (1=1) ");
    // Indexed by queryType, so the order must follow the QueryType enum: ByOrigin (3) reads
    // F_Address and ByZF5 (9) reads F_ZF5.
    static const char *const columns[] = {"F_Code", "F_Name", "F_Spec", "F_Address", "F_Mem",
                                          "F_ZF1",  "F_ZF2",  "F_ZF3",  "F_ZF4",     "F_ZF5"};
    const QString t = SqlDialect::escapeLike(f.text.trimmed());
    if (f.queryType >= ByCode && f.queryType <= ByZF5) {
        // Example: ByOrigin with " 广州 " compares F_Address with the escaped text followed by "%",
        // a prefix match; ByName puts "%" on both sides.
        const bool prefix = f.queryType == ByCode || f.queryType == ByOrigin;
        s.sql += QStringLiteral("and COALESCE(%1,'') LIKE :q").arg(QLatin1String(columns[f.queryType])) + SqlDialect::likeEscape()
            + QLatin1Char(' ');
        s.params.append({QStringLiteral("q"), prefix ? t + QLatin1Char('%') : QLatin1Char('%') + t + QLatin1Char('%')});
    }
    if (!f.typePath.isEmpty()) {
        // The type itself and the types below it; a type whose name merely begins with the
        // same text (\\电器配件 beside \\电器) is another type.
        s.sql += QStringLiteral("and (F_Type = :tp or COALESCE(F_Type,'') LIKE :tpBelow") + SqlDialect::likeEscape()
            + QStringLiteral(") ");
        // Example: typePath "\\电器" matches F_Type "\\电器" through :tp and "\\电器\\灯具" through
        // :tpBelow.
        s.params.append({QStringLiteral("tp"), f.typePath});
        s.params.append({QStringLiteral("tpBelow"), SqlDialect::escapeLike(f.typePath + QLatin1Char('\\')) + QLatin1Char('%')});
    }
    // A NULL F_Flag counts as 0, so such goods are listed as active.
    if (!f.includeDisabled)
        s.sql += QStringLiteral("and COALESCE(F_Flag,0) = 0 ");
    s.sql += QStringLiteral("order by F_Code");
    return s;
}

QString maxCode()
{
    // Compared as text, so "A9" ranks above "A10"; on an empty table the result is NULL.
    return QStringLiteral("select max(F_Code) from t_goods");
}

SqlStatement duplicateStatement(const QString &code, qint64 ownId)
{
    // The code is compared trimmed, and the F_ID exclusion keeps the edited goods from counting as
    // its own duplicate.
    return {QStringLiteral("select F_ID from t_goods where F_Code = :code and F_ID <> :id"),
            {{QStringLiteral("code"), code.trimmed()}, {QStringLiteral("id"), ownId}}};
}

SqlStatement usedInLines(const QString &code)
{
    // The code is matched as given, not trimmed, and only depotD is searched; order lines and
    // opening stock are not.
    return {QStringLiteral("select F_ID from depotD where F_GoodCode = :code"), {{QStringLiteral("code"), code}}};
}

const QStringList &editedFields()
{
    // Each name is both a key read from the editor's values and a placeholder in insertStatement
    // and updateStatement, so spellings such as salePrice and begAmount must match those
    // placeholders.
    static const QStringList fields{
        QStringLiteral("Name"),    QStringLiteral("Type"),      QStringLiteral("Spec"),     QStringLiteral("Unit"),
        QStringLiteral("BarCode"), QStringLiteral("EnterPrice"), QStringLiteral("salePrice"), QStringLiteral("Depot"),
        QStringLiteral("begAmount"), QStringLiteral("deptUp"),  QStringLiteral("deptDown"), QStringLiteral("Mem"),
        QStringLiteral("Flag"),    QStringLiteral("Address"),   QStringLiteral("ZF1"),      QStringLiteral("ZF2"),
        QStringLiteral("ZF3"),     QStringLiteral("ZF4"),       QStringLiteral("ZF5"),      QStringLiteral("SZ1"),
        QStringLiteral("SZ2"),     QStringLiteral("SZ3"),       QStringLiteral("RQ1"),      QStringLiteral("RQ2"),
        QStringLiteral("RQ3")};
    return fields;
}

SqlStatement insertStatement(const QVariantMap &values)
{
    SqlStatement s;
    s.sql = QStringLiteral(
        "insert into t_goods(F_Code,F_Name,F_Type,F_Spec,F_Unit,F_BarCode,F_EnterPrice,F_SalePrice,F_Depot,F_BegAmount,"
        "F_DeptUp,F_DeptDown,F_Mem,F_Flag,F_Address,F_ZF1,F_ZF2,F_ZF3,F_ZF4,F_ZF5,F_SZ1,F_SZ2,F_SZ3,F_RQ1,F_RQ2,F_RQ3) "
        "values(:code,:Name,:Type,:Spec,:Unit,:BarCode,:EnterPrice,:salePrice,:Depot,:begAmount,:deptUp,:deptDown,:Mem,"
        ":Flag,:Address,:ZF1,:ZF2,:ZF3,:ZF4,:ZF5,:SZ1,:SZ2,:SZ3,:RQ1,:RQ2,:RQ3)");
    // The values map holds the code under "Code"; it is bound to the lower-case placeholder
    // "code".
    s.params.append({QStringLiteral("code"), values.value(QStringLiteral("Code"))});
    s.params += NamedValues::pick(values, editedFields());
    return s;
}

SqlStatement updateStatement(qint64 id, const QVariantMap &values)
{
    SqlStatement s;
    s.sql = QStringLiteral(
        "update t_goods set F_Code = :code,F_Name = :Name,F_Type = :Type,F_Spec = :Spec,F_Unit = :Unit,"
        "F_BarCode = :BarCode,F_BegAmount = :begAmount,F_DeptUp = :deptUp,F_DeptDown = :deptDown,"
        "F_EnterPrice = :EnterPrice,F_SalePrice = :salePrice,F_Depot = :Depot,F_Mem = :Mem,F_Flag = :Flag,"
        "F_Address = :Address,F_ZF1 = :ZF1,F_ZF2 = :ZF2,F_ZF3 = :ZF3,F_ZF4 = :ZF4,F_ZF5 = :ZF5,F_SZ1 = :SZ1,"
        "F_SZ2 = :SZ2,F_SZ3 = :SZ3,F_RQ1 = :RQ1,F_RQ2 = :RQ2,F_RQ3 = :RQ3 where F_ID = :ID");
    s.params.append({QStringLiteral("code"), values.value(QStringLiteral("Code"))});
    s.params += NamedValues::pick(values, editedFields());
    // ID is bound last, after the edited fields, for the where clause.
    s.params.append({QStringLiteral("ID"), id});
    return s;
}

QList<SqlStatement> renameStatements(const QString &oldCode, const QString &newCode)
{
    // One parameter list serves all three updates; each touches a different table, so they do not
    // depend on each other's order.
    const SqlParams p{{QStringLiteral("new"), newCode}, {QStringLiteral("old"), oldCode}};
    return {{QStringLiteral("update depotD set F_GoodCode = :new where F_GoodCode = :old"), p},
            {QStringLiteral("update ddDepotD set F_GoodCode = :new where F_GoodCode = :old"), p},
            {QStringLiteral("update t_begDept set F_GoodCode = :new where F_GoodCode = :old"), p}};
}

SqlStatement describeLines(const QString &code, const QString &name, const QString &type, const QString &spec,
                           const QString &unit, const QString &origin)
{
    // The descriptive values are trimmed but the code is matched as given, and the origin goes
    // into F_Address; only depotD is updated.
    return {QStringLiteral("update depotD set F_GoodName = :name,F_Type = :type,F_Spec = :spec,F_Unit = :unit,"
                           "F_Address = :address where F_GoodCode = :code"),
            {{QStringLiteral("name"), name.trimmed()},
             {QStringLiteral("type"), type.trimmed()},
             {QStringLiteral("spec"), spec.trimmed()},
             {QStringLiteral("unit"), unit.trimmed()},
             {QStringLiteral("address"), origin.trimmed()},
             {QStringLiteral("code"), code}}};
}

SqlStatement openingStock(const QString &code)
{
    SqlStatement s{QStringLiteral("select F_ID,F_GoodCode,F_Depot,F_Amount,F_Price,F_totalPrice from t_begDept "
                                  "where F_GoodCode = :code "),
                   {{QStringLiteral("code"), code}}};
    // The depot condition goes between the code condition and the order clause, and its values
    // follow :code.
    const SqlStatement depots = DepotFilter::fromSession().nameCond(QStringLiteral("F_Depot"));
    s.sql += depots.sql + QStringLiteral("order by F_ID");
    s.params += depots.params;
    return s;
}

SqlStatement depotsWithoutStock(const QString &code)
{
    // A depot is listed when no t_begDept row for this goods names it; t_code.F_name in the
    // subquery ties each opening row to the outer depot row.
    SqlStatement s{QStringLiteral("select F_name from t_code where F_type = 'depot' and not exists "
                                  "(select 1 from t_begDept b where b.F_GoodCode = :code and b.F_Depot = t_code.F_name) "),
                   {{QStringLiteral("code"), code}}};
    const SqlStatement depots = DepotFilter::fromSession().nameCond(QStringLiteral("F_name"));
    s.sql += depots.sql + QStringLiteral("order by F_ID");
    s.params += depots.params;
    return s;
}

SqlStatement deleteOpeningStock(const QString &code)
{
    return {QStringLiteral("delete from t_begDept where F_GoodCode = :code"), {{QStringLiteral("code"), code}}};
}

QString unitNames()
{
    return QStringLiteral("select F_name from t_code where F_type = 'goodunit' order by F_ID");
}

// Counts exact name matches in the unit list: 0 when the unit is not there.
SqlStatement unitCount(const QString &unit)
{
    return {QStringLiteral("select count(*) from t_code where F_name = :unit and F_type = 'goodunit'"),
            {{QStringLiteral("unit"), unit}}};
}

SqlStatement addUnit(const QString &unit)
{
    return {QStringLiteral("insert into t_code(F_name,F_type) values(:unit,'goodunit')"), {{QStringLiteral("unit"), unit}}};
}

SqlStatement depotNames()
{
    SqlStatement s{QStringLiteral("select F_name from t_code where F_type = 'depot' "), {}};
    const SqlStatement depots = DepotFilter::fromSession().nameCond(QStringLiteral("F_name"));
    s.sql += depots.sql + QStringLiteral("order by F_ID");
    // The base statement has no values, so the depot condition's values make up the whole list.
    s.params = depots.params;
    return s;
}

SqlStatement setType(qint64 id, const QString &type)
{
    // Changes F_Type of one goods only; depotD's F_Type is left as it was.
    return {QStringLiteral("update t_goods set F_Type = :type where F_ID = :id"),
            {{QStringLiteral("type"), type}, {QStringLiteral("id"), id}}};
}

} // namespace GoodsStatements
