/*
 * Builds SQL fragments and their named values that let typed text find master rows by code, by
 * name or by stored pinyin keys. lookup and nameLookup open a bracketed condition of LIKE tests,
 * then closeWithPinyin adds the pinyin alternative only when pinyinPattern gives a pattern, and
 * always closes the bracket. The rank repeats the code and name tests inside a CASE, so rows sort
 * by how they matched. Every placeholder name is derived from the caller's param, so several
 * lookups can share one statement.
 */
#include "lookupmatch.h"

#include "pinyinkeys.h"
#include "sqldialect.h"

namespace LookupMatch {

namespace {
// Prefixes the column with the alias and a dot, e.g. ("g", "F_Name") gives "g.F_Name"; an empty
// alias gives the bare column.
QString qualified(const QString &alias, const char *column)
{
    const QString name = QLatin1String(column);
    return alias.isEmpty() ? name : QString(alias + QLatin1Char('.') + name);
}
} // namespace

Target goods() { return {"t_goods", "F_Code", "F_Name"}; }
Target suppliers() { return {"t_client", "F_Code", "F_Name"}; }
Target employees() { return {"t_employee", "F_Code", "F_Name"}; }

// The key is accepted only when every character is a to z or 0 to 9. Anything else, such as Han
// characters or punctuation left in it, yields an empty pattern, so no pinyin test is added. The
// key is wrapped in % without escaping because no LIKE wildcard can remain in it.
QString pinyinPattern(const QString &typed)
{
    const QString key = PinyinKeys::searchText(typed);
    if (key.isEmpty())
        return {};
    for (const QChar c : key)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return {};
    return QLatin1Char('%') + key + QLatin1Char('%');
}

// %3 appears twice, so both key columns compare against one placeholder and need one bound value.
QString pinyinCondition(const QString &alias, const QString &placeholder)
{
    return QStringLiteral("(%1 like %3 or %2 like %3)")
        .arg(qualified(alias, "F_PinYin"), qualified(alias, "F_PyCode"), placeholder);
}

// The subquery's condition uses an empty alias, so its key columns belong to target.table. byName
// chooses which master column is compared with the document column.
QString pinyinReference(const QString &column, const Target &target, bool byName, const QString &placeholder)
{
    return QStringLiteral(" or %1 in (select %2 from %3 where %4)")
        .arg(column, QLatin1String(byName ? target.nameColumn : target.codeColumn), QLatin1String(target.table),
             pinyinCondition(QString(), placeholder));
}

namespace {
// Escapes the LIKE wildcards first, so a typed "50%" matches the literal text and not every value
// starting with 50.
QString contains(const QString &text) { return QLatin1Char('%') + SqlDialect::escapeLike(text) + QLatin1Char('%'); }

// Adds " or <keys match>" and the closing bracket to a condition that opened one.
void closeWithPinyin(Lookup &l, const QString &alias, const QString &typed, const QString &param)
{
    const QString pattern = pinyinPattern(typed);
    if (!pattern.isEmpty()) {
        l.condition.sql += QStringLiteral(" or ") + pinyinCondition(alias, QLatin1Char(':') + param + QStringLiteral("_py"));
        l.condition.params.append({param + QStringLiteral("_py"), pattern});
    }
    l.condition.sql += QLatin1Char(')');
}
} // namespace

// For typed "ab" with Prefix, the code value is "ab%" and the name value is "%ab%". The escape
// clause from likeEscape follows each placeholder so that the escaped patterns are read correctly.
// An empty text leaves the condition empty, so callers must not join an empty condition with
// "and". The rank reuses the same placeholders, so it binds no extra values; a row found only by
// pinyin falls to else 2.
Lookup lookup(const QString &alias, const Target &target, const QString &typed, const QString &param, CodeMatch codeMatch)
{
    Lookup l;
    if (typed.isEmpty()) {
        l.rank = QStringLiteral("0");
        return l;
    }
    const QString esc = SqlDialect::likeEscape();
    const QString codeMatchSql = QStringLiteral("%1 like :%2_code%3").arg(qualified(alias, target.codeColumn), param, esc);
    const QString nameMatchSql = QStringLiteral("%1 like :%2_name%3").arg(qualified(alias, target.nameColumn), param, esc);
    l.condition.sql = QStringLiteral("(%1 or %2").arg(codeMatchSql, nameMatchSql);
    const QString codePattern = codeMatch == CodeMatch::Prefix ? SqlDialect::escapeLike(typed) + QLatin1Char('%') : contains(typed);
    l.condition.params = {{param + QStringLiteral("_code"), codePattern}, {param + QStringLiteral("_name"), contains(typed)}};
    closeWithPinyin(l, alias, typed, param);
    l.rank = QStringLiteral("(case when %1 then 0 when %2 then 1 else 2 end)").arg(codeMatchSql, nameMatchSql);
    return l;
}

// Has the same shape without the code test. Its rank starts at 1, so name and pinyin matches rank
// the same as in lookup.
Lookup nameLookup(const QString &alias, const Target &target, const QString &typed, const QString &param)
{
    Lookup l;
    if (typed.isEmpty()) {
        l.rank = QStringLiteral("0");
        return l;
    }
    const QString nameMatchSql = QStringLiteral("%1 like :%2_name%3").arg(qualified(alias, target.nameColumn), param, SqlDialect::likeEscape());
    l.condition.sql = QLatin1Char('(') + nameMatchSql;
    l.condition.params = {{param + QStringLiteral("_name"), contains(typed)}};
    closeWithPinyin(l, alias, typed, param);
    l.rank = QStringLiteral("(case when %1 then 1 else 2 end)").arg(nameMatchSql);
    return l;
}

} // namespace LookupMatch
