#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Browse mode of a form: every field inside the watched panels shows its value read-only with
// the normal text colour (on the window's colour instead of the edit colour), can take the
// focus and be copied from, but not changed; lists, check boxes and pick buttons do not react.
// Unlocked, the fields are as the form built them (a field read-only by design stays so).
//
//   m_lock = new FieldLock(this);
//   m_lock->addPanel(headerBox());
//   m_lock->setLocked(mode == Browse);
class FieldLock : public QObject
{
    Q_OBJECT
public:
    explicit FieldLock(QObject *parent = nullptr);

    void addPanel(QWidget *panel);
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

    // Whether a field is held read-only by a lock now.
    static bool isHeld(const QWidget *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(QWidget *field);
    // Input events stop at the field while the lock holds it.
    void filterWhileLocked(QWidget *field);

    QList<QPointer<QWidget>> m_panels;
    bool m_locked = false;
};
