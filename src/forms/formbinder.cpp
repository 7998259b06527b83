/*
 * Builds a form's widgets from a table of FormField rows and moves values between those widgets
 * and stored records or statement parameters. build() creates each widget (or takes one the window
 * made), lays it out with its label on a grid, chains the tab order and keeps a Bound entry per
 * field, in table order. Every later call walks that list: show() and setValue() go through
 * assign(), while snapshot(), values(), value() and check() read through collect(). Each field is
 * looked up by its object name, its column or its parameter, and the first match wins.
 */
#include "formbinder.h"

#include "checkeddateedit.h"
#include "combolist.h"
#include "fieldvalue.h"
#include "fieldevents.h"
#include "fieldlock.h"
#include "numberedit.h"
#include "pickfield.h"

#include "platform/showmess.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
using Kind = FormField::Kind;

// The earliest date a date field takes, and what it shows for "no date" where asked.
const QDate kZeroDate(1899, 12, 30);
// Dates before this one (the stand-in 1900-08-14 among them) count as missing.
const QDate kFirstRealDate(1901, 8, 14);

// The Today case turns both an invalid value and any date before 1901-08-14 into today; a stored
// 1900-08-14 shows today. The ZeroDate case replaces only an invalid value with 1899-12-30 and
// leaves 1900-08-14 as it is.
QDate shownDate(const QVariant &v, FormField::MissingDate missing)
{
    const QDate d = Sql::toDate(v);
    if (missing == FormField::MissingDate::ZeroDate)
        return d.isValid() ? d : kZeroDate;
    return d.isValid() && d >= kFirstRealDate ? d : QDate::currentDate();
}
} // namespace

FormBinder::FormBinder(QObject *parent) : QObject(parent) {}

// Makes the widget for one field kind and records a picker's button action in `b.pick`; the caller
// stores the widget in `b.widget`.
QWidget *FormBinder::create(QWidget *panel, Bound &b)
{
    const FormField &f = b.spec;
    QWidget *w = nullptr;
    switch (f.kind) {
    case Kind::Text:
        w = new QLineEdit(panel);
        break;
    case Kind::Picker: {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(f.name));
        b.pick = PickField::addButton(e, f.pickTip);
        w = e;
        break;
    }
    case Kind::Number:
    case Kind::Money:
        w = new NumberEdit(panel, f.decimals);
        break;
    case Kind::OptionalDate:
        w = new CheckedDateEdit(panel);
        break;
    case Kind::Date: {
        auto *d = new QDateEdit(QDate::currentDate(), panel);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setMinimumDate(kZeroDate);
        w = d;
        break;
    }
    case Kind::Memo: {
        auto *m = new QPlainTextEdit(panel);
        // Without this, Tab would type a tab character instead of leaving the memo.
        m->setTabChangesFocus(true);
        // A height of 0 gives three lines of the font; -1 sets no fixed height, so the memo takes
        // the room the grid leaves.
        if (f.height >= 0)
            m->setFixedHeight(f.height > 0 ? f.height : m->fontMetrics().height() * 3);
        w = m;
        break;
    }
    case Kind::Combo: {
        auto *c = new QComboBox(panel);
        c->setEditable(true);
        // Text the operator types stays in the edit box and is never added to the list.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(f.items);
        if (!f.list.isEmpty()) {
            // The statement is copied into the lambda, so the refill works after the table goes
            // out of scope; the list is read again each time the combo is entered.
            const SqlStatement list = f.list;
            FieldEvents::onEnter(c, [c, list] { ComboList::refill(c, list.sql, list.params); });
        }
        w = c;
        break;
    }
    case Kind::Check:
        w = new QCheckBox(f.caption, panel);
        break;
    }
    w->setObjectName(QLatin1String(f.name));
    if (f.width > 0)
        w->setMinimumWidth(f.width);
    return w;
}

