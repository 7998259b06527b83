/*
 * Implements the editor for one operator or one role. The Mode given to the constructor decides
 * which widgets exist. Operator mode builds one page with the fields, nine permission boxes, the
 * depot choice and the audit limit. Role mode builds a role page and a checkable list of the
 * rights offered in Limits. setUp must run before the dialog is shown: it clears the fields and,
 * for an edit, loads the record through OperatorStore and keeps its id and version. BitBtn1Click
 * validates the fields, checks that the code is free and that someone can still manage operators,
 * saves through OperatorStore and emits saved; a RowConflict offers to reload the stored record.
 */
#include "tfrmlimitgl.h"

#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/tdmdata.h"
#include "forms/keypreview.h"
#include "forms/pickfield.h"
#include "masterdata/recordconflict.h"
#include "masterdata/tdlgselectdepotstr.h"
#include "platform/dispformpos.h"
#include "platform/showmess.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>

#include <cmath>
#include <QVBoxLayout>

namespace {

// Only roles whose F_Flag is 0 or null go into the combo. fillRoles adds the operator's current
// role separately when it is not among them.
const QString kRoles = QStringLiteral("select F_Code,F_Name from PartList where coalesce(F_Flag,0) = 0 order by F_ID");
const QString kRoleName = QStringLiteral("select F_Name from PartList where F_Code = :code");
// Only rights whose F_Flag is 1 are offered. setUp keeps F_Code as each item's data and F_Name as
// its caption.
const QString kOfferedLimits =
    QStringLiteral("select F_Code,F_Name from Limits where coalesce(F_Flag,0) = 1 order by F_Code");

const QString kSaveFailed = QStringLiteral("保存失败，请检测数据库连接！");
const QString kNoAdministrator = QStringLiteral("保存后将没有可以管理操作员的用户（“角色权限管理”），不能保存！");

// The name and caption of one permission box. Entry i of kFlagBoxes becomes m_flags[i], which
// setUp fills from r.flags[i] and operatorFromFields writes back to r.flags[i], so this order must
// match the record's flag order.
struct FlagBox {
    const char *name;
    const char *caption;
};
// F_new, F_edit, F_del, F_check, F_set, F_YGedit, F_HPedit, F_KHedit, F_price
const FlagBox kFlagBoxes[9] = {{"cbNew", "新  增"},       {"cbEdit", "修  改"},   {"cbDel", "删  除"},
                               {"cbCheck", "审  核"},     {"cbSet", "设  置"},    {"cbYGedit", "员工编辑"},
                               {"cbHPedit", "货品编辑"},  {"cbKHedit", "客户和供应商编辑"},
                               {"cbPrice", "显示单价和金额"}};

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QPlainTextEdit *memo(QWidget *parent, const char *name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setTabChangesFocus(true);
    // The fixed height keeps each memo to a few lines; Tab moves focus instead of typing a tab
    // character.
    m->setFixedHeight(64);
    return m;
}

// A field that shows a stored value it may not change (the code of an edited entry).
void lockCode(QLineEdit *e)
{
    e->setEnabled(false);
    QPalette pal = e->palette();
    // The field is disabled so the code cannot be changed, and its disabled background is painted
    // in the window colour.
    pal.setColor(QPalette::Disabled, QPalette::Base, pal.color(QPalette::Window));
    e->setPalette(pal);
}

} // namespace

TFrmLimitGl::TFrmLimitGl(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("FrmLimitGl"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);

    // CheckBox1 exists in both modes; only its caption differs.
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    if (m_mode == OperatorMode) {
        setWindowTitle(QStringLiteral("用户权限"));
        CheckBox1->setText(QStringLiteral("用户禁用"));
        buildOperatorPage();
    } else {
        setWindowTitle(QStringLiteral("角色权限"));
        CheckBox1->setText(QStringLiteral("角色禁用"));
        buildRolePages();
    }

    auto *banner = new QLabel(QStringLiteral("角色指的是权限级别，对于增加的操作员，必须选择角色才可以给他分配操作权限"), this);
    banner->setObjectName(QStringLiteral("Label10"));
    banner->setWordWrap(true);
    banner->setStyleSheet(QStringLiteral("color: #0000c0;"));

    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmLimitGl::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(banner);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(bottom);

    m_keys = new KeyPreview(this, [](QWidget *target, QKeyEvent *e) { return KeyPreview::enterMovesFocus(target, e); });
}

