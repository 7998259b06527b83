#pragma once

#include <QVariant>

class TdmData;

// The one row of firm-wide settings and company data (SysInfo) as a window read it. The
// company and settings windows read it when they open and claim it in their save, so that a
// desk saving over another desk's newer change is stopped (RowConflict) instead of silently
// undoing it:
//
//   m_row = SettingsRow::read(dm);          // when the window shows its values
//   ... DbTransaction tr(dm, Write); m_row.claim(dm); update SysInfo ...; tr.commit();
class SettingsRow
{
public:
    // Throws DbError.
    static SettingsRow read(TdmData &dm);
    // Inside the save's write transaction; nothing to claim on a database without the row.
    void claim(TdmData &dm) const;

private:
    QVariant m_id;
    qint64 m_version = 0;
};
