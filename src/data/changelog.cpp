/*
 * Records who changed what. ChangeLogEntry collects old and new texts per field and writes one
 * ChangeLog row plus one ChangeLogD row per change. RecordChangeLog wraps this for one record
 * keyed by F_ID: readBefore must run before the record is changed and write after. write picks the
 * action: New when no before row was read, Delete when the after row is gone, otherwise Edit with
 * a field-by-field comparison. Values pass through valueText for a stable text form, fields named
 * like a password are dropped, and long texts are clipped.
 */
#include "changelog.h"

#include "changewatcher.h"
#include "dberror.h"
#include "rowversion.h"
#include "schema.h"
#include "session.h"
#include "tdmdata.h"
#include "valuetype.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>

#include <cmath>

namespace {

const QString kInsertEntry = QStringLiteral(
    "insert into ChangeLog(F_OperDate,F_OperTime,F_OperCode,F_OperName,F_Desk,F_Table,F_Title,F_Code,F_Action,F_Memo) "
    "values(?,?,?,?,?,?,?,?,?,?) returning F_ID");
const QString kInsertChange = QStringLiteral(
    "insert into ChangeLogD(F_LogID,F_Line,F_Field,F_OldValue,F_NewValue) values(?,?,?,?,?)");

// Texts longer than this are cut in the log (a remark of a few thousand characters).
constexpr int kMaxValueLength = 1000;

// For example, a 1500-character remark is logged as its first 1000 characters plus an ellipsis.
QString clipped(const QString &s)
{
    return s.size() > kMaxValueLength ? s.left(kMaxValueLength) + QStringLiteral("…") : s;
}

// The rows of an executed query; fields of `table` under the schema's spelling.
QList<QVariantMap> rowsOf(QSqlQuery &q, const QString &table)
{
    // A table the schema does not know gets no renaming, so its names stay as the driver reports
    // them.
    const Schema::Table *t = table.isEmpty() ? nullptr : Schema::findTable(table);
    QList<QVariantMap> rows;
    QStringList names;
    while (q.next()) {
        // Field names are taken once, from the first row's record; with no rows, none are needed.
        if (names.isEmpty()) {
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) {
                QString name = rec.fieldName(i);
                // The case-insensitive match gives map keys the schema's spelling whatever case
                // the backend reports.
                if (t)
                    for (const Schema::Column &c : t->columns)
                        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                            name = QLatin1String(c.name);
                names << name;
            }
        }
        QVariantMap row;
        for (int i = 0; i < names.size(); ++i)
            row.insert(names.at(i), q.value(i));
        rows << row;
    }
    return rows;
}

void exec(QSqlQuery &q)
{
    if (!q.exec())
        throw DbError(q.lastError().text());
}

} // namespace

ChangeLogEntry::ChangeLogEntry(const QString &table, const QString &title, const QString &code, Action action)
    : m_table(table), m_title(title), m_code(code), m_action(action)
{
}

QStringList ChangeLogEntry::actionTexts()
{
    // The order must follow the Action enum, because actionText indexes this list by the enum's
    // integer value; an out-of-range value gives an empty text.
    return {QStringLiteral("新增"), QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("审核"),
            QStringLiteral("反审"), QStringLiteral("导入"), QStringLiteral("恢复"), QStringLiteral("清除"),
            QStringLiteral("结案"), QStringLiteral("取消结案")};
}

QString ChangeLogEntry::actionText(Action action)
{
    return actionTexts().value(int(action));
}

bool ChangeLogEntry::isSecret(const QString &field)
{
    // F_PassWord and whatever else is named after a password or pass phrase.
    return field.contains(QLatin1String("pass"), Qt::CaseInsensitive);
}

