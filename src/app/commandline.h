#pragma once

#include <QString>

#include <optional>

class FileLocations;

// The program's own command-line options, handled before any window exists: --version,
// --help and --where print to standard output and end the program. Anything else (Qt's
// -platform, -style, ...) is left to the application object.
namespace CommandLine {

// The exit code when an option asked only for printing; nothing when the program is to start.
std::optional<int> handle(int argc, char *argv[]);

// What --where prints: where each file is read from and written to, and the database the
// Config.ini in use names.
QString whereText(const FileLocations &where);

} // namespace CommandLine
