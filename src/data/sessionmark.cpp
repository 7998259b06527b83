#include "sessionmark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

SessionMark::SessionMark(const QString &databaseFile) : m_file(QFileInfo(databaseFile).absoluteFilePath()) {}

SessionMark::~SessionMark() { end(); }

QString SessionMark::sessionPattern() const { return QFileInfo(m_file).fileName() + QStringLiteral(".session-*"); }

bool SessionMark::begin()
{
    end();
    const QDir dir = QFileInfo(m_file).absoluteDir();
    bool due = QFileInfo::exists(uncheckedPath());
    const QStringList marks = dir.entryList({sessionPattern()}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : marks) {
        QLockFile probe(dir.filePath(name));
        // Only a mark whose program is gone counts; a long session is no reason.
        probe.setStaleLockTime(0);
        if (!probe.tryLock(0))
            continue;   // a running session (or one on another machine)
        // The check becomes due before the mark goes, so that no crash in between loses it.
        if (!due) {
            QFile flag(uncheckedPath());
            if (!flag.open(QIODevice::WriteOnly))
                return true;
            flag.write(name.toUtf8() + '\n');
            due = true;
        }
        probe.unlock();
    }
    const QString own = QStringLiteral("%1.session-%2").arg(m_file, QUuid::createUuid().toString(QUuid::Id128));
    auto mark = std::make_unique<QLockFile>(own);
    mark->setStaleLockTime(0);
    if (!mark->tryLock(0))
        return true;   // no mark can be kept: every open checks
    m_own = std::move(mark);
    return due;
}

void SessionMark::end()
{
    if (m_own)
        m_own->unlock();
    m_own.reset();
}

void SessionMark::checkPassed()
{
    QFile stamp(checkedPath());
    if (stamp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        stamp.write(QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + '\n');
    stamp.close();
    QFile::remove(uncheckedPath());
}

void SessionMark::checkFailed()
{
    QFile flag(uncheckedPath());
    if (flag.open(QIODevice::WriteOnly | QIODevice::Append))
        flag.write("check failed\n");
}

QDateTime SessionMark::lastCheck() const
{
    const QFileInfo stamp(checkedPath());
    return stamp.exists() ? stamp.lastModified() : QDateTime();
}

bool SessionMark::dailyCheckDue(const QDateTime &now) const
{
    const QDateTime last = lastCheck();
    return !last.isValid() || last.secsTo(now) >= 24 * 3600 || last > now;
}
