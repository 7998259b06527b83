#pragma once

#include <QString>

// Where the program's files live.
//
// A portable copy (the build folder, a folder copied anywhere its user may write) keeps
// everything beside the executable, as it always has: Config.ini, the default SQLite
// database, the error log, the templates in Qr/, the help pages in docs/ and the sample
// workbooks in samples/.
//
// An installed program (the executable in <prefix>/bin beside <prefix>/share/purchase, or a
// copy in a folder its user cannot write) never writes beside itself: it reads templates,
// help pages and samples from the shared folder and keeps Config.ini in the user's
// configuration folder ($XDG_CONFIG_HOME/purchase, ~/.config/purchase), the default database
// and the error log in the user's data folder ($XDG_DATA_HOME/purchase,
// ~/.local/share/purchase), and templates edited in the designer in Qr/ below that data
// folder, where they are preferred over the installed ones.
//
// An installed tree counts as installed even when its folder can be written (root, a prefix
// in the home folder): a program in /usr/bin never writes a Config.ini into /usr/bin.
class FileLocations
{
public:
    // The name of the program's folders below share/, ~/.config and ~/.local/share.
    static QString folderName() { return QStringLiteral("purchase"); }

    // The locations of the running program (its executable's folder).
    static FileLocations current();
    // The locations of a program whose executable lives in the folder.
    static FileLocations forProgramDir(const QString &programDir);

    bool isPortable() const { return m_portable; }
    // Whether the folder is the bin/ folder of an installed tree (<prefix>/share/purchase exists).
    bool isInstalledTree() const { return m_installedTree; }

    // The executable's folder: the program and its tools.
    QString programDir() const { return m_programDir; }
    // Read-only data shipped with the program: Qr/, docs/, samples/.
    QString sharedDir() const { return m_sharedDir; }
    // Config.ini lives here.
    QString configDir() const { return m_configDir; }
    // The default SQLite database, relative database names, the error log and edited templates.
    QString dataDir() const { return m_dataDir; }

    QString configFile() const;
    QString errorLogFile() const;
    // The templates shipped with the program, and the folder the designer saves to (searched
    // first). The same folder in a portable copy.
    QString installedTemplateDir() const;
    QString userTemplateDir() const;
    // The help pages' start page and the sample workbooks of the import wizard.
    QString helpIndexFile() const;
    QString samplesDir() const;
    // A helper program the program runs (beside the executable in a portable copy, in the
    // program's private library folder of an installed tree).
    QString helperProgram(const QString &name) const;

    // Makes the configuration and data folders when missing; false (with the reason) when one
    // cannot be made.
    bool makeUserDirs(QString *error = nullptr) const;

    // The lines `purchase --where` prints: mode, then one "name: path" line per location.
    QString describe() const;

private:
    bool m_portable = true;
    bool m_installedTree = false;
    QString m_programDir;
    QString m_sharedDir;
    QString m_configDir;
    QString m_dataDir;
};
