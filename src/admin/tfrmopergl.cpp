/*
 * Shows the operator list and the role list on two tabs, and hands new, edit and delete over to
 * TFrmLimitGl and OperatorStore. Each list is filled from its own query, numbers its rows from 1,
 * marks disabled entries with an icon, and keeps each row's version for a later delete. Page 1
 * holds operators and page 2 holds roles; the buttons, the shortcuts and a double click all act on
 * the current page. After an editor save or a delete, the affected lists are read again with the
 * selection kept on the same code. A role change reloads both lists, because role names also show
 * in the operator list.
 */
#include "tfrmopergl.h"

#include "operatorstore.h"
#include "tfrmlimitgl.h"

#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "platform/showmess.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The left join keeps operators whose role is missing, showing an empty role name. Columns 0–5 are
// the values loadOperators reads by index.
const QString kOperators = QStringLiteral(
    "select o.F_Code,o.F_Name,p.F_Name as P_Name,o.F_Mem,o.F_Flag,o.F_RowVer from OperList o "
    "left join PartList p on o.F_PartCode = p.F_Code order by o.F_ID");
// Unlike the role combo in TFrmLimitGl, disabled roles are listed too.
const QString kRoles = QStringLiteral("select F_Code,F_Name,F_Mem,F_Flag,F_RowVer from PartList order by F_ID");

const QString kDeleteFailed = QStringLiteral("删除操作失败，请检查数据连接... ");

} // namespace

