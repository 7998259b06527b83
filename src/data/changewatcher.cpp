#include "changewatcher.h"

#include "sqldialect.h"
#include "tdmdata.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace {
// A file database's counter is cheap to read; twice a second keeps other desks' work within a
// second of its commit.
constexpr int kPollMs = 500;
// Notifications arriving within this time are announced together.
constexpr int kBurstMs = 150;
} // namespace

ChangeWatcher *ChangeWatcher::of(TdmData &dm)
{
    if (auto *w = dm.findChild<ChangeWatcher *>(QString(), Qt::FindDirectChildrenOnly))
        return w;
    return new ChangeWatcher(dm);
}

ChangeWatcher::ChangeWatcher(TdmData &dm) : QObject(&dm), m_dm(dm), m_poll(new QTimer(this)), m_burst(new QTimer(this))
{
    m_burst->setSingleShot(true);
    m_burst->setInterval(kBurstMs);
    connect(m_burst, &QTimer::timeout, this, &ChangeWatcher::flush);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &ChangeWatcher::poll);
    m_poll->start();
    poll();
}

void ChangeWatcher::setPollInterval(int ms) { m_poll->setInterval(ms); }

bool ChangeWatcher::touches(const QStringList &changed, const QStringList &tables)
{
    if (changed.isEmpty())
        return true;
    for (const QString &t : tables)
        if (changed.contains(t, Qt::CaseInsensitive))
            return true;
    return false;
}

void ChangeWatcher::poll()
{
    if (!m_dm.connected())
        return;
    const SqlDialect::Backend b = m_dm.backend();
    if (!SqlDialect::announceChange(b).isEmpty()) {
        // A server announces changes itself; the subscription is renewed after a new connection.
        subscribe();
        return;
    }
    QSqlQuery q(m_dm.db());
    q.setForwardOnly(true);
    // Read failures (another desk holding the file for a moment) are left to the next tick.
    if (!q.exec(SqlDialect::changeCounterQuery(b)) || !q.next())
        return;
    const qint64 version = q.value(0).toLongLong();
    if (m_dataVersion >= 0 && version != m_dataVersion)
        announce(QString());
    m_dataVersion = version;
}

void ChangeWatcher::subscribe()
{
    // A connection opened again (after a restore, or when the server ended the session) has
    // lost its subscription.
    QSqlDriver *driver = m_dm.db().driver();
    if (!driver || driver->subscribedToNotifications().contains(channel()))
        return;
    if (!driver->subscribeToNotification(channel())) {
        qWarning("change notifications: %s", qPrintable(driver->lastError().text()));
        return;
    }
    if (driver != m_driver) {
        m_driver = driver;
        connect(driver, &QSqlDriver::notification, this, &ChangeWatcher::notified);
    }
}

void ChangeWatcher::notified(const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload)
{
    if (name != channel() || source == QSqlDriver::SelfSource)
        return;
    announce(payload.toString());
}

void ChangeWatcher::announce(const QString &table)
{
    if (table.isEmpty())
        m_unknown = true;
    else if (!m_pending.contains(table, Qt::CaseInsensitive))
        m_pending << table;
    if (!m_burst->isActive())
        m_burst->start();
}

void ChangeWatcher::flush()
{
    const QStringList tables = m_unknown ? QStringList() : m_pending;
    m_pending.clear();
    m_unknown = false;
    emit changed(tables);
}
