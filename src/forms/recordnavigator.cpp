/*
 * Shows four tool buttons that step through the rows of a GridWindowShell by way of its
 * navigationCount, navigationRow and navigateTo. Every move goes through moveTo, which checks the
 * range, moves the list, updates which buttons are enabled and emits moved. The list is held in a
 * QPointer, so once the list is destroyed it reads as null and no move does anything.
 */
#include "recordnavigator.h"

#include "gridwindowshell.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {
QToolButton *navButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    // Clicking a button does not take the focus away from the editor's field.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

RecordNavigator::RecordNavigator(QWidget *parent)
    : QWidget(parent), m_first(navButton(this, "nbFirst", QStringLiteral("|<"), QStringLiteral("首项"))),
      m_prior(navButton(this, "nbPrior", QStringLiteral("<"), QStringLiteral("前项"))),
      m_next(navButton(this, "nbNext", QStringLiteral(">"), QStringLiteral("后项"))),
      m_last(navButton(this, "nbLast", QStringLiteral(">|"), QStringLiteral("末项")))
{
    setObjectName(QStringLiteral("DBNavigator1"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    for (QToolButton *b : {m_first, m_prior, m_next, m_last})
        lay->addWidget(b);
    connect(m_first, &QToolButton::clicked, this, &RecordNavigator::first);
    connect(m_prior, &QToolButton::clicked, this, &RecordNavigator::prior);
    connect(m_next, &QToolButton::clicked, this, &RecordNavigator::next);
    connect(m_last, &QToolButton::clicked, this, &RecordNavigator::last);
    // With no list set yet, all four buttons start disabled.
    updateButtons();
}

void RecordNavigator::setList(GridWindowShell *list)
{
    m_list = list;
    updateButtons();
}

void RecordNavigator::moveTo(int row)
{
    // An out-of-range row or the current row is rejected, and then moved is not emitted: prior on
    // row 0 asks for -1 and simply returns.
    if (!m_list || row < 0 || row >= m_list->navigationCount() || row == m_list->navigationRow())
        return;
    m_list->navigateTo(row);
    updateButtons();
    emit moved();
}

void RecordNavigator::first()
{
    moveTo(0);
}

void RecordNavigator::prior()
{
    if (m_list)
        moveTo(m_list->navigationRow() - 1);
}

void RecordNavigator::next()
{
    if (m_list)
        moveTo(m_list->navigationRow() + 1);
}

void RecordNavigator::last()
{
    if (m_list)
        moveTo(m_list->navigationCount() - 1);
}

void RecordNavigator::updateButtons()
{
    const int n = m_list ? m_list->navigationCount() : 0;
    // With no list the row counts as -1. For 5 rows, row 0 disables first and prior; row 4
    // disables next and last; a single row disables all four.
    const int row = m_list ? m_list->navigationRow() : -1;
    m_first->setEnabled(n > 0 && row > 0);
    m_prior->setEnabled(n > 0 && row > 0);
    m_next->setEnabled(n > 0 && row < n - 1);
    m_last->setEnabled(n > 0 && row < n - 1);
}
