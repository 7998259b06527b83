#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

// The operator's window preferences, kept per window class in the user's settings (an INI file
// in the user's configuration folder, never in Config.ini): the size and position of dialogs
// and whether an MDI child was last used maximised. While Qt's standard-paths test mode is on, or
// PM_WINDOW_SETTINGS=memory is set (as for the test programs), the values live in memory only,
// so test runs never leave preferences behind.
namespace WindowSettings {

struct Placement {
    bool valid = false;
    QSize size;
    QPoint pos;
};

// The file the values are kept in (empty in test mode).
QString fileName();

Placement dialogPlacement(const QString &windowClass);
void saveDialogPlacement(const QString &windowClass, const QSize &size, const QPoint &pos);

bool childMaximized(const QString &windowClass);
void saveChildMaximized(const QString &windowClass, bool maximized);

// Forgets every value (tests).
void clear();

} // namespace WindowSettings
