#pragma once

#include "data/sqlparams.h"
#include "griddatamodel.h"
#include "gridcolumnvalues.h"

#include <QPointer>

#include <functional>
#include <memory>

class QSqlQuery;
class TdmData;

// A read-only query result held in memory column by column. Rows are read once, forward only;
// a million rows of a dozen fields take a few hundred bytes per row at most.
//
// A large result need not be read whole before it is shown: with setFetchInChunks() the first
// rows are read at once and the rest as the view scrolls to them (canFetchMore/fetchMore, which
// views call themselves). Until every row is read, the footer sums come from the database over
// the same statement and a title click sorts through the database (the statement runs again in
// the column's order); a row filter, an export or a print reads every row first (fetchAll()).
// The query stays open on the connection meanwhile: work that needs the connection to itself
// (a file copy of the database, say) asks every such model to finish through
// TdmData::endPendingReads().
class GridResultModel : public GridDataModel
{
    Q_OBJECT
public:
    explicit GridResultModel(QObject *parent = nullptr);

    // Runs the statement with its values bound and loads the result. On failure shows
    // "打开操作失败，请检查数据连接... " and keeps the rows it had.
    bool load(TdmData &dm, const QString &select, const SqlParams &params = {}) override;
    // The same without a message: false with the database's text in *error.
    bool open(TdmData &dm, const QString &select, const SqlParams &params, QString *error);
    // Loads the rest of an executed query (read forward), every row at once.
    void loadFrom(QSqlQuery &query) override;

    // Rows read at a time as a grid is scrolled: many screens' worth, read in a few ms.
    static constexpr int ScrollChunk = 1000;
    // Reads the results of load() and open() in chunks of this many rows (0, the default:
    // every row at once).
    void setFetchInChunks(int rows) { m_chunk = std::max(0, rows); }
    int fetchChunk() const { return m_chunk; }
    // Whether rows of the result are still to be read.
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    // Reads the next chunk.
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;
    // Reads every row still to be read. `progress` receives the rows read so far and may
    // return false to stop: false then (the rows read stay, the rest can still be read).
    bool fetchAll(const std::function<bool(int rows)> &progress = {});
    // Whether every row of the result is read.
    bool allRowsRead() const { return !m_pending; }
    // Rows of the whole result, read or not (counted by the database while rows are unread);
    // -1 when they cannot be counted.
    int resultRowCount() const;

    // While rows are still to be read: runs the statement again in the column's order.
    bool sortInSource(int column, Qt::SortOrder order) override;
    // Forgets the result (the query is closed).
    void close();

    // A result read apart from any model (on a worker thread's connection), taken over whole
    // by adopt() on the model's own thread.
    struct Rows {
        QStringList fields;
        QVector<GridColumnValues> columns;
        int count = 0;
    };
    // Reads every row of an executed query into *rows. `stop` is asked every few thousand
    // rows; when it answers true, or when the database breaks the read off, the reading ends
    // and false comes back (*rows then holds a part only; the query's lastError() tells which).
    static bool readRows(QSqlQuery &query, Rows *rows, const std::function<bool()> &stop = {});
    // Shows the rows read elsewhere in place of the ones held (the row filter still holds).
    void adopt(Rows rows);

    // Shows only the loaded rows `keep` accepts (it sees the whole result, row by row); an
    // empty function shows every row. The loaded rows stay, so another filter needs no new
    // query; the filter holds for later loads too. Rows, sums and sorting follow the filter.
    using RowFilter = std::function<bool(const GridDataModel &rows, int row)>;
    void setRowFilter(RowFilter keep);
    // Rows loaded, shown or not.
    int loadedRowCount() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    using GridDataModel::value;
    QVariant value(int row, int column) const override;
    double number(int row, int column, bool *ok) const override;
    bool isNumericColumn(int column) const override;

    qint64 bytes() const;

protected:
    void sortKeys(int column, QVector<SortEntry> *entries) const override;
    double computeColumnSum(int column) const override;

private:
    // Runs a statement and reads its first chunk (or every row) in place of the rows held.
    bool start(TdmData &dm, const QString &select, const SqlParams &params, QString *error);
    // Reads up to `limit` rows (all when < 0) onto the held ones; the number read.
    int appendRows(QSqlQuery &query, int limit);
    void finishReading();
    // The sums of the numeric fields over the whole statement, in one pass of the database.
    void readDatabaseSums() const;
    // Row of the loaded result behind a shown row.
    int stored(int row) const { return m_filtered ? m_shown.value(row, -1) : row; }
    void applyRowFilter();

    QVector<GridColumnValues> m_columns;
    int m_rows = 0;
    RowFilter m_keep;
    bool m_filtered = false;
    QVector<int> m_shown;     // shown row -> loaded row while filtered

    int m_chunk = 0;
    QPointer<TdmData> m_dm;                 // the connection of the open statement
    QString m_select;                       // the statement as given (without a sort)
    SqlParams m_params;
    std::unique_ptr<QSqlQuery> m_pending;   // while rows are still to be read
    QMetaObject::Connection m_endReads;
    mutable QHash<int, double> m_databaseSums;
    mutable bool m_databaseSumsRead = false;
    mutable int m_databaseRowCount = -1;
};
