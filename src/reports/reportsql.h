#pragma once

#include "data/depotfilter.h"
#include "data/lookupmatch.h"
#include "data/sqlstatement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TdmData;

// Builds the condition part of a report statement. Every value becomes a bound parameter whose
// placeholder the builder names itself (:p1, :p2, ...), so fragments from anywhere - a filter,
// a sub-select, the depot restriction - never collide. A text is matched as typed: %, _ and the backslash
// stand for themselves; the matching kind adds the wildcards around it.
//
//   ReportSqlBuilder b;
//   b.prefix(QStringLiteral("F_client"), supplier);      // " and coalesce(F_client,'') like :p1 ESCAPE '\'"
//   b.contains(QStringLiteral("F_OldCode"), number);     // like '%text%'
//   b.dateFrom(QStringLiteral("F_MakeDate"), from);      // skipped for an invalid (unticked) date
//   ReportSqlBuilder goods = b.child();                  // same placeholder series
//   goods.prefix(QStringLiteral("F_GoodCode"), code);
//   b.inSelect(QStringLiteral("F_code"), QStringLiteral("select F_Code from depotD where (1=1)"), goods);
//   SqlStatement where = b.statement();
//
// Empty texts add nothing, so a filter left blank costs nothing in the statement.
class ReportSqlBuilder
{
public:
    ReportSqlBuilder();

    // A builder for a nested condition that continues this builder's placeholder series.
    ReportSqlBuilder child() const;

    // A placeholder bound to the value: ":pN".
    QString bind(const QVariant &value);

    // Texts are trimmed unless a filter matches the text as typed (Text::AsTyped); a text that
    // is empty after trimming adds nothing either way.
    enum class Text { Trimmed, AsTyped };
    // " and coalesce(column,'') like 'text%'".
    ReportSqlBuilder &prefix(const QString &column, const QString &text, Text how = Text::Trimmed);
    // " and coalesce(column,'') like '%text%'".
    ReportSqlBuilder &contains(const QString &column, const QString &text, Text how = Text::Trimmed);
    // prefix() and contains() that also take what the pinyin keys find ("lsd" for 螺丝钉): the
    // column holds the code (byName false) or the name of a goods or supplier (target). The
    // matching rule of the column itself stays as it is; the keys are one more alternative.
    ReportSqlBuilder &prefixOrPinyin(const QString &column, const QString &text, const LookupMatch::Target &target,
                                     bool byName, Text how = Text::Trimmed);
    ReportSqlBuilder &containsOrPinyin(const QString &column, const QString &text, const LookupMatch::Target &target,
                                       bool byName, Text how = Text::Trimmed);
    // " and column = text" for a text that is not blank (trimmed). The column is compared as
    // itself, under its own collation (letter case ignored on both backends): a NULL column
    // equals no such text anyway.
    ReportSqlBuilder &equals(const QString &column, const QString &text);
    // " and coalesce(column,0) = value".
    ReportSqlBuilder &equalsNumber(const QString &column, int value);
    // " and column >= 'yyyy-mm-dd'" / " <= ": both bounds inclusive; nothing for an invalid date.
    ReportSqlBuilder &dateFrom(const QString &column, const QDate &date);
    ReportSqlBuilder &dateTo(const QString &column, const QDate &date);
    // " and coalesce(column,'') in (select ... <nested conditions>)" when the nested builder holds
    // a condition; nothing otherwise.
    ReportSqlBuilder &inSelect(const QString &column, const QString &select, const ReportSqlBuilder &nested);
    // The operator's depot restriction on a document's depot column.
    ReportSqlBuilder &depots(const DepotFilter &filter, const QString &column);
    // A fixed condition written by the program (no values), e.g. " and F_code in (select ...)".
    ReportSqlBuilder &fixed(const QString &condition);

    bool isEmpty() const { return m_where.sql.isEmpty(); }
    const SqlStatement &statement() const { return m_where; }

private:
    ReportSqlBuilder &like(const QString &column, const QString &pattern);
    ReportSqlBuilder &likeOrPinyin(const QString &column, const QString &pattern, const QString &typed,
                                   const LookupMatch::Target &target, bool byName);
    ReportSqlBuilder &dateBound(const QString &column, const char *op, const QDate &date);

    std::shared_ptr<int> m_counter;
    SqlStatement m_where;
};

// One step of a report run: a statement that rebuilds a scratch table of the connection, or a
// routine where a step needs more than one statement of fixed text.
struct ReportStep {
    QString label;               // shown beside the progress bar (may be empty)
    SqlStatement statement;      // run when `routine` is empty
    std::function<void(TdmData &)> routine;   // throws DbError on failure

    static ReportStep sql(const SqlStatement &s, const QString &label = QString()) { return {label, s, {}}; }
    static ReportStep call(std::function<void(TdmData &)> r, const QString &label = QString())
    {
        return {label, {}, std::move(r)};
    }
};

// What a report run executes: the steps (none for a plain query) and the final select, whose
// result is the window's rows.
struct ReportQuery {
    QList<ReportStep> steps;
    SqlStatement select;
    // The result's field names as the program spells them (the database may return them in
    // another case); empty: the database's names.
    QStringList fields;

    // "select <columns> " + tail, with `fields` taken from the column list: the name after
    // " as ", otherwise the column without its table alias.
    static ReportQuery selecting(const QStringList &columns, const QString &tail);
    // Appends conditions and text to the select.
    ReportQuery &operator+=(const SqlStatement &piece);
    ReportQuery &append(const QString &text);
    // Steps taken from statements (e.g. the order-execution build).
    void addSteps(const QList<SqlStatement> &statements, const QString &label = QString());
};
