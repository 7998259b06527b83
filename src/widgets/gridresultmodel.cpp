/*
 * Loads the rows of an SQL statement into one value store per column and serves them to the grid,
 * reading either everything at once or a chunk at a time as the view scrolls. start() runs the
 * statement and reads the first chunk, keeping the query in m_pending while more rows may follow;
 * fetchMore() and fetchAll() drain it, and finishReading() releases it. While rows are pending,
 * footer sums and the row count come from a separate aggregate statement over the same select, and
 * sorting is first tried by rewriting the statement. A row filter forces a whole read and lists
 * the kept rows in m_shown. value() and number() look rows up through stored().
 */
#include "gridresultmodel.h"

#include "data/tdmdata.h"
#include "data/sqldialect.h"
#include "data/sqlparams.h"
#include "data/valuetype.h"
#include "platform/busyjob.h"
#include "platform/showmess.h"
#include "textranker.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

GridResultModel::GridResultModel(QObject *parent) : GridDataModel(parent) {}

namespace {

// Rows read at once while fetching every row (fewer signals than the view's chunks).
constexpr int WholeReadChunk = 65536;

// Doubles each embedded double quote and wraps the result in double quotes, so a field named a"b
// becomes "a""b" and can stand as an SQL identifier.
QString quotedName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The statement as a derived table (a trailing semicolon would end it early).
QString innerStatement(const QString &select)
{
    QString s = select.trimmed();
    // Every trailing semicolon goes, e.g. "SELECT 1;;" becomes "SELECT 1".
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s;
}

// The sums of the given fields over every row of the statement.
QString sumStatement(const QString &select, const QStringList &fields)
{
    // The count comes first and each field's sum follows in the order of fields; readDatabaseSums
    // reads value i+1 for the i-th field. With no fields the statement only counts.
    QStringList sums{QStringLiteral("COUNT(*)")};
    for (const QString &f : fields)
        sums << QStringLiteral("SUM(pm_rows.%1)").arg(quotedName(f));
    return QStringLiteral("SELECT %1 FROM (%2) pm_rows").arg(sums.join(QStringLiteral(", ")), innerStatement(select));
}

// The statement's rows in the order of one field; equal values keep their order. Empty values
// come first in ascending order and last in descending order, as in a sort on the client.
QString orderedStatement(const QString &select, const QStringList &fields, int column, Qt::SortOrder order)
{
    QStringList shown;
    for (const QString &f : fields)
        shown << QStringLiteral("pm_rows.") + quotedName(f);
    // ROW_NUMBER() OVER () numbers the inner rows as the database yields them, and pm_seq as the
    // second key keeps equal values in that order. Only the named fields are selected, so pm_seq
    // never reaches the grid. The column must be in range; sortInSource checks it.
    return QStringLiteral("SELECT %1 FROM (SELECT pm_inner.*, ROW_NUMBER() OVER () AS pm_seq FROM (%2) pm_inner) pm_rows "
                          "ORDER BY pm_rows.%3 %4, pm_rows.pm_seq")
        .arg(shown.join(QStringLiteral(", ")), innerStatement(select), quotedName(fields.at(column)),
             order == Qt::AscendingOrder ? QStringLiteral("ASC NULLS FIRST") : QStringLiteral("DESC NULLS LAST"));
}

} // namespace

bool GridResultModel::load(TdmData &dm, const QString &select, const SqlParams &params)
{
    // A long query keeps the wait cursor up.
    BusyJob job(nullptr, QString());
    QString error;
    if (open(dm, select, params, &error))
        return true;
    // Ending the job first takes the wait cursor down before the failure is shown.
    job.end();
    qWarning("SQL: %s\n  in: %s", qPrintable(error), qPrintable(select));
    // An empty error is what start() leaves when the database is not connected.
    dm.showFailure(error.isEmpty() ? QStringLiteral("not connected") : error, TdmData::MsgOpenFailed);
    return false;
}

