/*
 * Runs the goods-type tree dialog. It loads the tree once in SetUp and keeps it in step with each
 * add, rename and delete by editing the nodes in place, so it does not reload after every change.
 * The buttons, the context menu and the keys all end in the same four action handlers. Store calls
 * that fail with a row conflict go through conflictMeanwhile, which may reload the tree. In
 * picking mode, which PickType uses after SetUp(2) or SetUp(4), the extra 确定/取消 panel and
 * double-click or Enter accept the current non-root node.
 */
#include "tfrmtreecodeman.h"

#include "tdlgentercaption.h"
#include "typetree.h"
#include "typetreestore.h"
#include "recordconflict.h"

#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/tdmdata.h"
#include "forms/keypreview.h"
#include "platform/dispformpos.h"
#include "platform/showmess.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kConnectFailed = QStringLiteral("数据连接失败，请与作者联系... ");
const QString kLevelFull = QStringLiteral("这一级的类型已有999个，不能再增加！");
const QString kRootCaption = QStringLiteral("商品类型");

// Turns auto-default off, so Enter typed in the tree is not taken as a click on whichever button
// is the dialog default.
QPushButton *actionButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrmTreeCodeMan::TFrmTreeCodeMan(QWidget *parent) : QDialog(parent), m_kind(TypeTree::GoodsKind())
{
    setObjectName(QStringLiteral("FrmTreeCodeMan"));
    setWindowTitle(QStringLiteral("商品类型资料"));
    buildUi();
    // Keys reach keyPressed through this filter before the focused widget sees them. See
    // keyPressed for which keys it takes.
    m_keys = new KeyPreview(this, [this](QWidget *target, QKeyEvent *e) { return keyPressed(target, e); });
    resize(560, 480);
}

TFrmTreeCodeMan::~TFrmTreeCodeMan() = default;

void TFrmTreeCodeMan::buildUi()
{
    auto *hint = new QLabel(QStringLiteral("    增加节点，需先选中左边框里的节点成灰色，然后才能选择增加同级节点或子节点"), this);
    hint->setObjectName(QStringLiteral("Label1"));
    QFont f = hint->font();
    f.setBold(true);
    hint->setFont(f);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    hint->setWordWrap(true);

    tvTree = new QTreeWidget(this);
    tvTree->setObjectName(QStringLiteral("tvTree"));
    tvTree->setHeaderHidden(true);
    tvTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvTree->setSelectionMode(QAbstractItemView::SingleSelection);
    tvTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection stays visible when the tree loses the focus.
    QPalette pal = tvTree->palette();
    // The inactive palette copies the active highlight colours, so the selected node stays marked
    // while a button or the menu has focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    tvTree->setPalette(pal);

    btnAdd = actionButton(this, "btnAdd", QStringLiteral("添加同类(&A)"));
    btnAddChild = actionButton(this, "btnAddChild", QStringLiteral("添加子类(&C)"));
    Button1 = actionButton(this, "Button1", QStringLiteral("修    改(&E)"));
    btnDelete = actionButton(this, "btnDelete", QStringLiteral("删除(包含子类)"));

    acAdd = new QAction(QStringLiteral("添加同类(&A)"), this);
    acAdd->setObjectName(QStringLiteral("acAdd"));
    acAddChild = new QAction(QStringLiteral("添加子类(&C)"), this);
    acAddChild->setObjectName(QStringLiteral("acAddChild"));
    acEdit = new QAction(QStringLiteral("修    改(&E)"), this);
    acEdit->setObjectName(QStringLiteral("acEdit"));
    acDelete = new QAction(QStringLiteral("删除(包含子类)"), this);
    acDelete->setObjectName(QStringLiteral("acDelete"));
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_popup->addAction(acAdd);
    m_popup->addAction(acAddChild);
    m_popup->addAction(acEdit);
    m_popup->addSeparator();
    m_popup->addAction(acDelete);

    connect(acAdd, &QAction::triggered, this, &TFrmTreeCodeMan::acAddExecute);
    connect(acAddChild, &QAction::triggered, this, &TFrmTreeCodeMan::acAddChildExecute);
    connect(acEdit, &QAction::triggered, this, &TFrmTreeCodeMan::acEditExecute);
    connect(acDelete, &QAction::triggered, this, &TFrmTreeCodeMan::acDeleteExecute);
    // Each button fires its action instead of calling the handler itself, so a button click and
    // the matching menu item always run the same code.
    connect(btnAdd, &QPushButton::clicked, acAdd, &QAction::trigger);
    connect(btnAddChild, &QPushButton::clicked, acAddChild, &QAction::trigger);
    connect(Button1, &QPushButton::clicked, acEdit, &QAction::trigger);
    connect(btnDelete, &QPushButton::clicked, acDelete, &QAction::trigger);
    // The menu is placed from viewport coordinates because customContextMenuRequested reports the
    // position relative to the tree's viewport.
    connect(tvTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popup->popup(tvTree->viewport()->mapToGlobal(pos)); });
    connect(tvTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { nodeDoubleClicked(node); });

    // The 确定/取消 panel stays hidden until PickType shows it, so the maintenance modes offer no
    // accept button.
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    BitBtn1 = actionButton(Panel4, "BitBtn1", QStringLiteral("确定"));
    BitBtn2 = actionButton(Panel4, "BitBtn2", QStringLiteral("取消"));
    auto *okLayout = new QVBoxLayout(Panel4);
    okLayout->setContentsMargins(0, 0, 0, 0);
    okLayout->addWidget(BitBtn1);
    okLayout->addWidget(BitBtn2);
    Panel4->setVisible(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmTreeCodeMan::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *side = new QVBoxLayout;
    side->addWidget(btnAdd);
    side->addWidget(btnAddChild);
    side->addWidget(Button1);
    side->addWidget(btnDelete);
    side->addStretch(1);
    side->addWidget(Panel4);
    auto *body = new QHBoxLayout;
    body->addWidget(tvTree, 1);
    body->addLayout(side);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(hint);
    lay->addLayout(body, 1);
}