void TFrmLimitGl::buildOperatorPage()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("tsOper"));
    edtCode = lineEdit(page, "edtCode");
    edtName = lineEdit(page, "edtName");
    edtPassWord = lineEdit(page, "edtPassWord");
    edtPassWord->setEchoMode(QLineEdit::Password);
    cbbPart = new QComboBox(page);
    cbbPart->setObjectName(QStringLiteral("cbbPart"));
    cbbPart->setMinimumWidth(160);
    Mem1 = memo(page, "Mem1");

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户编号："), edtCode);
    fields->addRow(QStringLiteral("用户名称："), edtName);
    fields->addRow(QStringLiteral("初始密码："), edtPassWord);
    fields->addRow(QStringLiteral("所属角色："), cbbPart);
    fields->addRow(QStringLiteral("审核限额："), addAuditLimitField(page));
    fields->addRow(QStringLiteral("详细描述："), Mem1);

    auto *flagsBox = new QGroupBox(QStringLiteral("操作权限"), page);
    flagsBox->setObjectName(QStringLiteral("GroupBox1"));
    auto *flagGrid = new QGridLayout(flagsBox);
    // The nine boxes fill a 3x3 grid: box i goes to row i/3, column i%3. For example, box 7
    // (客户和供应商编辑) goes to row 2, column 1.
    for (int i = 0; i < 9; ++i) {
        auto *cb = new QCheckBox(QString::fromUtf8(kFlagBoxes[i].caption), flagsBox);
        cb->setObjectName(QLatin1String(kFlagBoxes[i].name));
        flagGrid->addWidget(cb, i / 3, i % 3);
        m_flags << cb;
    }

    rgCKflag = new QGroupBox(QStringLiteral("仓库权限"), page);
    rgCKflag->setObjectName(QStringLiteral("rgCKflag"));
    m_allDepots = new QRadioButton(QStringLiteral("全部显示所有仓库"), rgCKflag);
    m_allDepots->setObjectName(QStringLiteral("rgCKflag0"));
    m_ownDepots = new QRadioButton(QStringLiteral("只看自己所属仓库"), rgCKflag);
    m_ownDepots->setObjectName(QStringLiteral("rgCKflag1"));
    m_depotBox = new QWidget(rgCKflag);
    cbeDepot = lineEdit(m_depotBox, "cbeDepot");
    // The picker button on the depot field opens the depot selection (cbeDepotButtonClick).
    connect(PickField::addButton(cbeDepot), &QAction::triggered, this, &TFrmLimitGl::cbeDepotButtonClick);
    auto *depotLay = new QHBoxLayout(m_depotBox);
    depotLay->setContentsMargins(0, 0, 0, 0);
    depotLay->addWidget(new QLabel(QStringLiteral("所属仓库："), m_depotBox));
    depotLay->addWidget(cbeDepot, 1);
    auto *rgLay = new QVBoxLayout(rgCKflag);
    rgLay->addWidget(m_allDepots);
    rgLay->addWidget(m_ownDepots);
    rgLay->addWidget(m_depotBox);
    // toggled fires both when 只看自己所属仓库 is chosen and when it is left. The depot field shows only
    // while it is chosen, and leaving it clears the field.
    connect(m_ownDepots, &QRadioButton::toggled, this, &TFrmLimitGl::showDepots);

    auto *lay = new QVBoxLayout(page);
    lay->addLayout(fields);
    lay->addWidget(flagsBox);
    lay->addWidget(rgCKflag);
    lay->addStretch(1);
    PageControl1->addTab(page, QStringLiteral(" 操 作 员 "));
    resize(460, 560);
}

