/*
 * Serves a zip archive held in a QByteArray to minizip by giving it a table of I/O callbacks whose
 * stream is the ZipArchive itself, so reads and seeks move m_pos over m_bytes instead of over a
 * file. The constructor opens the archive once. Each query then locates its entry by name, which
 * moves minizip's current-entry cursor, before it reads that entry's header or bytes.
 * totalStatedSize walks the same cursor through every entry, so each other method locates again
 * rather than relying on where the cursor was left.
 */
#include "ziparchive.h"

#include <minizip/unzip.h>

#include <cstring>

// The archive's bytes as the "file" minizip reads through its I/O callbacks.
struct ZipArchiveIo {
    // Returns the opaque pointer, which is the ZipArchive set in io.opaque, so minizip hands that
    // object back as the stream to every other callback.
    static voidpf open(voidpf opaque, const void *, int) { return opaque; }
    static uLong read(voidpf, voidpf stream, void *buf, uLong size)
    {
        auto *z = static_cast<ZipArchive *>(stream);
        // Copies at most what is left after m_pos. At or past the end, left is 0 and the call
        // returns 0, which minizip reads as end of data. Example: 100 bytes, m_pos 90, size 64
        // gives 10 bytes copied and m_pos 100.
        const qint64 left = std::max<qint64>(0, z->m_bytes.size() - z->m_pos);
        const qint64 n = std::min<qint64>(left, qint64(size));
        if (n > 0)
            std::memcpy(buf, z->m_bytes.constData() + z->m_pos, size_t(n));
        z->m_pos += n;
        return uLong(n);
    }
    // Writing always reports 0 bytes, because the archive is only read.
    static uLong write(voidpf, voidpf, const void *, uLong) { return 0; }
    static ZPOS64_T tell(voidpf, voidpf stream) { return ZPOS64_T(static_cast<ZipArchive *>(stream)->m_pos); }
    static long seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
    {
        auto *z = static_cast<ZipArchive *>(stream);
        // SEEK_SET falls to the default branch and counts from 0.
        qint64 base = 0;
        switch (origin) {
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = z->m_pos;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = z->m_bytes.size();
            break;
        default:
            base = 0;
        }
        // Refuses an unsigned offset beyond the data before it is cast to qint64, so a huge value
        // cannot turn into a negative position.
        if (offset > ZPOS64_T(z->m_bytes.size()) + 1)
            return -1;
        const qint64 to = base + qint64(offset);
        // Keeps the position within 0..size, and landing exactly on the end is allowed. A -1
        // result tells minizip the seek failed and leaves m_pos unchanged.
        if (to < 0 || to > z->m_bytes.size())
            return -1;
        z->m_pos = to;
        return 0;
    }
    static int close(voidpf, voidpf) { return 0; }
    static int error(voidpf, voidpf) { return 0; }
};

ZipArchive::ZipArchive(const QByteArray &bytes) : m_bytes(bytes)
{
    // Value-initialisation leaves every callback that is not set below as null.
    zlib_filefunc64_def io{};
    io.zopen64_file = &ZipArchiveIo::open;
    io.zread_file = &ZipArchiveIo::read;
    io.zwrite_file = &ZipArchiveIo::write;
    io.ztell64_file = &ZipArchiveIo::tell;
    io.zseek64_file = &ZipArchiveIo::seek;
    io.zclose_file = &ZipArchiveIo::close;
    io.zerror_file = &ZipArchiveIo::error;
    io.opaque = this;
    // The name only reaches open, which ignores it. A null result leaves isOpen() false, and each
    // query then answers as if the entry were missing.
    m_zip = unzOpen2_64("memory", &io);
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        unzClose(m_zip);
}

bool ZipArchive::locate(const QString &name) const
{
    if (!m_zip)
        return false;
    const QByteArray n = name.toUtf8();
    // 2: names compare without regard to case.
    return unzLocateFile(m_zip, n.constData(), 2) == UNZ_OK;
}

bool ZipArchive::contains(const QString &name) const
{
    return locate(name);
}

qint64 ZipArchive::statedSize(const QString &name) const
{
    if (!locate(name))
        return -1;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return -1;
    // The cap of 2^62 keeps the conversion to qint64 positive even when an entry header states an
    // absurd size.
    return qint64(std::min<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(1) << 62));
}

QString ZipArchive::tooLarge(const QString &name) { return QStringLiteral("部件 %1 过大").arg(name); }

qint64 ZipArchive::totalStatedSize() const
{
    if (!m_zip)
        return 0;
    constexpr ZPOS64_T kHuge = ZPOS64_T(1) << 62;
    ZPOS64_T total = 0;
    // A header that cannot be read ends the walk, and the sum reached so far is returned.
    for (int r = unzGoToFirstFile(m_zip); r == UNZ_OK; r = unzGoToNextFile(m_zip)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        total += std::min(info.uncompressed_size, kHuge);
        // Each size is capped at 2^62, and the sum stops once it reaches 2^62, so the unsigned
        // addition cannot wrap. Example: two entries each stating 2^62 return 2^62.
        if (total >= kHuge)
            return qint64(kHuge);
    }
    return qint64(total);
}

bool ZipArchive::read(const QString &name, qint64 maxSize, QByteArray *out, QString *error) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        // The output is cleared on every failure, so a caller never keeps part of an entry.
        out->clear();
        return false;
    };
    if (!locate(name))
        return fail(QStringLiteral("缺少部件 %1").arg(name));
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return fail(QStringLiteral("部件 %1 已损坏").arg(name));
    // Bit 0 of the zip general-purpose flag marks an encrypted entry.
    if (info.flag & 1)
        return fail(QStringLiteral("部件 %1 已加密").arg(name));
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
        return fail(QStringLiteral("部件 %1 无法解压").arg(name));
    out->clear();
    // The stated size is only used to reserve memory when it is within maxSize. The real limit is
    // the byte count checked in the loop, not the header.
    if (info.uncompressed_size > 0 && qint64(info.uncompressed_size) <= maxSize)
        out->reserve(qsizetype(info.uncompressed_size));
    char buf[65536];
    bool ok = true;
    QString why;
    for (;;) {
        // A negative count is a read error, and 0 is the end of the entry.
        const int n = unzReadCurrentFile(m_zip, buf, sizeof buf);
        if (n < 0) {
            ok = false;
            why = QStringLiteral("部件 %1 已损坏").arg(name);
            break;
        }
        if (n == 0)
            break;
        // The size is checked before appending, so out never grows past maxSize. Example: maxSize
        // 100000 with 65536 bytes held and a new chunk of 65536 gives 131072, which stops the
        // read.
        if (out->size() + n > maxSize) {
            ok = false;
            why = tooLarge(name);
            break;
        }
        out->append(buf, n);
    }
    // A CRC mismatch shows when the entry is closed.
    const int closed = unzCloseCurrentFile(m_zip);
    // The entry is closed even after a failure so that minizip releases it. The close result only
    // replaces the reason when reading itself succeeded.
    if (ok && closed != UNZ_OK) {
        ok = false;
        why = QStringLiteral("部件 %1 已损坏（校验和不符）").arg(name);
    }
    if (!ok)
        return fail(why);
    return true;
}