void TFrmTreeCodeMan::SetUp(int mode)
{
    m_mode = mode;
    setWindowTitle(QStringLiteral("商品类型资料"));
    // The kind is read again here as well as in the constructor, so every later store call and
    // reload uses the kind fixed at setup.
    m_kind = TypeTree::GoodsKind();
    TypeTree::LoadTypeTree(tvTree, kRootCaption, m_kind);
    // The tree can be empty if LoadTypeTree returned before adding the root, for example when the
    // tree pointer was null, so the root is checked first.
    if (QTreeWidgetItem *root = tvTree->topLevelItem(0)) {
        root->setExpanded(true);
        tvTree->setCurrentItem(root);
    }
}

bool TFrmTreeCodeMan::selectPath(const QString &path)
{
    const QList<QTreeWidgetItem *> nodes = TypeTree::findByPath(tvTree, path);
    // Every match is expanded and made current in turn, so when several nodes share the path, the
    // last one found in breadth-first order stays selected.
    for (QTreeWidgetItem *node : nodes) {
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        node->setExpanded(true);
        tvTree->setCurrentItem(node);
        tvTree->scrollToItem(node);
    }
    return !nodes.isEmpty();
}

QString TFrmTreeCodeMan::PickType(const QString &currentPath)
{
    Panel4->setVisible(true);
    selectPath(currentPath);
    DispFormPos(this, 1);
    // If the dialog is cancelled, or it ends with the root or nothing current, the caller's path
    // comes back unchanged. The caller can therefore always assign the result.
    if (exec() != QDialog::Accepted)
        return currentPath;
    QTreeWidgetItem *node = tvTree->currentItem();
    if (!node || TypeTree::isRoot(node))
        return currentPath;
    return TypeNodeRecord::of(node).path;
}

void TFrmTreeCodeMan::BitBtn1Click()
{
    QTreeWidgetItem *node = tvTree->currentItem();
    if (!node)
        return;
    if (TypeTree::isRoot(node)) {
        ShowMess(QStringLiteral("不能选择根节点！"), MessNotice, this);
        return;
    }
    accept();
}

void TFrmTreeCodeMan::nodeDoubleClicked(QTreeWidgetItem *node)
{
    // The root is never picked or edited by double-click. In maintenance modes only leaves are
    // renamed this way; a double-click on a branch just toggles its expansion.
    if (!node || TypeTree::isRoot(node))
        return;
    if (isPicking())
        accept();
    else if (node->childCount() == 0)
        acEditExecute();
}

void TFrmTreeCodeMan::acAddExecute()
{
    addType(false);
}

void TFrmTreeCodeMan::acAddChildExecute()
{
    addType(true);
}

