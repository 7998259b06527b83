/*
 * Keeps a result's field names with a case-insensitive name index, and answers typed value lookups
 * for subclasses that supply value() and loadFrom(). It also caches per-column sums and orders
 * rows by one column's typed keys. columnSum() computes sums lazily into the mutable
 * m_sums/m_sumValid pair. The model's own change signals drop those sums unless a subclass has
 * turned on sums-follow mode and reports each edit through sumValueChanged(). A reset always drops
 * them. Sorting classifies each value, ranks the texts with a TextRanker in sortKeys(), then
 * stable-sorts by kind and key in sortedRows().
 */
#include "griddatamodel.h"

#include "data/displayformat.h"
#include "data/tdmdata.h"
#include "platform/busyjob.h"
#include "platform/showmess.h"
#include "textranker.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>

GridDataModel::GridDataModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Only the columns between the changed range's left and right edges lose their cached sums.
    connect(this, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &br) {
        if (!m_sumsFollow)
            invalidateSums(tl.column(), br.column());
    });
    connect(this, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_sumsFollow)
            invalidateSums();
    });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!m_sumsFollow)
            invalidateSums();
    });
    // A reset replaces every value, so sums are dropped even when a subclass keeps them up to date
    // itself.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { invalidateSums(); });
}

void GridDataModel::setFieldNames(const QStringList &fields)
{
    m_fields = fields;
    m_fieldIndex.clear();
    // Walking from last to first lets the lower index win when names differ only by case: for "Id"
    // and "ID", "id" maps to 0.
    for (int i = fields.size() - 1; i >= 0; --i)
        m_fieldIndex.insert(fields.at(i).toLower(), i);
    // Sizing both caches to the field count with every sum invalid is what lets columnSum() index
    // them by column; columnSum() needs this call first.
    m_sums = QVector<double>(fields.size(), 0.0);
    m_sumValid = QVector<bool>(fields.size(), false);
}

int GridDataModel::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toLower(), -1);
}

QVariant GridDataModel::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    return c < 0 ? QVariant() : value(row, c);
}

double GridDataModel::number(int row, int column, bool *ok) const
{
    return numberOf(value(row, column), ok);
}

double GridDataModel::numberOf(const QVariant &v, bool *ok)
{
    // ok is written on every path, so callers must pass a valid pointer.
    if (v.isNull()) {
        *ok = false;
        return 0;
    }
    // Date and time values never count as numbers, whatever a conversion to double would give.
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        *ok = false;
        return 0;
    default:
        break;
    }
    return v.toDouble(ok);
}

bool GridDataModel::isNumericColumn(int column) const
{
    // At most the first 50 rows are looked at, and the first non-empty value decides; an empty or
    // all-null sample gives false.
    const int n = std::min(rowCount(), 50);
    for (int r = 0; r < n; ++r) {
        const QVariant v = value(r, column);
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
        }
    }
    return false;
}

double GridDataModel::columnSum(int column) const
{
    if (column < 0 || column >= m_fields.size())
        return 0;
    // The cache is mutable, so this const accessor can store the sum the first time a column is
    // asked for.
    if (!m_sumValid.at(column)) {
        m_sums[column] = computeColumnSum(column);
        m_sumValid[column] = true;
    }
    return m_sums.at(column);
}

double GridDataModel::computeColumnSum(int column) const
{
    double s = 0;
    const int n = rowCount();
    for (int r = 0; r < n; ++r) {
        bool ok = false;
        const double d = number(r, column, &ok);
        if (ok)
            s += d;
    }
    return s;
}

bool GridDataModel::sortInSource(int, Qt::SortOrder) { return false; }

void GridDataModel::sumValueChanged(int column, const QVariant &before, const QVariant &after)
{
    // Only a cached sum is adjusted: an invalid one is recomputed in full on the next columnSum()
    // anyway.
    if (column < 0 || column >= m_sumValid.size() || !m_sumValid.at(column))
        return;
    bool okBefore = false, okAfter = false;
    const double b = numberOf(before, &okBefore);
    const double a = numberOf(after, &okAfter);
    // Each side counts only when numeric. Example: "3" replaced by 5 adds 5 - 3 = 2; an empty
    // value replaced by 4 adds 4.
    m_sums[column] += (okAfter ? a : 0.0) - (okBefore ? b : 0.0);
}

