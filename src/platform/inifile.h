#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// An INI file whose section and key names compare without regard to letter case.
// Reading keeps the file's order and comments; writing changes only the keys written.
//
// Reading: a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark decides the encoding of the whole
// file (UTF-16 is also recognised without one). Without a mark every line is decoded on its
// own: as UTF-8 when it is valid UTF-8, else as GBK (as older tools wrote it), so that one GBK
// line does not change how the other lines read. A line that is neither, or that holds a NUL
// character, is kept but marked unreadable. A value written between double quotes is read
// without them and keeps its blanks.
//
// Writing: UTF-8 without a mark, CR LF line ends. A value with leading or trailing blanks (or
// one that is itself in double quotes) is written quoted; CR, LF and NUL cannot be kept in a
// line and are refused. A file that holds a password is readable and writable by its owner only.
class IniFile
{
public:
    explicit IniFile(const QString &path);

    const QString &path() const { return m_path; }
    bool exists() const;
    // False when the file exists but cannot be read.
    bool load();
    bool save() const;
    QString errorString() const { return m_error; }

    bool contains(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const;
    // Line numbers (from 1) of the section's lines that could not be decoded.
    QList<int> unreadableLines(const QString &section) const;
    // Keys that appear more than once in the section (as first written).
    QStringList duplicateKeys(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

    // Writes the value and saves the file at once, as INI files do. False (with
    // errorString()) when the value cannot be written or the file cannot be saved.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

    // Sets a value in memory without saving. False (with errorString(), nothing changed) when
    // the section, key or value holds a CR, LF or NUL character.
    bool setValue(const QString &section, const QString &key, const QString &value);

    // Drops the section's unreadable lines and every later copy of a key it holds twice, so
    // that what is set in it afterwards is what a reader finds.
    void tidySection(const QString &section);

    // Why a value cannot be written (empty when it can).
    static QString refusal(const QString &key, const QString &value);

    // Whether the file holds a secret: a key whose name contains "password" with a value.
    bool holdsSecret() const;
    // Makes the file on disk readable and writable by its owner only when it holds a secret
    // and others may read it. False when that fails.
    bool restrictAccess() const;

    // The text of a whole file as the reader decodes it (lines joined by LF).
    static QString decode(const QByteArray &bytes);

private:
    struct Line {
        QString text;      // the line as read (comments, blanks, section headers)
        QString section;   // section the line belongs to
        QString key;       // key name as written, empty for non-key lines
        QString value;
        int number = 0;    // line number in the file as read, 0 for lines added since
        bool unreadable = false;
        QByteArray raw;    // the bytes of an unreadable line, written back unchanged
    };
    struct DecodedLine {
        QString text;
        bool ok = true;
        QByteArray raw;
    };
    static QList<DecodedLine> decodeLines(const QByteArray &bytes);
    static QString encodeValue(const QString &value);
    int findKey(const QString &section, const QString &key) const;

    QString m_path;
    QList<Line> m_lines;
    mutable QString m_error;
};