QString ChangeLogEntry::valueText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Doubles print with four decimals and trailing zeros stripped: 12.5 gives 12.5000, then
        // 12.5, and 3.0 gives 3. Infinities and NaN keep QVariant's own text.
        return std::isfinite(d) ? QString::number(d, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$"))) : v.toString();
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        // Blobs are logged by size only.
        return QStringLiteral("(%1 bytes)").arg(v.toByteArray().size());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

bool ChangeLogEntry::sameValue(const QVariant &a, const QVariant &b)
{
    // Null and the empty string count as equal, so a text going from NULL to empty is not logged.
    const bool aEmpty = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool bEmpty = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    if (ValueType::isNumber(a) || ValueType::isNumber(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        // Numbers match within 5e-5, below the last of the four decimals valueText shows. For
        // example, 1.00004 matches 1.0, and a numeric 5 matches the text 5.0.
        if (okA && okB)
            return std::fabs(x - y) < 5e-5;
    }
    return valueText(a) == valueText(b);
}

void ChangeLogEntry::addChange(const QString &field, const QVariant &oldValue, const QVariant &newValue, const QString &line)
{
    // Secret fields and unchanged values are dropped here, so every caller gets both filters.
    if (isSecret(field) || sameValue(oldValue, newValue))
        return;
    m_changes.append({line, field, clipped(valueText(oldValue)), clipped(valueText(newValue))});
}

void ChangeLogEntry::compareRows(const QVariantMap &before, const QVariantMap &after, const QStringList &skip, const QString &line)
{
    // F_ID, the row-version field and the caller's list are skipped, all compared
    // case-insensitively.
    auto skipped = [&](const QString &f) {
        return f.compare(QLatin1String("F_ID"), Qt::CaseInsensitive) == 0
            || f.compare(RowVersion::field(), Qt::CaseInsensitive) == 0 || skip.contains(f, Qt::CaseInsensitive);
    };
    // Field names as the database reports them may differ in case between the two sides.
    QHash<QString, QString> afterByLower;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        afterByLower.insert(it.key().toLower(), it.key());
    QSet<QString> seen;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QString lower = it.key().toLower();
        seen.insert(lower);
        if (skipped(it.key()))
            continue;
        const QString afterKey = afterByLower.value(lower);
        addChange(it.key(), it.value(), afterKey.isEmpty() ? QVariant() : after.value(afterKey), line);
    }
    // Fields present only after the change are logged with an empty old value.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!seen.contains(it.key().toLower()) && !skipped(it.key()))
            addChange(it.key(), QVariant(), it.value(), line);
}

void ChangeLogEntry::compareLines(const QList<QVariantMap> &before, const QList<QVariantMap> &after, const QString &keyField,
                                  const QStringList &fields, const std::function<QString(const QVariantMap &, int)> &name)
{
    // describe renders the listed fields as name=value pairs; this is the whole text of an added
    // or removed line.
    auto describe = [&](const QVariantMap &row) {
        QStringList parts;
        for (const QString &f : fields)
            parts << f + QLatin1Char('=') + valueText(row.value(f));
        return parts.join(QLatin1Char(' '));
    };
    QHash<QString, int> afterByKey;
    // Lines are matched by the text of their key field; when two after lines share a key text, the
    // later index is kept.
    for (int i = 0; i < after.size(); ++i)
        afterByKey.insert(valueText(after.at(i).value(keyField)), i);
    QSet<QString> kept;
    for (int i = 0; i < before.size(); ++i) {
        const QVariantMap &old = before.at(i);
        const QString key = valueText(old.value(keyField));
        const auto it = afterByKey.constFind(key);
        if (it == afterByKey.constEnd()) {
            // A before line whose key is gone becomes one removed-line change, named from its
            // 1-based position in the before list.
            addChange(QStringLiteral("删行"), describe(old), QString(), name(old, i + 1));
            continue;
        }
        kept.insert(key);
        const QVariantMap &now = after.at(it.value());
        // The row's name only for a row that changed: most rows of an edit did not.
        QString rowName;
        for (const QString &f : fields) {
            const QVariant was = old.value(f), is = now.value(f);
            if (sameValue(was, is))
                continue;
            if (rowName.isNull())
                rowName = name(now, it.value() + 1);
            addChange(f, was, is, rowName);
        }
    }
    // After lines whose key matched no before line are logged as added lines.
    for (int i = 0; i < after.size(); ++i)
        if (!kept.contains(valueText(after.at(i).value(keyField))))
            addChange(QStringLiteral("增行"), QString(), describe(after.at(i)), name(after.at(i), i + 1));
}

QList<QVariantMap> ChangeLogEntry::readRows(TdmData &dm, const QString &select, const SqlParams &params, const QString &table)
{
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    dm.exec(q, select, params);
    return rowsOf(q, table);
}

// The header row is written first, because its returned F_ID links every detail row; everything
// runs on dm's connection.
void ChangeLogEntry::write(TdmData &dm) const
{
    const Session &s = Session::instance();
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery entry(dm.db());
    entry.setForwardOnly(true);
    if (!entry.prepare(kInsertEntry))
        throw DbError(entry.lastError().text());
    for (const QVariant &v : {Sql::date(now.date()), Sql::dateTime(now), QVariant(s.sOperCode), QVariant(s.sOperName),
                              QVariant(QSysInfo::machineHostName()), QVariant(m_table), QVariant(m_title),
                              QVariant(m_code), QVariant(actionText(m_action)), QVariant(clipped(m_memo))})
        entry.addBindValue(Sql::storable(v));
    exec(entry);
    // The RETURNING clause yields the new F_ID as a result row.
    if (!entry.next())
        throw DbError(QStringLiteral("the change log gave no entry number"));
    const qint64 id = entry.value(0).toLongLong();
    // finish releases the result set before further statements run on the connection.
    entry.finish();
    // The other desks learn of the change when it commits.
    if (const QString announce = SqlDialect::announceChange(dm.backend()); !announce.isEmpty())
        dm.exec(announce, {{QStringLiteral("channel"), ChangeWatcher::channel()}, {QStringLiteral("table"), m_table}});
    // An entry without field changes, such as a new record, still gets its header row.
    if (m_changes.isEmpty())
        return;
    QSqlQuery change(dm.db());
    if (!change.prepare(kInsertChange))
        throw DbError(change.lastError().text());
    for (const Change &c : m_changes) {
        // The one prepared detail statement is rebound and run once per change.
        change.bindValue(0, id);
        change.bindValue(1, Sql::storable(c.line));
        change.bindValue(2, Sql::storable(c.field));
        change.bindValue(3, Sql::storable(c.oldValue));
        change.bindValue(4, Sql::storable(c.newValue));
        exec(change);
    }
}

QVariantMap ChangeLogEntry::readRow(TdmData &dm, const QString &table, const QString &keyField, const QVariant &key)
{
    // Table and key names go into the SQL text, so anything but a plain identifier throws before a
    // query is built.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(table).hasMatch() || !ident.match(keyField).hasMatch())
        throw DbError(QStringLiteral("invalid identifier: %1.%2").arg(table, keyField));
    // Secret columns are not even read: a desk on a server may not read them.
    QStringList columns;
    for (const Schema::Table &t : Schema::tables()) {
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0)
            continue;
        for (const Schema::Column &c : t.columns)
            if (!isSecret(QLatin1String(c.name)))
                columns << QLatin1String(c.name);
    }
    // A table missing from the schema is read with *; addChange still drops its secret fields.
    const QString list = columns.isEmpty() ? QStringLiteral("*") : columns.join(QLatin1Char(','));
    // value(0) gives an empty map when no row has the key.
    return readRows(dm, QStringLiteral("select %1 from %2 where %3 = :key").arg(list, table, keyField),
                    {{QStringLiteral("key"), key}}, table)
        .value(0);
}

