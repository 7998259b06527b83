#include "workbook.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

#include <cmath>

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const WorkbookSheet &s : sheets)
        names << s.name;
    return names;
}

const WorkbookSheet *Workbook::sheet(const QString &name) const
{
    for (const WorkbookSheet &s : sheets)
        if (s.name == name)
            return &s;
    return nullptr;
}

qint64 Workbook::rowCount() const
{
    qint64 n = 0;
    for (const WorkbookSheet &s : sheets)
        n += s.rows.size();
    return n;
}

namespace {

bool isBlank(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

} // namespace

SheetBuilder::SheetBuilder(const QString &name) : m_name(name) {}

bool SheetBuilder::setCell(int column, const QVariant &value)
{
    if (column < 0 || column >= MaxColumns)
        return false;
    if (isBlank(value))
        return true;
    if (column >= m_current.size())
        m_current.resize(column + 1);
    m_current[column] = value;
    m_any = true;
    return true;
}

void SheetBuilder::endRow()
{
    if (m_any) {
        if (!m_haveHeader) {
            m_header = m_current;
            m_haveHeader = true;
        } else {
            m_rows.append(m_current);
        }
        m_width = std::max(m_width, int(m_current.size()));
    }
    m_current.clear();
    m_any = false;
}

WorkbookSheet SheetBuilder::finish()
{
    if (!m_current.isEmpty())
        endRow();
    WorkbookSheet sheet;
    sheet.name = m_name;
    QSet<QString> seen;
    for (int c = 0; c < m_width; ++c) {
        QString title;
        const QVariant v = m_header.value(c);
        if (v.typeId() == QMetaType::QDate)
            title = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        else if (v.typeId() == QMetaType::Double)
            title = QString::number(v.toDouble(), 'g', 15);
        else
            title = v.toString().trimmed();
        if (title.isEmpty())
            title = QStringLiteral("F%1").arg(c + 1);
        if (seen.contains(title.toLower()))
            title += QString::number(c + 1);
        seen.insert(title.toLower());
        sheet.columns << title;
    }
    sheet.rows = std::move(m_rows);
    for (QVariantList &row : sheet.rows)
        row.resize(m_width);
    m_rows.clear();
    return sheet;
}

QVariant spreadsheetDate(double serial, bool dateSystem1904)
{
    // Dates from year 1 to 9999 and no further.
    if (!std::isfinite(serial) || serial < -693593 || serial > 2958465)
        return {};
    const QDate base = dateSystem1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const double days = std::floor(serial);
    const QDate date = base.addDays(qint64(days));
    const qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    if (ms == 0)
        return date;
    if (ms >= 86400000)
        return date.addDays(1);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}
