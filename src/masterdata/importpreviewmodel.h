#pragma once

#include "importcolumnrule.h"
#include "importmapping.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

// The rows an import is about to write, one column per offered target column, as texts the
// operator may correct. A text that does not fit its column (a word in a number column, an
// unknown date, a code longer than the column) is marked and named by firstProblem(); codes
// found twice or already stored can be marked too (markCell) until the cell is changed.
class ImportPreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ImportPreviewModel(QObject *parent = nullptr);

    // Empties the model and sets its columns: the offered columns of the target table.
    void reset(const QString &table, const QList<ImportField> &fields);
    void appendRow(const QStringList &texts);
    void removeRowsAt(QList<int> rows);
    void setText(int row, int column, const QString &text);

    const QList<ImportField> &fields() const { return m_fields; }
    int columnOf(const QString &field) const;
    QString text(int row, int column) const { return m_rows.at(row).value(column); }
    const ImportColumnRule &rule(int column) const { return m_rules.at(column); }
    int count() const { return int(m_rows.size()); }

    // Why a cell cannot be imported (empty when it can).
    QString problem(int row, int column) const;
    // The first marked cell in row order as "第 n 行“caption”：reason"; empty when there is none.
    QString firstProblem(int *row = nullptr, int *column = nullptr) const;
    void markCell(int row, int column, const QString &reason);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    QList<ImportField> m_fields;
    QList<ImportColumnRule> m_rules;
    QList<QStringList> m_rows;
    QHash<quint64, QString> m_marks;
};
