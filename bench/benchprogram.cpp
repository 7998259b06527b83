/*
 * Sets up a benchmark program: the platform variable is set before the application member is
 * built, and open() parses the command line, then opens the database and logs in.
 */
#include "benchprogram.h"

namespace Bench {

Program::Offscreen::Offscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

Program::Program(int &argc, char **argv, const QString &description, const QString &defaultDatabase)
    : m_app(argc, argv), m_connection(defaultDatabase)
{
    m_parser.setApplicationDescription(description);
    m_parser.addHelpOption();
    m_parser.addOptions(m_connection.options());
}

bool Program::open(const QString &name)
{
    // Parsing happens here, not in the constructor, so callers can add their own options first.
    m_parser.process(m_app);
    m_settings = m_connection.settings(m_parser);
    if (!openDatabase(m_dm, m_settings, name))
        return false;
    loginAsAdministrator(m_dm);
    return true;
}

} // namespace Bench
