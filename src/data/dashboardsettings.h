#pragma once

class IniFile;

// The dashboard's settings of this desk, in Config.ini [config]: whether the login asks to open
// the overdue orders (bOverdueTip, default off) and the seconds between refreshes of the
// figures (iDashRefresh, default 120, 0 for none, at most a day). The settings dialog writes
// them; the dashboard reads them when it refreshes.
namespace DashboardSettings {

constexpr int kDefaultRefreshSeconds = 120;
constexpr int kMaxRefreshSeconds = 86400;

bool overdueReminder(const IniFile &ini);
int refreshSeconds(const IniFile &ini);
// False when the file could not be written.
bool write(IniFile &ini, bool overdueReminder, int refreshSeconds);

// The values of the session's Config.ini (the defaults without one).
bool overdueReminder();
int refreshSeconds();

} // namespace DashboardSettings
