/*
 * Reads an INI file into a list of Line records that keeps every line, including comments, blanks
 * and undecodable lines. Each record is tagged with its section and, for key lines, its key and
 * value. Reads and writes go through findKey, which takes the first key that matches without
 * regard to case. setValue rewrites that record in place or inserts a new line, so saving
 * reproduces every other line as it was read. save writes through QSaveFile, so a failed write
 * leaves the old file in place, and it restricts the file's permissions before writing when a
 * password is present.
 */
#include "inifile.h"

#include "gbktext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstring>

namespace {

// The owner and the user flags are both set.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser;

// PerLine decodes each line on its own, as UTF-8 or else as GBK. The UTF-16 cases decode the whole
// file at once.
enum class Encoding { PerLine, Utf16LE, Utf16BE };

// The encoding the bytes announce with a mark (removed from the bytes), or that UTF-16 text
// without a mark shows by its zero bytes.
Encoding detect(QByteArray *bytes)
{
    // After a UTF-8 mark the lines are still decoded one by one, so a stray GBK line still reads.
    if (bytes->startsWith("\xEF\xBB\xBF")) {
        bytes->remove(0, 3);
        return Encoding::PerLine;
    }
    if (bytes->startsWith("\xFF\xFE")) {
        bytes->remove(0, 2);
        return Encoding::Utf16LE;
    }
    if (bytes->startsWith("\xFE\xFF")) {
        bytes->remove(0, 2);
        return Encoding::Utf16BE;
    }
    // An INI file begins with a printable ASCII character; in UTF-16 its other byte is zero.
    if (bytes->size() >= 2 && bytes->size() % 2 == 0) {
        const char a = bytes->at(0);
        const char b = bytes->at(1);
        if (a != 0 && b == 0 && static_cast<unsigned char>(a) < 0x80)
            return Encoding::Utf16LE;
        if (a == 0 && b != 0 && static_cast<unsigned char>(b) < 0x80)
            return Encoding::Utf16BE;
    }
    return Encoding::PerLine;
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path) { load(); }

bool IniFile::exists() const { return QFileInfo::exists(m_path); }

QList<IniFile::DecodedLine> IniFile::decodeLines(const QByteArray &input)
{
    QByteArray bytes = input;
    QList<DecodedLine> out;
    const Encoding enc = detect(&bytes);
    if (enc != Encoding::PerLine) {
        QStringDecoder dec(enc == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
        // Stateless decoding: a dangling odd byte or a broken surrogate sets the error flag, and
        // that marks every line unreadable through `whole`.
        const QString text = dec.decode(bytes);
        const bool whole = !dec.hasError();
        for (QString line : text.split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            DecodedLine d;
            d.ok = whole && !line.contains(QChar(0)) && !line.contains(QChar::ReplacementCharacter);
            d.text = line;
            // An unreadable UTF-16 line keeps its UTF-8 form as raw, so saving writes it in UTF-8
            // rather than as its original bytes.
            if (!d.ok)
                d.raw = line.toUtf8();
            out << d;
        }
        return out;
    }
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        DecodedLine d;
        // A fresh decoder for each line, so an error on one line does not affect the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        d.text = utf8.decode(line);
        // Only lines that fail as UTF-8 are tried as GBK; d.ok then takes GBK's verdict and d.text
        // its output.
        if (utf8.hasError())
            d.ok = GbkText::decode(line, &d.text);
        // A NUL byte makes the line unreadable even when it decodes.
        if (line.contains('\0'))
            d.ok = false;
        if (!d.ok)
            d.raw = line;
        out << d;
    }
    return out;
}

QString IniFile::decode(const QByteArray &bytes)
{
    QStringList lines;
    for (const DecodedLine &d : decodeLines(bytes))
        lines << d.text;
    return lines.join(QLatin1Char('\n'));
}

bool IniFile::load()
{
    m_lines.clear();
    m_error.clear();
    QFile f(m_path);
    // A missing file is not an error: it loads as empty, and the first save creates it.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    const QList<DecodedLine> rows = decodeLines(f.readAll());
    QString section;
    for (int i = 0; i < rows.size(); ++i) {
        const DecodedLine &d = rows.at(i);
        // A file that ends with a line break splits into a final empty piece; dropping it stops
        // each save from adding a blank line. Example: "a=1\r\n" gives "a=1\r" and "", and only
        // the first is kept.
        if (i == rows.size() - 1 && d.text.isEmpty() && d.ok)
            break;
        // Numbers start at 1 and count every line of the file, comments and unreadable lines
        // included.
        Line line{d.text, section, QString(), QString(), i + 1, !d.ok, d.raw};
        // Unreadable lines take the current section, so unreadableLines and tidySection can find
        // them, but they carry no key.
        if (!d.ok) {
            m_lines.append(line);
            continue;
        }
        const QString t = d.text.trimmed();
        // The header line itself belongs to its section, so hasSection also finds a section that
        // has no keys.
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            section = t.mid(1, t.size() - 2).trimmed();
            line.section = section;
        } else if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
            const int eq = t.indexOf(QLatin1Char('='));
            // eq > 0: a line that begins with '=' has no key name and is kept as plain text, like
            // a line without '='.
            if (eq > 0) {
                line.key = t.left(eq).trimmed();
                // Blanks around a value are not part of it, as with every INI reader; a value
                // in double quotes keeps what is between them.
                QString v = t.mid(eq + 1).trimmed();
                // Example: the value "  x " in quotes reads as two blanks, x and one blank.
                if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                    v = v.mid(1, v.size() - 2);
                line.value = v;
            }
        }
        m_lines.append(line);
    }
    return true;
}

