#pragma once

#include <QString>

class TdmData;

// Brings the grid layouts stored in cfg_Grid up to the names the windows read now. Each step
// runs once per database (its name is recorded in cfg_Upgrade, which is created when an older
// database lacks it) and inside one transaction; running the upgrade again changes nothing.
//
// "partner-layout-names": the supplier list reads "cltman" and the client list "supman"; rows
// saved under the other names by earlier versions are exchanged, so that an operator's saved
// supplier layout stays the supplier list's.
// "wider-line-columns": the document lines' goods name (87 pixels) and order code (80) stored
// at their old designed widths take the wider ones of today's design.
namespace StoredLayoutUpgrade {

// False with the database's message when a step failed (that step is rolled back).
bool apply(TdmData &dm, QString *error = nullptr);

} // namespace StoredLayoutUpgrade
