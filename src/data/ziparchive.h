#pragma once

#include <QByteArray>
#include <QString>

// Reads the entries of a zip archive held in memory (the container of .xlsx workbooks).
// Entry names compare without regard to case. A damaged archive gives an error, never a crash.
class ZipArchive
{
public:
    explicit ZipArchive(const QByteArray &bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // False when the bytes are not a readable zip archive.
    bool isOpen() const { return m_zip != nullptr; }

    bool contains(const QString &name) const;
    // The uncompressed size the archive states for the entry (-1 when there is none).
    qint64 statedSize(const QString &name) const;
    // The uncompressed size the archive states for all its entries together.
    qint64 totalStatedSize() const;
    // The uncompressed bytes of the entry. False with the reason when it is missing, encrypted,
    // damaged or larger than maxSize (then the reason is tooLarge(name)).
    bool read(const QString &name, qint64 maxSize, QByteArray *out, QString *error) const;
    static QString tooLarge(const QString &name);

private:
    bool locate(const QString &name) const;

    QByteArray m_bytes;
    qint64 m_pos = 0;
    void *m_zip = nullptr;
    friend struct ZipArchiveIo;
};