void TFrmLimitGl::buildRolePages()
{
    auto *rolePage = new QWidget(PageControl1);
    rolePage->setObjectName(QStringLiteral("tsPart"));
    edtPartCode = lineEdit(rolePage, "edtPartCode");
    edtPartName = lineEdit(rolePage, "edtPartName");
    Mem2 = memo(rolePage, "Mem2");
    auto *fields = new QFormLayout(rolePage);
    fields->addRow(QStringLiteral("角色编号："), edtPartCode);
    fields->addRow(QStringLiteral("角色名称："), edtPartName);
    fields->addRow(QStringLiteral("详细描述："), Mem2);
    PageControl1->addTab(rolePage, QStringLiteral(" 角    色 "));

    auto *limitPage = new QWidget(PageControl1);
    limitPage->setObjectName(QStringLiteral("tsLimit"));
    clbPartLimit = new QListWidget(limitPage);
    clbPartLimit->setObjectName(QStringLiteral("clbPartLimit"));
    // Three columns, filled top to bottom.
    clbPartLimit->setFlow(QListView::TopToBottom);
    clbPartLimit->setWrapping(true);
    clbPartLimit->setResizeMode(QListView::Adjust);
    // Each cell is 170x22; fitLimitColumns uses this size to work out the columns and rows.
    clbPartLimit->setGridSize(QSize(170, 22));
    auto *all = new QPushButton(QStringLiteral("全选"), limitPage);
    all->setObjectName(QStringLiteral("btnSelectAll"));
    auto *none = new QPushButton(QStringLiteral("清除"), limitPage);
    none->setObjectName(QStringLiteral("btnClear"));
    for (QPushButton *b : {all, none})
        b->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, [this] { selectAllLimits(true); });
    connect(none, &QPushButton::clicked, this, [this] { selectAllLimits(false); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(all);
    buttons->addWidget(none);
    auto *lay = new QVBoxLayout(limitPage);
    lay->addWidget(clbPartLimit, 1);
    lay->addLayout(buttons);
    PageControl1->addTab(limitPage, QStringLiteral(" 权限设置 "));
    resize(560, 480);
}

void TFrmLimitGl::fitLimitColumns()
{
    // Tall and wide enough for every right in whole columns: three, or more where three would
    // make the list taller than half the screen; no further column runs out of sight.
    const QSize cell = clbPartLimit->gridSize();
    const int count = clbPartLimit->count();
    const QScreen *shownOn = screen();
    // Rows per column are half the available screen height divided by the cell height, with a
    // floor of 8; with no screen, 400 pixels is used. For example, 1000 pixels gives 500/22 = 22
    // rows. Then 50 rights need max(3, 71/22 = 3) = 3 columns of 17 rows, and 80 rights need
    // 101/22 = 4 columns of 20 rows.
    const int maxRows = qMax(8, (shownOn ? shownOn->availableGeometry().height() / 2 : 400) / qMax(1, cell.height()));
    const int columns = qMax(3, (count + maxRows - 1) / maxRows);
    const int rows = (count + columns - 1) / columns;
    const int frame = 2 * clbPartLimit->frameWidth() + 4;
    // Half a row to spare: the flow breaks a column before a cell it would only just fit.
    clbPartLimit->setMinimumSize(columns * cell.width() + frame, rows * cell.height() + cell.height() / 2 + frame);
    // Only grows the dialog to its size hint; it never shrinks below its current size.
    resize(size().expandedTo(sizeHint()));
}

QString TFrmLimitGl::edit(Mode mode, QWidget *parent, const QString &code, bool isEdit, const std::function<void()> &saved)
{
    TFrmLimitGl e(mode, parent);
    // saved fires on every successful save, including each new entry saved while the editor stays
    // open, so the caller's list is reloaded each time.
    if (saved)
        connect(&e, &TFrmLimitGl::saved, parent, saved);
    // setUp has already shown a message when it fails; the dialog is then never shown and the
    // result is empty.
    if (!e.setUp(code, isEdit))
        return QString();
    DispFormPos(&e, 1);
    // Only an accepted dialog returns a code, and acceptance happens only after saving an edited
    // entry. Adding new entries and then closing with 退出 returns empty, even though those entries
    // were saved.
    return e.exec() == QDialog::Accepted ? e.savedCode() : QString();
}

QString TFrmLimitGl::EditOperator(QWidget *parent, const QString &code, bool isEdit, const std::function<void()> &saved)
{
    return edit(OperatorMode, parent, code, isEdit, saved);
}

QString TFrmLimitGl::EditRole(QWidget *parent, const QString &code, bool isEdit, const std::function<void()> &saved)
{
    return edit(RoleMode, parent, code, isEdit, saved);
}

bool TFrmLimitGl::setUp(const QString &code, bool isEdit)
{
    TdmData *dm = TdmData::instance();
    // Without a data module nothing is filled and no message is shown.
    if (!dm)
        return false;
    m_isEdit = isEdit;
    // The trimmed code is kept so that conflictMeanwhile can reload the same entry.
    m_openedCode = code.trimmed();
    if (m_mode == OperatorMode) {
        // Clearing first means a record that fails to load leaves no earlier values behind. For a
        // new entry, this plus the roles is the whole setup.
        clearOperator();
        QString partCode;
        if (isEdit) {
            OperatorRecord r;
            qint64 id = 0;
            if (!OperatorStore::loadOperator(*dm, m_openedCode, &r, &id)) {
                ShowMess(QStringLiteral("请选择要修改的行！"), MessError, this);
                return false;
            }
            // The id tells the save which row is being edited. The version is copied into every
            // record built from the fields.
            m_openedId = id;
            m_openedVersion = r.version;
            edtCode->setText(r.code);
            lockCode(edtCode);
            edtName->setText(r.name);
            // The stored hash is never shown: an empty field keeps the password.
            edtPassWord->clear();
            edtPassWord->setPlaceholderText(QStringLiteral("不修改请留空"));
            Mem1->setPlainText(r.mem);
            CheckBox1->setChecked(r.disabled);
            for (int i = 0; i < 9; ++i)
                m_flags[i]->setChecked(r.flags[i]);
            (r.ckFlag == 1 ? m_ownDepots : m_allDepots)->setChecked(true);
            cbeDepot->setText(r.depots);
            // Called after the depot text is set. With a flag other than 1 this clears the text
            // just loaded, so depots stay only for own-depot operators.
            showDepots(r.ckFlag == 1);
            // No limit leaves the field empty (placeholder 不限额); a limit shows two decimals, e.g.
            // 5000 as 5000.00.
            edtAuditLimit->setText(r.auditLimit ? QString::number(*r.auditLimit, 'f', 2) : QString());
            partCode = r.partCode;
        }
        // For a new entry the empty code leaves the blank first item selected.
        fillRoles(partCode);
        edtCode->setFocus();
        return true;
    }

    // The offered rights are read again on every setUp, so a reload after a conflict rebuilds the
    // list.
    clbPartLimit->clear();
    QSqlQuery q = dm->newQuery();
    // A failed query returns false without a message from this method.
    if (!dm->OpenQuery(kOfferedLimits, q))
        return false;
    while (q.next()) {
        auto *item = new QListWidgetItem(q.value(1).toString(), clbPartLimit);
        item->setData(Qt::UserRole, q.value(0).toString().trimmed());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    // Sized before the record's checks are applied, since the size depends only on the number of
    // rights.
    fitLimitColumns();
    clearRole();
    if (isEdit) {
        RoleRecord r;
        qint64 id = 0;
        if (!OperatorStore::loadRole(*dm, m_openedCode, &r, &id)) {
            ShowMess(QStringLiteral("请选择要修改的行！"), MessError, this);
            return false;
        }
        m_openedId = id;
        m_openedVersion = r.version;
        edtPartCode->setText(r.code);
        lockCode(edtPartCode);
        edtPartName->setText(r.name);
        Mem2->setPlainText(r.mem);
        CheckBox1->setChecked(r.disabled);
        for (int i = 0; i < clbPartLimit->count(); ++i) {
            QListWidgetItem *item = clbPartLimit->item(i);
            // Only offered rights can be shown checked; roleFromFields later writes back just the
            // checked items.
            item->setCheckState(r.limitCodes.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    edtPartCode->setFocus();
    return true;
}

void TFrmLimitGl::fillRoles(const QString &currentCode)
{
    cbbPart->clear();
    // The blank first item with empty data is the no-role choice, which saveOperator rejects.
    cbbPart->addItem(QString(), QString());
    TdmData *dm = TdmData::instance();
    QSqlQuery q = dm->newQuery();
    if (dm->OpenQuery(kRoles, q))
        while (q.next())
            cbbPart->addItem(q.value(1).toString(), q.value(0).toString());
    if (currentCode.trimmed().isEmpty())
        return;
    int index = cbbPart->findData(currentCode);
    if (index < 0) {
        // A disabled role (or one that no longer exists) stays the operator's until changed.
        QString name = dm->QueryString(kRoleName, {{QStringLiteral("code"), currentCode}});
        // Shows the role's name when the query finds one, otherwise the code itself.
        cbbPart->addItem(name.isEmpty() ? currentCode : name, currentCode);
        index = cbbPart->count() - 1;
    }
    cbbPart->setCurrentIndex(index);
}

void TFrmLimitGl::clearOperator()
{
    for (QLineEdit *e : {edtCode, edtName, edtPassWord, cbeDepot, edtAuditLimit})
        e->clear();
    Mem1->clear();
    for (QCheckBox *cb : m_flags)
        cb->setChecked(true);
    CheckBox1->setChecked(false);
    m_allDepots->setChecked(true);
    showDepots(false);
    // Index 0 is the blank item once fillRoles has run; before that the combo is empty and is left
    // alone.
    if (cbbPart->count() > 0)
        cbbPart->setCurrentIndex(0);
}

void TFrmLimitGl::clearRole()
{
    edtPartCode->clear();
    edtPartName->clear();
    Mem2->clear();
    CheckBox1->setChecked(false);
    selectAllLimits(false);
}

void TFrmLimitGl::selectAllLimits(bool checked)
{
    // The list exists only in role mode.
    if (!clbPartLimit)
        return;
    for (int i = 0; i < clbPartLimit->count(); ++i)
        clbPartLimit->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TFrmLimitGl::showDepots(bool own)
{
    if (!own)
        cbeDepot->clear();
    m_depotBox->setVisible(own);
}

void TFrmLimitGl::cbeDepotButtonClick()
{
    // The picker starts from the current text, and its result replaces it.
    cbeDepot->setText(TDLGselectDepotSTR::Execute(this, cbeDepot->text(), QStringLiteral("仓库选择 ")));
}

QWidget *TFrmLimitGl::addAuditLimitField(QWidget *page)
{
    auto *box = new QWidget(page);
    auto *lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    edtAuditLimit = lineEdit(box, "edtAuditLimit");
    edtAuditLimit->setPlaceholderText(QStringLiteral("不限额"));
    edtAuditLimit->setAlignment(Qt::AlignRight);
    lay->addWidget(edtAuditLimit);
    auto *hint = new QLabel(QStringLiteral("元（金额超出的单据不能由此操作员审核）"), box);
    lay->addWidget(hint, 1);
    return box;
}

bool TFrmLimitGl::auditLimitValid() const
{
    const QString text = edtAuditLimit->text().trimmed();
    bool ok = true;
    // An empty field is valid and means no limit. Otherwise the text must parse, be at least zero
    // and be finite: 1500.5 passes, while -1 or abc fails.
    const double v = text.isEmpty() ? 0.0 : text.toDouble(&ok);
    return ok && v >= 0 && std::isfinite(v);
}

OperatorRecord TFrmLimitGl::operatorFromFields() const
{
    OperatorRecord r;
    r.code = edtCode->text().trimmed();
    r.name = edtName->text().trimmed();
    // The password is taken untrimmed, so leading and trailing spaces are kept.
    r.password = edtPassWord->text();
    r.partCode = cbbPart->currentData().toString();
    r.mem = Mem1->toPlainText().trimmed();
    r.disabled = CheckBox1->isChecked();
    for (int i = 0; i < 9; ++i)
        r.flags[i] = m_flags[i]->isChecked();
    r.ckFlag = m_ownDepots->isChecked() ? 1 : 0;
    // Depots are recorded only for own-depot operators; otherwise they are empty.
    r.depots = r.ckFlag == 1 ? cbeDepot->text().trimmed() : QString();
    r.version = m_openedVersion;
    // An empty field leaves auditLimit unset. saveOperator refuses to save when auditLimitValid
    // fails, so an unparsable text never reaches the store.
    if (const QString limit = edtAuditLimit->text().trimmed(); !limit.isEmpty())
        r.auditLimit = limit.toDouble();
    return r;
}

RoleRecord TFrmLimitGl::roleFromFields() const
{
    RoleRecord r;
    r.code = edtPartCode->text().trimmed();
    r.name = edtPartName->text().trimmed();
    r.mem = Mem2->toPlainText().trimmed();
    r.disabled = CheckBox1->isChecked();
    for (int i = 0; i < clbPartLimit->count(); ++i)
        if (clbPartLimit->item(i)->checkState() == Qt::Checked)
            r.limitCodes << clbPartLimit->item(i)->data(Qt::UserRole).toString();
    r.version = m_openedVersion;
    return r;
}

void TFrmLimitGl::BitBtn1Click()
{
    const bool ok = m_mode == OperatorMode ? saveOperator() : saveRole();
    if (!ok)
        return;
    // Emitted after every successful save, whether the entry is new or edited.
    emit saved();
    if (m_isEdit) {
        // An edited entry closes the editor as Accepted, which lets edit() return the saved code.
        accept();
        return;
    }
    // A new entry: the editor stays open for the next one.
    if (m_mode == OperatorMode) {
        clearOperator();
        edtCode->setFocus();
    } else {
        clearRole();
        edtPartCode->setFocus();
    }
}

void TFrmLimitGl::conflictMeanwhile(const RowConflict &conflict)
{
    // Nothing was written; the typed values stay unless the clerk takes the stored record.
    if (RecordConflict::askReload(conflict, this))
        setUp(m_openedCode, true);
}

bool TFrmLimitGl::saveOperator()
{
    TdmData &dm = *TdmData::instance();
    const OperatorRecord r = operatorFromFields();
    // Checks run in this order and stop at the first failure, each one focusing the field at
    // fault: code, role, depots, audit limit.
    if (r.code.isEmpty()) {
        ShowMess(QStringLiteral("操作员编号不能为空！"), MessNotice, this);
        edtCode->setFocus();
        return false;
    }
    // Both the shown text and the item data must be non-empty, so the blank first item fails.
    if (cbbPart->currentText().trimmed().isEmpty() || r.partCode.trimmed().isEmpty()) {
        ShowMess(QStringLiteral("角色类型不能为空，请选择角色！"), MessNotice, this);
        cbbPart->setFocus();
        return false;
    }
    if (r.ckFlag == 1 && r.depots.isEmpty()) {
        ShowMess(QStringLiteral("所属仓库名称不能为空！"), MessNotice, this);
        cbeDepot->setFocus();
        return false;
    }
    if (!auditLimitValid()) {
        ShowMess(QStringLiteral("审核限额应为不小于零的金额，不限额请留空！"), MessNotice, this);
        edtAuditLimit->setFocus();
        return false;
    }
    try {
        // An id of 0 marks a new record.
        const qint64 id = m_isEdit ? m_openedId : 0;
        const qint64 n = OperatorStore::operatorId(dm, r.code);
        // n > 0 means some row already holds the code. That is a duplicate for a new entry, and
        // also for an edit when the row is not the one that was opened.
        if ((!m_isEdit && n > 0) || (m_isEdit && n > 0 && n != id)) {
            ShowMess(QStringLiteral("操作员编号重复!"), MessNotice, this);
            edtCode->setFocus();
            return false;
        }
        // Only edits are checked. If the edited operator would no longer grant administration and
        // no other operator does, the save is refused before anything is written.
        if (m_isEdit && !OperatorStore::grantsAdministration(dm, r) && !OperatorStore::anotherAdministrator(dm, r.code)) {
            ShowMess(kNoAdministrator, MessWarning, this);
            return false;
        }
        OperatorStore::saveOperator(dm, r, id);
    } catch (const RowConflict &e) {
        conflictMeanwhile(e);
        return false;
    } catch (const DbError &e) {
        qWarning("saving operator: %s", qPrintable(e.message()));
        ShowMess(kSaveFailed, MessError, this);
        return false;
    }
    // edit() returns this code once the dialog is accepted.
    m_savedCode = r.code;
    return true;
}

bool TFrmLimitGl::saveRole()
{
    TdmData &dm = *TdmData::instance();
    const RoleRecord r = roleFromFields();
    if (r.code.isEmpty()) {
        ShowMess(QStringLiteral("角色编号不能为空！"), MessNotice, this);
        edtPartCode->setFocus();
        return false;
    }
    try {
        const qint64 id = m_isEdit ? m_openedId : 0;
        const qint64 n = OperatorStore::roleId(dm, r.code);
        if ((!m_isEdit && n > 0) || (m_isEdit && n > 0 && n != id)) {
            ShowMess(QStringLiteral("角色编号重复!"), MessNotice, this);
            edtPartCode->setFocus();
            return false;
        }
        // For an edit, checks the role's new rights with false as the last argument;
        // TFrmOperGl::deleteRole passes an empty list and true instead.
        if (m_isEdit && !OperatorStore::administratorAfterRoleChange(dm, r.code, r.limitCodes, false)) {
            ShowMess(kNoAdministrator, MessWarning, this);
            return false;
        }
        OperatorStore::saveRole(dm, r, id);
    } catch (const RowConflict &e) {
        conflictMeanwhile(e);
        return false;
    } catch (const DbError &e) {
        qWarning("saving role: %s", qPrintable(e.message()));
        ShowMess(kSaveFailed, MessError, this);
        return false;
    }
    m_savedCode = r.code;
    return true;
}

