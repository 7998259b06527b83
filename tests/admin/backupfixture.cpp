/*
 * Helpers shared by the backup tests. They fill a database with a small demo company, dump every
 * permanent table as text in a fixed row order, and name the first place where two such dumps
 * differ.
 */
#include "backupfixture.h"

#include "admin/backupfile.h"
#include "data/demodata.h"
#include "data/schema.h"
#include "data/tdmdata.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace BackupFixture {

QMap<QString, QStringList> dumpTables(TdmData &dm)
{
    QMap<QString, QStringList> out;
    // Every permanent table of the program's schema, those added by later versions too.
    for (const Schema::Table &t : Schema::tables()) {
        // Scratch tables are left out because their content is not expected to survive a backup
        // and restore.
        if (t.scratch)
            continue;
        const QString table = QLatin1String(t.name);
        QSqlQuery q(dm.db());
        QStringList rows;
        if (!q.exec(QStringLiteral("select * from %1 order by F_ID").arg(table))) {
            // A failed select still leaves a marker row, so a missing table shows up as a
            // difference rather than as an empty table.
            rows << QStringLiteral("ERROR ") + table;
        }
        while (q.next()) {
            QStringList values;
            for (int c = 0; c < q.record().count(); ++c)
                values << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
            rows << values.join(QLatin1Char('|'));
        }
        out.insert(table, rows);
    }
    return out;
}

QString firstDifference(const QMap<QString, QStringList> &a, const QMap<QString, QStringList> &b)
{
    // Only the tables of a are visited, and b.value gives an empty list for any of them that b
    // lacks.
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QStringList other = b.value(it.key());
        if (other == it.value())
            continue;
        // Rows past the end of either list read as empty. If no row index shows a difference, only
        // the table name is returned.
        for (int i = 0; i < qMax(other.size(), it.value().size()); ++i)
            if (other.value(i) != it.value().value(i))
                return QStringLiteral("%1 row %2: %3 / %4").arg(it.key()).arg(i).arg(it.value().value(i), other.value(i));
        return it.key();
    }
    return QString();
}

bool fillDemo(TdmData &dm, QString *error)
{
    DemoData::Profile p;
    p.suppliers = 6;
    p.goods = 30;
    p.employees = 3;
    p.to = QDate::currentDate();
    // The demo documents fall within the month up to today.
    p.from = p.to.addMonths(-1);
    p.orders = 6;
    p.receipts = 10;
    p.returns = 2;
    p.invoices = 4;
    p.payments = 4;
    p.linesPerDocument = 3;
    DemoData::Counts counts;
    return DemoData::fill(dm, p, &counts, error);
}

} // namespace BackupFixture
