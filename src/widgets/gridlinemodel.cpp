/*
 * Keeps editable rows in memory, each with a state and an original copy, so that the changes can
 * later be written as SQL and then either accepted or reverted. loadFrom() and setFields() reset
 * the rows. setData(), insertRows() and removeRows() move rows between Unchanged, Changed and
 * Inserted, or into the deleted list, and report every value change to the base class's running
 * sums. apply() turns those states into DELETE, UPDATE and INSERT statements without touching the
 * rows. After it, acceptChanges() folds in the new keys and raised versions and makes the rows the
 * point that revert() returns to. Between the two calls, rows are matched by uid, not by position.
 */
#include "gridlinemodel.h"

#include "data/bulkinserter.h"
#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/tdmdata.h"
#include "platform/showmess.h"

#include <QRegularExpression>

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

GridLineModel::GridLineModel(QObject *parent) : GridDataModel(parent)
{
    // A long document's footer follows each edit without a pass over all its lines.
    setSumsFollowValues(true);
}


void GridLineModel::loadFrom(QSqlQuery &query)
{
    beginResetModel();
    const QSqlRecord rec = query.record();
    QStringList fields;
    // The column types come from the query's record; convert() and isNumericColumn() rely on them.
    m_types.clear();
    for (int i = 0; i < rec.count(); ++i) {
        fields << rec.fieldName(i);
        m_types << rec.field(i).metaType();
    }
    m_rows.clear();
    m_deleted.clear();
    m_newKeys.clear();
    while (query.next()) {
        Row r;
        r.values.resize(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            r.values[i] = query.value(i);
        // The original copy is what edits are compared against, and apply() takes the WHERE key
        // and the row version from it.
        r.original = r.values;
        // uids keep growing across loads, so one uid never names two rows during the model's life.
        r.uid = m_nextUid++;
        m_rows.append(r);
    }
    setFieldNames(fields);
    // The loaded rows become the state that revert() restores.
    m_accepted = m_rows;
    setOpen(true);
    endResetModel();
}

void GridLineModel::setFields(const QStringList &fields, const QList<QMetaType> &types)
{
    beginResetModel();
    m_types = types;
    m_rows.clear();
    m_deleted.clear();
    // With no accepted rows, revert() after setFields() gives an empty model.
    m_accepted.clear();
    m_newKeys.clear();
    setFieldNames(fields);
    setOpen(true);
    endResetModel();
}

void GridLineModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_deleted.clear();
    m_accepted.clear();
    m_newKeys.clear();
    setFieldNames({});
    setOpen(false);
    endResetModel();
}

int GridLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant GridLineModel::value(int row, int column) const
{
    // A row or column out of range gives an invalid QVariant rather than failing.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).values.size())
        return QVariant();
    return m_rows.at(row).values.at(column);
}

bool GridLineModel::isNumericColumn(int column) const
{
    // Known number types answer yes and strings and dates answer no, both without asking the base
    // class. Other or unknown types are left to the base class.
    if (column >= 0 && column < m_types.size() && m_types.at(column).isValid()) {
        switch (m_types.at(column).id()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        case QMetaType::QString:
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return false;
        default:
            break;
        }
    }
    return GridDataModel::isNumericColumn(column);
}

Qt::ItemFlags GridLineModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool GridLineModel::sameValue(const QVariant &a, const QVariant &b)
{
    // Null equals only null, so a null value and 0 count as different.
    if (a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    if (a.typeId() == b.typeId())
        return a == b;
    // A number typed as text equals the stored number.
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    // Values of different types compare as numbers when both convert, so int 5, double 5.0 and
    // text "5" are equal. Otherwise they compare as text.
    if (okA && okB)
        return da == db;
    return a.toString() == b.toString();
}

bool GridLineModel::convert(int column, const QVariant &in, QVariant *out) const
{
    *out = in;
    // Only text is converted, and only for columns whose type is known; any other input is stored
    // as given.
    if (in.typeId() != QMetaType::QString || column >= m_types.size())
        return true;
    const QString text = in.toString().trimmed();
    switch (m_types.at(column).id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // A blank entry in a number column stores null rather than rejecting the edit; date and
        // date-time columns do the same.
        if (text.isEmpty()) {
            *out = QVariant();
            return true;
        }
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok)
            return false;
        const int t = m_types.at(column).id();
        // Integer columns round half away from zero, so "2.5" becomes 3 and "-2.5" becomes -3,
        // stored as qlonglong whatever the column's integer type.
        if (t == QMetaType::Double || t == QMetaType::Float)
            *out = d;
        else
            *out = qlonglong(std::llround(d));
        return true;
    }
    case QMetaType::QDate: {
        if (text.isEmpty()) {
            *out = QVariant();
            return true;
        }
        // A text that gives no valid date rejects the edit, and the cell keeps its old value.
        const QDate d = Sql::toDate(text);
        if (!d.isValid())
            return false;
        *out = d;
        return true;
    }
    case QMetaType::QDateTime: {
        if (text.isEmpty()) {
            *out = QVariant();
            return true;
        }
        const QDateTime d = Sql::toDateTime(text);
        if (!d.isValid())
            return false;
        *out = d;
        return true;
    }
    default:
        return true;
    }
}

