#pragma once

#include <QObject>
#include <QPointer>
#include <QSqlDriver>
#include <QStringList>

class QTimer;
class TdmData;

// Tells open windows that another desk changed data: on a server through its notifications
// (every logged change announces its table when it commits), on a file database by watching
// the database's change counter, which moves whenever another connection commits. Changes of
// this desk are not announced (its windows refresh themselves after their own changes).
//
//   connect(ChangeWatcher::of(dm), &ChangeWatcher::changed, this, [this](const QStringList &tables) {
//       if (ChangeWatcher::touches(tables, {QStringLiteral("t_client")})) reloadKeepingRow();
//   });
//
// Bursts are announced once, at most a few hundred milliseconds after the commit.
class ChangeWatcher : public QObject
{
    Q_OBJECT
public:
    // The watcher of a data module (made at the first call, owned by the data module).
    static ChangeWatcher *of(TdmData &dm);

    // The channel a server's notifications travel on.
    static QString channel() { return QStringLiteral("pm_changes"); }
    // Whether a change of `changed` (empty: unknown tables, as on a file database) may concern
    // any of `tables`.
    static bool touches(const QStringList &changed, const QStringList &tables);

    // How often a file database's counter is read (milliseconds).
    void setPollInterval(int ms);

signals:
    // Another desk committed changes to these tables (empty: which ones is unknown).
    void changed(const QStringList &tables);

private:
    explicit ChangeWatcher(TdmData &dm);
    void poll();
    void subscribe();
    void notified(const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload);
    void announce(const QString &table);
    void flush();

    TdmData &m_dm;
    QTimer *m_poll;
    QTimer *m_burst;
    QStringList m_pending;
    bool m_unknown = false;
    qint64 m_dataVersion = -1;
    QPointer<QSqlDriver> m_driver; // the server connection subscribed to the channel
};
