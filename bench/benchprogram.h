#pragma once

#include "benchsupport.h"
#include "data/tdmdata.h"

#include <QApplication>
#include <QCommandLineParser>

namespace Bench {

// The opening every benchmark program over a generated database shares: an offscreen
// application, a command line with help and the connection options, the database opened and
// the administrator's session.
//
//   Bench::Program program(argc, argv, "Times ...", "receipts1.db");
//   const QCommandLineOption runs(...);
//   program.parser().addOption(runs);
//   if (!program.open("bench_x"))
//       return 1;
//   ... program.args(), program.dm()
class Program
{
public:
    Program(int &argc, char **argv, const QString &description, const QString &defaultDatabase);

    // The command line, for the program's own options before open().
    QCommandLineParser &parser() { return m_parser; }
    // Parses the command line, opens the database and logs in as administrator; false (with the
    // reason printed, prefixed with `name`) when the database cannot be opened.
    bool open(const QString &name);

    const QCommandLineParser &args() const { return m_parser; }
    const ConnectionSettings &settings() const { return m_settings; }
    TdmData &dm() { return m_dm; }

private:
    // Constructed first: the platform must be chosen before the application exists.
    struct Offscreen {
        Offscreen();
    } m_offscreen;
    QApplication m_app;
    QCommandLineParser m_parser;
    ConnectionOptions m_connection;
    ConnectionSettings m_settings;
    TdmData m_dm;
};

} // namespace Bench
