#pragma once

#include "formfield.h"

#include "data/sqlparams.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>

class FieldLock;
class QAction;
class QLabel;
class QGridLayout;
class QWidget;

// Builds a form from its field table and moves values between the fields and the database:
// each field is written once, as a row of the table, instead of being created, laid out, shown,
// cleared, checked and collected by hand.
//
// How to add a form (a header or an editor):
//   1. Write the table: a function returning QList<FormField>, one row per field in the order
//      the keyboard goes through them (Tab and Enter follow the table).
//   2. Build it: `m_form = new FormBinder(this); m_form->build(panel, grid, fields());` (a form
//      on several tab pages calls build once per page; the tab order runs on through them).
//      `m_form->chainTo(next)` leads Tab from the last field to the widget after the form.
//   3. Use it: show(row source) for a stored record, clear() for a new one, check() before a
//      save (the first empty required field gets its message and the focus), values() or
//      valueMap() for the statement's parameters. field<T>(name) reaches a widget for what
//      the table does not say (a mode's read-only code box, a list filled once).
//   4. A window with browse mode hands its FieldLock to lockWith().
// Adding a field to an existing form is one more row.
class FormBinder : public QObject
{
    Q_OBJECT
public:
    // A stored record's value of a column ("F_Name"); an invalid value shows as empty.
    using RowSource = std::function<QVariant(const QString &column)>;

    explicit FormBinder(QObject *parent = nullptr);

    // Creates the fields of the table (children of `panel`) with their labels on `grid`.
    void build(QWidget *panel, QGridLayout *grid, const QList<FormField> &table);
    // Tab from the last field goes to `next`.
    void chainTo(QWidget *next);
    // The panels of the form are held read-only with the lock.
    void lockWith(FieldLock *lock);

    QWidget *widget(const QString &name) const;
    template<typename T>
    T *field(const char *name) const
    {
        return qobject_cast<T *>(widget(QLatin1String(name)));
    }
    // The field that fills a statement parameter.
    QWidget *widgetForParam(const QString &param) const;
    // The label of a field (nullptr for a check box).
    QLabel *label(const char *name) const;
    // A picker's button action (disabled with the form in browse mode through FieldLock).
    QAction *pickAction(const char *name) const;
    // The fields in tab order.
    QList<QWidget *> fields() const;

    void show(const RowSource &row);
    void show(const QVariantMap &row);
    // The values as collected, by column: shown again with show(QVariantMap), they copy the
    // form (a new document from the shown one).
    QVariantMap snapshot() const;
    // Fields named in `keep` (and fields kept on clearing) keep their values.
    void clear(const QStringList &keep = {});
    // False after the message of the first empty required field (which gets the focus).
    bool check(QWidget *messageParent) const;
    // The value of one field as collected.
    QVariant value(const char *name) const;
    void setValue(const char *name, const QVariant &value);
    // A text field the operator may not change now (a stored record's code): read-only,
    // reached by a click only, on the colour of buttons.
    void setFixed(const char *name, bool fixed);
    // The collected values by parameter name, in table order.
    SqlParams values() const;
    QVariantMap valueMap() const;

private:
    struct Bound {
        FormField spec;
        QWidget *widget;
        QAction *pick = nullptr;
        QLabel *label = nullptr;
    };
    const Bound *find(const QString &name) const;
    QWidget *create(QWidget *panel, Bound &b);
    QVariant collect(const Bound &b) const;
    void assign(const Bound &b, const QVariant &v, bool fromStore) const;
    static bool isEmpty(const QVariant &v);

    QList<Bound> m_fields;
    QList<QPointer<QWidget>> m_panels;
};