bool GridResultModel::open(TdmData &dm, const QString &select, const SqlParams &params, QString *error)
{
    // The statement, parameters and cached sums change only after a successful start. sortInSource
    // calls start() directly, so m_select stays the unordered statement that later sums and sorts
    // build on.
    if (!start(dm, select, params, error))
        return false;
    m_select = select;
    m_params = params;
    m_databaseSums.clear();
    m_databaseSumsRead = false;
    m_databaseRowCount = -1;
    return true;
}

bool GridResultModel::start(TdmData &dm, const QString &select, const SqlParams &params, QString *error)
{
    if (!dm.connected()) {
        *error = QString();
        return false;
    }
    auto query = std::make_unique<QSqlQuery>(dm.db());
    // A result read as the grid scrolls must survive the statements of other windows.
    query->setForwardOnly(m_chunk == 0 || m_keep || SqlDialect::keepsOpenStatements(dm.backend()));
    // A failed statement returns before beginResetModel, so the model keeps its previous rows.
    if (!Sql::execute(*query, select, params, error))
        return false;
    beginResetModel();
    // The previous pending query and its pendingReadsMustEnd connection go before the new rows
    // arrive.
    m_pending.reset();
    disconnect(m_endReads);
    const QSqlRecord rec = query->record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    m_columns = QVector<GridColumnValues>(fields.size());
    m_rows = 0;
    m_dm = &dm;
    // A filter sees every row: it reads them all.
    const int limit = m_chunk > 0 && !m_keep ? m_chunk : -1;
    m_rows = appendRows(*query, limit);
    // A first read that filled the limit on an active query may have more rows, so the query is
    // kept. If the result holds exactly 500 rows it is still kept; the next fetchMore reads 0 and
    // finishes.
    if (limit > 0 && m_rows == limit && query->isActive()) {
        m_pending = std::move(query);
        m_endReads = connect(&dm, &TdmData::pendingReadsMustEnd, this, [this] { fetchAll(); });
    } else {
        for (GridColumnValues &c : m_columns)
            c.squeeze();
    }
    setFieldNames(fields);
    setOpen(true);
    // The filter runs before endResetModel so rowCount is already right when views re-read the
    // model.
    applyRowFilter();
    endResetModel();
    return true;
}

// Appends one value per column for each row, up to limit rows (no bound when negative), and
// returns how many were read; m_rows is left to the caller.
int GridResultModel::appendRows(QSqlQuery &query, int limit)
{
    const int n = int(m_columns.size());
    int read = 0;
    while ((limit < 0 || read < limit) && query.next()) {
        for (int i = 0; i < n; ++i)
            m_columns[i].append(query.value(i));
        ++read;
    }
    return read;
}

void GridResultModel::loadFrom(QSqlQuery &query)
{
    Rows rows;
    // Reads with no stop test and adopts whatever was read.
    readRows(query, &rows);
    adopt(std::move(rows));
}

// stop is asked after every 4096th row (4096, 8192, ...); when it answers true the read returns
// false with rows partly filled. Columns are squeezed only after a complete read.
bool GridResultModel::readRows(QSqlQuery &query, Rows *rows, const std::function<bool()> &stop)
{
    constexpr int StopEvery = 4096;
    const QSqlRecord rec = query.record();
    rows->fields.clear();
    for (int i = 0; i < rec.count(); ++i)
        rows->fields << rec.fieldName(i);
    const int n = int(rows->fields.size());
    rows->columns = QVector<GridColumnValues>(n);
    rows->count = 0;
    while (query.next()) {
        for (int i = 0; i < n; ++i)
            rows->columns[i].append(query.value(i));
        if (++rows->count % StopEvery == 0 && stop && stop())
            return false;
    }
    // A read the database broke off (an interrupt, a lost connection) is not the whole result.
    if (query.lastError().isValid())
        return false;
    for (GridColumnValues &c : rows->columns)
        c.squeeze();
    return true;
}

