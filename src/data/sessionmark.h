#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

class QLockFile;

// The marks a program leaves beside a database file while it uses it, so that opening the file
// needs no full consistency check unless there is a reason for one:
// - every open connection holds a lock file of its own ("<file>.session-<id>"); a lock file
//   whose program is gone says a session ended without closing (crash, power cut, killed);
// - "<file>.unchecked" says a check is due before the next use: it is written as soon as such
//   a session is found and removed only by a successful check, so that a damaged file or a
//   check cut short is checked again at every start;
// - "<file>.checked" is touched by every successful check (its time says when the last one was).
class SessionMark
{
public:
    explicit SessionMark(const QString &databaseFile);
    ~SessionMark();
    SessionMark(const SessionMark &) = delete;
    SessionMark &operator=(const SessionMark &) = delete;

    // Looks for sessions that ended without closing (and clears their marks) and starts this
    // session's own mark. True when the file must be checked before it is used: such a session
    // was found, an earlier check did not pass, or the marks cannot be kept at all (a folder
    // without write access).
    bool begin();
    // Ends this session's mark (a clean end).
    void end();

    // Records a successful check (a due check is no longer due).
    void checkPassed();
    // Records a check that did not pass: every later start checks again.
    void checkFailed();
    // When the last successful check took place (invalid when never).
    QDateTime lastCheck() const;
    // Whether the last successful check is older than a day.
    bool dailyCheckDue(const QDateTime &now = QDateTime::currentDateTime()) const;

    QString uncheckedPath() const { return m_file + QStringLiteral(".unchecked"); }
    QString checkedPath() const { return m_file + QStringLiteral(".checked"); }
    // The pattern of the session lock files.
    QString sessionPattern() const;

private:
    QString m_file;
    std::unique_ptr<QLockFile> m_own;
};
