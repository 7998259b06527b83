#pragma once

#include "reportsql.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// One filter control of a report window: its object name (the key of its value, also on the
// command line of purchase-report), its label, what kind of control it is and the condition
// it adds to the statement.
struct FilterSpec {
    enum class Kind {
        Date,    // date picker with a check box; value: QDate, invalid while unticked
        Text,    // edit box; value: QString
        Pick,    // text box with a picker button (supplier, goods, goods type); value: QString
        Combo,   // combo box that accepts typing; value: QString
        Choice,  // drop-down list; value: item index
        Radio,   // radio group; value: item index (0 is "全部" where the group filters)
        Check    // check box captioned with the label; value: bool
    };
    enum class Picker { None, Supplier, Goods, GoodsType };
    enum class Fill { None, AtShow, OnEnter };

    QString name;
    QString label;
    Kind kind = Kind::Text;
    Picker picker = Picker::None;
    QStringList items;                      // Choice and Radio
    int defaultIndex = 0;
    // The list of a combo box (a one-column select) and when it is filled.
    std::function<SqlStatement()> list;
    Fill fill = Fill::None;
    // Adds the control's condition for its value (nothing for an empty text, an unticked date
    // or the first radio item is the usual rule, kept by the builder's fragments).
    std::function<void(ReportSqlBuilder &, const QVariant &)> fragment;

    bool isIndexed() const { return kind == Kind::Choice || kind == Kind::Radio; }

    // ---- the usual controls
    static FilterSpec dateFrom(const QString &label, const QString &column);
    static FilterSpec dateTo(const QString &column);
    // Text filters matched at the start or anywhere.
    static FilterSpec prefixText(const QString &name, const QString &label, const QString &column, Kind kind = Kind::Text);
    static FilterSpec containsText(const QString &name, const QString &label, const QString &column, Kind kind = Kind::Text);
    // The audit state "全部", "已审核", "未审核" on F_CheckFlag (or the column given, e.g. the
    // header's flag m.F_CheckFlag where lines are joined).
    static FilterSpec auditState(const QString &name = QStringLiteral("RadioGroup1"),
                                 const QString &column = QStringLiteral("F_CheckFlag"));
    // A check box that filters the loaded rows (the descriptor's resultFilter reads it).
    static FilterSpec checkBox(const QString &name, const QString &label);
    // A filter that only carries a value (the descriptor's query uses it itself).
    static FilterSpec valueOnly(const QString &name, const QString &label, Kind kind, Picker picker = Picker::None);
};

// The values of a window's filters, keyed by object name.
class FilterValues
{
public:
    // The values a window shows when opened: from the first of the month to today (both
    // ticked), empty texts, default items.
    static FilterValues defaults(const QList<FilterSpec> &filters, const QDate &today = QDate::currentDate());

    QVariant value(const QString &name) const { return m_values.value(name); }
    QString text(const QString &name) const { return m_values.value(name).toString(); }
    QDate date(const QString &name) const { return m_values.value(name).toDate(); }
    int index(const QString &name) const { return m_values.value(name).toInt(); }
    void set(const QString &name, const QVariant &value) { m_values.insert(name, value); }

    // Sets a value from its command-line text: dates "yyyy-mm-dd" or "off", indexed controls an
    // item number, check boxes 0 or 1, texts as given. False with the reason for an unknown filter or a bad value.
    bool setFromText(const QList<FilterSpec> &filters, const QString &name, const QString &text, QString *error);

private:
    QHash<QString, QVariant> m_values;
};
