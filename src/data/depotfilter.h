#pragma once

#include "sqlstatement.h"

#include <QString>
#include <QStringList>

// The operator's depot restriction as conditions with bound values.
//
//   const DepotFilter f = DepotFilter::fromSession();
//   const SqlStatement c = f.docCond(QStringLiteral("m.F_depot"));   // alias of the master
//   QString sql = "select ... from depotM m where m.F_Flag = :flag" + c.sql + " order by ...";
//   SqlParams p{{"flag", 1}};
//   p += c.params;
//
// Without a restriction every fragment is empty. Two fragments in one statement need
// different placeholder prefixes.
class DepotFilter
{
public:
    // No restriction.
    DepotFilter() = default;
    DepotFilter(bool restricted, const QStringList &depots);

    // The restriction of the logged-in operator (iCKflag = 1 restricts to operDepotList).
    static DepotFilter fromSession();

    // OperList.F_depot holds the names as SQL string literals joined by commas:
    // 'A','B' (a quote inside a name is doubled). Text that is not in this form is read as
    // plain comma-separated names.
    static QStringList parseStored(const QString &stored);
    static QString formatStored(const QStringList &names);

    bool restricted() const { return m_restricted; }
    const QStringList &depots() const { return m_depots; }

    // Whether a document of this depot is visible (documents without a depot always are).
    bool allowsDocument(const QString &depot) const;
    // Whether this depot may be picked.
    bool allowsDepot(const QString &depot) const;

    // Names compare without surrounding blanks and without regard to case.
    // For depot lists read from t_code: " and (lower(trim(F_name)) in (lower(:dn0),lower(:dn1))) ".
    SqlStatement nameCond(const QString &column = QStringLiteral("F_name"), const QString &prefix = QStringLiteral("dn")) const;

    // For document lists: permitted depots and documents without a depot,
    // " and (lower(trim(F_depot)) in (lower(:dep0),lower(:dep1)) or trim(coalesce(F_depot,'')) = '') ".
    SqlStatement docCond(const QString &column = QStringLiteral("F_depot"), const QString &prefix = QStringLiteral("dep")) const;

private:
    SqlStatement inList(const QString &column, const QString &prefix, QString *list) const;

    bool m_restricted = false;
    QStringList m_depots;
};
