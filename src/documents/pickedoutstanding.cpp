#include "pickedoutstanding.h"

#include "data/changelog.h"
#include "data/tdmdata.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// Money and quantities are kept to four decimals.
constexpr double kTolerance = 0.00005;

// The order lines a receipt or return draws on: its own quantity per order code and goods
// code, what the order holds, and what the other receipts and returns took or gave back.
const QString kGoodsShares = QStringLiteral(
    "select t.F_JHcode, t.F_GoodCode, t.F_Taken, "
    "coalesce((select sum(o.F_Amount) from ddDepotD o where o.F_Code = t.F_JHcode and o.F_GoodCode = t.F_GoodCode), 0), "
    "coalesce((select sum(d.F_Amount) from depotD d join depotM m on m.F_Code = d.F_Code where d.F_JHcode = t.F_JHcode "
    "and d.F_GoodCode = t.F_GoodCode and m.F_Flag = 1 and d.F_Code <> :own1), 0), "
    "coalesce((select sum(d.F_Amount) from depotD d join depotM m on m.F_Code = d.F_Code where d.F_JHcode = t.F_JHcode "
    "and d.F_GoodCode = t.F_GoodCode and m.F_Flag = -1 and d.F_Code <> :own2), 0) "
    "from (select F_JHcode, F_GoodCode, sum(F_Amount) as F_Taken from depotD where F_Code = :own3 "
    "and coalesce(F_JHcode, '') <> '' group by F_JHcode, F_GoodCode) t order by t.F_JHcode, t.F_GoodCode");
const QString kGoodsSources =
    QStringLiteral("select distinct F_JHcode from depotD where F_Code = :own and coalesce(F_JHcode, '') <> ''");

// The settled documents an invoice or payment draws on: its own amount per document, the
// document's signed total and what the other invoices (payments) settled of it.
QString settlementShares(const QString &lineTable)
{
    return QStringLiteral(
               "select t.F_CGDcode, t.F_Taken, "
               "coalesce((select sum(m.F_TotalPrice * m.F_OperFlag) from depotM m where m.F_Code = t.F_CGDcode), 0), "
               "coalesce((select sum(s.F_TotalPrice) from %1 s where s.F_CGDcode = t.F_CGDcode and s.F_Code <> :own1), 0) "
               "from (select F_CGDcode, sum(F_TotalPrice) as F_Taken from %1 where F_Code = :own2 "
               "and coalesce(F_CGDcode, '') <> '' group by F_CGDcode) t order by t.F_CGDcode")
        .arg(lineTable);
}

QString settlementSources(const QString &lineTable)
{
    return QStringLiteral("select distinct F_CGDcode from %1 where F_Code = :own and coalesce(F_CGDcode, '') <> ''")
        .arg(lineTable);
}

// Whether taking `taken` overdraws what is `left` (both signed: a return is settled by
// negative amounts).
bool overdrawn(double taken, double left)
{
    if (taken > kTolerance)
        return taken > left + kTolerance;
    if (taken < -kTolerance)
        return taken < left - kTolerance;
    return false;
}

QString number(double v) { return ChangeLogEntry::valueText(v); }

} // namespace

PickedOutstanding::PickedOutstanding(TdmData &dm, const DocumentKindInfo &kind) : m_dm(dm), m_kind(kind) {}

bool PickedOutstanding::applies() const { return m_kind.kind != DocKind::Order; }

QList<PickedOutstanding::Shortage> PickedOutstanding::check(const QString &code) const
{
    if (!applies())
        return {};
    return m_kind.goodsLines ? checkGoods(code) : checkSettlement(code);
}

void PickedOutstanding::lockSources(const QString &select, const QString &code) const
{
    QSqlQuery q = m_dm.newQuery();
    m_dm.exec(q, select, {{QStringLiteral("own"), code}});
    QStringList sources;
    while (q.next())
        sources << q.value(0).toString();
    q.finish();
    // The same order on every desk, so that two saves drawing on the same sources never wait
    // for each other crosswise.
    std::sort(sources.begin(), sources.end());
    for (const QString &s : sources)
        m_dm.lockSeries(QStringLiteral("outstanding/") + s);
}

QList<PickedOutstanding::Shortage> PickedOutstanding::checkGoods(const QString &code) const
{
    lockSources(kGoodsSources, code);
    QSqlQuery q = m_dm.newQuery();
    m_dm.exec(q, kGoodsShares,
              {{QStringLiteral("own1"), code}, {QStringLiteral("own2"), code}, {QStringLiteral("own3"), code}});
    QList<Shortage> out;
    const bool receipt = m_kind.flag > 0;
    while (q.next()) {
        const double taken = q.value(2).toDouble();
        const double ordered = q.value(3).toDouble();
        const double received = q.value(4).toDouble();
        const double returned = q.value(5).toDouble();
        // A receipt takes what is still to be received; a return gives back what was received
        // and not yet returned.
        const double left = receipt ? ordered - received + returned : received - returned;
        if (overdrawn(taken, left))
            out.append({q.value(0).toString(), q.value(1).toString(), left, taken});
    }
    return out;
}

QList<PickedOutstanding::Shortage> PickedOutstanding::checkSettlement(const QString &code) const
{
    const QString lineTable = QLatin1String(m_kind.lineTable);
    lockSources(settlementSources(lineTable), code);
    QSqlQuery q = m_dm.newQuery();
    m_dm.exec(q, settlementShares(lineTable), {{QStringLiteral("own1"), code}, {QStringLiteral("own2"), code}});
    QList<Shortage> out;
    while (q.next()) {
        const double taken = q.value(1).toDouble();
        const double left = q.value(2).toDouble() - q.value(3).toDouble();
        if (overdrawn(taken, left))
            out.append({q.value(0).toString(), QString(), left, taken});
    }
    return out;
}

QString PickedOutstanding::message(const QList<Shortage> &shortages) const
{
    QStringList lines;
    if (m_kind.goodsLines) {
        lines << (m_kind.flag > 0 ? QStringLiteral("以下订单货品的未完成数量不足（其他单据已经执行）：")
                                  : QStringLiteral("以下订单货品的可退数量不足（其他单据已经退货）："));
        for (const Shortage &s : shortages)
            lines << QStringLiteral("订单 %1 货品 %2：剩余 %3，本单 %4").arg(s.source, s.goods, number(s.left), number(s.taken));
    } else {
        lines << (m_kind.kind == DocKind::Invoice ? QStringLiteral("以下单据的未开票金额不足（其他单据已经开票）：")
                                                  : QStringLiteral("以下单据的未付金额不足（其他单据已经付款）："));
        for (const Shortage &s : shortages)
            lines << QStringLiteral("单据 %1：剩余 %2，本单 %3").arg(s.source, number(s.left), number(s.taken));
    }
    return lines.join(QLatin1Char('\n'));
}