// Calling it once per tab page adds that page to m_panels once, and the tab order runs on from the
// last field already built.
void FormBinder::build(QWidget *panel, QGridLayout *grid, const QList<FormField> &table)
{
    if (!m_panels.contains(panel))
        m_panels << panel;
    for (const FormField &f : table) {
        Bound b{f, nullptr};
        b.widget = f.widget ? f.widget : create(panel, b);
        // Each field takes a label and field column pair: col 1 puts the label in grid column 2
        // and the field in column 3.
        const int fieldColumn = f.col * 2 + 1;
        // Only a check box the binder made itself carries its own caption and gets no label, so
        // label() returns nullptr for it; a check box the window supplied is still labelled.
        if (f.kind == Kind::Check && !f.widget) {
            grid->addWidget(b.widget, f.row, fieldColumn, 1, f.span, Qt::AlignLeft);
        } else {
            auto *label = new QLabel(f.caption, panel);
            label->setBuddy(b.widget);
            if (f.labelName)
                label->setObjectName(QLatin1String(f.labelName));
            b.label = label;
            grid->addWidget(label, f.row, fieldColumn - 1, f.kind == Kind::Memo ? Qt::AlignTop : Qt::Alignment());
            grid->addWidget(b.widget, f.row, fieldColumn, 1, f.span);
        }
        // The keyboard goes through the fields in table order; a field the window made itself
        // keeps its place in the window's order.
        if (!f.widget) {
            // This is read before `b` is appended, so chain.last() is the previous field this
            // binder created.
            const QList<QWidget *> chain = fields();
            if (!chain.isEmpty())
                QWidget::setTabOrder(chain.last(), b.widget);
        }
        m_fields << b;
    }
}

void FormBinder::chainTo(QWidget *next)
{
    const QList<QWidget *> chain = fields();
    if (next && !chain.isEmpty())
        QWidget::setTabOrder(chain.last(), next);
}

void FormBinder::lockWith(FieldLock *lock)
{
    // Registers every panel that build() received, in the order they were first built.
    for (const QPointer<QWidget> &panel : std::as_const(m_panels))
        lock->addPanel(panel);
}

// A linear search by object name that returns the first matching row; the pointer stays valid only
// until m_fields changes.
const FormBinder::Bound *FormBinder::find(const QString &name) const
{
    for (const Bound &b : m_fields)
        if (QLatin1String(b.spec.name) == name)
            return &b;
    return nullptr;
}

QWidget *FormBinder::widget(const QString &name) const
{
    const Bound *b = find(name);
    return b ? b->widget : nullptr;
}

QWidget *FormBinder::widgetForParam(const QString &param) const
{
    for (const Bound &b : m_fields)
        if (b.spec.param && QLatin1String(b.spec.param) == param)
            return b.widget;
    return nullptr;
}

QLabel *FormBinder::label(const char *name) const
{
    const Bound *b = find(QLatin1String(name));
    return b ? b->label : nullptr;
}

QAction *FormBinder::pickAction(const char *name) const
{
    const Bound *b = find(QLatin1String(name));
    return b ? b->pick : nullptr;
}

// Leaves out fields the window supplied, so the tab chain and clear() skip them.
QList<QWidget *> FormBinder::fields() const
{
    QList<QWidget *> out;
    for (const Bound &b : m_fields)
        if (!b.spec.widget)
            out << b.widget;
    return out;
}

// Only rows with a column are filled; `true` marks the value as coming from a stored record, so a
// date field applies its MissingDate rule even when the value is invalid.
void FormBinder::show(const RowSource &row)
{
    for (const Bound &b : std::as_const(m_fields))
        if (b.spec.column)
            assign(b, row(QLatin1String(b.spec.column)), true);
}

void FormBinder::show(const QVariantMap &row)
{
    show([&row](const QString &column) { return row.value(column); });
}

QVariantMap FormBinder::snapshot() const
{
    QVariantMap out;
    for (const Bound &b : m_fields)
        if (b.spec.column)
            out.insert(QLatin1String(b.spec.column), collect(b));
    return out;
}

// Passes an invalid value with fromStore false, so text becomes empty, numbers take whatever
// FieldValue::number gives for it, and a date field shows today whatever its MissingDate rule is.
void FormBinder::clear(const QStringList &keep)
{
    for (const Bound &b : std::as_const(m_fields))
        if (!b.spec.keepOnClear && !b.spec.widget && !keep.contains(QLatin1String(b.spec.name)))
            assign(b, QVariant(), false);
}

