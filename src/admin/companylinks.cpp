/*
 * Turns the company's typed e-mail address and home page into URLs the desktop can open; an
 * address must first pass a character check and a shape check.
 */
#include "companylinks.h"

namespace CompanyLinks {

bool isValidEmail(const QString &text)
{
    const QString s = text.trimmed();
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        const bool ok = u == '-' || u == '.' || u == '@' || u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')
            || (u >= 'a' && u <= 'z');
        if (!ok)
            return false;
    }
    const int at = s.indexOf(QLatin1Char('@'));
    if (at <= 0 || s.contains(QLatin1String("..")))
        return false;
    const QString domain = s.mid(at + 1);
    if (domain.size() <= 3)
        return false;
    // Example: domain "ab.cde" has its first dot at index 2, so dot is 3 and 3 < 6 - 2 holds;
    // "ab.cd" gives 3 < 3 and is rejected.
    const int dot = domain.indexOf(QLatin1Char('.')) + 1; // 1-based, 0 when none
    return dot > 0 && dot < domain.size() - 2;
}

QString mailUrl(const QString &text)
{
    if (!isValidEmail(text))
        return QString();
    return QStringLiteral("mailto:") + text.trimmed() + QStringLiteral("?subject");
}

QString homepageUrl(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return QString();
    if (s.startsWith(QLatin1String("http:"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("https:"), Qt::CaseInsensitive))
        return s;
    return QStringLiteral("http://") + s;
}

} // namespace CompanyLinks
