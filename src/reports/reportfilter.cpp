/*
 * Builds the usual filter controls, each with a fragment that adds its condition to the statement
 * builder, and turns window defaults and command-line text into FilterValues. A command-line run
 * starts from defaults() and overrides single values with setFromText(), which parses the text by
 * the filter's kind.
 */
#include "reportfilter.h"

FilterSpec FilterSpec::dateFrom(const QString &label, const QString &column)
{
    FilterSpec f;
    // This fixed name is the key defaults() tests to start the date on the 1st of the month, and
    // the one the headless PDF period reads.
    f.name = QStringLiteral("dtpFromDate");
    f.label = label;
    f.kind = Kind::Date;
    f.fragment = [column](ReportSqlBuilder &b, const QVariant &v) { b.dateFrom(column, v.toDate()); };
    return f;
}

FilterSpec FilterSpec::dateTo(const QString &column)
{
    FilterSpec f;
    f.name = QStringLiteral("dtpToDate");
    f.label = QStringLiteral("至");
    f.kind = Kind::Date;
    f.fragment = [column](ReportSqlBuilder &b, const QVariant &v) { b.dateTo(column, v.toDate()); };
    return f;
}

FilterSpec FilterSpec::valueOnly(const QString &name, const QString &label, Kind kind, Picker picker)
{
    FilterSpec f;
    f.name = name;
    f.label = label;
    f.kind = kind;
    f.picker = picker;
    return f;
}

FilterSpec FilterSpec::checkBox(const QString &name, const QString &label)
{
    return valueOnly(name, label, Kind::Check);
}

FilterSpec FilterSpec::prefixText(const QString &name, const QString &label, const QString &column, Kind kind)
{
    FilterSpec f = valueOnly(name, label, kind);
    f.fragment = [column](ReportSqlBuilder &b, const QVariant &v) { b.prefix(column, v.toString()); };
    return f;
}

FilterSpec FilterSpec::containsText(const QString &name, const QString &label, const QString &column, Kind kind)
{
    FilterSpec f = valueOnly(name, label, kind);
    f.fragment = [column](ReportSqlBuilder &b, const QVariant &v) { b.contains(column, v.toString()); };
    return f;
}

FilterSpec FilterSpec::auditState(const QString &name, const QString &column)
{
    // No label: the radio group's items carry the captions.
    FilterSpec f = valueOnly(name, QString(), Kind::Radio);
    f.items = {QStringLiteral("全部"), QStringLiteral("已审核"), QStringLiteral("未审核")};
    f.fragment = [column](ReportSqlBuilder &b, const QVariant &v) {
        // Item 0 adds no condition; item 1 requires the column to equal 1 and item 2 requires it
        // to equal 0.
        if (v.toInt() == 1)
            b.equalsNumber(column, 1);
        else if (v.toInt() == 2)
            b.equalsNumber(column, 0);
    };
    return f;
}

// ---- FilterValues

FilterValues FilterValues::defaults(const QList<FilterSpec> &filters, const QDate &today)
{
    FilterValues v;
    for (const FilterSpec &f : filters) {
        switch (f.kind) {
        case FilterSpec::Kind::Date:
            // dtpFromDate starts on the 1st of today's month, every other date on today.
            v.set(f.name, f.name == QLatin1String("dtpFromDate") ? QDate(today.year(), today.month(), 1) : today);
            break;
        case FilterSpec::Kind::Choice:
        case FilterSpec::Kind::Radio:
            v.set(f.name, f.defaultIndex);
            break;
        case FilterSpec::Kind::Check:
            // A nonzero defaultIndex starts the box ticked.
            v.set(f.name, f.defaultIndex != 0);
            break;
        default:
            // Text, Pick and Combo start empty.
            v.set(f.name, QString());
            break;
        }
    }
    return v;
}

bool FilterValues::setFromText(const QList<FilterSpec> &filters, const QString &name, const QString &text, QString *error)
{
    // Only the first filter with this name is used, since every case returns.
    for (const FilterSpec &f : filters) {
        if (f.name != name)
            continue;
        switch (f.kind) {
        case FilterSpec::Kind::Date: {
            // "off" in any case stores an invalid date, the value of an unticked picker.
            if (text.trimmed().compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
                set(name, QDate());
                return true;
            }
            const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid()) {
                *error = QStringLiteral("%1: \"%2\" is not a date yyyy-mm-dd or off").arg(name, text);
                return false;
            }
            set(name, d);
            return true;
        }
        case FilterSpec::Kind::Choice:
        case FilterSpec::Kind::Radio: {
            bool ok = false;
            const int i = text.trimmed().toInt(&ok);
            // The index must fall inside items: with three items "2" is accepted and "3" fails
            // with the range 0..2.
            if (!ok || i < 0 || i >= f.items.size()) {
                *error = QStringLiteral("%1: \"%2\" is not an item index 0..%3").arg(name, text).arg(f.items.size() - 1);
                return false;
            }
            set(name, i);
            return true;
        }
        case FilterSpec::Kind::Check: {
            const QString t = text.trimmed();
            if (t != QLatin1String("0") && t != QLatin1String("1")) {
                *error = QStringLiteral("%1: \"%2\" is not 0 or 1").arg(name, text);
                return false;
            }
            set(name, t == QLatin1String("1"));
            return true;
        }
        // Text, Pick and Combo keep the text untrimmed.
        default:
            set(name, text);
            return true;
        }
    }
    *error = QStringLiteral("unknown filter \"%1\"").arg(name);
    // Reached only when no filter has the name.
    return false;
}
