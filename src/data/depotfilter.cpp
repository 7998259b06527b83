/*
 * Turns an operator's depot restriction into SQL condition fragments with bound parameters, into
 * direct membership checks, and into the quoted, comma-joined text stored per operator. The
 * constructor normalizes the permitted names once. allowsDepot, allowsDocument, nameCond and
 * docCond all compare against that list, trimmed and ignoring case. The two condition builders
 * share inList for placeholder naming.
 */
#include "depotfilter.h"

#include "session.h"

#include <QRegularExpression>

namespace {

// Accepts a bare identifier or one qualified by a single alias, such as m.F_depot. The column is
// spliced into the SQL text rather than bound, so inList asserts this.
bool isColumn(const QString &column)
{
    static const QRegularExpression ident(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    return ident.match(column).hasMatch();
}

// The prefix becomes part of each placeholder name (dep0, dep1), so it must be a plain identifier
// without a dot.
bool isPrefix(const QString &prefix)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return ident.match(prefix).hasMatch();
}

// Reads 'A', 'B''s' ... ; false when the text is not such a list.
bool parseLiterals(const QString &text, QStringList *out)
{
    // Blank or empty text is a valid, empty list. A trailing comma fails, because the loop then
    // demands another opening quote, so 'A', is rejected and parseStored falls back.
    QStringList names;
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    skipBlanks();
    if (i == n) {
        *out = names;
        return true;
    }
    while (true) {
        skipBlanks();
        if (i >= n || text.at(i) != QLatin1Char('\''))
            return false;
        ++i;
        QString name;
        bool closed = false;
        while (i < n) {
            const QChar c = text.at(i++);
            // Two quotes in a row inside a literal stand for one quote character, so 'B''s' yields
            // B's.
            if (c == QLatin1Char('\'')) {
                if (i < n && text.at(i) == QLatin1Char('\'')) {
                    name += c;
                    ++i;
                    continue;
                }
                closed = true;
                break;
            }
            name += c;
        }
        if (!closed)
            return false;
        names << name;
        skipBlanks();
        if (i == n)
            break;
        if (text.at(i) != QLatin1Char(','))
            return false;
        ++i;
    }
    *out = names;
    return true;
}

} // namespace

DepotFilter::DepotFilter(bool restricted, const QStringList &depots) : m_restricted(restricted)
{
    // Names are trimmed, blanks are dropped and duplicates are removed ignoring case, keeping the
    // first spelling. An unrestricted filter keeps no names.
    if (restricted)
        for (const QString &d : depots)
            if (!d.trimmed().isEmpty() && !m_depots.contains(d.trimmed(), Qt::CaseInsensitive))
                m_depots << d.trimmed();
}

DepotFilter DepotFilter::fromSession()
{
    const Session &s = Session::instance();
    // Only iCKflag == 1 restricts; any other value allows everything.
    return DepotFilter(s.iCKflag == 1, s.operDepotList);
}

QStringList DepotFilter::parseStored(const QString &stored)
{
    QStringList names;
    if (!parseLiterals(stored, &names)) {
        names.clear();
        // This fallback handles text that is not in literal form. Each comma-separated piece loses
        // any run of leading and trailing quotes, so A, 'B' gives A and B.
        for (const QString &part : stored.split(QLatin1Char(','))) {
            QString name = part.trimmed();
            while (name.startsWith(QLatin1Char('\'')))
                name.remove(0, 1);
            while (name.endsWith(QLatin1Char('\'')))
                name.chop(1);
            names << name;
        }
    }
    // Both paths end here, so every returned name is trimmed and non-blank.
    QStringList out;
    for (const QString &name : std::as_const(names))
        if (!name.trimmed().isEmpty())
            out << name.trimmed();
    return out;
}

QString DepotFilter::formatStored(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names) {
        if (name.trimmed().isEmpty())
            continue;
        QString q = name.trimmed();
        // Doubling the quotes lets parseLiterals read the text back, so
        // parseStored(formatStored(x)) returns the trimmed, non-blank names of x.
        q.replace(QLatin1Char('\''), QStringLiteral("''"));
        quoted << QLatin1Char('\'') + q + QLatin1Char('\'');
    }
    return quoted.join(QLatin1Char(','));
}

bool DepotFilter::allowsDepot(const QString &depot) const
{
    // When restricted, an empty kept list allows nothing.
    return !m_restricted || m_depots.contains(depot.trimmed(), Qt::CaseInsensitive);
}

bool DepotFilter::allowsDocument(const QString &depot) const
{
    return depot.trimmed().isEmpty() || allowsDepot(depot);
}

SqlStatement DepotFilter::inList(const QString &column, const QString &prefix, QString *list) const
{
    Q_ASSERT_X(isColumn(column), "DepotFilter", "column must be an identifier chosen by the program");
    Q_ASSERT_X(isPrefix(prefix), "DepotFilter", "placeholder prefix must be an identifier");
    SqlStatement f;
    QStringList names;
    // Placeholders are numbered by position. Prefix dep and two depots give
    // lower(:dep0),lower(:dep1), with params dep0 and dep1 bound in order. No depots yields an
    // empty list and no params.
    for (int i = 0; i < m_depots.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names << QStringLiteral("lower(:%1)").arg(name);
        f.params.append({name, m_depots.at(i)});
    }
    *list = names.join(QLatin1Char(','));
    return f;
}

SqlStatement DepotFilter::nameCond(const QString &column, const QString &prefix) const
{
    // Returns an empty statement, so callers can append its sql and params unconditionally.
    if (!m_restricted)
        return {};
    QString list;
    SqlStatement f = inList(column, prefix, &list);
    // No permitted depot: no depot may be listed (an empty in-list is not valid SQL).
    // Names are compared without surrounding blanks, as the permitted names are kept, and
    // without regard to case (as the column would compare them).
    f.sql = list.isEmpty() ? QStringLiteral(" and (1 = 0) ") : QStringLiteral(" and (lower(trim(%1)) in (%2)) ").arg(column, list);
    return f;
}

SqlStatement DepotFilter::docCond(const QString &column, const QString &prefix) const
{
    if (!m_restricted)
        return {};
    QString list;
    SqlStatement f = inList(column, prefix, &list);
    // coalesce makes a NULL depot count as empty, matching allowsDocument for blank depots.
    const QString empty = QStringLiteral("trim(coalesce(%1,'')) = ''").arg(column);
    // With no permitted depot, only depot-less documents remain.
    f.sql = list.isEmpty() ? QStringLiteral(" and (%1) ").arg(empty)
                           : QStringLiteral(" and (lower(trim(%1)) in (%2) or %3) ").arg(column, list, empty);
    return f;
}
