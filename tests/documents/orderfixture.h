/*
 * Writes orders, receipts and returns straight into the master and detail tables, so the order
 * picking tests start from known documents. store inserts one detail row per line, filling name,
 * type path, spec and unit from goodsDescription, and adds up quantities and values as it goes; it
 * then inserts the master row carrying those sums. Orders go to ddDepotD and ddDepotM; receipts
 * and returns go to depotD and depotM, and each of their lines carries its order code in F_JHcode.
 */
#pragma once

// Orders, receipts and returns stored directly, for the tests of the order picking dialog and
// the windows that use it.

#include "data/tdmdata.h"

#include <QDate>
#include <QList>
#include <QString>

namespace OrderFixture {

// One document line. orderCode defaults to empty, and store ignores it for orders.
struct Line {
    QString goods;
    double quantity;
    double price;
    QString orderCode = QString();  // receipt and return lines: the order they execute
};

// Goods name, type path, specification and unit of the fixture goods (G001..G005).
inline QStringList goodsDescription(const QString &code)
{
    if (code == QLatin1String("G001"))
        return {QStringLiteral("电视机"), QStringLiteral("\\\\电器\\电视"), QStringLiteral("42寸"), QStringLiteral("台")};
    if (code == QLatin1String("G002"))
        return {QStringLiteral("收音机"), QStringLiteral("\\\\电器"), QStringLiteral("便携"), QStringLiteral("台")};
    if (code == QLatin1String("G003"))
        return {QStringLiteral("铅笔"), QStringLiteral("\\\\文具"), QStringLiteral("HB"), QStringLiteral("支")};
    // Every other code, G005 among them, gets this last description.
    return {QStringLiteral("钢笔"), QStringLiteral("\\\\文具"), QString(), QStringLiteral("支")};
}

// Stores a document with its lines. flag: 0 order (ddDepotM/ddDepotD), 1 receipt, -1 return.
inline void store(TdmData &dm, int flag, const QString &code, const QString &supplier, const QList<Line> &lines,
                  bool audited = false)
{
    const bool order = flag == 0;
    double amount = 0, total = 0;
    for (const Line &l : lines) {
        const QStringList d = goodsDescription(l.goods);
        const QString sql = order ? QStringLiteral("insert into ddDepotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, "
                                                   "F_Amount, F_Price, F_Rate, F_TotalPrice) values (:c, :g, :n, :t, :s, :u, :q, :p, 1, :a)")
                                  : QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, "
                                                   "F_Amount, F_Price, F_Rate, F_TotalPrice, F_JHcode) "
                                                   "values (:c, :g, :n, :t, :s, :u, :q, :p, 1, :a, :j)");
        SqlParams p{{"c", code}, {"g", l.goods}, {"n", d.at(0)}, {"t", d.at(1)}, {"s", d.at(2)}, {"u", d.at(3)},
                    {"q", l.quantity}, {"p", l.price}, {"a", l.quantity * l.price}};
        // Only depotD has F_JHcode, so only receipt and return lines bind :j.
        if (!order)
            p.append({"j", l.orderCode});
        dm.exec(sql, p);
        amount += l.quantity;
        total += l.quantity * l.price;
    }
    const QString master = order ? QStringLiteral("ddDepotM") : QStringLiteral("depotM");
    // The master row comes after the lines. F_Flag and F_OperFlag both take :f, which is 1 for an
    // order and the given flag (1 or -1) otherwise; F_date and F_MakeDate both take today;
    // F_Amount is the sum of quantities and F_TotalPrice the sum of line values; F_CheckFlag is 1
    // only when audited.
    dm.exec(QStringLiteral("insert into %1 (F_Code, F_Flag, F_OperFlag, F_date, F_MakeDate, F_Client, F_Depot, F_Maker, "
                           "F_Amount, F_TotalPrice, F_CheckFlag) values (:c, :f, :f, :d, :d, :cl, '一号仓库', '管理员', :a, :t, :k)")
                .arg(master),
            {{"c", code}, {"f", order ? 1 : flag}, {"d", Sql::date(QDate::currentDate())}, {"cl", supplier}, {"a", amount},
             {"t", total}, {"k", audited ? 1 : 0}});
}

} // namespace OrderFixture
