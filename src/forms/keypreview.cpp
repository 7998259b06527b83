/*
 * Puts an application-wide event filter in front of one window, so that every key press sent to a
 * control inside that window reaches the handler first. The handler's answer decides whether the
 * control sees the key at all. Before the handler runs, a command key commits the focused editor
 * through EditCommit. The static helpers give handlers the same moves everywhere: Enter walks the
 * fields in tab order, skipping memos and non-default buttons, and focusNext moves as Tab does.
 * The window is the QObject parent, so the filter lives as long as the window and removes itself
 * in its destructor.
 */
#include "keypreview.h"

#include "editcommit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    // The filter goes on the application and not on the window, because Qt delivers key presses to
    // the focused control; a filter on the window alone would not see them.
    if (qApp)
        qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyPreview::isMemo(const QWidget *w)
{
    // The walk starts at the widget itself, so the viewport or any other child of a text edit
    // counts as the memo. It stops at the window boundary, so parents outside the window are never
    // searched.
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (qobject_cast<const QPlainTextEdit *>(p) || qobject_cast<const QTextEdit *>(p))
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

bool KeyPreview::isCtrl(const QKeyEvent *event, int key)
{
    // Of Ctrl, Alt and Shift, only Ctrl may be held: Ctrl+S matches and Ctrl+Shift+S does not.
    // Other modifiers, such as Keypad or Meta, are not looked at.
    return event->key() == key && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == Qt::ControlModifier;
}

namespace {
QWidget *nextInTabOrder(QWidget *from, const std::function<bool(QWidget *)> &skip)
{
    if (!from)
        return nullptr;
    QWidget *window = from->window();
    // The walk goes once around the focus chain and stops on coming back to from, so it returns
    // null when no other control qualifies.
    for (QWidget *next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        // A control in another window, a disabled one or one hidden within this window is never a
        // target.
        if (next->window() != window || !next->isEnabled() || !next->isVisibleTo(window))
            continue;
        // Only controls that Tab can reach count, as with a real Tab key.
        if ((next->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
        // A control inside another one that takes the focus for it (the edit of a combo box).
        if (next->focusProxy() || (from->isAncestorOf(next) && from->focusPolicy() != Qt::NoFocus))
            continue;
        // The caller's own filter runs last, after the generic Tab rules have already passed the
        // control.
        if (skip && skip(next))
            continue;
        return next;
    }
    return nullptr;
}
} // namespace

void KeyPreview::focusNext(QWidget *from)
{
    if (QWidget *next = nextInTabOrder(from, {}))
        next->setFocus(Qt::TabFocusReason);
}

QWidget *KeyPreview::nextForEnter(QWidget *from)
{
    return nextInTabOrder(from, [](QWidget *w) {
        if (isMemo(w))
            return true;
        if (auto *b = qobject_cast<QPushButton *>(w))
            return !b->isDefault();
        return qobject_cast<QToolButton *>(w) != nullptr;
    });
}

bool KeyPreview::enterMovesFocus(QWidget *target, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Any modifier other than Keypad leaves the key alone, so Shift+Enter stays with the control.
    // Keypad Enter carries KeypadModifier and still moves the focus.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    // Returning false here lets a memo insert a line and a push button click. A null target also
    // keeps its key.
    if (!target || isMemo(target) || qobject_cast<QPushButton *>(target))
        return false;
    // The edit inside a combo box stands for the combo box.
    QWidget *from = target;
    if (from->parentWidget() && from->parentWidget()->focusProxy() == from)
        from = from->parentWidget();
    if (QWidget *next = nextForEnter(from))
        next->setFocus(Qt::TabFocusReason);
    // The method returns true even when no next control was found, so Enter is consumed on the
    // last field too.
    return true;
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Without a live window or a handler the filter passes everything through. Only widget
    // receivers are looked at.
    if (event->type() != QEvent::KeyPress || !m_window || !m_handler || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    // Because the filter is application-wide, presses meant for other windows pass through
    // untouched here.
    if (w != m_window && !m_window->isAncestorOf(w))
        return false;
    // A modal dialog opened from the window has the keys to itself.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && !modal->isAncestorOf(m_window) && modal != m_window->window())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A command key (save, audit, print, close) acts on what the focused editor shows.
    if (EditCommit::isCommandKey(key))
        EditCommit::commitFocused(m_window);
    // The handler's result becomes the filter's result: true consumes the key, so the target
    // control never receives it.
    return m_handler(w, key);
}