TFrmOperGl::TFrmOperGl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOperGl"));
    setWindowTitle(QStringLiteral("操作员管理"));

    auto *banner = new QLabel(
        QStringLiteral("增加用户权限时，应该先增加角色(指的是同一类权限的用户)，然后在选择用户所属的角色，就可以了"), this);
    banner->setObjectName(QStringLiteral("Label1"));
    banner->setWordWrap(true);
    banner->setStyleSheet(QStringLiteral("color: #0000c0;"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    lvOperList = makeList("lvOperList", {QStringLiteral("序"), QStringLiteral("编号"), QStringLiteral("用户名称"),
                                         QStringLiteral("角色"), QStringLiteral("用户描述")});
    lvPartList = makeList("lvPartList", {QStringLiteral("序"), QStringLiteral("编号"), QStringLiteral("角色名称"),
                                         QStringLiteral("角色描述")});
    PageControl1->addTab(lvOperList, QStringLiteral(" 用户列表 "));
    PageControl1->addTab(lvPartList, QStringLiteral(" 角色列表 "));

    m_new = new QAction(QStringLiteral("新增"), this);
    m_new->setObjectName(QStringLiteral("actNew"));
    m_new->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    m_edit = new QAction(QStringLiteral("修改"), this);
    m_edit->setObjectName(QStringLiteral("actEdit"));
    m_edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_del = new QAction(QStringLiteral("删除"), this);
    m_del->setObjectName(QStringLiteral("actDel"));
    m_del->setShortcut(QKeySequence(Qt::Key_Delete));
    // Each action is added to the dialog for window-wide shortcuts and to both lists, whose
    // ActionsContextMenu policy shows the actions as the right-click menu.
    for (QAction *a : {m_new, m_edit, m_del}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        lvOperList->addAction(a);
        lvPartList->addAction(a);
    }
    connect(m_new, &QAction::triggered, this, &TFrmOperGl::BitBtn1Click);
    connect(m_edit, &QAction::triggered, this, &TFrmOperGl::BitBtn2Click);
    connect(m_del, &QAction::triggered, this, &TFrmOperGl::BitBtn3Click);

    auto button = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(style()->standardIcon(icon), caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("新增"), QStyle::SP_FileIcon);
    BitBtn2 = button("BitBtn2", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView);
    BitBtn3 = button("BitBtn3", QStringLiteral("删除"), QStyle::SP_TrashIcon);
    BitBtn4 = button("BitBtn4", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmOperGl::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmOperGl::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmOperGl::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on either list edits the current row, just like 修改.
    connect(lvOperList, &QTreeWidget::itemDoubleClicked, this, &TFrmOperGl::BitBtn2Click);
    connect(lvPartList, &QTreeWidget::itemDoubleClicked, this, &TFrmOperGl::BitBtn2Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        buttons->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(banner);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(buttons);
    resize(620, 440);
}

QTreeWidget *TFrmOperGl::makeList(const char *name, const QStringList &titles)
{
    auto *list = new QTreeWidget(this);
    list->setObjectName(QLatin1String(name));
    list->setHeaderLabels(titles);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(true);
    list->setColumnWidth(0, 56);
    list->setColumnWidth(1, 80);
    list->setColumnWidth(2, 120);
    list->setColumnWidth(3, 120);
    return list;
}

// Pages count from 1: tab 0 is page 1 (operators) and tab 1 is page 2 (roles). setCurrentPage maps
// 2 to the role tab and any other value to the operator tab.
int TFrmOperGl::currentPage() const { return PageControl1->currentIndex() + 1; }
void TFrmOperGl::setCurrentPage(int page) { PageControl1->setCurrentIndex(page == 2 ? 1 : 0); }

void TFrmOperGl::showEvent(QShowEvent *event)
{
    // Positioning and loading happen on the first show only; later shows keep the lists as they
    // are.
    if (!m_shown) {
        m_shown = true;
        // Centred on the main window rather than on the screen.
        if (QWidget *owner = parentWidget())
            move(owner->window()->frameGeometry().center() - QPoint(width() / 2, height() / 2));
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFrmOperGl::FormShow()
{
    setCurrentPage(1);
    // The delete button shows only when the signed-in operator's trimmed code equals the built-in
    // code.
    BitBtn3->setVisible(Session::instance().sOperCode.trimmed() == OperatorStore::builtInCode());
    loadOperators();
    loadRoles();
}

namespace {
// Rows show a picture for enabled and one for disabled entries.
// Each row keeps the version its record was read at (for a deletion).
constexpr int kVersionRole = Qt::UserRole + 1;

void addRow(QTreeWidget *list, const QStringList &texts, bool disabled, const QVariant &version)
{
    auto *item = new QTreeWidgetItem(list, texts);
    // The version the row was read at goes with a later delete, so the delete can tell whether the
    // record changed meanwhile.
    item->setData(0, kVersionRole, RowVersion::of(version));
    // Disabled entries get the cancel picture; enabled ones get the apply picture.
    item->setIcon(0, list->style()->standardIcon(disabled ? QStyle::SP_DialogCancelButton : QStyle::SP_DialogApplyButton));
}

// Keeps the selection on the same code after a reload.
void reselect(QTreeWidget *list, const QString &code)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == code) {
            list->setCurrentItem(list->topLevelItem(i));
            return;
        }
    // When the code is empty or gone, the first row is selected; an empty list stays without a
    // selection.
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}
} // namespace

void TFrmOperGl::loadOperators()
{
    // The code is read before clearing, because the items go away with clear().
    const QString keep = selectedCode(lvOperList);
    lvOperList->clear();
    TdmData *dm = TdmData::instance();
    QSqlQuery q = dm->newQuery();
    // On a failed query the list stays empty and the selection is lost.
    if (!dm->OpenQuery(kOperators, q))
        return;
    // n numbers the rows in query order, so the third row shows 3.
    for (int n = 1; q.next(); ++n)
        addRow(lvOperList,
               {QString::number(n), q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()},
               q.value(4).toInt() != 0, q.value(5));
    reselect(lvOperList, keep);
}

void TFrmOperGl::loadRoles()
{
    const QString keep = selectedCode(lvPartList);
    lvPartList->clear();
    TdmData *dm = TdmData::instance();
    QSqlQuery q = dm->newQuery();
    if (!dm->OpenQuery(kRoles, q))
        return;
    for (int n = 1; q.next(); ++n)
        addRow(lvPartList, {QString::number(n), q.value(0).toString(), q.value(1).toString(), q.value(2).toString()},
               q.value(3).toInt() != 0, q.value(4));
    reselect(lvPartList, keep);
}

qint64 TFrmOperGl::selectedVersion(const QTreeWidget *list)
{
    const QTreeWidgetItem *item = list->currentItem();
    // Returns 0 when no row is current.
    return item ? item->data(0, kVersionRole).toLongLong() : 0;
}

QString TFrmOperGl::selectedCode(const QTreeWidget *list, QString *name) const
{
    const QTreeWidgetItem *item = list->currentItem();
    // A current item that is not selected counts as no choice, so edit and delete then do nothing.
    if (!item || !item->isSelected())
        return QString();
    // The name comes from column 2 and is used only in the delete question.
    if (name)
        *name = item->text(2);
    return item->text(1);
}

void TFrmOperGl::BitBtn1Click()
{
    // A new entry starts from an empty code; each save reloads only the list of that page.
    if (currentPage() == 1)
        TFrmLimitGl::EditOperator(this, QString(), false, [this] { loadOperators(); });
    else
        TFrmLimitGl::EditRole(this, QString(), false, [this] { loadRoles(); });
}

void TFrmOperGl::BitBtn2Click()
{
    if (currentPage() == 1) {
        const QString code = selectedCode(lvOperList);
        if (code.isEmpty())
            return;
        // The built-in operator, compared by trimmed code, is never opened for editing.
        if (code.trimmed() == OperatorStore::builtInCode()) {
            ShowMess(QStringLiteral("此用户为系统专用用户，不能被编辑！"), MessWarning, this);
            return;
        }
        TFrmLimitGl::EditOperator(this, code, true, [this] { loadOperators(); });
    } else {
        const QString code = selectedCode(lvPartList);
        if (code.isEmpty())
            return;
        // Role names show in the operator list too.
        TFrmLimitGl::EditRole(this, code, true, [this] {
            loadRoles();
            loadOperators();
        });
    }
}

void TFrmOperGl::BitBtn3Click()
{
    QString name;
    if (currentPage() == 1) {
        const QString code = selectedCode(lvOperList, &name);
        if (!code.isEmpty())
            deleteOperator(code, name);
    } else {
        const QString code = selectedCode(lvPartList, &name);
        if (!code.isEmpty())
            deleteRole(code, name);
    }
}

void TFrmOperGl::deleteOperator(const QString &code, const QString &name)
{
    if (code.trimmed() == OperatorStore::builtInCode()) {
        ShowMess(QStringLiteral("此用户为系统专用用户，不能被删除！"), MessWarning, this);
        return;
    }
    TdmData &dm = *TdmData::instance();
    try {
        // Refused before the question is asked when no other operator could manage operators.
        if (!OperatorStore::anotherAdministrator(dm, code)) {
            ShowMess(QStringLiteral("此用户是最后一个可以管理操作员的用户，不能被删除！"), MessWarning, this);
            return;
        }
        if (!Confirm(QStringLiteral("真的要删除当前用户") + name + QStringLiteral("吗？"), this))
            return;
        // The version read with the list row goes with the delete. On a RowConflict the list is
        // reloaded to show the stored state.
        OperatorStore::deleteOperator(dm, code, selectedVersion(lvOperList));
    } catch (const RowConflict &e) {
        ShowMess(e.message() + QStringLiteral("\n没有删除。"), MessWarning, this);
        loadOperators();
        return;
    } catch (const DbError &e) {
        qWarning("deleting operator: %s", qPrintable(e.message()));
        // On a DbError the list is not reloaded.
        ShowMess(kDeleteFailed, MessError, this);
        return;
    }
    loadOperators();
}

void TFrmOperGl::deleteRole(const QString &code, const QString &name)
{
    TdmData &dm = *TdmData::instance();
    try {
        // Checked with an empty rights list and true; the message shown treats this as the state
        // after the role is deleted.
        if (!OperatorStore::administratorAfterRoleChange(dm, code, {}, true)) {
            ShowMess(QStringLiteral("删除后将没有可以管理操作员的用户，不能删除这个角色！"), MessWarning, this);
            return;
        }
        QString question = QStringLiteral("真的要删除当前角色") + name + QStringLiteral("吗？");
        // The question adds the number of operators in the role, e.g. 3 gives 还有 3 个用户….
        if (const int users = OperatorStore::operatorsOfRole(dm, code); users > 0)
            question += QStringLiteral("\n还有 %1 个用户属于这个角色，删除后他们将没有任何操作权限。").arg(users);
        if (!Confirm(question, this))
            return;
        OperatorStore::deleteRole(dm, code, selectedVersion(lvPartList));
    } catch (const RowConflict &e) {
        ShowMess(e.message() + QStringLiteral("\n没有删除。"), MessWarning, this);
        loadRoles();
        loadOperators();
        return;
    } catch (const DbError &e) {
        qWarning("deleting role: %s", qPrintable(e.message()));
        ShowMess(kDeleteFailed, MessError, this);
        return;
    }
    // Both lists are reloaded, because operators of the deleted role now show no role name.
    loadRoles();
    loadOperators();
}