void TFrmTreeCodeMan::addType(bool child)
{
    QTreeWidgetItem *node = tvTree->currentItem();
    TdmData *dm = TdmData::instance();
    if (!node || !dm)
        return;
    // A sibling of the root is refused. A child of the root gets an empty parent code, which
    // NextTypeCode treats as the top level.
    const bool root = TypeTree::isRoot(node);
    if (!child && root) {
        ShowMess(QStringLiteral("不能增加根节点的同类节点，该节点只能增加子节点！"), MessNotice, this);
        return;
    }
    const TypeNodeRecord selected = TypeNodeRecord::of(node);
    QTreeWidgetItem *parentNode = child ? node : node->parent();
    const QString parentCode = TypeTree::isRoot(parentNode) ? QString() : TypeNodeRecord::of(parentNode).code;

    // A full level is refused before the name is asked for.
    try {
        // This first check runs outside any transaction, only to warn before the user types a
        // name. TypeTreeStore::addType computes the code again under its table lock.
        if (!TypeTree::NextTypeCode(*dm, parentCode, m_kind, 2)) {
            ShowMess(kLevelFull, MessWarning, this);
            return;
        }
    } catch (const DbError &e) {
        qWarning("next type code: %s", qPrintable(e.message()));
        ShowMess(kConnectFailed, MessError, this);
        return;
    }

    const QString caption = QStringLiteral("添加 ") + selected.code + QLatin1Char(' ') + selected.name
        + (child ? QStringLiteral(" 子类") : QStringLiteral(" 同类"));
    const QString name = TDLGenterCaption::Execute(this, caption);
    // An empty or blank name cancels the add with no message.
    if (name.trimmed().isEmpty())
        return;

    QString path;
    // Paths are built from names. A child of the root gets RootPath()+name. A child of a deeper
    // node appends to the selected node's stored path. A sibling of a level-1 node sits at the
    // root. A deeper sibling uses TypePath(node, 2), the parent's path rebuilt from the node
    // names.
    if (child)
        path = root ? TypeTree::RootPath() + name : selected.path + QLatin1Char('\\') + name;
    else
        path = TypeTree::level(node) == 1 ? TypeTree::RootPath() + name
                                          : TypeTree::TypePath(node, 2) + QLatin1Char('\\') + name;
    path = TypeTree::reduceBackslashes(path);

    QString code;
    try {
        code = TypeTreeStore(*dm, m_kind).addType(parentCode, name, path);
    } catch (const DbError &e) {
        qWarning("add type: %s", qPrintable(e.message()));
        ShowMess(kConnectFailed, MessError, this);
        return;
    }
    // An empty code means that, inside the store's transaction, all 999 codes under the parent
    // turned out to be taken.
    if (code.isEmpty()) {
        ShowMess(kLevelFull, MessWarning, this);
        return;
    }
    auto *added = new QTreeWidgetItem(parentNode);
    // The new node's version stays 0, because the store does not return the row version of the
    // inserted row.
    TypeNodeRecord{int(code.size()), code, name, path}.storeOn(added);
    TypeTree::updateImages(added);
    // The parent's icon is refreshed as well, because a level-1 node that gains its first child
    // switches to the folder icon.
    TypeTree::updateImages(parentNode);
    if (child)
        parentNode->setExpanded(true);
}