bool IniFile::save() const
{
    // The first write of an installed program's Config.ini also makes its folder.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        m_error = f.errorString();
        return false;
    }
    // Before any byte is written: a password never lies in a file others may read.
    if (holdsSecret() && !f.setPermissions(kOwnerOnly)) {
        m_error = f.errorString();
        f.cancelWriting();
        return false;
    }
    QByteArray bytes;
    for (const Line &l : m_lines) {
        // Unreadable lines go back as their raw bytes and all others as UTF-8, each ended by CR LF
        // whatever line ends the file used before.
        bytes += l.unreadable ? l.raw : l.text.toUtf8();
        bytes += "\r\n";
    }
    f.write(bytes);
    // commit reports a failed write and then keeps the previous file.
    if (!f.commit()) {
        m_error = f.errorString();
        return false;
    }
    return true;
}

bool IniFile::holdsSecret() const
{
    // A key counts when "password" appears anywhere in its name (for example DbPassword) and only
    // when its value is not empty.
    for (const Line &l : m_lines)
        if (!l.value.isEmpty() && l.key.contains(QLatin1String("password"), Qt::CaseInsensitive))
            return true;
    return false;
}

bool IniFile::restrictAccess() const
{
    QFile f(m_path);
    // There is nothing to restrict for a missing file or for one without a password.
    if (!f.exists() || !holdsSecret())
        return true;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
    // Only the group and other bits are checked; when none of them is set the permissions are left
    // as they are.
    if (!(f.permissions() & others))
        return true;
    if (!f.setPermissions(kOwnerOnly)) {
        m_error = f.errorString();
        return false;
    }
    return true;
}

