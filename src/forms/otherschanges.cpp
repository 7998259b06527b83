/*
 * Listens to the data module's ChangeWatcher and marks the window pending when a change touches
 * its tables. It refreshes at once, or polls on a timer until no foreign modal or pop-up is open
 * and ready agrees. Changes that arrive while one is pending collapse into a single refresh.
 */
#include "otherschanges.h"

#include "data/changewatcher.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {
// How often a waiting change looks again whether the window may be refreshed.
constexpr int kRetryMs = 300;
} // namespace

OthersChanges::OthersChanges(QWidget *window, TdmData &dm, std::function<QStringList()> tables)
    : QObject(window), m_window(window), m_tables(std::move(tables)), m_retry(new QTimer(this))
{
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, &OthersChanges::tryRefresh);
    connect(ChangeWatcher::of(dm), &ChangeWatcher::changed, this, &OthersChanges::changed);
}

void OthersChanges::changed(const QStringList &tables)
{
    // Without a tables callback, every change concerns the window.
    if (m_tables && !ChangeWatcher::touches(tables, m_tables()))
        return;
    m_pending = true;
    tryRefresh();
}

void OthersChanges::tryRefresh()
{
    if (!m_pending) {
        m_retry->stop();
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    // A modal that is the window itself does not block the refresh; only another modal, an open
    // pop-up or a false ready does.
    const bool blocked = (modal && modal != m_window) || QApplication::activePopupWidget()
        || (m_ready && !m_ready());
    if (blocked) {
        // The timer starts only when it is idle, so repeated blocked attempts do not keep pushing
        // the next retry back.
        if (!m_retry->isActive())
            m_retry->start();
        return;
    }
    m_retry->stop();
    // The pending flag is cleared before the refresh runs, so a change that arrives during the
    // refresh sets it again and is not lost.
    m_pending = false;
    if (m_refresh)
        m_refresh();
}
