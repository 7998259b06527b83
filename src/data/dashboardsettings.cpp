/*
 * Reads and writes the dashboard's two settings for this desk. The refresh seconds are clamped to
 * 0..kMaxRefreshSeconds both on read and on write, so a hand-edited -5 reads as 0.
 */
#include "dashboardsettings.h"

#include "session.h"

#include "platform/inifile.h"

#include <QtGlobal>

namespace DashboardSettings {

namespace {
const QString kSection = QStringLiteral("config");
const QString kReminder = QStringLiteral("bOverdueTip");
const QString kRefresh = QStringLiteral("iDashRefresh");
} // namespace

bool overdueReminder(const IniFile &ini) { return ini.readBool(kSection, kReminder, false); }

int refreshSeconds(const IniFile &ini)
{
    return qBound(0, ini.readInteger(kSection, kRefresh, kDefaultRefreshSeconds), kMaxRefreshSeconds);
}

bool write(IniFile &ini, bool reminder, int seconds)
{
    // Because of &&, the refresh value is not written when writing the reminder fails.
    return ini.writeBool(kSection, kReminder, reminder)
        && ini.writeInteger(kSection, kRefresh, qBound(0, seconds, kMaxRefreshSeconds));
}

bool overdueReminder()
{
    const Session &s = Session::instance();
    // Without a session INI file the reminder is off and the refresh uses kDefaultRefreshSeconds.
    return s.iniFile && overdueReminder(*s.iniFile);
}

int refreshSeconds()
{
    const Session &s = Session::instance();
    return s.iniFile ? refreshSeconds(*s.iniFile) : kDefaultRefreshSeconds;
}

} // namespace DashboardSettings
