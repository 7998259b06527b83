/*
 * Read-only table model over a worksheet that keeps only a pointer, so the sheet must outlive the
 * model or be replaced through setSheet() first.
 */
#pragma once

#include "data/workbook.h"

#include <QAbstractTableModel>

// A worksheet's rows for display, under its column names; read-only.
class WorksheetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit WorksheetModel(QObject *parent = nullptr);

    void setSheet(const WorkbookSheet *sheet);
    const WorkbookSheet *sheet() const { return m_sheet; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Null means no sheet: both counts are zero and data() is empty.
    const WorkbookSheet *m_sheet = nullptr;
};