void GridDataModel::invalidateSums(int first, int last)
{
    // A negative last means through the final column; the loop also clamps first to 0 and stops at
    // the cache size.
    if (last < 0)
        last = m_sumValid.size() - 1;
    for (int c = std::max(0, first); c <= last && c < m_sumValid.size(); ++c)
        m_sumValid[c] = false;
}

quint8 GridDataModel::classify(const QVariant &v, double *key)
{
    *key = 0;
    if (v.isNull())
        return SortEmpty;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        *key = v.toDouble();
        return SortNumber;
    case QMetaType::QDate:
        *key = double(v.toDate().toJulianDay()) * 86400000.0;
        return SortDate;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        *key = double(dt.date().toJulianDay()) * 86400000.0 + dt.time().msecsSinceStartOfDay();
        return SortDate;
    }
    case QMetaType::QString:
        return SortText;
    default:
        return SortOther;
    }
}

void GridDataModel::sortKeys(int column, QVector<SortEntry> *entries) const
{
    const int n = rowCount();
    entries->resize(n);
    TextRanker ranker;
    QVector<int> textIds(n, -1);
    QVector<QString> texts(n); // the ranker keeps views of these
    for (int r = 0; r < n; ++r) {
        const QVariant v = value(r, column);
        SortEntry &e = (*entries)[r];
        e.row = r;
        e.kind = classify(v, &e.key);
        // Other types are folded into text and ranked by their string form, so only kinds 0 to 3
        // reach the sort.
        if (e.kind == SortText || e.kind == SortOther) {
            e.kind = SortText;
            texts[r] = v.toString();
            textIds[r] = ranker.add(texts.at(r));
        }
    }
    // Without texts the keys set by classify() are already final.
    if (ranker.distinctCount() == 0)
        return;
    // Each text row's key becomes the rank of its id, so texts compare in the ranker's order.
    const QVector<int> ranks = ranker.ranks();
    for (int r = 0; r < n; ++r)
        if (textIds.at(r) >= 0)
            (*entries)[r].key = ranks.at(textIds.at(r));
}

QVector<int> GridDataModel::sortedRows(int column, Qt::SortOrder order) const
{
    QVector<SortEntry> entries;
    sortKeys(column, &entries);
    // Kind is compared before key, so ascending puts empties first, then numbers, dates, texts;
    // descending swaps the arguments, putting empties last.
    auto less = [](const SortEntry &a, const SortEntry &b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.key < b.key;
    };
    if (order == Qt::AscendingOrder)
        std::stable_sort(entries.begin(), entries.end(), less);
    else
        std::stable_sort(entries.begin(), entries.end(), [&](const SortEntry &a, const SortEntry &b) { return less(b, a); });
    QVector<int> rows(entries.size());
    for (int i = 0; i < entries.size(); ++i)
        rows[i] = entries.at(i).row;
    return rows;
}

int GridDataModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_fields.size();
}

QVariant GridDataModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // Display text is the value formatted with an empty format; the edit role gets the raw
        // value.
        return DisplayFormat::formatValue(value(index.row(), index.column()), QString());
    case Qt::EditRole:
        return value(index.row(), index.column());
    default:
        return QVariant();
    }
}

QVariant GridDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole))
        return m_fields.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool GridDataModel::load(TdmData &dm, const QString &select, const SqlParams &params)
{
    // A long query keeps the wait cursor up.
    BusyJob job(nullptr, QString());
    QString error;
    // When not connected no statement runs and error stays empty, so the shown message falls back
    // to "not connected".
    bool ok = dm.connected();
    QSqlQuery q(dm.db());
    if (ok) {
        q.setForwardOnly(true);
        ok = Sql::execute(q, select, params, &error);
    }
    if (!ok) {
        job.end();
        qWarning("SQL: %s\n  in: %s", qPrintable(error), qPrintable(select));
        dm.showFailure(error.isEmpty() ? QStringLiteral("not connected") : error, TdmData::MsgOpenFailed);
        return false;
    }
    // Rows are replaced only after the statement succeeded; every failure path returns before
    // this.
    loadFrom(q);
    return true;
}