RecordChangeLog::RecordChangeLog(TdmData &dm, const QString &table, const QString &title)
    : m_dm(dm), m_table(table), m_title(title)
{
}

void RecordChangeLog::readBefore(qint64 id)
{
    m_before = ChangeLogEntry::readRow(m_dm, m_table, QStringLiteral("F_ID"), id);
    // m_read records whether the record existed before the change; write uses it to choose New
    // over Edit or Delete.
    m_read = !m_before.isEmpty();
}

void RecordChangeLog::write(qint64 id, const QString &code, const std::function<void(ChangeLogEntry &)> &adjust)
{
    using Action = ChangeLogEntry::Action;
    // The after row is read only when a before row was; a new record's entry carries no field
    // changes.
    const QVariantMap after = m_read ? ChangeLogEntry::readRow(m_dm, m_table, QStringLiteral("F_ID"), id) : QVariantMap();
    const Action action = !m_read ? Action::New : after.isEmpty() ? Action::Delete : Action::Edit;
    ChangeLogEntry entry(m_table, m_title, code, action);
    if (action == Action::Edit) {
        entry.compareRows(m_before, after, m_skip);
    } else if (action == Action::Delete) {
        // A deleted record is labelled by its F_Name, when it had one, as the entry's memo.
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it)
            if (it.key().compare(QLatin1String("F_Name"), Qt::CaseInsensitive) == 0)
                entry.setMemo(it.value().toString());
    }
    // adjust may add changes or a memo before the entry is written.
    if (adjust)
        adjust(entry);
    entry.write(m_dm);
}