bool GridLineModel::setData(const QModelIndex &index, const QVariant &input, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows.size())
        return false;
    Row &r = m_rows[index.row()];
    if (index.column() >= r.values.size())
        return false;
    QVariant value;
    if (!convert(index.column(), input, &value))
        return false;
    // An equal value of the same type changes nothing. An equal value of another type is stored
    // and signalled, but since sameValue() still matches the original it does not mark the row
    // changed by itself.
    if (sameValue(r.values.at(index.column()), value) && r.values.at(index.column()).typeId() == value.typeId())
        return true;
    // sumValueChanged() needs the old value, so it must run before the assignment.
    sumValueChanged(index.column(), r.values.at(index.column()), value);
    r.values[index.column()] = value;
    // Inserted and already Changed rows keep their state. An unchanged row becomes Changed only
    // when some column differs from its original, and it stays Changed even if edited back.
    if (r.state == RowState::Unchanged) {
        bool changed = false;
        for (int i = 0; i < r.values.size() && !changed; ++i)
            changed = !sameValue(r.values.at(i), r.original.value(i));
        if (changed)
            r.state = RowState::Changed;
    }
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

bool GridLineModel::setValue(int row, const QString &field, const QVariant &value)
{
    const int c = fieldIndex(field);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return false;
    return setData(this->index(row, c), value, Qt::EditRole);
}

bool GridLineModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // Rows can be inserted only while the model is open, at any position from 0 to the row count.
    if (parent.isValid() || row < 0 || row > m_rows.size() || count < 1 || !isOpen())
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        Row r;
        // New rows start with a null value in every field and an empty original.
        r.values.resize(fieldNames().size());
        r.state = RowState::Inserted;
        r.uid = m_nextUid++;
        m_rows.insert(row + i, r);
    }
    endInsertRows();
    return true;
}

int GridLineModel::appendRow()
{
    const int row = int(m_rows.size());
    return insertRows(row, 1) ? row : -1;
}

int GridLineModel::appendRow(const QVariantMap &values)
{
    const int row = appendRow();
    if (row < 0)
        return row;
    // Values here skip convert() and leave the row Inserted; field names not in the model are
    // ignored.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int c = fieldIndex(it.key());
        if (c >= 0) {
            sumValueChanged(c, m_rows.at(row).values.at(c), it.value());
            m_rows[row].values[c] = it.value();
        }
    }
    // A single signal covers the whole row.
    if (!values.isEmpty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
    return row;
}

bool GridLineModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        // Each removed value is taken out of the sums as if it had been set to null.
        Row r = m_rows.takeAt(row);
        for (int c = 0; c < r.values.size(); ++c)
            sumValueChanged(c, r.values.at(c), QVariant());
        // Rows never written to the database are simply dropped. Loaded rows are kept, so that
        // apply() can DELETE them by their original key.
        if (r.state != RowState::Inserted)
            m_deleted.append(r);
    }
    endRemoveRows();
    return true;
}

GridLineModel::RowState GridLineModel::rowState(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).state : RowState::Unchanged;
}

bool GridLineModel::isDirty() const
{
    if (!m_deleted.isEmpty())
        return true;
    for (const Row &r : m_rows)
        if (r.state != RowState::Unchanged)
            return true;
    return false;
}

QString GridLineModel::checkedIdentifier(const QString &name) const
{
    // Table and column names come from the program, never from the operator; anything that is
    // not a plain identifier is refused rather than pasted into a statement.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Worked: "F_Code" passes, but "F_Code; DROP" or a name with a space throws DbError before any
    // statement is built.
    if (!ident.match(name).hasMatch())
        throw DbError(QStringLiteral("invalid identifier: %1").arg(name));
    return name;
}

namespace {

QVariant boundValue(const QVariant &v)
{
    // Dates and date-times are bound through the Sql helpers; every other value is bound as it is.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return Sql::date(v.toDate());
    case QMetaType::QDateTime:
        return Sql::dateTime(v.toDateTime());
    default:
        return v;
    }
}

