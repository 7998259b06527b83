/*
 * Produces the SQL statements of the purchase-document picking dialog and runs none of them. The
 * caller first runs build, which empties tempZhangkuan and fills it with each of the supplier's
 * documents and what is still outstanding on it. Next come clearExclusions and addExclusions,
 * which list in tempCode the codes already on the calling document. list then reads tempZhangkuan
 * minus tempCode, with optional filters, and every value is passed as a bound parameter.
 */
#include "settlementpickstatements.h"

#include "data/sqldialect.h"

#include <algorithm>

namespace {
// How many codes one statement adds to the exclusion list.
constexpr int kExclusionsPerStatement = 200;

// Settled amounts are summed from the lines of payments or of invoices.
QString settlementLines(int mode)
{
    // Any mode other than ForInvoice sums the payment lines.
    return mode == SettlementPickStatements::ForInvoice ? QStringLiteral("KPdepotD") : QStringLiteral("cashPayD");
}
} // namespace

namespace SettlementPickStatements {

QList<SqlStatement> build(const QString &supplier, int mode)
{
    // The supplier's documents first, each with its signed total; then their settlement lines
    // joined by code and summed in the same pass. Money is kept to four decimals, so that a
    // document settled in full leaves exactly 0 and drops out.
    SqlStatement fill;
    // The documents are grouped by code before the join, so a document's total is not repeated
    // once per settlement line. coalesce turns "no settlement lines" into 0, and F_Flag must be
    // exactly 1 or -1, with null counted as 0 and left out. For example, a receipt of 100 with
    // settlement lines of 60 and 40 has 100 settled and 0 outstanding and is dropped, while with
    // the 60 line alone it stays with 40 outstanding.
    fill.sql = QStringLiteral(
                   "insert into tempZhangkuan (F_Code, F_TotalPrice, F_Yishou, F_Yinshou) "
                   "select t.F_Code, t.F_TotalPrice, t.F_Yishou, round(t.F_TotalPrice - t.F_Yishou, 4) from ("
                   "select p.F_Code, p.F_TotalPrice, round(coalesce(sum(s.F_TotalPrice), 0), 4) as F_Yishou from ("
                   "select m.F_Code, round(sum(m.F_TotalPrice * m.F_OperFlag), 4) as F_TotalPrice from depotM m "
                   "where m.F_Client like :supplier%1 and (coalesce(m.F_Flag, 0) = 1 or coalesce(m.F_Flag, 0) = -1) "
                   "group by m.F_Code) p "
                   "left join %2 s on s.F_CGDcode = p.F_Code "
                   "group by p.F_Code, p.F_TotalPrice) t "
                   "where round(t.F_TotalPrice - t.F_Yishou, 4) <> 0")
                   .arg(SqlDialect::likeEscape(), settlementLines(mode));
    // The supplier's text is escaped and given a trailing %, so it matches as a literal prefix; %1
    // in the SQL adds the matching escape clause.
    fill.params = {{QStringLiteral("supplier"), SqlDialect::escapeLike(supplier) + QLatin1Char('%')}};
    // The delete must run before the fill, so that rows from an earlier call do not mix with the
    // new ones.
    return {{QStringLiteral("delete from tempZhangkuan"), {}}, fill};
}

SqlStatement clearExclusions()
{
    return {QStringLiteral("delete from tempCode"), {}};
}

QList<SqlStatement> addExclusions(const QStringList &documentCodes)
{
    // Codes are trimmed and blanks are dropped before any statement is built.
    QStringList codes;
    for (const QString &c : documentCodes)
        if (!c.trimmed().isEmpty())
            codes << c.trimmed();
    QList<SqlStatement> out;
    // Codes go out in chunks of kExclusionsPerStatement, so 450 codes give three statements of
    // 200, 200 and 50 rows. No codes give no statements.
    for (int start = 0; start < codes.size(); start += kExclusionsPerStatement) {
        SqlStatement s;
        s.sql = QStringLiteral("insert into tempCode (F_code) values ");
        const int end = std::min<int>(int(codes.size()), start + kExclusionsPerStatement);
        for (int i = start; i < end; ++i) {
            const QString name = QStringLiteral("k%1").arg(i - start);
            // Parameter names restart at k0 in each statement, so the second code of a chunk
            // produces "(:k0), (:k1)".
            s.sql += (i > start ? QStringLiteral(", (:") : QStringLiteral("(:")) + name + QLatin1Char(')');
            s.params.append({name, codes.at(i)});
        }
        out.append(s);
    }
    return out;
}

SqlStatement list(const ListFilter &f)
{
    SqlStatement s;
    // The left join keeps rows whose document is missing from depotM; their depotM columns are
    // null, so any date bound leaves them out, because a comparison with null is not true.
    s.sql = QStringLiteral("select t.F_code, t.F_totalprice, t.F_yishou, t.F_yinShou, m.F_makeDate, m.F_empname, m.F_depot, "
                           "m.F_oldcode from tempZhangkuan t left join depotM m on t.F_code = m.F_code "
                           "where not exists (select 1 from tempCode c where c.F_code = t.F_code)");
    if (f.from.isValid()) {
        s.sql += QStringLiteral(" and m.F_makeDate >= :fromDate");
        s.params.append({QStringLiteral("fromDate"), Sql::date(f.from)});
    }
    if (f.to.isValid()) {
        s.sql += QStringLiteral(" and m.F_makeDate <= :toDate");
        s.params.append({QStringLiteral("toDate"), Sql::date(f.to)});
    }
    const QString esc = SqlDialect::likeEscape();
    // coalesce lets a null column match patterns such as "%x%" no better than an empty one would,
    // and the escape clause follows each bound pattern.
    auto like = [&](const QString &column, const char *name, const QString &pattern) {
        s.sql += QStringLiteral(" and coalesce(%1, '') like :%2").arg(column, QLatin1String(name)) + esc;
        s.params.append({QLatin1String(name), pattern});
    };
    const QString code = f.documentCode.trimmed();
    const QString depot = f.depot.trimmed();
    const QString employee = f.employee.trimmed();
    const QString number = f.sourceNumber.trimmed();
    // The code and the source number match anywhere in the column; the depot and the employee
    // match only as prefixes.
    if (!code.isEmpty())
        like(QStringLiteral("t.F_code"), "code", QLatin1Char('%') + SqlDialect::escapeLike(code) + QLatin1Char('%'));
    if (!depot.isEmpty())
        like(QStringLiteral("m.F_depot"), "depot", SqlDialect::escapeLike(depot) + QLatin1Char('%'));
    if (!employee.isEmpty())
        like(QStringLiteral("m.F_empName"), "employee", SqlDialect::escapeLike(employee) + QLatin1Char('%'));
    if (!number.isEmpty())
        like(QStringLiteral("m.F_OLDcode"), "number", QLatin1Char('%') + SqlDialect::escapeLike(number) + QLatin1Char('%'));
    s.sql += QStringLiteral(" order by t.F_code");
    return s;
}

} // namespace SettlementPickStatements
