/*
 * Fills the connection's tempDdGood with one summed row per key from two sources: the purchase
 * order lines, and the receipt and return lines that name an order in F_JHcode. supplierScope
 * builds the conditions and bound values for both sources under shared placeholder names.
 * buildSteps splices them into one union all select, groups it and merges the parameters. build
 * then runs the delete and the insert, in that order, in one transaction.
 */
#include "orderexecution.h"

#include "data/dberror.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"

namespace OrderExecution {

namespace {

// The description columns of a row key, as selected from the lines d.
QString descriptionColumns(RowKey key)
{
    // The trailing comma lets the text sit right before q0. For OrderGoods it is empty, so the
    // selected columns match the shorter keyColumns in buildSteps.
    return key == RowKey::OrderLine ? QStringLiteral("d.F_GoodName as F_name, d.F_Type as F_type, d.F_Spec as F_spec, "
                                                     "d.F_Unit as F_unit, d.F_Price as F_price, ")
                                    : QString();
}

// The ordered quantities: the order lines themselves.
QString orderedSelect(RowKey key, const QString &condition)
{
    // Each order line gives its ordered amount as q0, its closed amount as q3 and its own F_ID as
    // line. The condition follows "m.F_Flag = 1" directly, so it must start with " and ".
    return QStringLiteral("select m.F_Code as F_OLDcode, d.F_GoodCode as F_code, %1 "
                          "coalesce(d.F_Amount,0) as q0, 0 as q1, 0 as q2, coalesce(d.F_CloseAmount,0) as q3, d.F_ID as line "
                          "from ddDepotD d join ddDepotM m on d.F_Code = m.F_Code "
                          "where m.F_Flag = 1%2")
        .arg(descriptionColumns(key), condition);
}

// The received (receipts, F_Flag 1) and returned (returns, F_Flag -1) quantities: the lines
// that name an order, in one pass over the receipts and returns.
QString deliveredSelect(RowKey key, const QString &condition)
{
    // Only lines naming an order count, since a null F_JHcode also fails "<> ''". A receipt puts
    // its amount in q1 and a return in q2; line is null so min(line) skips them.
    return QStringLiteral("select d.F_JHcode as F_OLDcode, d.F_GoodCode as F_code, %1 "
                          "0 as q0, case when m.F_Flag = 1 then coalesce(d.F_Amount,0) else 0 end as q1, "
                          "case when m.F_Flag = -1 then coalesce(d.F_Amount,0) else 0 end as q2, 0 as q3, null as line "
                          "from depotD d join depotM m on d.F_Code = m.F_Code "
                          "where d.F_JHcode <> '' and m.F_Flag in (1, -1)%2")
        .arg(descriptionColumns(key), condition);
}

} // namespace

// Both conditions use m.F_Client, which is ddDepotM in the orders part and depotM in the
// deliveries part. Escaping and then appending '%' turns "A_B" into a literal prefix match on A_B.
Scope supplierScope(const QString &supplier, const QString &orderCodePrefix)
{
    Scope s;
    const QString esc = SqlDialect::likeEscape();
    s.orders.sql = QStringLiteral(" and m.F_Client like :supplier") + esc;
    s.deliveries.sql = s.orders.sql;
    const SqlParams supplierValue{{QStringLiteral("supplier"), SqlDialect::escapeLike(supplier) + QLatin1Char('%')}};
    s.orders.params = supplierValue;
    s.deliveries.params = supplierValue;
    if (!orderCodePrefix.isEmpty()) {
        s.orders.sql += QStringLiteral(" and m.F_Code like :orderPrefix") + esc;
        // Deliveries are narrowed by the order code their lines name, not by their own document
        // code.
        s.deliveries.sql += QStringLiteral(" and d.F_JHcode like :orderPrefix") + esc;
        const std::pair<QString, QVariant> prefix{QStringLiteral("orderPrefix"),
                                                  SqlDialect::escapeLike(orderCodePrefix) + QLatin1Char('%')};
        s.orders.params.append(prefix);
        s.deliveries.params.append(prefix);
    }
    return s;
}

QList<SqlStatement> buildSteps(const Scope &scope)
{
    const bool line = scope.key == RowKey::OrderLine;
    const QString keyColumns = line ? QStringLiteral("F_OLDcode, F_code, F_name, F_type, F_spec, F_unit, F_price")
                                    : QStringLiteral("F_OLDcode, F_code");
    // The three sources in one pass, summed per key: ordered, received, returned, closed, and
    // the outstanding quantity ordered - received + returned - closed.
    const QString sources = orderedSelect(scope.key, scope.orders.sql) + QStringLiteral(" union all ")
                            + deliveredSelect(scope.key, scope.deliveries.sql);
    SqlStatement fill;
    // Outstanding is worked out row by row before summing. For example, ordered 10, received 6,
    // returned 1 and closed 2 give 10 - 6 + 1 - 2 = 3. min(line) stays null when only delivery
    // lines fall in a group.
    fill.sql = QStringLiteral("insert into tempDdGood (%1, F_yinWg, F_yiWg, F_yiTH, F_closeWg, F_weiWg, F_flag, F_lineID) "
                              "select %1, sum(q0), sum(q1), sum(q2), sum(q3), sum(q0 - q1 + q2 - q3), 1, min(line) "
                              "from (%2) x group by %1")
                   .arg(keyColumns, sources);
    // The single insert binds the placeholders of both halves. A name already taken from the
    // orders list is skipped, case-insensitively, so the shared supplier and orderPrefix values
    // are bound once.
    fill.params = scope.orders.params;
    for (const auto &p : scope.deliveries.params) {
        bool known = false;
        for (const auto &o : std::as_const(fill.params))
            known = known || o.first.compare(p.first, Qt::CaseInsensitive) == 0;
        if (!known)
            fill.params.append(p);
    }
    // The delete comes first so that the insert replaces the rows of any earlier build.
    return {{QStringLiteral("delete from tempDdGood"), {}}, fill};
}

void build(TdmData &dm, const Scope &scope)
{
    DbTransaction tx(dm);
    for (const SqlStatement &s : buildSteps(scope))
        dm.exec(s.sql, s.params);
    // Commit is reached only after both statements ran without throwing.
    tx.commit();
}

} // namespace OrderExecution
