/*
 * Works out, from the folder holding the executable, whether the program runs from an installed
 * tree or as a portable copy, and derives every other location from that one decision.
 * forProgramDir fills all fields once. The file getters then only join fixed names onto the
 * shared, configuration or data folder, so only makeUserDirs and describe touch the disk
 * afterwards. current() is the usual entry point, and forProgramDir lets any other folder be
 * judged the same way.
 */
#include "filelocations.h"

#include "privatefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A per-user folder: the platform's writable location of that kind with folderName() appended, for
// example ~/.config plus the program's folder name.
QString userFolder(QStandardPaths::StandardLocation kind)
{
    return QDir(QStandardPaths::writableLocation(kind)).filePath(FileLocations::folderName());
}

// Suffix describe() adds after a path: empty when the path exists, a marker when it does not.
QString existence(const QString &path) { return QFileInfo::exists(path) ? QString() : QStringLiteral("  (missing)"); }

} // namespace

FileLocations FileLocations::current()
{
    // Without an application object the current working folder is used as the program folder.
    return forProgramDir(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath());
}

FileLocations FileLocations::forProgramDir(const QString &programDir)
{
    FileLocations l;
    l.m_programDir = QDir::cleanPath(QDir(programDir).absolutePath());
    const QDir bin(l.m_programDir);
    const QString share = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/") + folderName()));
    // Both conditions are needed: the folder must be named bin and ../share/<folderName> must be a
    // folder. For /usr/bin this checks /usr/share/<folderName>.
    l.m_installedTree = bin.dirName() == QLatin1String("bin") && QFileInfo(share).isDir();
    // Portable only when the folder is not an installed tree and can be written; a read-only copy
    // elsewhere falls back to the user folders.
    l.m_portable = !l.m_installedTree && QFileInfo(l.m_programDir).isWritable();
    l.m_sharedDir = l.m_installedTree ? share : l.m_programDir;
    if (l.m_portable) {
        l.m_configDir = l.m_programDir;
        l.m_dataDir = l.m_programDir;
    } else {
        l.m_configDir = userFolder(QStandardPaths::GenericConfigLocation);
        l.m_dataDir = userFolder(QStandardPaths::GenericDataLocation);
    }
    return l;
}

QString FileLocations::configFile() const { return QDir(m_configDir).filePath(QStringLiteral("Config.ini")); }

QString FileLocations::errorLogFile() const { return QDir(m_dataDir).filePath(QStringLiteral("dberror.log")); }

QString FileLocations::installedTemplateDir() const { return QDir(m_sharedDir).filePath(QStringLiteral("Qr")); }

QString FileLocations::userTemplateDir() const { return QDir(m_dataDir).filePath(QStringLiteral("Qr")); }

QString FileLocations::helpIndexFile() const { return QDir(m_sharedDir).filePath(QStringLiteral("docs/help/index.html")); }

QString FileLocations::samplesDir() const { return QDir(m_sharedDir).filePath(QStringLiteral("samples")); }

QString FileLocations::helperProgram(const QString &name) const
{
    const QDir bin(m_programDir);
    // In an installed tree the helper is looked up in the PM_HELPER_DIR folder, resolved against
    // the bin folder's parent.
    if (m_installedTree)
        return QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../" PM_HELPER_DIR "/") + name));
    return bin.filePath(name);
}

bool FileLocations::makeUserDirs(QString *error) const
{
    // The folders are made in order and the first failure stops the loop, so the data folder is
    // not tried when the configuration folder fails. In a portable copy both are the program
    // folder.
    for (const QString &dir : {m_configDir, m_dataDir}) {
        if (!PrivateFile::makeFolder(dir)) {
            if (error)
                *error = QStringLiteral("cannot make the folder %1").arg(QDir::toNativeSeparators(dir));
            return false;
        }
    }
    return true;
}

QString FileLocations::describe() const
{
    QStringList lines;
    lines << QStringLiteral("mode: %1")
                 .arg(m_portable ? QStringLiteral("portable (everything beside the program)")
                                 : QStringLiteral("installed (user files in the XDG folders)"));
    auto line = [&](const char *name, const QString &path) {
        lines << QStringLiteral("%1: %2%3").arg(QLatin1String(name), QDir::toNativeSeparators(path), existence(path));
    };
    line("program", m_programDir);
    line("config", configFile());
    line("data", m_dataDir);
    line("error log", errorLogFile());
    line("templates", installedTemplateDir());
    line("edited templates", userTemplateDir());
    line("help", helpIndexFile());
    line("samples", samplesDir());
    // Ends with a newline so the text can be printed as it is.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
