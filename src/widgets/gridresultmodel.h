#pragma once

#include "data/sqlparams.h"
#include "griddatamodel.h"
#include "gridcolumnvalues.h"

#include <functional>

class QSqlQuery;
class TdmData;

// A read-only query result held in memory column by column. Rows are read once, forward only;
// a million rows of a dozen fields take a few hundred bytes per row at most.
class GridResultModel : public GridDataModel
{
    Q_OBJECT
public:
    explicit GridResultModel(QObject *parent = nullptr);

    // Runs the statement with its values bound and loads the result. On failure shows
    // "打开操作失败，请检查数据连接... " and keeps the rows it had.
    using GridDataModel::load;
    // Loads the rest of an executed query (read forward).
    void loadFrom(QSqlQuery &query) override;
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

private:
    // Row of the loaded result behind a shown row.
    int stored(int row) const { return m_filtered ? m_shown.value(row, -1) : row; }
    void applyRowFilter();

    QVector<GridColumnValues> m_columns;
    int m_rows = 0;
    RowFilter m_keep;
    bool m_filtered = false;
    QVector<int> m_shown;     // shown row -> loaded row while filtered
};