// The statements of one apply(): each distinct statement is prepared once and run for every
// row it writes, its values bound by position.
class PreparedStatements
{
public:
    explicit PreparedStatements(const QSqlDatabase &db) : m_db(db) {}

    QSqlQuery &run(const QString &sql, const QVariantList &values)
    {
        // Queries are keyed by their full SQL text. UPDATEs over different column sets are
        // prepared separately, and each is reused for later rows with the same set.
        auto it = m_queries.find(sql);
        if (it == m_queries.end()) {
            auto q = std::make_unique<QSqlQuery>(m_db);
            // Results are read once at most, for the RETURNING key.
            q->setForwardOnly(true);
            if (!q->prepare(sql))
                throw DbError(q->lastError().text());
            it = m_queries.emplace(sql, std::move(q)).first;
        }
        QSqlQuery &q = *it->second;
        // Values bind in order to the ? placeholders, and every call passes a full list, so a
        // reused query's previous values are all replaced.
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            throw DbError(q.lastError().text());
        return q;
    }

private:
    QSqlDatabase m_db;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_queries;
};

QString holders(qsizetype count)
{
    QString h;
    h.reserve(count * 2);
    // Worked: count 3 gives "?,?,?", and count 0 gives an empty string.
    for (qsizetype i = 0; i < count; ++i)
        h += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return h;
}

} // namespace

void GridLineModel::apply(TdmData &dm, const QString &table, const QString &keyField, const QStringList &columns,
                          const SqlParams &fixed, NewKeys newKeys)
{
    // The table and key are checked before any SQL text is formed, so a bad name throws before
    // anything is written.
    checkedIdentifier(table);
    checkedIdentifier(keyField);
    const int key = fieldIndex(keyField);
    if (key < 0)
        throw DbError(QStringLiteral("the rows have no key field %1").arg(keyField));

    // The written columns: the listed fields (not the key, not a fixed one), then the fixed ones.
    QStringList fixedNames;
    QVariantList fixedValues;
    for (const auto &f : fixed) {
        fixedNames << checkedIdentifier(f.first);
        fixedValues << boundValue(f.second);
    }
    QList<int> written;
    QStringList writtenNames;
    for (const QString &c : columns) {
        // Key and fixed fields are skipped even when listed (compared without case), so no column
        // appears twice in a statement.
        if (c.compare(keyField, Qt::CaseInsensitive) == 0 || fixedNames.contains(c, Qt::CaseInsensitive))
            continue;
        const int idx = fieldIndex(checkedIdentifier(c));
        if (idx < 0)
            throw DbError(QStringLiteral("the rows have no field %1").arg(c));
        written << idx;
        writtenNames << c;
    }
    const QStringList insertNames = writtenNames + fixedNames;
    // An INSERT without columns cannot be formed. The error is raised only when there are inserted
    // rows, so a save of deletes and updates still goes through.
    if (insertNames.isEmpty() && std::any_of(m_rows.cbegin(), m_rows.cend(), [](const Row &r) { return r.state == RowState::Inserted; }))
        throw DbError(QStringLiteral("no columns to insert into %1").arg(table));
    // Worked: table t, key F_ID, written F_A and fixed F_Code give "INSERT INTO t (F_A, F_Code)
    // VALUES (?,?) RETURNING F_ID".
    const QString insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                  .arg(table, insertNames.join(QStringLiteral(", ")), holders(insertNames.size()), keyField);
    const QString deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyField);

    PreparedStatements statements(dm.db());
    // Rows inserted without reading their keys: many rows per statement, sent as batches fill.
    // About a thousand values a statement: preparing costs the database time that grows with
    // the square of the placeholders, running it little more than one row's statement.
    constexpr int kValuesPerInsert = 1000;
    std::unique_ptr<BulkInserter> bulk;
    // Rows per batch statement are 1000 divided by the column count, at least 1: 4 columns give
    // 250 rows, and 1500 columns give 1.
    if (newKeys == NewKeys::NotRead && !insertNames.isEmpty())
        bulk = std::make_unique<BulkInserter>(dm.db(), table, insertNames,
                                              std::max(1, kValuesPerInsert / int(insertNames.size())));
    QString bulkError;
    m_newKeys.clear();
    // Cleared at the start so that an earlier failed apply() leaves no stale keys or claims for
    // acceptChanges().
    m_claimed.clear();
    m_keyColumn = key;
    // Versions are claimed only after setVersionChecked() and only when the rows carry the version
    // field; otherwise claim does nothing.
    const int version = m_versionLog ? fieldIndex(RowVersion::field()) : -1;
    const auto claim = [&](const Row &r) {
        if (version < 0)
            return;
        // The version claimed is the one read with the row, taken from original, not the edited
        // values. The uid is recorded so that acceptChanges() raises this row's version.
        RowVersion::claim(dm, {table, keyField, r.original.value(key), *m_versionLog}, RowVersion::of(r.original.value(version)));
        m_claimed.insert(r.uid);
    };
    // Deletes run first. A deleted row with a null original key has nothing to delete and is
    // skipped unclaimed.
    for (const Row &r : std::as_const(m_deleted)) {
        const QVariant k = r.original.value(key);
        if (k.isNull())
            continue;
        claim(r);
        statements.run(deleteSql, {k});
    }
    QVariantList values;
    for (const Row &r : std::as_const(m_rows)) {
        values.clear();
        if (r.state == RowState::Changed) {
            // Only the changed columns: a changed row shares its statement with every row
            // changed in the same columns.
            QStringList sets;
            for (int i = 0; i < written.size(); ++i) {
                const int c = written.at(i);
                // Only columns that differ from the original are SET. The fixed values are always
                // added, so with fixed fields even a Changed row whose own columns all match gets
                // an UPDATE.
                if (sameValue(r.values.at(c), r.original.value(c)))
                    continue;
                sets << writtenNames.at(i) + QStringLiteral(" = ?");
                values << boundValue(r.values.at(c));
            }
            for (int i = 0; i < fixedNames.size(); ++i) {
                sets << fixedNames.at(i) + QStringLiteral(" = ?");
                values << fixedValues.at(i);
            }
            // A row with nothing to set (no differing column and no fixed value) is neither
            // written nor claimed.
            if (sets.isEmpty())
                continue;
            claim(r);
            // The key from the original row fills the last placeholder, the WHERE clause.
            values << r.original.value(key);
            statements.run(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), keyField),
                           values);
        } else if (r.state == RowState::Inserted) {
            // Insert values follow insertNames: the written columns in order, then the fixed
            // values.
            for (const int c : std::as_const(written))
                values << boundValue(r.values.at(c));
            values += fixedValues;
            // In batch mode no key is read, so these rows get no entry in m_newKeys.
            if (bulk) {
                for (const QVariant &v : std::as_const(values))
                    *bulk << v;
                if (!bulk->endRow(&bulkError))
                    throw DbError(bulkError);
                continue;
            }
            QSqlQuery &q = statements.run(insertSql, values);
            // The RETURNING row holds the new key, which is kept by uid until acceptChanges().
            if (q.next())
                m_newKeys.insert(r.uid, q.value(0));
        }
    }
    // The last, partly filled batch is sent here; a failure is thrown like any other.
    if (bulk && !bulk->flush(&bulkError))
        throw DbError(bulkError);
}

