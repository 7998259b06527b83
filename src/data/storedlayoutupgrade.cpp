/*
 * Runs one-off upgrades of the stored grid layouts, recording each finished step by name in an
 * upgrade table so that a later run skips it. apply() first creates that table from the program's
 * schema when the database lacks it. It then walks the steps in the fixed order of their list,
 * each in its own write transaction: check the record, run the step, record its name, commit. Any
 * DbError thrown by a statement ends the run with its message, and the open transaction rolls back
 * as it leaves scope.
 */
#include "storedlayoutupgrade.h"

#include "dberror.h"
#include "schema.h"
#include "tdmdata.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

namespace StoredLayoutUpgrade {

namespace {
const QString kTable = QStringLiteral("cfg_Upgrade");
const QString kDone = QStringLiteral("select count(*) from cfg_Upgrade where F_name = :name");
const QString kRecord = QStringLiteral("insert into cfg_Upgrade (F_name) values (:name)");
// Renames every row of one layout name; used three times to exchange two names.
const QString kRename = QStringLiteral("update cfg_Grid set F_name = :to where F_name = :from");

struct Step {
    const char *name;
    void (*run)(TdmData &dm);
};

void exchangePartnerLayouts(TdmData &dm)
{
    // The exchange goes through a parked third name. Renaming supman straight to cltman would
    // merge both sets of rows under one name, and the next rename would move them all back.
    const QString parked = QStringLiteral("#supman");
    dm.exec(kRename, {{QStringLiteral("to"), parked}, {QStringLiteral("from"), QStringLiteral("supman")}});
    dm.exec(kRename, {{QStringLiteral("to"), QStringLiteral("supman")}, {QStringLiteral("from"), QStringLiteral("cltman")}});
    dm.exec(kRename, {{QStringLiteral("to"), QStringLiteral("cltman")}, {QStringLiteral("from"), parked}});
}

// The goods name and order code of the document lines were too narrow to read: stored widths
// still at the old designed ones (87 and 80 pixels) take the new ones; widths an operator
// chose stay.
void widenLineColumns(TdmData &dm)
{
    static const QString widen = QStringLiteral(
        "update cfg_Grid set F_width = :wide where F_name = :layout and F_fieldname = :field and F_width = :narrow");
    // Only rows still at the narrow width match, so running this again after the update finds
    // nothing to change.
    for (const char *layout : {"incaigoudept", "incaigouddgl", "outcaigoudept"}) {
        dm.exec(widen, {{QStringLiteral("wide"), 160}, {QStringLiteral("layout"), QLatin1String(layout)},
                        {QStringLiteral("field"), QStringLiteral("F_GoodName")}, {QStringLiteral("narrow"), 87}});
        dm.exec(widen, {{QStringLiteral("wide"), 120}, {QStringLiteral("layout"), QLatin1String(layout)},
                        {QStringLiteral("field"), QStringLiteral("F_JHcode")}, {QStringLiteral("narrow"), 80}});
    }
}

// Steps run in this order, and a name, once recorded in a database, marks its step as done there.
const Step kSteps[] = {{"partner-layout-names", exchangePartnerLayouts}, {"wider-line-columns", widenLineColumns}};

bool hasUpgradeTable(TdmData &dm)
{
    // Table names are compared without regard to case.
    for (const QString &t : dm.db().tables())
        if (t.compare(kTable, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

bool apply(TdmData &dm, QString *error)
{
    try {
        if (!hasUpgradeTable(dm)) {
            const Schema::Table *table = Schema::findTable(kTable);
            Q_ASSERT(table);
            // Creation happens outside any step's transaction, so the table stays even if the
            // first step later fails.
            dm.exec(Schema::createTableSql(dm.backend(), *table));
        }
        for (const Step &step : kSteps) {
            const QString name = QLatin1String(step.name);
            DbTransaction tx(dm, DbTransaction::Mode::Write);
            QSqlQuery q = dm.newQuery();
            dm.exec(q, kDone, {{QStringLiteral("name"), name}});
            // A recorded step is skipped; leaving the loop body destroys the transaction, which
            // rolls back the read-only check.
            if (q.next() && q.value(0).toInt() > 0)
                continue;
            step.run(dm);
            // The record is written in the same transaction as the step's changes, so both commit
            // together or neither does.
            dm.exec(kRecord, {{QStringLiteral("name"), name}});
            tx.commit();
        }
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

} // namespace StoredLayoutUpgrade
