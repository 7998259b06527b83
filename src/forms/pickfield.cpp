/*
 * Adds an event filter, parented to the line edit so that it lives as long as the field, which
 * turns F4 or Alt+Down pressed in the field into a trigger of the pick action. The constructor
 * also puts the key into the action's tooltip.
 */
#include "pickfield.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

PickField::PickField(QLineEdit *field, QAction *pick) : QObject(field), m_pick(pick)
{
    field->installEventFilter(this);
    // An empty tooltip, or one that only repeats the action's text, is replaced. Any other tooltip
    // gets " (F4)" appended unless it already mentions F4.
    if (m_pick->toolTip().isEmpty() || m_pick->toolTip() == m_pick->text())
        m_pick->setToolTip(QStringLiteral("选择 (F4)"));
    else if (!m_pick->toolTip().contains(QStringLiteral("F4")))
        m_pick->setToolTip(m_pick->toolTip() + QStringLiteral(" (F4)"));
}

PickField *PickField::attach(QLineEdit *field, QAction *pick)
{
    return new PickField(field, pick);
}

QAction *PickField::addButton(QLineEdit *field, const QString &toolTip, const QString &objectName)
{
    QAction *pick = field->addAction(field->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                     QLineEdit::TrailingPosition);
    // With no name given, a field named "cbeClient" gets an action named "cbeClientButton".
    pick->setObjectName(objectName.isEmpty() ? field->objectName() + QStringLiteral("Button") : objectName);
    if (!toolTip.isEmpty())
        pick->setToolTip(toolTip);
    attach(field, pick);
    return pick;
}

bool PickField::isPickKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is dropped, so only a plain F4 or Alt with Down counts.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    return (key == Qt::Key_F4 && mods == Qt::NoModifier) || (key == Qt::Key_Down && mods == Qt::AltModifier);
}

bool PickField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (isPickKey(k->key(), k->modifiers())) {
            if (m_pick->isEnabled() && m_pick->isVisible())
                m_pick->trigger();
            // The key is consumed even when the action is disabled or hidden, so in browse mode F4
            // does nothing instead of reaching the line edit.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
