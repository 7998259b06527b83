/*
 * Builds the shared frame of the pick dialogs: a filter row ending in the search button, a
 * splitter holding the read-only grid, a floating choose button on the grid, and a bottom row of
 * buttons. runSearch and choose are pure virtual and are reached only through signal lambdas,
 * which run after the subclass is fully built. Filters are inserted just before the search button,
 * and search boxes get the dialog as their event filter so that Enter searches. F2 reaches choose
 * both through a shortcut and through keyPressEvent, and in both cases only while the floating
 * button is visible.
 */
#include "pickdialogbase.h"

#include "floatingpickbutton.h"

#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridviewmodel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

PickDialogBase::PickDialogBase(QWidget *parent)
    : QDialog(parent), m_filters(new QHBoxLayout), m_search(new QPushButton(QStringLiteral("查询"), this)),
      m_split(new QSplitter(Qt::Horizontal, this)), m_grid(new DataGrid(this)), m_model(new GridResultModel(this)),
      m_bottom(new QHBoxLayout)
{
    m_search->setObjectName(QStringLiteral("BitBtn3"));
    // Without auto-default, focusing this button does not make it the default, so Enter still goes
    // to the dialog's chosen default button.
    m_search->setAutoDefault(false);
    m_filters->addWidget(m_search);

    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setSourceModel(m_model);
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setFooterVisible(true);
    // Tab leaves the grid instead of moving between its cells.
    m_grid->setTabKeyNavigation(false);
    m_split->setChildrenCollapsible(false);
    m_split->addWidget(m_grid);
    // The choose button is a child of the grid, and the grid reserves a right gutter of its width
    // plus 4 pixels for it.
    m_choose = new FloatingPickButton(m_grid);
    m_grid->setRightGutter(m_choose->sizeHint().width() + 4);

    m_bottom->addStretch(1);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(m_filters);
    lay->addWidget(m_split, 1);
    lay->addLayout(m_bottom);

    // The virtual functions are reached through the connections, never from here.
    connect(m_search, &QPushButton::clicked, this, [this] { runSearch(); });
    // A click and a double click choose even when the button is hidden; only F2 checks visibility.
    connect(m_choose, &QPushButton::clicked, this, [this] { choose(); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // The shortcut fires only while the floating button shows, that is, while there is a current
    // row to take.
    connect(f2, &QShortcut::activated, this, [this] {
        if (m_choose->isVisible())
            choose();
    });
}

PickDialogBase::~PickDialogBase() = default;

int PickDialogBase::rowCount() const
{
    // The count comes from the grid's view model, that is, the rows the grid shows.
    return m_grid->viewModel()->rowCount();
}

QLineEdit *PickDialogBase::addFilter(const char *objectName, const QString &caption, FilterKind kind)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(objectName));
    auto *label = new QLabel(caption, this);
    label->setBuddy(edit);
    // Each caption and box go just before the search button, so filters appear in the order they
    // were added: after two calls the row reads label1, edit1, label2, edit2, then the search
    // button.
    const int at = m_filters->indexOf(m_search);
    m_filters->insertWidget(at, label);
    m_filters->insertWidget(at + 1, edit);
    // A live filter is not watched, so Enter in it reaches the dialog's default button.
    if (kind == FilterKind::SearchBox)
        edit->installEventFilter(this);
    return edit;
}

void PickDialogBase::setSidePanel(QWidget *side, int width)
{
    m_split->insertWidget(0, side);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    // The panel at index 0 keeps its width and the grid takes all the stretch, with at least 200
    // pixels: a dialog 600 wide with a 180 panel gives the grid 420, and one 300 wide still gives
    // it 200.
    m_split->setSizes({width, qMax(200, this->width() - width)});
}

QPushButton *PickDialogBase::addBottomButton(const char *objectName, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(objectName));
    // Bottom buttons never become default through focus; a caller picks the default explicitly, as
    // in setDefault(true).
    b->setAutoDefault(false);
    m_bottom->addWidget(b);
    return b;
}

void PickDialogBase::keyPressEvent(QKeyEvent *event)
{
    // Plain or keypad F2 only. The key is accepted even while the button is hidden, so it does not
    // travel on to the parent window.
    if (event->key() == Qt::Key_F2 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (m_choose->isVisible())
            choose();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool PickDialogBase::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a search box searches (instead of closing the dialog through its default button).
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Only Enter without modifiers searches. Returning true keeps the key from both the line
        // edit and the default button, so the dialog stays open.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            runSearch();
            return true;
        }
    }
    // Every other event falls through to QDialog's handling.
    return QDialog::eventFilter(watched, event);
}
