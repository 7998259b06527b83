/*
 * Resolves a toolbar image: first the theme icon by name, then its "-symbolic" variant, then the
 * style's standard pixmap.
 */
#include "toolicons.h"

#include <QApplication>

namespace ToolIcons {

QIcon icon(const QString &themeName, QStyle::StandardPixmap fallback, const QStyle *style)
{
    // This runs once, on the first call, and sets Adwaita as the fallback theme only when none is
    // set or only hicolor is.
    static const bool fallbackSet = [] {
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(fallbackSet);
    if (!themeName.isEmpty()) {
        for (const QString &name : {themeName, themeName + QStringLiteral("-symbolic")}) {
            if (QIcon::hasThemeIcon(name))
                return QIcon::fromTheme(name);
        }
    }
    // SP_CustomBase, the default fallback in ToolSpec, means there is no fallback image, so an
    // empty icon is returned.
    if (fallback == QStyle::SP_CustomBase)
        return QIcon();
    // A null style means the application's style is used; if that is null too, the icon is empty.
    const QStyle *s = style ? style : QApplication::style();
    return s ? s->standardIcon(fallback) : QIcon();
}

} // namespace ToolIcons
