/*
 * Derives display format strings from the session's decimal counts, and picks which of the three
 * session formats a grid column uses. BuildNumberFormats has to run again after iAmountDec,
 * iPriceDec or iTotalDec change, because sessionFormat only returns the strings stored at that
 * time. kindForField decides by substring tests on the lower-cased field name per profile and
 * falls back to isMoneyField.
 */
#include "numberformats.h"

#include "session.h"

#include <QStringList>

#include <initializer_list>

namespace NumberFormats {

// Negative counts are clamped to zero: 3 gives "0.###", and -1 gives "0.".
QString quantityFormat(int decimals)
{
    return QStringLiteral("0.") + QString(std::max(0, decimals), QLatin1Char('#'));
}

// 3 gives "￥,0.00#"; zero or a negative count gives "￥,0." because the loop never runs.
QString moneyFormat(int decimals)
{
    QString f = QStringLiteral("￥,0.");
    for (int i = 1; i <= decimals; ++i)
        f += i <= 2 ? QLatin1Char('0') : QLatin1Char('#');
    return f;
}

void BuildNumberFormats()
{
    Session &s = Session::instance();
    s.sAmountFmt = quantityFormat(s.iAmountDec);
    s.sPriceFmt = moneyFormat(s.iPriceDec);
    s.sTotalFmt = moneyFormat(s.iTotalDec);
}

namespace {

bool containsAny(const QString &name, std::initializer_list<const char *> parts)
{
    for (const char *p : parts)
        if (name.contains(QLatin1String(p)))
            return true;
    return false;
}

} // namespace

// Within a profile the tests run in order and a later match overwrites an earlier one. In profile
// 1, a name containing both "_price" and "amount" therefore ends as Quantity.
Kind kindForField(const QString &fieldName, int profile)
{
    const QString n = fieldName.toLower();
    Kind k = Kind::None;
    switch (profile) {
    case 1:
        if (n.contains(QLatin1String("_rate")))
            k = Kind::Quantity;
        if (n.contains(QLatin1String("_price")))
            k = Kind::Price;
        if (containsAny(n, {"totalprice", "cbprice"}))
            k = Kind::Amount;
        if (n.contains(QLatin1String("amount")))
            k = Kind::Quantity;
        break;
    case 2:
        if (n.contains(QLatin1String("totalprice")))
            k = Kind::Amount;
        break;
    case 3:
        if (containsAny(n, {"begin", "enter", "out", "end"}))
            k = Kind::Quantity;
        if (containsAny(n, {"beginprice", "enterpric", "outpric", "endpric"}))
            k = Kind::Amount;
        break;
    case 4:
        // Returns at once, so a "rate" name in profile 4 skips the money fallback below.
        if (n.contains(QLatin1String("rate")))
            return Kind::Quantity;
        if (containsAny(n, {"wg", "th"}))
            k = Kind::Quantity;
        // "wg2" also contains "wg", so this later test turns such names from Quantity into Amount.
        if (containsAny(n, {"wg2", "th2"}))
            k = Kind::Amount;
        break;
    case 5:
        if (containsAny(n, {"begin", "enter", "out", "end"}))
            k = Kind::Amount;
        break;
    default:
        break;
    }
    // The fallback applies only to profiles 1 to 5 and only when no test matched; any other
    // profile always gives None.
    if (k == Kind::None && profile >= 1 && profile <= 5 && isMoneyField(fieldName))
        k = Kind::Amount;
    return k;
}

bool isMoneyField(const QString &fieldName)
{
    static const QStringList money{QStringLiteral("F_TotalPrice"), QStringLiteral("F_KPprice"), QStringLiteral("F_SKprice"),
                                   QStringLiteral("F_Yishou"),     QStringLiteral("F_Yinshou"), QStringLiteral("F_BegPrice"),
                                   QStringLiteral("F_cbprice"),    QStringLiteral("F_Sale")};
    // Compares the whole trimmed name without case, unlike the substring tests of kindForField.
    return money.contains(fieldName.trimmed(), Qt::CaseInsensitive);
}

QString sessionFormat(Kind kind)
{
    const Session &s = Session::instance();
    switch (kind) {
    case Kind::Quantity:
        return s.sAmountFmt;
    case Kind::Price:
        return s.sPriceFmt;
    case Kind::Amount:
        return s.sTotalFmt;
    case Kind::None:
        break;
    }
    return QString();
}

} // namespace NumberFormats
