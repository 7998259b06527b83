#include "pricehistory.h"

#include <QStringList>

namespace PriceHistory {

namespace {
// One part: the newest lines of a goods in the documents of a master/line table pair, of the
// supplier (own) or of everyone else. The goods' index on the line table finds the lines; the
// master row comes by its unique code.
QString part(const char *master, const char *lines, const char *kind, bool own)
{
    return QStringLiteral("SELECT * FROM (SELECT m.F_date AS F_date, m.F_Client AS F_Client, d.F_Price AS F_Price, "
                          "d.F_Rate AS F_Rate, d.F_Amount AS F_Amount, m.F_Code AS F_Code, '%3' AS F_Kind, %4 AS F_Own "
                          "FROM %2 d JOIN %1 m ON m.F_Code = d.F_Code "
                          "WHERE d.F_GoodCode = :goods AND m.F_Flag = 1 AND %5 "
                          "ORDER BY m.F_date DESC, d.F_ID DESC LIMIT :rows) p%6")
        .arg(QLatin1String(master), QLatin1String(lines), QString::fromUtf8(kind), own ? QStringLiteral("1") : QStringLiteral("0"),
             own ? QStringLiteral("m.F_Client = :client") : QStringLiteral("COALESCE(m.F_Client, '') <> :client"),
             QLatin1String(lines) + (own ? QStringLiteral("own") : QStringLiteral("other")));
}
} // namespace

QString statement()
{
    const QStringList parts{part("depotM", "depotD", "采购入库单", true), part("ddDepotM", "ddDepotD", "采购订单", true),
                            part("depotM", "depotD", "采购入库单", false), part("ddDepotM", "ddDepotD", "采购订单", false)};
    return QStringLiteral("SELECT F_date, F_Client, F_Price, F_Rate, F_Amount, F_Code, F_Kind, F_Own FROM (%1) h "
                          "ORDER BY F_Own DESC, F_date DESC, F_Code DESC")
        .arg(parts.join(QStringLiteral(" UNION ALL ")));
}

SqlParams params(const QString &goodsCode, const QString &supplier, int linesPerPart)
{
    return {{QStringLiteral("goods"), goodsCode.trimmed()},
            {QStringLiteral("client"), supplier.trimmed()},
            {QStringLiteral("rows"), linesPerPart}};
}

} // namespace PriceHistory