void TFrmTreeCodeMan::acEditExecute()
{
    QTreeWidgetItem *node = tvTree->currentItem();
    TdmData *dm = TdmData::instance();
    if (!node || !dm || TypeTree::isRoot(node))
        return;
    const TypeNodeRecord current = TypeNodeRecord::of(node);
    // The old path is rebuilt from the node names. The new path comes from the parent's stored
    // path, and the root's stored path equals RootPath(), so no separator is added there.
    const QString oldPath = TypeTree::TypePath(node, 1);
    const QString caption = QStringLiteral("修改类别 ") + current.code + QLatin1Char(' ') + current.name + QStringLiteral(" 子类");
    const QString name = TDLGenterCaption::Execute(this, caption, current.name);
    if (name.trimmed().isEmpty())
        return;
    const QString parentPath = TypeNodeRecord::of(node->parent()).path;
    const QString newPath = TypeTree::reduceBackslashes(
        parentPath.trimmed() == TypeTree::RootPath() ? parentPath + name : parentPath + QLatin1Char('\\') + name);
    // A name whose path differs only in case or in surrounding spaces counts as unchanged, and
    // nothing is written.
    if (oldPath.trimmed().compare(newPath.trimmed(), Qt::CaseInsensitive) == 0)
        return;

    TypeTreeStore::RenameFailure failure = TypeTreeStore::RenameFailure::None;
    try {
        if (!TypeTreeStore(*dm, m_kind).renameType(current.code, current.version, oldPath, newPath, name, &failure)) {
            // A failure once the name step has begun shows the connection message. A failure while
            // the paths are carried shows the generic operation-failed text.
            ShowMess(failure == TypeTreeStore::RenameFailure::Name ? kConnectFailed : TdmData::MsgOperationFailed, MessError, this);
            return;
        }
    } catch (const RowConflict &e) {
        conflictMeanwhile(e, current.path);
        return;
    }
    // The version goes up by one locally, on the assumption that the store's claim advanced the
    // row by one. The code and code length never change on rename.
    TypeNodeRecord{current.codeLength, current.code, name, newPath, current.version + 1}.storeOn(node);
    // The nodes below keep paths that later additions build on.
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < node->childCount(); ++i)
        pending << node->child(i);
    // The walk is breadth-first over the whole subtree. Only the head of each stored path is
    // swapped; descendant codes and names stay as they are.
    while (!pending.isEmpty()) {
        QTreeWidgetItem *below = pending.takeFirst();
        TypeNodeRecord r = TypeNodeRecord::of(below);
        r.path = TypeTree::replacePathHead(r.path, oldPath, newPath);
        r.storeOn(below);
        for (int i = 0; i < below->childCount(); ++i)
            pending << below->child(i);
    }
}

void TFrmTreeCodeMan::conflictMeanwhile(const RowConflict &conflict, const QString &path)
{
    // The tree is read again either way when the type is gone; otherwise as the clerk chooses.
    if (RecordConflict::askReload(conflict, this) || conflict.deleted()) {
        TypeTree::LoadTypeTree(tvTree, kRootCaption, m_kind);
        // If the type's path no longer exists after the reload, for example because it was renamed
        // elsewhere, the root becomes current instead.
        if (!selectPath(path) && tvTree->topLevelItem(0))
            tvTree->setCurrentItem(tvTree->topLevelItem(0));
    }
}

void TFrmTreeCodeMan::acDeleteExecute()
{
    QTreeWidgetItem *node = tvTree->currentItem();
    TdmData *dm = TdmData::instance();
    if (!node || !dm || TypeTree::isRoot(node))
        return;
    const TypeNodeRecord current = TypeNodeRecord::of(node);
    const QString question = node->childCount() == 0
        ? QStringLiteral("真的要删除当前节点 “") + current.code + current.name + QStringLiteral("” 吗？")
        : QStringLiteral("此节点包含有子节点，真的要删除所有的子节点吗？");
    if (!Confirm(question, this))
        return;
    try {
        // A false return without a conflict leaves the tree untouched. On that path the store has
        // already shown its own error message.
        if (!TypeTreeStore(*dm, m_kind).deleteType(current.code, current.version))
            return;
    } catch (const RowConflict &e) {
        conflictMeanwhile(e, current.path);
        return;
    }
    QTreeWidgetItem *parentNode = node->parent();
    // Deleting a QTreeWidgetItem also deletes its children, which matches the store deleting every
    // code that starts with this one.
    delete node;
    TypeTree::updateImages(parentNode);
}

bool TFrmTreeCodeMan::keyPressed(QWidget *target, QKeyEvent *e)
{
    // Ctrl+S renames and is always consumed, even when the edit button is disabled.
    if (KeyPreview::isCtrl(e, Qt::Key_S)) {
        if (Button1->isEnabled())
            acEditExecute();
        return true;
    }
    // The keypad modifier is allowed, so the keypad Enter is handled the same as Return.
    if (e->modifiers() != Qt::NoModifier && e->modifiers() != Qt::KeypadModifier)
        return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Delete:
        if (btnDelete->isEnabled())
            acDeleteExecute();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and Enter are handled only while the tree or a widget inside it is the target.
        // Elsewhere they go on to the focused widget.
        if (target != tvTree && !tvTree->isAncestorOf(target))
            return false;
        // In maintenance modes Enter in the tree is swallowed without doing anything.
        if (isPicking() && tvTree->currentItem() && !TypeTree::isRoot(tvTree->currentItem()))
            accept();
        return true;
    default:
        return false;
    }
}
