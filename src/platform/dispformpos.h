#pragma once

#include <QSize>
#include <QString>

class QRect;
class QWidget;

// Places a window.
//
// Mode 1 (every modal dialog, just before it is shown): the dialog keeps the size it asks for
// (its size hint, or the size it set itself when larger; never below its minimum, never beyond
// the screen's work area) and is centred on its owner window (the main window, or the screen
// when there is none). When the operator resized or moved a dialog of the same class before, it
// opens with that size and position instead, as long as it fits on the screen; the operator's
// changes are remembered per window class in the user's settings when the dialog closes.
//
// Mode 2 (the main window, once): the window is maximised on its screen, and its normal
// geometry (used when the operator restores it) keeps the whole frame on the work area.
void DispFormPos(QWidget *form, int mode);

namespace FormPlacement {

// The space a window manager adds around a top-level window, used to keep frames on screen
// before the window has been shown once.
QSize decorationAllowance();

// The size a dialog asks for (see mode 1), bounded by the given work area.
QSize requestedSize(const QWidget *form, const QRect &work);

// The name a window's placement is remembered under: its class, plus its object name for
// plain dialog classes used by several dialogs.
QString placementKey(const QWidget *form);

} // namespace FormPlacement
