/*
 * Creates folders and files with owner-only permissions through POSIX calls, setting the bits
 * explicitly after creation so the umask has no say. Other running copies are coordinated through
 * flock(): InUse keeps a shared lock on a work file for its lifetime, and removeLeftovers()
 * deletes a matching file only when it wins an exclusive non-blocking lock on it. InUse::create()
 * reopens a file that was deleted while it waited for its lock. fail() builds messages from errno,
 * so it must run before any other call that may change errno.
 */
#include "privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kFileBits = S_IRUSR | S_IWUSR;
constexpr mode_t kFolderBits = S_IRWXU;

QByteArray nativeName(const QString &path) { return QFile::encodeName(path); }

bool fail(QString *error, const QString &what, const QString &path)
{
    if (error)
        *error = QStringLiteral("%1 %2：%3").arg(what, QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

// A leftover's lock is taken on the file it belongs to: SQLite's journal of a ".part" is in use
// as long as the ".part" is.
QString lockOwner(const QString &file)
{
    // For example, "x.part-wal" is locked through "x.part" when that file exists; otherwise, or
    // for any other name, the file itself is locked.
    for (const QLatin1String suffix : {QLatin1String("-journal"), QLatin1String("-wal"), QLatin1String("-shm")})
        if (file.endsWith(suffix)) {
            const QString owner = file.left(file.size() - suffix.size());
            if (QFileInfo::exists(owner))
                return owner;
        }
    return file;
}

} // namespace

namespace PrivateFile {

bool makeFolder(const QString &folder, QString *error)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    // Walks up from the target, prepending each missing path, until it reaches an existing
    // ancestor or the root (whose parent is itself); the list then runs from the outermost missing
    // folder inward.
    for (QString p = clean; !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (QFileInfo(p).path() == p)
            break;
    }
    for (const QString &p : std::as_const(missing)) {
        const QByteArray name = nativeName(p);
        if (::mkdir(name.constData(), kFolderBits) != 0) {
            // Another process may make the folder between the check and mkdir(); an existing
            // directory is accepted but keeps its own mode.
            if (errno == EEXIST && QFileInfo(p).isDir())
                continue;
            return fail(error, QStringLiteral("无法建立目录"), p);
        }
        // mkdir() applied the umask; the folder is the owner's only, whatever it was.
        if (::chmod(name.constData(), kFolderBits) != 0)
            return fail(error, QStringLiteral("无法设置目录权限"), p);
    }
    if (!QFileInfo(clean).isDir()) {
        errno = ENOTDIR;
        return fail(error, QStringLiteral("无法建立目录"), clean);
    }
    return true;
}

bool create(const QString &file, QString *error)
{
    // The mode given to open() applies only to a new file and is cut by the umask; fchmod() sets
    // rw------- for new and existing files alike.
    const int fd = ::open(nativeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileBits);
    if (fd < 0)
        return fail(error, QStringLiteral("无法建立文件"), file);
    const bool ok = ::fchmod(fd, kFileBits) == 0;
    if (!ok)
        fail(error, QStringLiteral("无法设置文件权限"), file);
    ::close(fd);
    return ok;
}

bool restrict(const QString &file, QString *error)
{
    if (::chmod(nativeName(file).constData(), kFileBits) != 0)
        return fail(error, QStringLiteral("无法设置文件权限"), file);
    return true;
}

bool open(QFile &file, QIODevice::OpenMode mode, QString *error)
{
    const QString path = file.fileName();
    if (!QFileInfo::exists(path)) {
        // Made with the right mode before it is opened: no moment when others may read it.
        const int fd = ::open(nativeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, kFileBits);
        if (fd < 0)
            return fail(error, QStringLiteral("无法建立文件"), path);
        ::close(fd);
    }
    if (!file.open(mode)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!file.setPermissions(kFileMode)) {
        if (error)
            *error = file.errorString();
        file.close();
        return false;
    }
    return true;
}

void ownerOnlyChild(QProcess &process)
{
    // The modifier runs in the child before the program starts, so only the child's umask changes.
    process.setChildProcessModifier([] { ::umask(077); });
}

InUse::InUse(const QString &file) : m_file(file) {}

InUse::~InUse()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InUse::create(QString *error)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    const QByteArray name = nativeName(m_file);
    // A cleaner that holds the file removes it before it lets go: then the file is made again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, kFileBits);
        if (fd < 0)
            return fail(error, QStringLiteral("无法建立文件"), m_file);
        struct stat st {};
        // LOCK_SH waits while removeLeftovers() holds its exclusive lock; a link count of 0
        // afterwards means the file was deleted meanwhile, so it is opened again, and after five
        // such rounds the call gives up with EBUSY.
        if (::flock(fd, LOCK_SH) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        if (::fchmod(fd, kFileBits) != 0) {
            fail(error, QStringLiteral("无法设置文件权限"), m_file);
            ::close(fd);
            return false;
        }
        // The descriptor, and with it the shared lock, stays open until the next create() or the
        // destructor.
        m_fd = fd;
        return true;
    }
    errno = EBUSY;
    return fail(error, QStringLiteral("无法建立文件"), m_file);
}

bool InUse::hold()
{
    if (m_fd >= 0)
        return true;
    const int fd = ::open(nativeName(m_file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::flock(fd, LOCK_SH);
    m_fd = fd;
    return true;
}

QStringList removeLeftovers(const QString &folder, const QStringList &patterns)
{
    QStringList removed;
    // A blank folder would make QDir look in the current directory, so nothing is removed.
    if (folder.trimmed().isEmpty())
        return removed;
    const QDir dir(folder);
    const QStringList names = dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString file = dir.filePath(name);
        // Files that cannot be opened are skipped; when the lock is on the file itself, it is
        // removed while the exclusive lock is still held, so a waiting InUse::create() then sees a
        // link count of 0.
        const int fd = ::open(nativeName(lockOwner(file)).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Held by a running program: its work is not over yet.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QFile::remove(file))
            removed << file;
        ::close(fd);
    }
    return removed;
}

} // namespace PrivateFile
