/*
 * Reads the [DBconn] section of an INI file into ConnectionSettings and writes it back, and works
 * out what a connection needs from those settings: the SQLite file path, the PostgreSQL host,
 * whether two settings name the same database, and a text for messages. read() fills *out through
 * fromIni() first and then checks the file itself. writeTo() checks every value before it changes
 * anything, then tidies the section and sets each key.
 */
#include "connectionsettings.h"

#include "platform/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kSection = QStringLiteral("DBconn");
}

ConnectionSettings ConnectionSettings::fromIni(const IniFile &ini)
{
    ConnectionSettings s;
    s.driver = ini.readString(kSection, QStringLiteral("driver"), QStringLiteral("sqlite"));
    s.password = ini.readString(kSection, QStringLiteral("password"));
    s.database = ini.readString(kSection, QStringLiteral("Database"), QStringLiteral("doRIZuv"));
    s.server = ini.readString(kSection, QStringLiteral("server"), QStringLiteral("(Local)"));
    s.user = ini.readString(kSection, QStringLiteral("user"), QStringLiteral("sa"));
    s.port = ini.readInteger(kSection, QStringLiteral("port"), 0);
    return s;
}

bool ConnectionSettings::read(const IniFile &ini, ConnectionSettings *out, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    *out = fromIni(ini);
    if (!ini.exists())
        return true;
    // The checks run in a fixed order: undecodable lines, a missing section, repeated keys, the
    // driver, then the port. Only the first problem is reported, with the first bad line number or
    // key.
    const QList<int> bad = ini.unreadableLines(kSection);
    if (!bad.isEmpty())
        return fail(QStringLiteral("[DBconn] 节的第 %1 行既不是 UTF-8 也不是 GBK 文本。").arg(bad.first()));
    if (!ini.hasSection(kSection))
        return fail(QStringLiteral("配置文件中没有可读的 [DBconn] 节。"));
    const QStringList twice = ini.duplicateKeys(kSection);
    if (!twice.isEmpty())
        return fail(QStringLiteral("[DBconn] 节中的“%1”出现了不止一次。").arg(twice.first()));
    if (!SqlDialect::isKnownDriver(out->driver))
        return fail(QStringLiteral("未知的数据库类型 driver=%1（应为 sqlite 或 postgres）。").arg(out->driver));
    // The port is checked as written, not through the integer from fromIni, so any text that is
    // not a whole number from 0 to 65535 is refused; an empty value is allowed and means the
    // driver's default.
    const QString port = ini.readString(kSection, QStringLiteral("port")).trimmed();
    if (!port.isEmpty()) {
        bool ok = false;
        const int n = port.toInt(&ok);
        if (!ok || n < 0 || n > 65535)
            return fail(QStringLiteral("端口 port=%1 不是端口号。").arg(port));
    }
    return true;
}

bool ConnectionSettings::writeTo(IniFile &ini, QString *error) const
{
    // An empty driver is written as sqlite, and a port of 0 or less as an empty value, so reading
    // the file back gives the same defaults.
    const QList<std::pair<QString, QString>> keys{
        {QStringLiteral("driver"), driver.isEmpty() ? QStringLiteral("sqlite") : driver},
        {QStringLiteral("server"), server},
        {QStringLiteral("port"), port > 0 ? QString::number(port) : QString()},
        {QStringLiteral("user"), user},
        {QStringLiteral("password"), password},
        {QStringLiteral("Database"), database},
    };
    // Every value is checked before the section is tidied, so a refused value leaves the INI
    // unchanged.
    for (const auto &[key, value] : keys) {
        const QString why = IniFile::refusal(key, value);
        if (!why.isEmpty()) {
            if (error)
                *error = why;
            return false;
        }
    }
    // The section is the tools' own: lines a reader would stumble over go.
    ini.tidySection(kSection);
    for (const auto &[key, value] : keys)
        ini.setValue(kSection, key, value);
    return true;
}

QString ConnectionSettings::sqliteFile(const QString &baseDir) const
{
    QString name = database;
    // A name without an extension gets ".db", and a relative result is placed under baseDir and
    // cleaned: "data/../shop" with baseDir "/opt/app" gives "/opt/app/shop.db".
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".db");
    if (QDir::isRelativePath(name))
        name = QDir(baseDir).filePath(name);
    return QDir::cleanPath(name);
}

QString ConnectionSettings::host() const
{
    const QString s = server.trimmed();
    // An empty server, "(Local)" in any letter case, and "." all map to localhost, so these
    // spellings compare as equal in sameDatabase.
    if (s.isEmpty() || s.compare(QLatin1String("(Local)"), Qt::CaseInsensitive) == 0 || s == QLatin1String("."))
        return QStringLiteral("localhost");
    return s;
}

bool ConnectionSettings::sameDatabase(const ConnectionSettings &other, const QString &baseDir) const
{
    if (backend() != other.backend())
        return false;
    if (!pointsAtServer())
        return sqliteFile(baseDir) == other.sqliteFile(baseDir);
    // Port 0 stands for 5432 on both sides, so port 0 and port 5432 on one host name the same
    // database; host names are compared without regard to case, database names with it.
    const int p1 = port > 0 ? port : 5432;
    const int p2 = other.port > 0 ? other.port : 5432;
    return host().compare(other.host(), Qt::CaseInsensitive) == 0 && p1 == p2 && database == other.database;
}

QString ConnectionSettings::describe(const QString &baseDir) const
{
    if (!pointsAtServer())
        return QStringLiteral("SQLite 数据库文件 %1").arg(QDir::toNativeSeparators(sqliteFile(baseDir)));
    return QStringLiteral("PostgreSQL 服务器 %1%2 上的数据库 %3（用户 %4）")
        .arg(host(), port > 0 ? QStringLiteral(":%1").arg(port) : QString(), database,
             user.isEmpty() ? QStringLiteral("sa") : user);
}
