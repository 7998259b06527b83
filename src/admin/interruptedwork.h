#pragma once

#include <QStringList>

class TdmData;

// What a backup, an upgrade's backup or a restore leaves behind when it is interrupted (the
// program killed, the machine off): a half-written "dp….back.part" with SQLite's journal beside
// it, or the copy of the database a restore keeps until it is done. None of it is a backup; each
// start of the program clears it away, except what another running copy is still writing.
namespace InterruptedWork {

// The folders looked at: the configured backup folder and the folder an upgrade's backup falls
// back to (the database file's folder, or the data folder for a server database).
QStringList folders(TdmData &dm);
// Removes the leftovers; returns the removed files.
QStringList clearLeftovers(TdmData &dm);

} // namespace InterruptedWork
