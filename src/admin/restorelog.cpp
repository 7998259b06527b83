/*
 * Writes one change-log entry after a restore, inside a single write transaction: it counts the
 * rows of seven business tables, labels each count with its table caption into the memo, and
 * commits only once the entry is written.
 */
#include "restorelog.h"

#include "dataclearing.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/tdmdata.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>

namespace RestoreLog {

void write(TdmData &dm, const QString &file)
{
    DbTransaction t(dm, DbTransaction::Mode::Write);
    QStringList counts;
    for (const char *table : {"ddDepotM", "depotM", "KPdepotM", "cashPayM", "t_client", "t_goods", "t_employee"}) {
        QSqlQuery q = dm.newQuery();
        dm.exec(q, QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        // A count query that returns no row is logged as 0.
        counts << QStringLiteral("%1 %2 行").arg(DataClearing::tableCaption(table)).arg(q.next() ? q.value(0).toLongLong() : 0);
    }
    ChangeLogEntry entry(QString(), QStringLiteral("数据备份恢复"), QFileInfo(file).fileName(), ChangeLogEntry::Action::Restore);
    entry.setMemo(counts.join(QStringLiteral("，")));
    entry.write(dm);
    t.commit();
}

} // namespace RestoreLog
