/*
 * Maintains several simple code lists, one tab page per CodeListTabs entry, with a single grid
 * that moves into the page shown. The grid edits a GridLineModel whose changes are held until
 * Save, which stamps each row with the current list key m_key and writes them through
 * CodeListStore, while Cancel reverts them. setEditing switches between browsing, where the tabs
 * and list buttons work, and editing, where only Save and Cancel do and closing is refused. Tab
 * changes, refresh and an accepted conflict reload all go through openList, and keyboard shortcuts
 * reach the same button handlers.
 */
#include "tfrmcodeman.h"

#include "codelisttabs.h"
#include "codeliststore.h"
#include "recordconflict.h"
#include "listwindowbase.h"

#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/tdmdata.h"
#include "forms/keypreview.h"
#include "forms/toolicons.h"
#include "platform/showmess.h"
#include "widgets/datagrid.h"
#include "widgets/gridlinemodel.h"
#include "widgets/gridprinter.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFirstTitle = QStringLiteral("员工职务");
const QString kSaveFailed = QStringLiteral("保存失败，请检测数据库连接！\n所做的修改仍保留在列表中，可以再次保存或取消。");

// Builds a text-under-icon toolbar button with a themed icon or a style fallback; it never takes
// focus, so keys stay with the grid.
QToolButton *toolButton(QToolBar *bar, const char *name, const QString &caption, const char *icon,
                        QStyle::StandardPixmap fallback)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setIcon(ToolIcons::icon(QLatin1String(icon), fallback, bar->style()));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}

} // namespace

TFrmCodeMan::TFrmCodeMan(QWidget *parent)
    : QDialog(parent), PageControl1(new QTabWidget(this)), DBGridEh1(new DataGrid(this)),
      QryTable(new GridLineModel(this)), StatusBar1(new QStatusBar(this))
{
    setObjectName(QStringLiteral("FrmCodeMan"));
    setWindowTitle(QStringLiteral("选项设置"));

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    tbNew = toolButton(bar, "tbNew", QStringLiteral("新增"), "document-new", QStyle::SP_FileIcon);
    tbEdit = toolButton(bar, "tbEdit", QStringLiteral("修改"), "document-edit", QStyle::SP_FileDialogDetailedView);
    tbDel = toolButton(bar, "tbDel", QStringLiteral("删除"), "edit-delete", QStyle::SP_TrashIcon);
    bar->addSeparator();
    tbSave = toolButton(bar, "tbSave", QStringLiteral("保存"), "document-save", QStyle::SP_DialogSaveButton);
    tbCancel = toolButton(bar, "tbCancel", QStringLiteral("取消"), "edit-undo", QStyle::SP_DialogCancelButton);
    bar->addSeparator();
    tbPrint = toolButton(bar, "tbPrint", QStringLiteral("打印"), "document-print", QStyle::SP_FileDialogContentsView);
    tbRefresh = toolButton(bar, "tbRefresh", QStringLiteral("刷新"), "view-refresh", QStyle::SP_BrowserReload);
    bar->addSeparator();
    tbExit = toolButton(bar, "tbExit", QStringLiteral("退出"), "application-exit", QStyle::SP_DialogCloseButton);

    connect(tbNew, &QToolButton::clicked, this, &TFrmCodeMan::tbNewClick);
    connect(tbEdit, &QToolButton::clicked, this, &TFrmCodeMan::tbEditClick);
    connect(tbDel, &QToolButton::clicked, this, &TFrmCodeMan::tbDelClick);
    connect(tbSave, &QToolButton::clicked, this, &TFrmCodeMan::tbSaveClick);
    connect(tbCancel, &QToolButton::clicked, this, &TFrmCodeMan::tbCancelClick);
    connect(tbPrint, &QToolButton::clicked, this, &TFrmCodeMan::tbPrintClick);
    connect(tbRefresh, &QToolButton::clicked, this, &TFrmCodeMan::tbRefreshClick);
    connect(tbExit, &QToolButton::clicked, this, &TFrmCodeMan::tbExitClick);

    // One page per list; the single grid moves into the page shown.
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    PageControl1->setUsesScrollButtons(true);
    // Each page gets an empty zero-margin layout and is named after its tab, so currentTab can
    // find the tab from the page's object name.
    for (const CodeListTab &tab : CodeListTabs::all()) {
        auto *page = new QWidget(PageControl1);
        page->setObjectName(tab.tabName);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        PageControl1->addTab(page, tab.caption);
    }

    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSourceModel(QryTable);
    // The single F_Name column starts with the first list's caption; setColumnTitle retitles it
    // per tab.
    GridColumn nameColumn(QStringLiteral("F_Name"), kFirstTitle, 320);
    DBGridEh1->setColumns({nameColumn});
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setTabKeyNavigation(false);
    // The grid starts in the first page.
    PageControl1->widget(0)->layout()->addWidget(DBGridEh1);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmCodeMan::PageControl1Change);

    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Four status panels: the first three get a minimum width, the last stretches (factor 1) and
    // receives the publisher caption in FormShow.
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (i < 3)
            m_panels[i]->setMinimumWidth(60);
        StatusBar1->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(bar);
    lay->addWidget(PageControl1, 1);
    lay->addWidget(StatusBar1);

    // m_key starts as the first tab's key to match the first page.
    m_key = CodeListTabs::all().constFirst().key;
    m_keys = new KeyPreview(this, [this](QWidget *target, QKeyEvent *e) { return keyPressed(target, e); });
    // Wide enough for every tab to show without scrolling (within the screen, which placement
    // keeps the dialog inside).
    resize(qMax(560, PageControl1->tabBar()->sizeHint().width() + 32), 460);
    // Starts in browsing: Save and Cancel disabled, grid read-only.
    setEditing(false);
}

