/*
 * Builds multi-row INSERT statements with named placeholders :v0, :v1, ... and feeds them row by
 * row. When a native SQLite handle exists, values given with operator<< are held in m_values and
 * bound through NativeStatement once the batch fills. Otherwise they are bound at once into the
 * prepared QSqlQuery m_full. endRow checks the row's width, prepares the full-batch statement on
 * first use and sends it when m_batch rows are held. flush sends the remaining rows through a
 * one-off statement sized to them. m_next and m_rowStart track positions in the current batch.
 */
#include "bulkinserter.h"

#include "sqldialect.h"

#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>

// One statement of the embedded database, bound and stepped through its C interface.
class BulkInserter::NativeStatement
{
public:
    explicit NativeStatement(sqlite3 *db) : m_db(db) {}
    // sqlite3_finalize accepts a null statement, so an object that was never prepared is destroyed
    // without effect.
    ~NativeStatement() { sqlite3_finalize(m_stmt); }
    NativeStatement(const NativeStatement &) = delete;
    NativeStatement &operator=(const NativeStatement &) = delete;

    bool prepare(const QString &sql, QString *error)
    {
        const QByteArray text = sql.toUtf8();
        // SQLITE_PREPARE_PERSISTENT tells SQLite the statement is kept and run again for many
        // batches.
        if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr)
            != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        // A nonzero count is what prepareFull takes as "already prepared", and it is checked
        // against the batch size.
        m_count = sqlite3_bind_parameter_count(m_stmt);
        return true;
    }
    int parameterCount() const { return m_count; }

    // Binds the value to the parameter at position (from 1) the way the Qt driver would: null
    // texts, dates and byte arrays as NULL, numbers as numbers, everything else as text.
    void bind(int position, const QVariant &v)
    {
        int rc = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(m_stmt, position);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            // A null QVariant of a number type binds NULL rather than zero.
            rc = v.isNull() ? sqlite3_bind_null(m_stmt, position) : sqlite3_bind_int64(m_stmt, position, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = v.isNull() ? sqlite3_bind_null(m_stmt, position) : sqlite3_bind_double(m_stmt, position, v.toDouble());
            break;
        case QMetaType::QString: {
            const QString &text = *static_cast<const QString *>(v.constData());
            if (text.isNull()) {
                rc = sqlite3_bind_null(m_stmt, position);
            } else {
                const QByteArray utf8 = text.toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local utf8 array is
                // freed at the end of this block.
                rc = sqlite3_bind_text64(m_stmt, position, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            }
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray &bytes = *static_cast<const QByteArray *>(v.constData());
            rc = bytes.isNull() ? sqlite3_bind_null(m_stmt, position)
                                : sqlite3_bind_blob64(m_stmt, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                                      SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        default: {
            // Invalid dates and date-times bind NULL. A QDate is written as yyyy-MM-dd, and any
            // other type uses QVariant's text conversion.
            if (v.isNull() || ((v.typeId() == QMetaType::QDate && !v.toDate().isValid())
                               || (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid()))) {
                rc = sqlite3_bind_null(m_stmt, position);
                break;
            }
            const QByteArray utf8 = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8()
                                                                   : v.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, position, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
        // Only the first bind failure is kept; the next step reports it.
        if (rc != SQLITE_OK && m_bindError.isEmpty())
            m_bindError = QString::fromUtf8(sqlite3_errstr(rc));
    }

    // Runs the statement with the values bound since the last run.
    bool step(QString *error)
    {
        // A pending bind failure fails the run without stepping, so that batch is not executed.
        if (!m_bindError.isEmpty()) {
            *error = m_bindError;
            m_bindError.clear();
            sqlite3_reset(m_stmt);
            return false;
        }
        const int rc = sqlite3_step(m_stmt);
        // Resetting after every step readies the statement for the next batch whether the step
        // succeeded or not; the bindings stay until rebound.
        sqlite3_reset(m_stmt);
        if (rc != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        return true;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    int m_count = 0;
    QString m_bindError;
};

BulkInserter::BulkInserter(const QSqlDatabase &db, const QString &table, const QStringList &columns, int rowsPerStatement)
    : BulkInserter(db, table, columns, JoinedRows{}, rowsPerStatement)
{
}

BulkInserter::BulkInserter(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                           const JoinedRows &joined, int rowsPerStatement)
    : m_db(db), m_table(table), m_columns(columns), m_joined(joined)
{
    // With joined rows, the bound width is the number of value types, not of table columns; it is
    // at least one either way.
    m_perRow = std::max<int>(1, int(joined.valueTypes.isEmpty() ? columns.size() : joined.valueTypes.size()));
    // For example, with 12 values per row and 5000 rows requested, 30000/12 gives 2500 rows per
    // batch; a request of 0 becomes 1.
    m_batch = std::clamp(rowsPerStatement, 1, std::max(1, maxParameters() / m_perRow));
    // A non-null native handle selects the SQLite path, and m_values is sized for exactly one full
    // batch.
    if (void *handle = SqlDialect::nativeFileDatabaseHandle(db)) {
        m_handle = handle;
        m_native = std::make_unique<NativeStatement>(static_cast<sqlite3 *>(handle));
        m_values.resize(qsizetype(m_batch) * m_perRow);
    }
    // Placeholders are named: binding by a ready-made name costs much less than binding by
    // position, for which the driver layer builds a name for every value.
    m_names.reserve(qsizetype(m_batch) * m_perRow);
    for (int i = 0; i < m_batch * m_perRow; ++i)
        m_names << QStringLiteral(":v%1").arg(i);
}

BulkInserter::~BulkInserter() = default;

// For example, statement(2) over columns a,b gives INSERT INTO t (a,b) VALUES (:v0,:v1),(:v2,:v3).
// With joined rows, each placeholder is cast, and the VALUES list becomes the derived table v,
// joined and ordered as m_joined says.
QString BulkInserter::statement(int rows) const
{
    const bool joined = !m_joined.valueTypes.isEmpty();
    QString sql = QStringLiteral("INSERT INTO %1 (%2) ").arg(m_table, m_columns.join(QLatin1Char(',')));
    sql += joined ? QStringLiteral("SELECT %1 FROM (VALUES ").arg(m_joined.selectList) : QStringLiteral("VALUES ");
    for (int r = 0; r < rows; ++r) {
        sql += r == 0 ? QStringLiteral("(") : QStringLiteral(",(");
        for (int c = 0; c < m_perRow; ++c) {
            if (c > 0)
                sql += QLatin1Char(',');
            const QString &name = m_names.at(r * m_perRow + c);
            sql += joined ? QStringLiteral("CAST(%1 AS %2)").arg(name, m_joined.valueTypes.at(c)) : name;
        }
        sql += QLatin1Char(')');
    }
    if (joined)
        sql += QStringLiteral(") AS v ") + m_joined.join
            + SqlDialect::valuesJoinOrder(SqlDialect::backend(m_db), m_joined.order);
    return sql;
}

bool BulkInserter::fail(const QString &why, QString *error)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(m_table, why);
    return false;
}

bool BulkInserter::prepareFull(QString *error)
{
    // m_full is set only on the Qt path. A remembered prepare error is reported again without
    // another attempt.
    if (m_full)
        return true;
    if (!m_prepareError.isEmpty())
        return fail(m_prepareError, error);
    if (m_native) {
        // On the native path, a nonzero parameter count means the statement is already prepared.
        if (m_native->parameterCount() > 0)
            return true;
        // A statement whose parameter count differs from batch size times row width is rejected.
        // Its error is kept, so every later row fails the same way.
        if (!m_native->prepare(statement(m_batch), &m_prepareError) || m_native->parameterCount() != m_batch * m_perRow) {
            if (m_prepareError.isEmpty())
                m_prepareError = QStringLiteral("the statement binds %1 values").arg(m_native->parameterCount());
            return fail(m_prepareError, error);
        }
        return true;
    }
    auto q = std::make_unique<QSqlQuery>(m_db);
    q->setForwardOnly(true);
    if (!q->prepare(statement(m_batch))) {
        m_prepareError = q->lastError().text();
        return fail(m_prepareError, error);
    }
    m_full = std::move(q);
    return true;
}

// Values past one batch are not stored but still counted, so endRow sees the wrong width and
// rejects the row. On the Qt path, a failed prepare likewise leaves values unbound.
BulkInserter &BulkInserter::operator<<(const QVariant &value)
{
    // Values go straight into the prepared statement; a failed prepare is reported by endRow.
    if (m_native) {
        // Held until the batch is sent (or flushed as a shorter statement).
        if (m_next < m_values.size())
            m_values[m_next] = value;
    } else if (m_next < m_names.size() && prepareFull(nullptr)) {
        m_full->bindValue(m_names.at(m_next), value);
    }
    ++m_next;
    return *this;
}

bool BulkInserter::endRow(QString *error)
{
    // A row of the wrong width is discarded by rewinding m_next to the row start; rows already
    // held are kept.
    if (m_next - m_rowStart != m_perRow) {
        const int given = m_next - m_rowStart;
        m_next = m_rowStart;
        return fail(QStringLiteral("a row of %1 values instead of %2").arg(given).arg(m_perRow), error);
    }
    if (!prepareFull(error)) {
        m_next = m_rowStart;
        return false;
    }
    m_rowStart = m_next;
    // Until the batch is full, the row is only held.
    if (m_next < m_batch * m_perRow)
        return true;
    if (m_native) {
        QString why;
        // The native statement is bound only now: all values of the batch at once, in placeholder
        // order.
        for (int i = 0; i < m_next; ++i)
            m_native->bind(i + 1, m_values.at(i));
        if (!m_native->step(&why)) {
            // On a failed native send the held rows are discarded.
            m_next = m_rowStart = 0;
            return fail(why, error);
        }
    } else if (!m_full->exec()) {
        // On this path the counters are left as they were, so the bound batch stays held.
        return fail(m_full->lastError().text(), error);
    }
    // m_sent counts rows, not values.
    m_sent += m_batch;
    m_next = m_rowStart = 0;
    return true;
}

bool BulkInserter::flush(QString *error)
{
    if (m_next != m_rowStart)
        return fail(QStringLiteral("an unfinished row"), error);
    // rowsHeld divides m_rowStart by the row width; for example, 30 values of 3-value rows are 10
    // rows.
    const int rows = rowsHeld();
    if (rows == 0)
        return true;
    if (m_native) {
        // The shorter statement is prepared for this tail only and finalized when tail goes out of
        // scope, on the connection kept in m_handle.
        NativeStatement tail(static_cast<sqlite3 *>(m_handle));
        QString why;
        if (!tail.prepare(statement(rows), &why))
            return fail(why, error);
        for (int i = 0; i < m_rowStart; ++i)
            tail.bind(i + 1, m_values.at(i));
        if (!tail.step(&why))
            return fail(why, error);
        m_sent += rows;
        m_next = m_rowStart = 0;
        return true;
    }
    QSqlQuery tail(m_db);
    tail.setForwardOnly(true);
    if (!tail.prepare(statement(rows)))
        return fail(tail.lastError().text(), error);
    for (int i = 0; i < m_rowStart; ++i)
        tail.bindValue(m_names.at(i), m_full->boundValue(m_names.at(i)));
    if (!tail.exec())
        return fail(tail.lastError().text(), error);
    m_sent += rows;
    m_next = m_rowStart = 0;
    return true;
}
