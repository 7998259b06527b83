#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QTimer;
class QWidget;
class TdmData;

// Brings a window up to date with what other desks changed: when a change touches one of the
// window's tables, `refresh` runs as soon as the window may be refreshed - `ready` says so (a
// document being edited is not) and no other modal window or pop-up is open above it, so that
// nothing the clerk is answering or choosing changes underneath. Owned by the window.
//
//   auto *changes = new OthersChanges(this, dm, [this] { return QStringList{"t_client"}; });
//   changes->setRefresh([this] { reopenKeepingRow(); });
class OthersChanges : public QObject
{
    Q_OBJECT
public:
    // `tables`: the tables the window shows (none: every change concerns it).
    OthersChanges(QWidget *window, TdmData &dm, std::function<QStringList()> tables);

    void setReady(std::function<bool()> ready) { m_ready = std::move(ready); }
    void setRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
    // Whether a change waits for the window to become ready.
    bool pending() const { return m_pending; }

private:
    void changed(const QStringList &tables);
    void tryRefresh();

    QWidget *m_window;
    std::function<QStringList()> m_tables;
    std::function<bool()> m_ready;
    std::function<void()> m_refresh;
    QTimer *m_retry;
    bool m_pending = false;
};
