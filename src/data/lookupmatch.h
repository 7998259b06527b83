#pragma once

#include "sqlstatement.h"

#include <QString>

// How a typed text finds goods, suppliers or employees: by code, by name and by the stored
// pinyin keys ("lsd" or "luosiding" finds 螺丝钉). The selection dialogs, the code entry of
// document lines and the report filters all build their conditions here.
//
//   const LookupMatch::Lookup l = LookupMatch::lookup(QString(), LookupMatch::goods(), typed, QStringLiteral("look"));
//   SqlStatement s{QStringLiteral("select F_Code from t_goods where ") + l.condition.sql
//                  + QStringLiteral(" order by ") + l.rank + QStringLiteral(", F_Code"), l.condition.params};
namespace LookupMatch {

// A master table with pinyin keys.
struct Target {
    const char *table;
    const char *codeColumn;
    const char *nameColumn;
};
Target goods();     // t_goods
Target suppliers(); // t_client
Target employees(); // t_employee

// The LIKE pattern a text matches the keys with: empty when the text gives no pinyin search
// (nothing but letters and digits after blanks are removed; case ignored).
QString pinyinPattern(const QString &typed);

// "(<alias>.F_PinYin like :placeholder or <alias>.F_PyCode like :placeholder)" for a pattern
// from pinyinPattern(); alias may be empty.
QString pinyinCondition(const QString &alias, const QString &placeholder);

// " or <column> in (select <code or name> from <table> where <keys match :placeholder>)": the
// pinyin alternative for a document column that holds a master's code (byName false) or name;
// the placeholder takes a pattern from pinyinPattern().
QString pinyinReference(const QString &column, const Target &target, bool byName, const QString &placeholder);

// How the code of a lookup box matches: as the box matched codes before pinyin came.
enum class CodeMatch { Prefix, Contains };

// A lookup box: the code matches the text (at its start or anywhere), or the name contains it,
// or the pinyin keys contain it. `rank` orders code matches first, then name matches, then
// pinyin matches (0, 1, 2). The text is taken as typed (wildcards stand for themselves).
// Placeholders are named param + "_code", "_name", "_py". An empty text gives an empty
// condition (everything) and rank "0".
struct Lookup {
    SqlStatement condition;
    QString rank;
};
Lookup lookup(const QString &alias, const Target &target, const QString &typed, const QString &param,
              CodeMatch codeMatch = CodeMatch::Prefix);
// A name box: the name contains the text, or the pinyin keys contain it; rank 1 for a name
// match, 2 for a pinyin one. Placeholders param + "_name", "_py".
Lookup nameLookup(const QString &alias, const Target &target, const QString &typed, const QString &param);

} // namespace LookupMatch
