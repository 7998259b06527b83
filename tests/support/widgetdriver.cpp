/*
 * Performs each header action through QTest. The target is found by object name and checked with
 * QVERIFY2, which on failure marks the test failed and returns from this helper only; otherwise
 * the action runs.
 */
#include "widgetdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

namespace WidgetDriver {

bool showActive(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void click(QWidget *window, const char *name)
{
    auto *b = child<QAbstractButton>(window, name);
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

void setText(QWidget *window, const char *name, const QString &text)
{
    auto *e = child<QLineEdit>(window, name);
    QVERIFY2(e, name);
    e->setText(text);
}

void typeInto(QWidget *window, const char *name, const QString &text)
{
    auto *w = child<QWidget>(window, name);
    QVERIFY2(w, name);
    w->setFocus(Qt::OtherFocusReason);
    // Ctrl+A first selects the existing content, so the typed text replaces it instead of being
    // appended.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
}

void pressKey(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(target, key, modifiers);
}

} // namespace WidgetDriver