void GridResultModel::adopt(Rows rows)
{
    beginResetModel();
    // Rows read elsewhere (another thread's connection): nothing is left to fetch or sum here.
    m_pending.reset();
    disconnect(m_endReads);
    m_select.clear();
    m_params.clear();
    m_databaseSums.clear();
    m_databaseSumsRead = false;
    m_databaseRowCount = -1;
    m_columns = std::move(rows.columns);
    m_rows = rows.count;
    setFieldNames(rows.fields);
    setOpen(true);
    applyRowFilter();
    endResetModel();
}

bool GridResultModel::canFetchMore(const QModelIndex &parent) const
{
    // More can be fetched exactly while a query is pending, and only for the top level.
    return !parent.isValid() && m_pending;
}

void GridResultModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_pending)
        return;
    // At least one row per call even when m_chunk is 0.
    const int chunk = std::max(m_chunk, 1);
    const int first = m_rows;
    // The values go in behind the rows shown; the rows count once the view is told.
    const int read = appendRows(*m_pending, chunk);
    // The error is taken here because finishReading() below releases the query.
    const QSqlError error = m_pending->lastError();
    // Fewer rows than asked for, or an inactive query, ends the reading.
    const bool done = read < chunk || !m_pending->isActive();
    if (read > 0) {
        beginInsertRows(QModelIndex(), first, first + read - 1);
        m_rows += read;
        // With a filter, only new rows that pass m_keep are added to m_shown.
        if (m_filtered)
            for (int r = first; r < m_rows; ++r)
                if (m_keep(*this, r))
                    m_shown << r;
        endInsertRows();
    }
    if (done)
        finishReading();
    if (error.type() != QSqlError::NoError) {
        qWarning("SQL: %s\n  in: %s", qPrintable(error.text()), qPrintable(m_select));
        if (m_dm)
            m_dm->showFailure(error.text(), TdmData::MsgOpenFailed);
        else
            ShowMess(TdmData::MsgOpenFailed, MessError);
    }
}

// Reads in chunks of at least 65536 rows and restores m_chunk afterwards. progress gets the loaded
// row count after each chunk while rows remain; a false answer stops with the query still pending
// and returns false.
bool GridResultModel::fetchAll(const std::function<bool(int rows)> &progress)
{
    if (!m_pending)
        return true;
    const int chunk = m_chunk;
    m_chunk = std::max(m_chunk, WholeReadChunk);
    while (m_pending) {
        fetchMore();
        if (m_pending && progress && !progress(m_rows)) {
            m_chunk = chunk;
            return false;
        }
    }
    m_chunk = chunk;
    return true;
}

void GridResultModel::finishReading()
{
    m_pending.reset();
    disconnect(m_endReads);
    for (GridColumnValues &c : m_columns)
        c.squeeze();
}

bool GridResultModel::sortInSource(int column, Qt::SortOrder order)
{
    // Only a partly read result is sorted by the database; otherwise the caller sorts the loaded
    // rows.
    if (!m_pending || column < 0 || column >= fieldNames().size())
        return false;
    QString error;
    // start() reloads the first chunk in the new order; the sums cache is kept, since the rows are
    // the same.
    if (m_dm && m_dm->connected()
        && start(*m_dm, orderedStatement(m_select, fieldNames(), column, order), m_params, &error))
        return true;
    // A statement that cannot be ordered from outside (fields of one name, say) is read whole
    // and sorted here.
    qWarning("sorting through the database: %s", qPrintable(error));
    fetchAll();
    return false;
}

double GridResultModel::computeColumnSum(int column) const
{
    // While rows are pending and no filter applies, sums come from the database. A column missing
    // from the sums makes the whole result load, after which the loaded rows are summed;
    // const_cast is needed because loading changes the model.
    if (m_pending && !m_filtered) {
        readDatabaseSums();
        const auto it = m_databaseSums.constFind(column);
        if (it != m_databaseSums.constEnd())
            return it.value();
        // A field the database does not sum as numbers (texts): the sum needs every row.
        const_cast<GridResultModel *>(this)->fetchAll();
    }
    return GridDataModel::computeColumnSum(column);
}