void GridLineModel::acceptChanges()
{
    m_deleted.clear();
    const int version = fieldIndex(RowVersion::field());
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &r = m_rows[i];
        // Worked: if RowVersion::of() reads 7 from the original, a claimed row now holds 8, the
        // version the write produced.
        if (version >= 0 && m_claimed.contains(r.uid))
            r.values[version] = RowVersion::of(r.original.value(version)) + 1;
        // m_keyColumn is the key of the last apply(). Inserted rows whose keys were not read
        // (NotRead) keep their null key.
        if (r.state == RowState::Inserted && m_keyColumn >= 0 && m_keyColumn < r.values.size()) {
            const auto it = m_newKeys.constFind(r.uid);
            if (it != m_newKeys.constEnd())
                r.values[m_keyColumn] = it.value();
        }
        r.state = RowState::Unchanged;
        // The current values become the new original, so the next apply() compares against what
        // was just written.
        r.original = r.values;
    }
    m_newKeys.clear();
    m_claimed.clear();
    m_accepted = m_rows;
    // Keys were set directly, not through sumValueChanged(), so the key column's sums are
    // invalidated instead of followed.
    if (m_keyColumn >= 0)
        invalidateSums(m_keyColumn, m_keyColumn);
    if (!m_rows.isEmpty() && m_keyColumn >= 0)
        emit dataChanged(index(0, m_keyColumn), index(int(m_rows.size()) - 1, m_keyColumn), {Qt::DisplayRole, Qt::EditRole});
}

void GridLineModel::revert()
{
    beginResetModel();
    // Rows deleted since the last accept come back, because m_accepted still holds them.
    m_rows = m_accepted;
    m_deleted.clear();
    m_newKeys.clear();
    endResetModel();
}
