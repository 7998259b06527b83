/*
 * Builds the statements of the order picking dialog. build reuses the OrderExecution steps for the
 * supplier, which are keyed by order line by default, and appends a delete for the mode.
 * clearExclusions and addExclusions put lowercased "order|goods" keys of the target document into
 * tempCode. list then selects the tempDdGood rows whose joined key is absent there, so it must run
 * after both.
 */
#include "orderpickstatements.h"

#include "orderexecution.h"

#include "data/sqldialect.h"

#include <algorithm>

namespace {
// How many lines one statement adds to the exclusion list.
constexpr int kExclusionsPerStatement = 200;

// Order code and goods code of a line, joined as the list compares them.
const QString kJoinedKey = QStringLiteral("lower(coalesce(t.F_OLDcode,'') || '|' || coalesce(t.F_code,''))");

// This must match kJoinedKey's format. For example, order "PO1" and goods "G7" give "PO1|G7",
// which is then lowercased on both sides.
QString joined(const QString &order, const QString &goods)
{
    return order + QLatin1Char('|') + goods;
}
} // namespace

namespace OrderPickStatements {

QList<SqlStatement> build(const QString &supplier, int mode)
{
    // No order code prefix is passed, so every order of the supplier counts.
    QList<SqlStatement> steps = OrderExecution::buildSteps(OrderExecution::supplierScope(supplier));
    // A closed order line (结案) is not picked into receipts any more; what was received on it
    // can still be returned.
    if (mode == ToReceipt)
        steps.append({QStringLiteral("delete from tempDdGood where F_lineID in "
                                     "(select F_ID from ddDepotD where F_CloseAmount > 0)"),
                      {}});
    // Only what was received can be returned.
    if (mode == ToReturn)
        steps.append({QStringLiteral("delete from tempDdGood where F_yiWg <= 0"), {}});
    return steps;
}

SqlStatement clearExclusions()
{
    return {QStringLiteral("delete from tempCode"), {}};
}

QList<SqlStatement> addExclusions(const QList<std::pair<QString, QString>> &orderAndGoods)
{
    QList<SqlStatement> out;
    // The lines go in chunks of 200. For example, 450 lines give three statements of 200, 200 and
    // 50, and an empty list gives none.
    for (int start = 0; start < orderAndGoods.size(); start += kExclusionsPerStatement) {
        SqlStatement s;
        s.sql = QStringLiteral("insert into tempCode (F_code) values ");
        const int end = std::min<int>(int(orderAndGoods.size()), start + kExclusionsPerStatement);
        for (int i = start; i < end; ++i) {
            // Placeholder names restart at k0 in each statement, because each statement binds only
            // its own values.
            const QString name = QStringLiteral("k%1").arg(i - start);
            s.sql += (i > start ? QStringLiteral(", (:") : QStringLiteral("(:")) + name + QLatin1Char(')');
            // Codes are trimmed before joining, while the SQL side is not trimmed, only coalesced
            // and lowercased.
            s.params.append({name, joined(orderAndGoods.at(i).first.trimmed(), orderAndGoods.at(i).second.trimmed()).toLower()});
        }
        out.append(s);
    }
    return out;
}

SqlStatement list(const ListFilter &f)
{
    SqlStatement s;
    // "(1 <> 1" opens a false or-chain that each enabled flag extends. With above, zero and below
    // all off, the condition stays false and no row is listed.
    s.sql = QStringLiteral("select t.F_OLDcode, t.F_code, t.F_name, t.F_type, t.F_spec, t.F_unit, t.F_price, "
                           "t.F_yinWg, t.F_yiWg, t.F_yiTH, t.F_weiWg from tempDdGood t "
                           "where not exists (select 1 from tempCode c where lower(c.F_code) = %1) and (1 <> 1")
                .arg(kJoinedKey);
    if (f.above)
        s.sql += QStringLiteral(" or t.F_weiWg > 0");
    if (f.zero)
        s.sql += QStringLiteral(" or t.F_weiWg = 0");
    if (f.below)
        s.sql += QStringLiteral(" or t.F_weiWg < 0");
    s.sql += QLatin1Char(')');
    const QString esc = SqlDialect::likeEscape();
    // Appends the condition with the dialect's escape clause and binds its pattern under the same
    // name.
    auto like = [&](const char *column, const char *name, const QString &pattern) {
        s.sql += QStringLiteral(" and t.%1 like :%2").arg(QLatin1String(column), QLatin1String(name)) + esc;
        s.params.append({QLatin1String(name), pattern});
    };
    if (!f.goodsCode.isEmpty())
        like("F_code", "goodsCode", SqlDialect::escapeLike(f.goodsCode) + QLatin1Char('%'));
    if (!f.goodsName.isEmpty())
        like("F_name", "goodsName", QLatin1Char('%') + SqlDialect::escapeLike(f.goodsName) + QLatin1Char('%'));
    if (!f.goodsType.isEmpty())
        like("F_type", "goodsType", SqlDialect::escapeLike(f.goodsType) + QLatin1Char('%'));
    // Only the order code filter is trimmed, and it matches anywhere in the code.
    if (!f.orderCode.trimmed().isEmpty())
        like("F_OLDcode", "orderCode", QLatin1Char('%') + SqlDialect::escapeLike(f.orderCode.trimmed()) + QLatin1Char('%'));
    s.sql += QStringLiteral(" order by t.F_code, t.F_OLDcode");
    return s;
}

} // namespace OrderPickStatements
