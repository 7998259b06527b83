/*
 * Passes an export table through while reporting each row read to a busy job.
 */
#include "busyexporttable.h"

#include "platform/busyjob.h"

BusyExportTable::BusyExportTable(const ExportTable &table, BusyJob &job) : m_table(table), m_job(job)
{
    m_job.setTotal(table.rowCount());
}

void BusyExportTable::reached(int row) const
{
    // Cells of one row repeat the same row, so only a change of row steps the job; the -1 start
    // lets row 0 count.
    if (row == m_lastRow)
        return;
    m_lastRow = row;
    m_job.step(row);
}

QString BusyExportTable::text(int row, int column) const
{
    reached(row);
    return m_table.text(row, column);
}

QVariant BusyExportTable::value(int row, int column) const
{
    reached(row);
    return m_table.value(row, column);
}

bool BusyExportTable::cancelled() const { return m_job.cancelled() || m_table.cancelled(); }
