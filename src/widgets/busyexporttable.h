#pragma once

#include "exporttable.h"

class BusyJob;

// An export table that reports the writer's progress, row by row, to a busy job and tells the
// writer when the operator cancelled.
class BusyExportTable : public ExportTable
{
public:
    BusyExportTable(const ExportTable &table, BusyJob &job);

    int rowCount() const override { return m_table.rowCount(); }
    int columnCount() const override { return m_table.columnCount(); }
    QString title(int column) const override { return m_table.title(column); }
    QString text(int row, int column) const override;
    QVariant value(int row, int column) const override;
    QString format(int column) const override { return m_table.format(column); }
    Qt::Alignment alignment(int column) const override { return m_table.alignment(column); }
    int width(int column) const override { return m_table.width(column); }
    bool isNumeric(int column) const override { return m_table.isNumeric(column); }
    bool cancelled() const override;

private:
    void reached(int row) const;

    const ExportTable &m_table;
    BusyJob &m_job;
    mutable int m_lastRow = -1;
};
