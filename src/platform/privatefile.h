#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

class QFile;
class QProcess;

// Files that hold the firm's data (backups, dumps, copies kept during a restore, the error log)
// are readable by their owner only, and folders the program makes for them are the owner's
// only, whatever the umask of the session that started the program.
//
// Writers create the file through `create()` (or open it through `open()`) before the first
// byte goes in, so that there is never a moment when others may read it; a file that another
// library or program fills (SQLite's VACUUM INTO, pg_dump) is created empty here first and then
// filled in place, and a helper program runs under `ownerOnlyChild()` for the files it makes
// itself.
namespace PrivateFile {

// rw------- and rwx------.
constexpr QFileDevice::Permissions kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kFolderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Makes the folder with every missing parent; each folder made here is the owner's only, folders
// that exist already are left as they are. False with the reason when one cannot be made.
bool makeFolder(const QString &folder, QString *error = nullptr);

// Creates `file` empty and owner-only. An existing file is emptied and made owner-only.
bool create(const QString &file, QString *error = nullptr);

// Makes an existing file owner-only (a file written by an earlier version, or by a program
// that ignores the mode of the file it was given).
bool restrict(const QString &file, QString *error = nullptr);

// Opens `file` for writing (append or truncate, as `mode` says); a new file is made owner-only
// before it is opened and an existing one is made owner-only.
bool open(QFile &file, QIODevice::OpenMode mode, QString *error = nullptr);

// Files that a child program creates are owner-only (the child runs with the umask 077).
void ownerOnlyChild(QProcess &process);

// Work in progress: while an object lives, the file it names (a ".part" being filled, a copy
// kept during a restore) is marked as in use, so that `removeLeftovers()` run by another copy of
// the program leaves it alone. The file is created owner-only by `create()`.
class InUse
{
public:
    explicit InUse(const QString &file);
    ~InUse();
    InUse(const InUse &) = delete;
    InUse &operator=(const InUse &) = delete;

    // Creates the file empty, owner-only, and holds it.
    bool create(QString *error = nullptr);
    // Holds an existing file (made by someone else) without changing it.
    bool hold();

private:
    QString m_file;
    int m_fd = -1;
};

// Removes what an interrupted action left behind: the files in `folder` whose names match one
// of the wildcard patterns and that no running program holds (see `InUse`). Returns the removed
// files' paths.
QStringList removeLeftovers(const QString &folder, const QStringList &patterns);

} // namespace PrivateFile
