/*
 * Saves one code list of t_code inside a single write transaction: it reads the list's rows before
 * and after the grid model applies its edits, and logs the differences as one change-log entry for
 * the list key.
 */
#include "codeliststore.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/tdmdata.h"
#include "widgets/gridlinemodel.h"

namespace {

const QString kTable = QStringLiteral("t_code");
const QString kEntriesOfList =
    QStringLiteral("select F_ID as \"F_ID\", F_name as \"F_name\" from t_code where F_type = :type order by F_ID");
const QStringList kWritten{QStringLiteral("F_type"), QStringLiteral("F_name")};

} // namespace

namespace CodeListStore {

void save(TdmData &dm, GridLineModel &rows, const QString &listKey, const QString &logTitle)
{
    DbTransaction t(dm, DbTransaction::Mode::Write);
    const SqlParams type{{QStringLiteral("type"), listKey}};
    // The snapshot must be read before apply, or the log would compare the saved rows with
    // themselves.
    const QList<QVariantMap> before = ChangeLogEntry::readRows(dm, kEntriesOfList, type);
    rows.setVersionChecked(listKey);
    rows.apply(dm, kTable, QStringLiteral("F_ID"), kWritten);
    ChangeLogEntry entry(kTable, logTitle, listKey, ChangeLogEntry::Action::Edit);
    entry.compareLines(before, ChangeLogEntry::readRows(dm, kEntriesOfList, type), QStringLiteral("F_ID"),
                       {QStringLiteral("F_name")},
                       [](const QVariantMap &row, int) { return row.value(QStringLiteral("F_name")).toString(); });
    // A save that changed no names writes no log entry, and commit still runs after it, so a throw
    // from apply or the log leaves the transaction uncommitted.
    if (!entry.changes().isEmpty())
        entry.write(dm);
    t.commit();
}

} // namespace CodeListStore