int GridResultModel::resultRowCount() const
{
    // While rows are pending the count comes from the aggregate statement; it stays -1 if that
    // statement could not run.
    if (!m_pending)
        return rowCount();
    readDatabaseSums();
    return m_databaseRowCount;
}

void GridResultModel::readDatabaseSums() const
{
    if (m_databaseSumsRead)
        return;
    // The flag is set before any check, so the aggregate runs at most once until open(), adopt()
    // or close() clears it, even when it fails.
    m_databaseSumsRead = true;
    if (!m_dm || !m_dm->connected() || !m_pending)
        return;
    const QSqlRecord rec = m_pending->record();
    QStringList fields;
    QVector<int> columns;
    for (int c = 0; c < m_columns.size(); ++c) {
        const GridColumnValues &v = m_columns.at(c);
        // A column counts as numeric when its loaded values are numbers, or when their kind is
        // still unknown and the database reports a numeric field type.
        const bool numeric = v.isNumeric() || (v.kind() == GridColumnValues::Kind::Unknown && ValueType::isNumber(rec.field(c).metaType().id()));
        if (numeric) {
            fields << fieldName(c);
            columns << c;
        }
    }
    QSqlQuery q(m_dm->db());
    q.setForwardOnly(true);
    QString error;
    if (!Sql::execute(q, sumStatement(m_select, fields), m_params, &error) || !q.next()) {
        // Summed from the rows instead (read whole then).
        qWarning("footer sums through the database: %s", qPrintable(error.isEmpty() ? q.lastError().text() : error));
        return;
    }
    m_databaseRowCount = q.value(0).toInt();
    for (int i = 0; i < columns.size(); ++i) {
        bool ok = false;
        const double d = q.value(i + 1).toDouble(&ok);
        // A sum that is not a number (SUM over no rows yields NULL) is kept as 0.
        m_databaseSums.insert(columns.at(i), ok ? d : 0.0);
    }
}

void GridResultModel::setRowFilter(RowFilter keep)
{
    // The filter sees every row.
    if (keep && m_pending) {
        // The filter must see every row, so the pending rows are drained under a wait cursor
        // before it is set.
        BusyJob job(nullptr, QString());
        fetchAll();
    }
    beginResetModel();
    m_keep = std::move(keep);
    applyRowFilter();
    endResetModel();
}

void GridResultModel::applyRowFilter()
{
    // The test sees every loaded row.
    m_filtered = false;
    m_shown.clear();
    if (!m_keep)
        return;
    // m_shown holds stored row indices in ascending order. Without a filter m_filtered stays false
    // and rowCount uses m_rows.
    for (int r = 0; r < m_rows; ++r)
        if (m_keep(*this, r))
            m_shown << r;
    m_filtered = true;
}

void GridResultModel::close()
{
    beginResetModel();
    m_pending.reset();
    disconnect(m_endReads);
    m_select.clear();
    m_params.clear();
    m_databaseSums.clear();
    m_databaseSumsRead = false;
    m_databaseRowCount = -1;
    // Clears every piece of state that start() and adopt() set and marks the model as not open.
    m_columns.clear();
    m_rows = 0;
    m_shown.clear();
    setFieldNames({});
    setOpen(false);
    endResetModel();
}

int GridResultModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // With a filter the view sees only the kept rows.
    return m_filtered ? int(m_shown.size()) : m_rows;
}

QVariant GridResultModel::value(int row, int column) const
{
    // A column out of range gives an invalid value; the row goes through stored() unchecked here.
    if (column < 0 || column >= m_columns.size())
        return QVariant();
    return m_columns.at(column).at(stored(row));
}

double GridResultModel::number(int row, int column, bool *ok) const
{
    if (column < 0 || column >= m_columns.size()) {
        *ok = false;
        return 0;
    }
    return m_columns.at(column).number(stored(row), ok);
}

bool GridResultModel::isNumericColumn(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return false;
    return m_columns.at(column).isNumeric();
}

qint64 GridResultModel::bytes() const
{
    qint64 b = 0;
    for (const GridColumnValues &c : m_columns)
        b += c.bytes();
    return b;
}

