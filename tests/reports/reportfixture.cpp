/*
 * Reads SQL fixture files beside the report tests as lists of statements and runs them in order
 * into a test database, all inside one transaction.
 */
#include "reportfixture.h"

#include "data/dberror.h"
#include "data/tdmdata.h"

#include <QFile>
#include <QStringList>

namespace ReportFixture {

// Skips blank lines and "--" lines. A statement ends at a line whose trimmed text ends in ';', and
// that ';' is dropped. Text after the last ';' is discarded. A missing file gives an empty list.
QStringList statements(const QString &name)
{
    QFile file(QStringLiteral(PM_REPORT_TEST_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    QString current;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    return out;
}

// fixture.sql comes first, then each extra file in the order given. An empty or missing file fails
// before any statement runs.
bool load(TdmData &dm, QString *error, const QString &extra)
{
    QStringList all = statements();
    if (all.isEmpty()) {
        *error = QStringLiteral("fixture.sql is missing or empty");
        return false;
    }
    for (const QString &file : extra.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList more = statements(file);
        if (more.isEmpty()) {
            *error = file + QStringLiteral(" is missing or empty");
            return false;
        }
        all += more;
    }
    try {
        DbTransaction tx(dm);
        for (const QString &s : all)
            dm.exec(s);
        // Commits only after every statement has run without throwing.
        tx.commit();
    } catch (const DbError &e) {
        *error = e.message();
        return false;
    }
    return true;
}

} // namespace ReportFixture
