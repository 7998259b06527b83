#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>

// Images of the toolbars: the icon theme's image of a freedesktop name (its symbolic variant
// when the theme has only that), else the style's standard pixmap. The free Adwaita theme is
// asked when the desktop names no theme of its own.
namespace ToolIcons {

QIcon icon(const QString &themeName, QStyle::StandardPixmap fallback, const QStyle *style);

} // namespace ToolIcons