TFrmCodeMan::~TFrmCodeMan() = default;

const CodeListTab &TFrmCodeMan::currentTab() const
{
    const QWidget *page = PageControl1->currentWidget();
    // A missing page or unknown page name falls back to the first tab.
    const CodeListTab *tab = page ? CodeListTabs::byTabName(page->objectName()) : nullptr;
    return tab ? *tab : CodeListTabs::all().constFirst();
}

QString TFrmCodeMan::currentKey() const
{
    return m_key;
}

QString TFrmCodeMan::columnTitle() const
{
    // Empty when the grid has no columns.
    return DBGridEh1->gridColumnCount() > 0 ? DBGridEh1->gridColumn(0).caption : QString();
}

void TFrmCodeMan::setColumnTitle(const QString &title)
{
    DBGridEh1->editColumn(0, [&title](GridColumn &c) { c.caption = title; });
}

void TFrmCodeMan::showEvent(QShowEvent *event)
{
    // FormShow runs before the base showEvent, and only on the first show.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFrmCodeMan::FormShow()
{
    setColumnTitle(kFirstTitle);
    m_key = CodeListTabs::all().constFirst().key;
    // Signals are blocked while returning to the first page so PageControl1Change does not load
    // the list as well; the grid is moved by hand and openList runs once below.
    if (PageControl1->currentIndex() != 0) {
        const bool blocked = PageControl1->blockSignals(true);
        PageControl1->setCurrentIndex(0);
        PageControl1->currentWidget()->layout()->addWidget(DBGridEh1);
        PageControl1->blockSignals(blocked);
    }
    openList();
    m_panels[3]->setText(ListWindowBase::publisherCaption());
}

void TFrmCodeMan::PageControl1Change(int index)
{
    QWidget *page = PageControl1->widget(index);
    if (!page)
        return;
    // Adding the grid to the new page's layout reparents it out of the old page.
    page->layout()->addWidget(DBGridEh1);
    const CodeListTab &tab = currentTab();
    m_key = CodeListTabs::keyOfTabName(tab.tabName);
    setColumnTitle(tab.caption);
    openList();
}

bool TFrmCodeMan::openList()
{
    TdmData *dm = TdmData::instance();
    // A list that cannot be read leaves the grid empty.
    QryTable->close();
    if (!dm)
        return false;
    // The statement depends only on the current tab.
    const SqlStatement s = CodeListTabs::listStatement(currentTab());
    return QryTable->load(*dm, s.sql, s.params);
}

void TFrmCodeMan::setEditing(bool editing)
{
    m_editing = editing;
    // While editing, the browsing buttons and the tab bar are disabled, so the held batch can only
    // be saved or cancelled.
    for (QToolButton *b : {tbNew, tbEdit, tbDel, tbExit, tbRefresh, tbPrint})
        b->setEnabled(!editing);
    tbSave->setEnabled(editing);
    tbCancel->setEnabled(editing);
    PageControl1->tabBar()->setEnabled(!editing);
    DBGridEh1->setReadOnly(!editing);
}

void TFrmCodeMan::postGridEdit()
{
    // The open cell editor is a shown child of the grid's viewport (closed ones are hidden
    // until they are deleted).
    const auto editors = DBGridEh1->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors) {
        if (editor->isHidden())
            continue;
        // commitData comes before closeEditor so the typed value reaches the model; both are
        // protected slots of the item view, hence the call by name.
        QMetaObject::invokeMethod(DBGridEh1, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(DBGridEh1, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

void TFrmCodeMan::tbNewClick()
{
    // A closed model, e.g. after a failed load, takes no new row.
    if (!tbNew->isEnabled() || !QryTable->isOpen())
        return;
    setEditing(true);
    // appendRow gives a model row, mapped to its view row for selection; editing is already
    // switched on even if no row was added.
    const int row = QryTable->appendRow();
    if (row >= 0) {
        DBGridEh1->setCurrentRow(DBGridEh1->viewModel()->viewRow(row));
        DBGridEh1->setFocus();
    }
}

void TFrmCodeMan::tbEditClick()
{
    if (!tbEdit->isEnabled())
        return;
    // An empty list cannot be edited; editing only unlocks the grid so rows change in place.
    if (QryTable->rowCount() == 0) {
        ShowMess(QStringLiteral("此表为空，没有记录需要修改！"), MessError, this);
        return;
    }
    setEditing(true);
    DBGridEh1->setFocus();
}

bool TFrmCodeMan::applyBatch(const QString &failureText)
{
    TdmData *dm = TdmData::instance();
    if (!dm)
        return false;
    try {
        CodeListStore::save(*dm, *QryTable, m_key, windowTitle());
    } catch (const RowConflict &e) {
        // Another desk changed the list meanwhile: nothing was written; the clerk may take the
        // stored list (dropping the held changes) or keep them on screen.
        if (RecordConflict::askReload(e, this)) {
            setEditing(false);
            openList();
        }
        // On a conflict the result is false, and editing stays on when the user keeps the changes.
        return false;
    } catch (const DbError &e) {
        qWarning("code list save: %s", qPrintable(e.message()));
        // The message is the caller's, so save and delete failures read differently.
        ShowMess(failureText, MessError, this);
        return false;
    }
    // Held changes are accepted only after a successful write, so a failed save keeps them for
    // another try or Cancel.
    QryTable->acceptChanges();
    return true;
}

void TFrmCodeMan::tbSaveClick()
{
    if (!tbSave->isEnabled())
        return;
    // The open cell is committed first so its value is part of the batch.
    postGridEdit();
    // Every row is filed under the current list (new rows get their key this way), and its
    // entry is kept without surrounding blanks.
    for (int row = 0; row < QryTable->rowCount(); ++row) {
        if (QryTable->value(row, QStringLiteral("F_type")).toString() != m_key)
            QryTable->setValue(row, QStringLiteral("F_type"), m_key);
        const QVariant name = QryTable->value(row, QStringLiteral("F_name"));
        // storedName gives the value as it is to be kept; only rows whose value differs are
        // rewritten, and NULL names are left alone.
        if (!name.isNull() && name.toString() != CodeListTabs::storedName(name))
            QryTable->setValue(row, QStringLiteral("F_name"), CodeListTabs::storedName(name));
    }
    // On failure editing stays on and the changes stay held.
    if (!applyBatch(kSaveFailed))
        return;
    setEditing(false);
}

void TFrmCodeMan::tbCancelClick()
{
    if (!tbCancel->isEnabled())
        return;
    // The open cell edit is dropped together with every held change.
    const auto editors = DBGridEh1->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors)
        if (!editor->isHidden())
            QMetaObject::invokeMethod(DBGridEh1, "closeEditor", Q_ARG(QWidget *, editor),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
    setEditing(false);
    QryTable->revert();
}

QString TFrmCodeMan::deleteQuestion(const QString &name) const
{
    // e.g. caption X and name Y give 真的要删除 "X"Y吗？
    return QStringLiteral("真的要删除 \"") + currentTab().caption + QStringLiteral("\"") + name + QStringLiteral("吗？");
}

void TFrmCodeMan::tbDelClick()
{
    if (!tbDel->isEnabled())
        return;
    if (QryTable->rowCount() == 0) {
        ShowMess(QStringLiteral("此表是空表，不需要删除！"), MessNotice, this);
        return;
    }
    int row = DBGridEh1->currentSourceRow();
    // With no current row, the question and the delete concern the first row.
    if (row < 0)
        row = 0;
    const QString name = QryTable->value(row, QStringLiteral("F_name")).toString();
    if (!Confirm(deleteQuestion(name), this))
        return;
    QryTable->removeRows(row, 1);
    // The delete is written at once; when it fails the row stays as it is in the database.
    if (!applyBatch(TdmData::MsgDeleteFailed))
        QryTable->revert();
}

void TFrmCodeMan::deleteHeldRow()
{
    // Reached by Ctrl+Delete while editing; nothing is written until Save.
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0)
        return;
    postGridEdit();
    const QString name = QryTable->value(row, QStringLiteral("F_name")).toString();
    if (!Confirm(deleteQuestion(name), this))
        return;
    // Held with the other changes until Save or Cancel.
    QryTable->removeRows(row, 1);
}

void TFrmCodeMan::tbRefreshClick()
{
    if (!tbRefresh->isEnabled())
        return;
    openList();
}

void TFrmCodeMan::tbPrintClick()
{
    if (!tbPrint->isEnabled())
        return;
    PrintGrid(DBGridEh1, columnTitle() + QStringLiteral("设置"), 1, QStringLiteral("date"), QString());
}

void TFrmCodeMan::tbExitClick()
{
    if (!tbExit->isEnabled())
        return;
    // Exit closes with Accepted; Escape with nothing held comes here too, through keyPressed.
    done(QDialog::Accepted);
}

void TFrmCodeMan::reject()
{
    // Closing is Exit: not while changes are held.
    if (m_editing)
        return;
    QDialog::reject();
}

void TFrmCodeMan::closeEvent(QCloseEvent *event)
{
    if (m_editing) {
        // Closing the window is refused while editing, as reject does.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TFrmCodeMan::appendBelowLast()
{
    postGridEdit();
    const int last = QryTable->rowCount() - 1;
    // Down on a row other than the last returns false so the grid moves down as usual.
    if (last >= 0 && DBGridEh1->currentSourceRow() != last)
        return false;
    // A blank new last row is not doubled: Down on it is consumed without adding another.
    if (last >= 0 && QryTable->rowState(last) == GridLineModel::RowState::Inserted
        && QryTable->value(last, QStringLiteral("F_name")).toString().isEmpty())
        return true;
    const int row = QryTable->appendRow();
    if (row >= 0)
        DBGridEh1->setCurrentRow(DBGridEh1->viewModel()->viewRow(row));
    return true;
}

bool TFrmCodeMan::keyPressed(QWidget *target, QKeyEvent *e)
{
    // run returns true even when the button is disabled, so the shortcut is consumed either way.
    auto run = [](QToolButton *b, void (TFrmCodeMan::*slot)(), TFrmCodeMan *self) {
        if (b->isEnabled())
            (self->*slot)();
        return true;
    };
    if (KeyPreview::isCtrl(e, Qt::Key_A))
        return run(tbNew, &TFrmCodeMan::tbNewClick, this);
    if (KeyPreview::isCtrl(e, Qt::Key_E))
        return run(tbEdit, &TFrmCodeMan::tbEditClick, this);
    if (KeyPreview::isCtrl(e, Qt::Key_S))
        return run(tbSave, &TFrmCodeMan::tbSaveClick, this);
    const bool inGrid = target == DBGridEh1 || DBGridEh1->isAncestorOf(target);
    // Ctrl+Delete removes a held row only while editing in the grid; plain Delete deletes at once
    // through tbDelClick.
    if (KeyPreview::isCtrl(e, Qt::Key_Delete) && m_editing && inGrid) {
        deleteHeldRow();
        return true;
    }
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        switch (e->key()) {
        // Escape cancels held changes, or exits when nothing is held.
        case Qt::Key_Escape:
            if (tbCancel->isEnabled())
                tbCancelClick();
            else
                tbExitClick();
            return true;
        case Qt::Key_Delete:
            // While editing Delete is disabled, so plain Delete returns false and reaches the
            // grid.
            if (!tbDel->isEnabled())
                return false;
            tbDelClick();
            return true;
        case Qt::Key_Down:
            // Down is handled only while editing inside the grid; otherwise it falls through as
            // false.
            return m_editing && inGrid && appendBelowLast();
        default:
            break;
        }
    }
    // Every other key goes to enterMovesFocus, which decides whether Enter moves focus.
    return KeyPreview::enterMovesFocus(target, e);
}
