/*
 * read keeps the id and row version of the SysInfo row with the lowest F_ID; claim passes both to
 * RowVersion::claim inside the caller's transaction.
 */
#include "settingsrow.h"

#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/tdmdata.h"

#include <QSqlQuery>

namespace {

const QString kTable = QStringLiteral("SysInfo");
const QString kFirstRow = QStringLiteral("select F_ID, F_RowVer from SysInfo order by F_ID limit 1");

} // namespace

SettingsRow SettingsRow::read(TdmData &dm)
{
    SettingsRow row;
    QSqlQuery q = dm.newQuery();
    dm.exec(q, kFirstRow);
    if (q.next()) {
        row.m_id = q.value(0);
        row.m_version = RowVersion::of(q.value(1));
    }
    return row;
}

void SettingsRow::claim(TdmData &dm) const
{
    // m_id stays a null QVariant when read found no row, so there is nothing to claim.
    if (m_id.isNull())
        return;
    // The change log files the settings under no code.
    RowVersion::claim(dm, {kTable, QStringLiteral("F_ID"), m_id, QString()}, m_version);
}
