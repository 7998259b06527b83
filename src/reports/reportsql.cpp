/*
 * Composes the conditions and selects of report queries. ReportSqlBuilder appends " and ..."
 * conditions to m_where and binds each value it is given as a named parameter p1, p2 and so on.
 * The counter behind these names is shared with its child() builders, so a nested builder merged
 * through inSelect cannot reuse a name. ReportQuery pairs the final select with field names taken
 * from its column list and with the steps that run before it.
 */
#include "reportsql.h"

#include "data/sqldialect.h"

#include <QRegularExpression>

namespace {

// Columns are written by the program, never typed by an operator.
bool isColumn(const QString &column)
{
    // Accepts a plain identifier or one qualified by a single dot, such as F_name or g.F_name;
    // anything with spaces, quotes or parentheses fails.
    static const QRegularExpression ident(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    return ident.match(column).hasMatch();
}

} // namespace

ReportSqlBuilder::ReportSqlBuilder() : m_counter(std::make_shared<int>(0)) {}

ReportSqlBuilder ReportSqlBuilder::child() const
{
    ReportSqlBuilder b;
    b.m_counter = m_counter;
    return b;
}

QString ReportSqlBuilder::bind(const QVariant &value)
{
    // The counter is incremented before it is read, so the first bind of a fresh builder yields
    // :p1.
    const QString name = QStringLiteral("p%1").arg(++*m_counter);
    m_where.params.append({name, value});
    return QLatin1Char(':') + name;
}

ReportSqlBuilder &ReportSqlBuilder::like(const QString &column, const QString &pattern)
{
    Q_ASSERT_X(isColumn(column), "ReportSqlBuilder", "column must be an identifier chosen by the program");
    const QString p = bind(pattern);
    // coalesce turns NULL into an empty text, so a pattern of "%" also matches rows that have no
    // value; the dialect's escape clause makes the escapes from escapeLike count as literal
    // characters.
    m_where.sql += QStringLiteral(" and coalesce(%1,'') like %2%3").arg(column, p, SqlDialect::likeEscape());
    return *this;
}

ReportSqlBuilder &ReportSqlBuilder::prefix(const QString &column, const QString &text, Text how)
{
    // A blank text adds no condition; Text::Trimmed only decides whether surrounding spaces stay
    // in the pattern.
    if (text.trimmed().isEmpty())
        return *this;
    const QString t = how == Text::Trimmed ? text.trimmed() : text;
    return like(column, SqlDialect::escapeLike(t) + QLatin1Char('%'));
}

ReportSqlBuilder &ReportSqlBuilder::contains(const QString &column, const QString &text, Text how)
{
    if (text.trimmed().isEmpty())
        return *this;
    const QString t = how == Text::Trimmed ? text.trimmed() : text;
    return like(column, QLatin1Char('%') + SqlDialect::escapeLike(t) + QLatin1Char('%'));
}

ReportSqlBuilder &ReportSqlBuilder::likeOrPinyin(const QString &column, const QString &pattern, const QString &typed,
                                                  const LookupMatch::Target &target, bool byName)
{
    Q_ASSERT_X(isColumn(column), "ReportSqlBuilder", "column must be an identifier chosen by the program");
    const QString p = bind(pattern);
    // A text that gives no pinyin search binds NULL: the statement is the same whatever was
    // typed, and the alternative finds nothing.
    const QString keys = LookupMatch::pinyinPattern(typed);
    const QString k = bind(keys.isEmpty() ? QVariant() : QVariant(keys));
    // Two parameters are bound in this order: the like pattern, then the pinyin keys; the text
    // from pinyinReference goes inside the same parentheses, right after the like.
    m_where.sql += QStringLiteral(" and (coalesce(%1,'') like %2%3%4)")
                       .arg(column, p, SqlDialect::likeEscape(), LookupMatch::pinyinReference(column, target, byName, k));
    return *this;
}

ReportSqlBuilder &ReportSqlBuilder::prefixOrPinyin(const QString &column, const QString &text,
                                                    const LookupMatch::Target &target, bool byName, Text how)
{
    if (text.trimmed().isEmpty())
        return *this;
    const QString t = how == Text::Trimmed ? text.trimmed() : text;
    // The typed text, not the escaped pattern, feeds the pinyin search.
    return likeOrPinyin(column, SqlDialect::escapeLike(t) + QLatin1Char('%'), t, target, byName);
}

ReportSqlBuilder &ReportSqlBuilder::containsOrPinyin(const QString &column, const QString &text,
                                                      const LookupMatch::Target &target, bool byName, Text how)
{
    if (text.trimmed().isEmpty())
        return *this;
    const QString t = how == Text::Trimmed ? text.trimmed() : text;
    return likeOrPinyin(column, QLatin1Char('%') + SqlDialect::escapeLike(t) + QLatin1Char('%'), t, target, byName);
}

ReportSqlBuilder &ReportSqlBuilder::equals(const QString &column, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return *this;
    Q_ASSERT(isColumn(column));
    const QString p = bind(t);
    m_where.sql += QStringLiteral(" and %1 = %2").arg(column, p);
    return *this;
}

ReportSqlBuilder &ReportSqlBuilder::equalsNumber(const QString &column, int value)
{
    Q_ASSERT(isColumn(column));
    const QString p = bind(value);
    // There is no empty case here: zero is a real condition, and coalesce makes NULL count as 0.
    m_where.sql += QStringLiteral(" and coalesce(%1,0) = %2").arg(column, p);
    return *this;
}

ReportSqlBuilder &ReportSqlBuilder::dateBound(const QString &column, const char *op, const QDate &date)
{
    // An invalid date, such as a null one, leaves the clause unchanged, so an open end of a range
    // adds nothing.
    if (!date.isValid())
        return *this;
    Q_ASSERT(isColumn(column));
    const QString p = bind(Sql::date(date));
    m_where.sql += QStringLiteral(" and %1 %2 %3").arg(column, QLatin1String(op), p);
    return *this;
}

ReportSqlBuilder &ReportSqlBuilder::dateFrom(const QString &column, const QDate &date)
{
    return dateBound(column, ">=", date);
}

ReportSqlBuilder &ReportSqlBuilder::dateTo(const QString &column, const QDate &date)
{
    return dateBound(column, "<=", date);
}

ReportSqlBuilder &ReportSqlBuilder::inSelect(const QString &column, const QString &select, const ReportSqlBuilder &nested)
{
    if (nested.isEmpty())
        return *this;
    Q_ASSERT(isColumn(column));
    // The nested builder must come from child(), so that its parameter names cannot clash with
    // this builder's once the two lists are joined.
    Q_ASSERT(nested.m_counter == m_counter);
    m_where.sql += QStringLiteral(" and coalesce(%1,'') in (%2%3)").arg(column, select, nested.m_where.sql);
    m_where.params += nested.m_where.params;
    return *this;
}

ReportSqlBuilder &ReportSqlBuilder::depots(const DepotFilter &filter, const QString &column)
{
    if (!filter.restricted())
        return *this;
    // The depot condition takes its own prefix from the counter, for example p4d, which keeps its
    // names apart from the plain p-numbered ones.
    const QString prefix = QStringLiteral("p%1d").arg(++*m_counter);
    m_where += filter.docCond(column, prefix);
    return *this;
}

ReportSqlBuilder &ReportSqlBuilder::fixed(const QString &condition)
{
    // The condition is appended as given: no " and " is put in front of it and no parameters are
    // bound.
    m_where.sql += condition;
    return *this;
}

// ---- ReportQuery

ReportQuery ReportQuery::selecting(const QStringList &columns, const QString &tail)
{
    ReportQuery q;
    q.select.sql = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QLatin1Char(' ') + tail;
    static const QRegularExpression as(QStringLiteral("\\s+as\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    for (const QString &c : columns) {
        const QRegularExpressionMatch m = as.match(c);
        // A field is named after its alias when there is one, otherwise after its last dotted
        // part: "g.F_qty as qty" gives qty, and "g.F_name" gives F_name.
        QString name = m.hasMatch() ? m.captured(1) : c.trimmed();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        q.fields << (dot >= 0 ? name.mid(dot + 1) : name);
    }
    return q;
}

ReportQuery &ReportQuery::operator+=(const SqlStatement &piece)
{
    select += piece;
    return *this;
}

ReportQuery &ReportQuery::append(const QString &text)
{
    select.sql += text;
    return *this;
}

void ReportQuery::addSteps(const QList<SqlStatement> &statements, const QString &label)
{
    // Each statement becomes its own step, in list order, and all of them share the one label.
    for (const SqlStatement &s : statements)
        steps << ReportStep::sql(s, label);
}
