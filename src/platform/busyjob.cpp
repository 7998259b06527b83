/*
 * Implements BusyJob's wait cursor, delayed progress dialog and status-bar notice. The constructor
 * sets the override cursor and starts the clock. step() shows nothing until g_delay ms have
 * passed, then repaints at most every PaintInterval ms, creating the dialog when first needed. It
 * reports a cancel that comes either from the dialog or from an installed DialogScript. end()
 * undoes the cursor and the dialog only once, so the destructor, finish() and a cancel can all
 * call it.
 */
#include "busyjob.h"

#include "dialogscript.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTimer>

namespace {

// Shared by every job; setProgressDelay() changes it for all later step() calls.
int g_delay = 1000;
constexpr int PaintInterval = 100;   // ms between repaints of the progress
constexpr int NoticeTime = 6000;     // ms a notice stays in the status bar

// Prefers the window of `near` when it is a main window, else the first visible main window among
// the top-level widgets; null when there is none.
QMainWindow *mainWindowNear(QWidget *near)
{
    if (near)
        if (auto *w = qobject_cast<QMainWindow *>(near->window()))
            return w;
    const QList<QWidget *> tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops)
        if (auto *w = qobject_cast<QMainWindow *>(top); w && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

BusyJob::BusyJob(QWidget *parent, const QString &label, int total) : m_parent(parent), m_label(label), m_total(total)
{
    // Without a user interface (a headless tool) there is no cursor to show.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Paired with restoreOverrideCursor() in end(); m_cursor makes sure the override is popped
        // exactly once.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    m_clock.start();
}

BusyJob::~BusyJob() { end(); }

void BusyJob::setTotal(int total)
{
    m_total = total;
    if (m_dialog)
        m_dialog->setMaximum(std::max(0, total));
}

void BusyJob::setLabel(const QString &label)
{
    m_label = label;
    if (m_dialog)
        m_dialog->setLabelText(label);
}

bool BusyJob::step(int done)
{
    if (m_cancelled)
        return false;
    // A script's queued cancel is taken at the first step, before the delay, so tests need not
    // wait.
    if (DialogScript *s = DialogScript::current(); s && s->takeBusyCancel()) {
        m_cancelled = true;
        end();
        return false;
    }
    const qint64 now = m_clock.elapsed();
    // With the 1000 ms delay, a call at 950 ms returns at once; calls at 1000 and 1050 ms paint
    // only once, because the second one falls inside the 100 ms interval.
    if (now < g_delay || (m_lastPaint >= 0 && now - m_lastPaint < PaintInterval))
        return true;
    m_lastPaint = now;
    // Under a script, or without a widget application, no dialog is made; the throttled steps
    // still succeed.
    if (!m_dialog && !DialogScript::current() && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_dialog = new QProgressDialog(m_label, QStringLiteral("取消"), 0, std::max(0, m_total), m_parent);
        m_dialog->setObjectName(QStringLiteral("BusyProgress"));
        m_dialog->setWindowTitle(QStringLiteral("请稍候"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        // With auto reset and close off, reaching the maximum does not hide the dialog; only end()
        // removes it.
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        // The cancel button needs the normal cursor.
        m_dialog->setCursor(Qt::ArrowCursor);
        m_dialog->show();
    }
    if (m_dialog) {
        // With a total of 0 the range is 0..0, which shows a busy bar; otherwise done is clamped
        // into 0..total.
        m_dialog->setValue(m_total > 0 ? std::clamp(done, 0, m_total) : 0);
        // Paints the dialog and delivers a click on the cancel button, which wasCanceled() then
        // reports.
        QApplication::processEvents();
        if (m_dialog->wasCanceled()) {
            m_cancelled = true;
            end();
            return false;
        }
    }
    return true;
}

void BusyJob::end()
{
    if (m_dialog) {
        m_dialog->hide();
        // Deleted rather than only hidden, so a step() after a manual end() builds a fresh dialog.
        delete m_dialog;
        m_dialog = nullptr;
    }
    if (m_cursor) {
        QApplication::restoreOverrideCursor();
        m_cursor = false;
    }
}

void BusyJob::finish(const QString &notice)
{
    end();
    // A cancelled job leaves no notice.
    if (!m_cancelled && !notice.isEmpty())
        showNotice(notice, m_parent);
}

bool BusyJob::showNotice(const QString &text, QWidget *near)
{
    // Recorded for the script even when there is no status bar to show it.
    if (DialogScript *s = DialogScript::current())
        s->recordNotice(text);
    QMainWindow *main = mainWindowNear(near);
    QStatusBar *bar = main ? main->findChild<QStatusBar *>() : nullptr;
    if (!bar)
        return false;
    // Found by object name, so repeated notices reuse one label and its one timer.
    auto *label = bar->findChild<QLabel *>(QStringLiteral("StatusNotice"));
    if (!label) {
        label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusNotice"));
        label->setContentsMargins(6, 0, 6, 0);
        bar->addWidget(label, 1);
        // Each notice clears itself after a while, unless a newer one replaced it.
        auto *timer = new QTimer(label);
        timer->setObjectName(QStringLiteral("StatusNoticeTimer"));
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, label, &QLabel::clear);
    }
    label->setText(text);
    // Restarting the single-shot timer gives each new text its full NoticeTime before the label is
    // cleared.
    if (auto *timer = label->findChild<QTimer *>(QStringLiteral("StatusNoticeTimer")))
        timer->start(NoticeTime);
    return true;
}

// Negative values become 0, which lets the dialog appear at the first step.
void BusyJob::setProgressDelay(int ms) { g_delay = std::max(0, ms); }

int BusyJob::progressDelay() { return g_delay; }
