/*
 * Implements the password options and how they are read. Each instance derives four options from
 * one name, for example --password, --password-stdin, --password-file and --no-password, and
 * read() takes the single one given or falls back to a prompt. The Operator kind registers and
 * honours only the stdin and file forms. Reading standard input goes through std::cin, which all
 * readers share, so two instances that both read stdin take successive lines.
 */
#include "passwordinput.h"

#include <QCommandLineParser>
#include <QFile>

#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

PasswordInput::PasswordInput(const QString &name, const QString &what, Kind kind)
    : m_text(name, QStringLiteral("The %1 as text. Unsafe: other users see it in the process list and the shell keeps it "
                                  "in its history; for scripts that have no other way.")
                       .arg(what),
             QStringLiteral("text")),
      m_stdin(name + QStringLiteral("-stdin"), QStringLiteral("Read the %1 from one line of standard input.").arg(what)),
      m_file(name + QStringLiteral("-file"), QStringLiteral("Read the %1 from a file (a final line end is not part of it).").arg(what),
             QStringLiteral("file")),
      m_none(QStringLiteral("no-") + name,
             QStringLiteral("No %1: the PostgreSQL client library looks in ~/.pgpass or a service file.").arg(what)),
      m_what(what),
      m_kind(kind)
{
}

QList<QCommandLineOption> PasswordInput::options() const
{
    // An operator's password cannot be passed as text or left to ~/.pgpass, so those two options
    // are not even registered.
    if (m_kind == Kind::Operator)
        return {m_stdin, m_file};
    return {m_text, m_stdin, m_file, m_none};
}

// Only a server login has the text option, so an operator instance reports false.
bool PasswordInput::givenInArguments(const QCommandLineParser &p) const { return m_kind == Kind::ServerLogin && p.isSet(m_text); }

bool PasswordInput::stdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

// getline drops the "\n" and one trailing "\r" is cut as well, so "secret\r\n" gives "secret". The
// result is false only at end of input. An empty line gives an empty password and returns true.
bool PasswordInput::readStdinLine(QString *line)
{
    std::string s;
    if (!std::getline(std::cin, s))
        return false;
    QByteArray bytes = QByteArray::fromStdString(s);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    *line = QString::fromUtf8(bytes);
    return true;
}

bool PasswordInput::prompt(const QString &what, QString *line)
{
    // The prompt goes to stderr so that stdout stays free for the tool's results.
    std::cerr << what.toStdString() << ": " << std::flush;
    termios old{};
    // Echo is turned off only when tcgetattr succeeds, that is when stdin is a terminal. TCSAFLUSH
    // also discards any input typed before the prompt appeared.
    const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool ok = readStdinLine(line);
    // The saved terminal settings are restored even when the read failed.
    if (tty)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    // The user's Enter was not echoed, so the line break is written here.
    std::cerr << std::endl;
    return ok;
}

PasswordInput::Result PasswordInput::read(const QCommandLineParser &p, bool allowPrompt, QString *password,
                                          QString *error) const
{
    const bool server = m_kind == Kind::ServerLogin;
    // The text and none options count only for a server login. Example: --password-stdin together
    // with --password-file gives 2, so the result is Failed.
    const int ways = int(server && p.isSet(m_text)) + int(p.isSet(m_stdin)) + int(p.isSet(m_file))
        + int(server && p.isSet(m_none));
    if (ways > 1) {
        *error = server ? QStringLiteral("give the %1 one way only (--%2, --%3, --%4 or --%5)")
                              .arg(m_what, m_text.names().first(), m_stdin.names().first(), m_file.names().first(),
                                   m_none.names().first())
                        : QStringLiteral("give the %1 one way only (--%2 or --%3)")
                              .arg(m_what, m_stdin.names().first(), m_file.names().first());
        return Result::Failed;
    }
    // The password is cleared first, so every None result leaves it empty.
    password->clear();
    if (server && p.isSet(m_none))
        return Result::None;
    if (server && p.isSet(m_text)) {
        *password = p.value(m_text);
        return Result::Given;
    }
    if (p.isSet(m_stdin)) {
        if (!readStdinLine(password)) {
            *error = QStringLiteral("no %1 on standard input").arg(m_what);
            return Result::Failed;
        }
        return Result::Given;
    }
    if (p.isSet(m_file)) {
        QFile f(p.value(m_file));
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read the %1 from %2: %3").arg(m_what, f.fileName(), f.errorString());
            return Result::Failed;
        }
        // The file's text without one final line end; a line break inside stays and is refused
        // by whoever cannot keep it.
        QByteArray bytes = f.readAll();
        // Only one final line end is removed: "pw\r\n" becomes "pw", while "pw\n\n" becomes
        // "pw\n".
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        *password = QString::fromUtf8(bytes);
        return Result::Given;
    }
    if (allowPrompt && stdinIsTerminal()) {
        if (!prompt(server ? QStringLiteral("%1 (empty: none, use ~/.pgpass)").arg(m_what) : m_what, password)) {
            *error = QStringLiteral("no %1 typed").arg(m_what);
            return Result::Failed;
        }
        // An operator's empty password is a password too.
        return password->isEmpty() && server ? Result::None : Result::Given;
    }
    // With no option given and either no prompt allowed or no terminal, the result is None and the
    // password is empty.
    return Result::None;
}
