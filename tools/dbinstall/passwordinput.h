#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;

// The ways a tool takes one password on the command line, safest first: typed at a prompt
// (when standard input is a terminal), one line of standard input (--X-stdin), a file without
// its final line end (--X-file) or, for scripts only, the text itself (--X, seen by every user of the
// machine in the process list and kept in the shell's history). --no-X means none: the
// PostgreSQL client library then looks in ~/.pgpass or a service file.
class PasswordInput
{
public:
    // name: the option's name ("password", "desk-password"); what: the text of the prompt.
    // Kinds: a server login takes every way above; an operator of the program proves himself
    // only by the prompt, standard input or a file (no text in the arguments, no ~/.pgpass).
    enum class Kind { ServerLogin, Operator };
    PasswordInput(const QString &name, const QString &what, Kind kind = Kind::ServerLogin);

    QList<QCommandLineOption> options() const;

    enum class Result { Given, None, Failed };
    // Reads the password the options name. Without any of them it prompts when allowPrompt
    // is set and standard input is a terminal, else gives None. Failed with the reason (two
    // ways given at once, an unreadable file, end of input).
    Result read(const QCommandLineParser &p, bool allowPrompt, QString *password, QString *error) const;

    // Whether --X (the unsafe way) was used.
    bool givenInArguments(const QCommandLineParser &p) const;

    // One line of standard input without its line end (the input is shared by every reader).
    static bool readStdinLine(QString *line);
    // Asks on the terminal without echoing what is typed.
    static bool prompt(const QString &what, QString *line);
    static bool stdinIsTerminal();

private:
    QCommandLineOption m_text;
    QCommandLineOption m_stdin;
    QCommandLineOption m_file;
    QCommandLineOption m_none;
    QString m_what;
    Kind m_kind;
};
