#pragma once

#include "importmapping.h"

#include <QAbstractTableModel>
#include <QStringList>

// The mapping page's rows: the caption of each offered column (read-only) and the workbook
// column that fills it, which the operator may change for this import.
class ImportMappingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ImportMappingModel(QObject *parent = nullptr);

    void setFields(const QList<ImportField> &fields);
    const QList<ImportField> &fields() const { return m_fields; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<ImportField> m_fields;
};
