/*
 * Fuzz entry for IniFile. The bytes are written to a temporary file and loaded; an input that does
 * not load ends the run. Each of a fixed set of section and key names, in both cases and including
 * the empty name, is then read as a string, for presence, as an integer and as a bool, and two
 * string reads of the same key must agree.
 */
#include "fuzzcheck.h"
#include "fuzzentries.h"

#include "platform/inifile.h"

#include <QTemporaryFile>

namespace FuzzEntries {

void iniFile(const uint8_t *data, size_t size)
{
    QTemporaryFile file;
    FUZZ_CHECK(file.open());
    FUZZ_CHECK(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    file.close();

    IniFile ini(file.fileName());
    if (!ini.load())
        return;
    static const char *const keys[] = {"driver", "Database", "server", "port", "user", "password", "CurOperCode", "ibak", "iPrintNum", "bTM", ""};
    for (const char *section : {"DBconn", "dbconn", "Config", "config", ""}) {
        for (const char *key : keys) {
            const QString s = QString::fromLatin1(section);
            const QString k = QString::fromLatin1(key);
            const QString value = ini.readString(s, k);
            FUZZ_CHECK(value == ini.readString(s, k));
            ini.contains(s, k);
            ini.readInteger(s, k, -1);
            ini.readBool(s, k, false);
        }
    }
}

} // namespace FuzzEntries
