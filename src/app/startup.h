#pragma once

#include <QStringList>

class TdmData;
class TFrmMain;

// The program's entry sequence: splash, data module and connection, main window, login.
// Returns the process exit code.
int runProgram(TdmData &dm);

// The arguments that start the installation dialog after a failed connection: prefilled from
// the Config.ini that failed, showing the error met.
QStringList installerArguments(const QString &iniPath, const QString &error);

// The arguments that start the installer's first-start dialog when nothing is configured yet:
// it offers the demo company, a new empty database or a server, and writes that Config.ini.
QStringList firstStartArguments(const QString &iniPath);

// The part after the connection: the login in start-up mode, then the main window and the
// event loop. A refused or cancelled login ends the program (non-zero result) without showing
// the main window.
int runSession(TFrmMain &main);