bool FormBinder::check(QWidget *messageParent) const
{
    // Fields are checked in table order, so only the first empty required field gets its message
    // and the focus. A check box collects 0 or 1 and a number collects its value, so neither ever
    // counts as empty.
    for (const Bound &b : m_fields) {
        if (b.spec.required.isEmpty() || !isEmpty(collect(b)))
            continue;
        ShowMess(b.spec.required, MessNotice, messageParent);
        b.widget->setFocus();
        return false;
    }
    return true;
}

QVariant FormBinder::value(const char *name) const
{
    const Bound *b = find(QLatin1String(name));
    return b ? collect(*b) : QVariant();
}

void FormBinder::setValue(const char *name, const QVariant &value)
{
    if (const Bound *b = find(QLatin1String(name)))
        assign(*b, value, false);
}

// Has no effect on a field that is not a QLineEdit. Unfixing sets the base colour back from the
// window's palette.
void FormBinder::setFixed(const char *name, bool fixed)
{
    auto *e = field<QLineEdit>(name);
    if (!e)
        return;
    e->setReadOnly(fixed);
    e->setFocusPolicy(fixed ? Qt::ClickFocus : Qt::StrongFocus);
    const QPalette window = e->window()->palette();
    QPalette pal = e->palette();
    // A fixed field takes the window's Button colour as its background.
    pal.setColor(QPalette::Base, window.color(fixed ? QPalette::Button : QPalette::Base));
    e->setPalette(pal);
}

SqlParams FormBinder::values() const
{
    SqlParams out;
    for (const Bound &b : m_fields)
        if (b.spec.param)
            out.append({QLatin1String(b.spec.param), collect(b)});
    return out;
}

// When two rows share a parameter name, the later row's value wins in the map.
QVariantMap FormBinder::valueMap() const
{
    QVariantMap out;
    for (const auto &[param, value] : values())
        out.insert(param, value);
    return out;
}

bool FormBinder::isEmpty(const QVariant &v)
{
    // An invalid value or text that is only whitespace counts as empty.
    return !v.isValid() || v.toString().trimmed().isEmpty();
}

QVariant FormBinder::collect(const Bound &b) const
{
    // Trimming applies only to the three text widget kinds; the check box, date and number
    // branches ignore `trim`.
    const auto text = [&b](const QString &t) { return b.spec.trim ? t.trimmed() : t; };
    QWidget *w = b.widget;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return text(e->text());
    if (auto *c = qobject_cast<QComboBox *>(w))
        return text(c->currentText());
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return text(m->toPlainText());
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return c->isChecked() ? 1 : 0;
    if (auto *d = qobject_cast<QDateEdit *>(w))
        return Sql::date(d->date());
    if (auto *d = qobject_cast<CheckedDateEdit *>(w))
        return d->storedText();
    // A Money field is rounded by Sql::roundMoney when collected; other numbers keep the widget's
    // value.
    if (auto *n = qobject_cast<QDoubleSpinBox *>(w))
        return b.spec.kind == Kind::Money ? Sql::roundMoney(n->value()) : n->value();
    return {};
}

void FormBinder::assign(const Bound &b, const QVariant &v, bool fromStore) const
{
    QWidget *w = b.widget;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(v.toString());
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setEditText(v.toString());
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        m->setPlainText(v.toString());
    else if (auto *c = qobject_cast<QCheckBox *>(w))
        c->setChecked(FieldValue::flag(v));
    else if (auto *d = qobject_cast<CheckedDateEdit *>(w))
        d->setOptionalDate(FieldValue::customDate(v));
    else if (auto *d = qobject_cast<QDateEdit *>(w))
        d->setDate(fromStore || v.isValid() ? shownDate(v, b.spec.missingDate) : QDate::currentDate());
    else if (auto *n = qobject_cast<QDoubleSpinBox *>(w))
        n->setValue(FieldValue::number(v));
}
