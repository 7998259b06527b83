#include "fieldlock.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace {
const char *const kDesignReadOnly = "fieldLockDesignReadOnly";
const char *const kHeld = "fieldLockHeld";
const char *const kPalette = "fieldLockPalette";

// The read-only state a field was built with, remembered the first time a lock sees it.
bool designReadOnly(QWidget *field, bool current)
{
    const QVariant v = field->property(kDesignReadOnly);
    if (v.isValid())
        return v.toBool();
    field->setProperty(kDesignReadOnly, current);
    return current;
}

// Read-only fields are painted on the window's colour; the text keeps its colour.
void paintLocked(QWidget *field, bool locked)
{
    if (locked) {
        if (!field->property(kPalette).isValid())
            field->setProperty(kPalette, QVariant::fromValue(field->palette()));
        QPalette p = field->property(kPalette).value<QPalette>();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        field->setPalette(p);
    } else if (field->property(kPalette).isValid()) {
        field->setPalette(field->property(kPalette).value<QPalette>());
        field->setProperty(kPalette, QVariant());
    }
}

bool isInputEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Moving on stays possible.
        const int key = static_cast<const QKeyEvent *>(event)->key();
        return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter
            && key != Qt::Key_Escape;
    }
    default:
        return false;
    }
}
} // namespace

FieldLock::FieldLock(QObject *parent) : QObject(parent) {}

void FieldLock::addPanel(QWidget *panel)
{
    if (panel && !m_panels.contains(panel))
        m_panels << panel;
}

bool FieldLock::isHeld(const QWidget *field)
{
    return field && field->property(kHeld).toBool();
}

void FieldLock::setLocked(bool locked)
{
    m_locked = locked;
    for (const QPointer<QWidget> &panel : std::as_const(m_panels)) {
        if (!panel)
            continue;
        const QList<QWidget *> fields = panel->findChildren<QWidget *>();
        for (QWidget *f : fields)
            apply(f);
    }
}

namespace {
// A field with a read-only state of its own: read-only while locked, as built otherwise.
template <class Field>
void holdReadOnly(Field *f, bool locked)
{
    const bool design = designReadOnly(f, f->isReadOnly());
    f->setReadOnly(locked || design);
    f->setProperty(kHeld, locked && !design);
    paintLocked(f, locked && !design);
}
} // namespace

void FieldLock::filterWhileLocked(QWidget *field)
{
    field->removeEventFilter(this);
    if (m_locked)
        field->installEventFilter(this);
}

void FieldLock::apply(QWidget *field)
{
    if (auto *e = qobject_cast<QLineEdit *>(field)) {
        // The edit inside a combo or spin box follows its owner.
        if (qobject_cast<QComboBox *>(e->parentWidget()) || qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            return;
        holdReadOnly(e, m_locked);
        // The pick buttons inside the box.
        for (QAction *a : e->actions())
            a->setEnabled(!m_locked);
        return;
    }
    if (auto *s = qobject_cast<QAbstractSpinBox *>(field)) {
        holdReadOnly(s, m_locked);
        filterWhileLocked(s);   // a calendar pop-up opens even when read-only
        return;
    }
    if (auto *t = qobject_cast<QTextEdit *>(field)) {
        holdReadOnly(t, m_locked);
        return;
    }
    if (auto *t = qobject_cast<QPlainTextEdit *>(field)) {
        holdReadOnly(t, m_locked);
        return;
    }
    if (auto *c = qobject_cast<QComboBox *>(field)) {
        if (QLineEdit *e = c->lineEdit())
            e->setReadOnly(m_locked);
        c->setProperty(kHeld, m_locked);
        paintLocked(c, m_locked);
        filterWhileLocked(c);
        return;
    }
    if (auto *b = qobject_cast<QAbstractButton *>(field)) {
        if (b->isCheckable() && (b->inherits("QCheckBox") || b->inherits("QRadioButton"))) {
            b->setProperty(kHeld, m_locked);
            filterWhileLocked(b);
            return;
        }
        // A push or tool button acts; it is offered only while the form is edited. The button
        // of a pick action inside a text box follows its action.
        if (!qobject_cast<QLineEdit *>(b->parentWidget()))
            b->setEnabled(!m_locked);
    }
}

bool FieldLock::eventFilter(QObject *watched, QEvent *event)
{
    if (m_locked && isInputEvent(event) && watched->property(kHeld).toBool())
        return true;
    return QObject::eventFilter(watched, event);
}
