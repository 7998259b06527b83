#include "editcommit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaObject>

void EditCommit::commitFocused(QWidget *scope)
{
    if (!scope)
        return;
    QWidget *focus = scope->window()->focusWidget();
    if (!focus || (focus != scope && !scope->isAncestorOf(focus)))
        return;
    // From the focused control outwards: a box first takes its text as its value, then the
    // cell editor it may stand in hands its value to the grid.
    QWidget *child = focus;
    for (QWidget *w = focus; w; child = w, w = w->parentWidget()) {
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            spin->interpretText();
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            // `child` is the viewport when the focus is in a cell editor.
            if (child == view->viewport() && focus != child) {
                QWidget *editor = focus;
                while (editor->parentWidget() != child)
                    editor = editor->parentWidget();
                QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
            }
        }
        if (w == scope || w->isWindow())
            break;
    }
}

bool EditCommit::isCommandKey(const QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return true;
    if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0)
        return false;
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
        return false;
    default:
        break;
    }
    for (const QKeySequence::StandardKey k : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
                                              QKeySequence::Redo, QKeySequence::SelectAll})
        if (event->matches(k))
            return false;
    return true;
}
