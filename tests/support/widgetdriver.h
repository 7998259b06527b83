#pragma once

// Driving real windows in tests the way a clerk does: children found by object name, buttons
// clicked, text typed with key events, keys pressed where the focus is.

#include <QString>
#include <QTest>
#include <QWidget>

namespace WidgetDriver {

// The child of type T with this object name; warns (and gives nullptr) when there is none.
template <class T>
T *child(QWidget *w, const char *name)
{
    T *c = w ? w->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!c)
        qWarning("no child %s", name);
    return c;
}

// Shows a window and waits until it is exposed and active (keyboard focus works only then).
bool showActive(QWidget *window);

// Clicks the enabled button with this object name; the test fails when there is none or it is
// disabled.
void click(QWidget *window, const char *name);

// Sets the text of a line edit directly (for fields whose typing is not under test).
void setText(QWidget *window, const char *name, const QString &text);

// Gives the named editor the focus, selects what it holds and types the text key by key.
void typeInto(QWidget *window, const char *name, const QString &text);

// Presses a key in the widget that has the focus (or in w when none has).
void pressKey(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace WidgetDriver