int IniFile::findKey(const QString &section, const QString &key) const
{
    // The first match wins, so reads and writes of a duplicated key use its first occurrence.
    // Unreadable lines have empty keys and never match.
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines.at(i);
        if (!l.key.isEmpty() && l.section.compare(section, Qt::CaseInsensitive) == 0
            && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString &section, const QString &key) const { return findKey(section, key) >= 0; }

bool IniFile::hasSection(const QString &section) const
{
    // Unreadable lines alone do not make a section exist.
    for (const Line &l : m_lines)
        if (!l.unreadable && l.section.compare(section, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<int> IniFile::unreadableLines(const QString &section) const
{
    QList<int> out;
    for (const Line &l : m_lines)
        if (l.unreadable && l.section.compare(section, Qt::CaseInsensitive) == 0)
            out << l.number;
    return out;
}

QStringList IniFile::duplicateKeys(const QString &section) const
{
    QStringList seen;
    QStringList twice;
    for (const Line &l : m_lines) {
        if (l.key.isEmpty() || l.section.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        // Each repeated key is listed once, however many times it repeats.
        if (seen.contains(l.key, Qt::CaseInsensitive)) {
            if (!twice.contains(l.key, Qt::CaseInsensitive))
                twice << l.key;
        } else {
            seen << l.key;
        }
    }
    return twice;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const int i = findKey(section, key);
    return i < 0 ? def : m_lines.at(i).value;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    // Blanks around the number are ignored; a missing key or text that is not an integer gives the
    // default.
    const int v = readString(section, key).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const QString v = readString(section, key).trimmed();
    if (v.isEmpty())
        return def;
    // Accepts true and false in any letter case, or an integer where 0 is false and any other
    // number true. For example "2" reads as true, and "yes" gives the default.
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n != 0 : def;
}

void IniFile::tidySection(const QString &section)
{
    QStringList seen;
    // i advances only when the line stays, because removeAt moves the next line into position i.
    for (int i = 0; i < m_lines.size();) {
        const Line &l = m_lines.at(i);
        bool drop = false;
        if (l.section.compare(section, Qt::CaseInsensitive) == 0) {
            if (l.unreadable)
                drop = true;
            else if (!l.key.isEmpty()) {
                // The first occurrence stays, which is the one findKey reads, and every later copy
                // is dropped.
                drop = seen.contains(l.key, Qt::CaseInsensitive);
                seen << l.key;
            }
        }
        if (drop)
            m_lines.removeAt(i);
        else
            ++i;
    }
}

QString IniFile::refusal(const QString &key, const QString &value)
{
    for (const QChar c : value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return QStringLiteral("“%1”的值含有回车、换行或空字符，不能写入配置文件。").arg(key);
    return QString();
}

QString IniFile::encodeValue(const QString &value)
{
    // A value already in quotes is quoted again, because reading strips only the outer pair.
    // Example: "a" with its quotes is written as ""a"" and read back as "a" with its quotes.
    const bool quoted = value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
    if (value != value.trimmed() || quoted)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    QString why = refusal(key, value);
    // The section and key are checked for the same characters; when they fail, a general message
    // replaces the per-key one.
    if (why.isEmpty() && (!refusal(key, key).isEmpty() || !refusal(key, section).isEmpty()))
        why = QStringLiteral("节名或键名含有回车、换行或空字符，不能写入配置文件。");
    if (!why.isEmpty()) {
        m_error = why;
        return false;
    }
    // text is used only for a new line; an existing line is rebuilt from the key spelling it
    // already has.
    const QString text = key + QLatin1Char('=') + encodeValue(value);
    const int i = findKey(section, key);
    if (i >= 0) {
        Line &l = m_lines[i];
        l.value = value;
        // The whole line text is rebuilt, so its original spacing around '=' is not kept.
        l.text = l.key + QLatin1Char('=') + encodeValue(value);
        return true;
    }
    // Append to the end of an existing section, or open a new one.
    int sectionEnd = -1;
    // sectionEnd ends on the section's last line, which may be a blank line or a comment before
    // the next header.
    for (int j = 0; j < m_lines.size(); ++j)
        if (m_lines.at(j).section.compare(section, Qt::CaseInsensitive) == 0)
            sectionEnd = j;
    Line l;
    l.text = text;
    l.section = section;
    l.key = key;
    l.value = value;
    // A section that is not yet in the file is appended at the end, after a new header.
    if (sectionEnd < 0) {
        Line head;
        head.text = QLatin1Char('[') + section + QLatin1Char(']');
        head.section = section;
        m_lines.append(head);
        m_lines.append(l);
        return true;
    }
    // Insert after the last non-blank line of the section.
    int at = sectionEnd;
    // Steps back over trailing blank lines, so a new key goes before the blank line that separates
    // sections. Example: for lines "[a]", "x=1", "" and "[b]", sectionEnd is 2, at becomes 1 and
    // the key is inserted at 2.
    while (at > 0 && m_lines.at(at).text.trimmed().isEmpty()
           && m_lines.at(at - 1).section.compare(section, Qt::CaseInsensitive) == 0)
        --at;
    // Takes the section's spelling as it already appears in the file.
    l.section = m_lines.at(at).section;
    m_lines.insert(at + 1, l);
    return true;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Saves only when the value was accepted; when saving fails, the value stays set in memory.
    return setValue(section, key, value) && save();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    // Written as 1/0, the way INI files store booleans.
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
