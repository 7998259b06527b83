/*
 * Reads and writes window preferences either in a process-wide hash or in an INI file that
 * QSettings opens afresh for every access, choosing between the two on each call. Keys take the
 * form group/class_name, so key("Dialogs", "Foo", "size") is "Foo_size" in the [Dialogs] section.
 */
#include "windowsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace WindowSettings {

namespace {

// In memory only: in Qt's test mode, or when the environment asks for it (the test programs).
bool inMemory()
{
    return QStandardPaths::isTestModeEnabled() || qEnvironmentVariable("PM_WINDOW_SETTINGS") == QLatin1String("memory");
}

// Values of a run kept in memory.
QHash<QString, QVariant> &memory()
{
    static QHash<QString, QVariant> values;
    return values;
}

QVariant read(const QString &key)
{
    if (inMemory())
        return memory().value(key);
    QSettings s(fileName(), QSettings::IniFormat);
    return s.value(key);
}

void write(const QString &key, const QVariant &value)
{
    if (inMemory()) {
        memory().insert(key, value);
        return;
    }
    const QString file = fileName();
    // The folder is made first, so the file under the configuration folder can be written on a
    // first run.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings s(file, QSettings::IniFormat);
    s.setValue(key, value);
}

QString key(const char *group, const QString &windowClass, const char *name)
{
    return QStringLiteral("%1/%2_%3").arg(QLatin1String(group), windowClass, QLatin1String(name));
}

} // namespace

QString fileName()
{
    if (inMemory())
        return QString();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("purchase/windows.ini"));
}

Placement dialogPlacement(const QString &windowClass)
{
    Placement p;
    const QSize size = read(key("Dialogs", windowClass, "size")).toSize();
    const QVariant pos = read(key("Dialogs", windowClass, "pos"));
    // A placement counts only when both a non-empty size and a position were saved; otherwise
    // valid stays false and the caller keeps its own layout.
    if (size.isValid() && !size.isEmpty() && pos.isValid()) {
        p.valid = true;
        p.size = size;
        p.pos = pos.toPoint();
    }
    return p;
}

void saveDialogPlacement(const QString &windowClass, const QSize &size, const QPoint &pos)
{
    write(key("Dialogs", windowClass, "size"), size);
    write(key("Dialogs", windowClass, "pos"), pos);
}

bool childMaximized(const QString &windowClass)
{
    return read(key("Children", windowClass, "maximized")).toBool();
}

void saveChildMaximized(const QString &windowClass, bool maximized)
{
    write(key("Children", windowClass, "maximized"), maximized);
}

void clear()
{
    // The in-memory values are cleared in either mode; the file is cleared only when it is in use.
    memory().clear();
    if (!inMemory()) {
        QSettings s(fileName(), QSettings::IniFormat);
        s.clear();
    }
}

} // namespace WindowSettings
