#pragma once

class QString;
class QWidget;
class RowConflict;

// What an edit window does when another desk changed or deleted its record since it was read:
// the clerk learns who did what and when; the typed values stay on screen unless the clerk
// takes the stored record instead.
namespace RecordConflict {

// Shows the conflict; true when the clerk wants the stored record shown again (never for a
// record that is gone).
bool askReload(const RowConflict &conflict, QWidget *parent);

} // namespace RecordConflict