void GridResultModel::sortKeys(int column, QVector<SortEntry> *entries) const
{
    // Produces one entry per stored row, with the row index as the third member.
    if (m_filtered) {
        // Keys of the shown rows, through value().
        GridDataModel::sortKeys(column, entries);
        return;
    }
    if (column < 0 || column >= m_columns.size()) {
        // An unknown column gives every row an empty key.
        entries->resize(m_rows);
        for (int r = 0; r < m_rows; ++r)
            (*entries)[r] = SortEntry{SortEmpty, 0, r};
        return;
    }
    const GridColumnValues &c = m_columns.at(column);
    switch (c.kind()) {
    case GridColumnValues::Kind::Integer:
    case GridColumnValues::Kind::Real:
        entries->resize(m_rows);
        for (int r = 0; r < m_rows; ++r) {
            bool ok = false;
            // Rows that are not numbers sort as empty.
            const double d = c.number(r, &ok);
            (*entries)[r] = SortEntry{ok ? SortNumber : SortEmpty, d, r};
        }
        return;
    case GridColumnValues::Kind::Text:
        if (c.isAsciiText()) {
            entries->resize(m_rows);
            // Few distinct texts (dates, units): rank the distinct ones.
            constexpr int DistinctLimit = 65536;
            TextRanker ranker;
            QVector<int> ids(m_rows, -1);
            bool few = true;
            // The loop stops as soon as the 65536 distinct-text limit is passed, leaving the
            // entries half built; the loop below rebuilds them all.
            for (int r = 0; r < m_rows && few; ++r) {
                (*entries)[r] = SortEntry{c.isNull(r) ? SortEmpty : SortText, 0, r};
                if (!c.isNull(r)) {
                    ids[r] = ranker.add(c.textView(r));
                    few = ranker.distinctCount() <= DistinctLimit;
                }
            }
            if (few) {
                const QVector<int> ranks = ranker.ranks();
                for (int r = 0; r < m_rows; ++r)
                    if (ids.at(r) >= 0)
                        (*entries)[r].key = ranks.at(ids.at(r));
                return;
            }
            // Many distinct texts (codes): one sort of the rows by the texts themselves.
            QVector<int> rows;
            rows.reserve(m_rows);
            for (int r = 0; r < m_rows; ++r) {
                (*entries)[r] = SortEntry{c.isNull(r) ? SortEmpty : SortText, 0, r};
                if (!c.isNull(r))
                    rows << r;
            }
            // Texts that compareAscii calls equal are ordered by plain comparison. The rank grows
            // only when the text changes, e.g. rows "b", "a", "b" get ranks 1, 0, 1.
            std::sort(rows.begin(), rows.end(), [&c](int a, int b) {
                const QStringView x = c.textView(a), y = c.textView(b);
                const int k = TextRanker::compareAscii(x, y);
                return k != 0 ? k < 0 : x < y;
            });
            int rank = 0;
            for (int i = 0; i < rows.size(); ++i) {
                if (i > 0 && c.textView(rows.at(i)) != c.textView(rows.at(i - 1)))
                    ++rank;
                (*entries)[rows.at(i)].key = rank;
            }
            return;
        } else {
        // Non-ASCII texts are always ranked through TextRanker, with no limit on distinct values.
        entries->resize(m_rows);
        TextRanker ranker;
        QVector<int> ids(m_rows, -1);
        for (int r = 0; r < m_rows; ++r) {
            if (c.isNull(r)) {
                (*entries)[r] = SortEntry{SortEmpty, 0, r};
            } else {
                ids[r] = ranker.add(c.textView(r));
                (*entries)[r] = SortEntry{SortText, 0, r};
            }
        }
        const QVector<int> ranks = ranker.ranks();
        for (int r = 0; r < m_rows; ++r)
            if (ids.at(r) >= 0)
                (*entries)[r].key = ranks.at(ids.at(r));
        return;
        }
    default:
        // Other kinds of values get their keys from the base model.
        GridDataModel::sortKeys(column, entries);
        return;
    }
}
