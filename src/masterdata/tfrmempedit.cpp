/*
 * Edits one employee record in a modal dialog, either as a new entry or as the list window's
 * current row. buildUi lays out the FormBinder fields, the photograph column and the shared editor
 * buttons. openNew or openModify must run before the dialog is shown, because they set m_list and
 * the mode. In modify mode fillFromList reads the row's id, row version, field values and stored
 * photo bytes, and it runs again on each navigator move. Button1Click checks the code for
 * duplicates, then writes the insert or update, the change log and the pinyin index in one write
 * transaction, and reopens the list on the saved code.
 */
#include "tfrmempedit.h"

#include "employeestatements.h"
#include "listwindowbase.h"
#include "photobox.h"
#include "recordconflict.h"
#include "tfrmimagedisp.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/pinyinindex.h"
#include "data/rowversion.h"
#include "data/session.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "forms/editorbuttons.h"
#include "forms/formbinder.h"
#include "forms/keypreview.h"
#include "forms/recordnavigator.h"
#include "platform/showmess.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Shown ahead of the DbError message when the save transaction throws.
const QString kSaveFailed = QStringLiteral("保存失败，请检测数据库连接！");

// The fields down the left beside the photograph; the remark under both.
QList<FormField> employeeFields()
{
    using K = FormField::Kind;
    // Every field in the left column shares this width.
    const int w = 180;
    // Each entry binds a widget name to a table column, which show reads, and a parameter name.
    // The parameter names become the keys of valueMap, as the "Name" lookup in Button1Click relies
    // on. Only the code carries a required message.
    return {
        {.name = "edtcode", .caption = QStringLiteral("员工编号："), .column = "F_Code", .param = "Code",
         .required = QStringLiteral("当前员工编号不能为空！"), .row = 0, .width = w},
        {.name = "edtName", .caption = QStringLiteral("员工姓名："), .column = "F_Name", .param = "Name", .row = 1, .width = w},
        {.name = "cbbsex", .caption = QStringLiteral("性    别："), .kind = K::Combo, .column = "F_Sex", .param = "Sex", .row = 2,
         .items = {QStringLiteral("男"), QStringLiteral("女")}, .width = w},
        {.name = "cbbduty", .caption = QStringLiteral("职    务："), .kind = K::Combo, .column = "F_duty", .param = "duty", .row = 3,
         .list = EmployeeStatements::dutyList(), .width = w},
        {.name = "cbbdept", .caption = QStringLiteral("部    门："), .kind = K::Combo, .column = "F_dept", .param = "dept", .row = 4,
         .list = EmployeeStatements::departmentList(), .width = w},
        {.name = "edtphone", .caption = QStringLiteral("电    话："), .column = "F_phone", .param = "phone", .row = 5, .width = w},
    };
}

// The remark keeps leading and trailing spaces as typed, since trim is off.
const FormField kRemark{.name = "Mem", .caption = QStringLiteral("备注信息："), .kind = FormField::Kind::Memo, .column = "F_Mem",
                        .param = "Mem", .trim = false, .height = 70};
// Row 6 continues the left grid below the phone field.
const FormField kStopped{.name = "cbFlag", .caption = QStringLiteral("停用"), .kind = FormField::Kind::Check, .column = "F_Flag",
                         .param = "Flag", .row = 6};

} // namespace

// The title starts in adding form; openNew or openModify sets the real mode later. KeyPreview is
// created after the widgets exist, and its callback sends each key press to keyPressed.
TfrmEmpEdit::TfrmEmpEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEmpEdit"));
    setWindowTitle(QStringLiteral("员工档案信息 - 新增"));
    buildUi();
    m_keys = new KeyPreview(this, [this](QWidget *target, QKeyEvent *e) { return keyPressed(target, e); });
}

TfrmEmpEdit::~TfrmEmpEdit() = default;

void TfrmEmpEdit::buildUi()
{
    // Tab runs down the fields, through the remark to the flag, then to the photograph.
    auto *fields = new QGridLayout;
    // Column 1, the memo box, takes all spare width beside its caption.
    auto *memRow = new QGridLayout;
    memRow->setColumnStretch(1, 1);
    m_form = new FormBinder(this);
    // The build order sets the tab order. The stop flag is built last, so it comes after the
    // remark, yet it goes into the same grid as the other fields.
    m_form->build(this, fields, employeeFields());
    m_form->build(this, memRow, {kRemark});
    m_form->build(this, fields, {kStopped});
    // Fetched by name because Button1Click reads and focuses the code, and continuous entry
    // focuses the name.
    edtcode = m_form->field<QLineEdit>("edtcode");
    edtName = m_form->field<QLineEdit>("edtName");

    Image1 = new PhotoBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(140, 150);
    Image1->setToolTip(QStringLiteral("最佳大小：(102*100)"));
    // The actions added to the box below become its right-click menu.
    Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
    BitBtn1 = new QPushButton(QStringLiteral("载入图片"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Not auto-default, so this button never becomes the dialog's default button and Enter does
    // not press it.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("清空显示"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto *loadAction = new QAction(QStringLiteral("载入图片"), Image1);
    loadAction->setObjectName(QStringLiteral("miLoadImage"));
    auto *clearAction = new QAction(QStringLiteral("清空显示"), Image1);
    clearAction->setObjectName(QStringLiteral("miClearImage"));
    Image1->addAction(loadAction);
    Image1->addAction(clearAction);
    connect(loadAction, &QAction::triggered, this, &TfrmEmpEdit::BitBtn1Click);
    connect(clearAction, &QAction::triggered, this, &TfrmEmpEdit::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmEmpEdit::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmEmpEdit::BitBtn2Click);
    // Three routes load a picture (the button, the menu action and a double-click), and two routes
    // clear it.
    connect(Image1, &PhotoBox::doubleClicked, this, &TfrmEmpEdit::BitBtn1Click);

    auto *photoLabel = new QLabel(QStringLiteral("相    片："), this);
    auto *photoColumn = new QVBoxLayout;
    photoColumn->addWidget(photoLabel);
    photoColumn->addWidget(Image1);
    auto *photoButtons = new QHBoxLayout;
    photoButtons->addWidget(BitBtn1);
    photoButtons->addWidget(BitBtn2);
    photoColumn->addLayout(photoButtons);
    photoColumn->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(photoColumn);

    // The shared set supplies the continuous-entry check box, the record navigator, OK and Cancel,
    // already placed in one row layout.
    const EditorButtons buttons = EditorButtons::create(this, false);
    CheckBox1 = buttons.continuous;
    DBNavigator1 = buttons.navigator;
    Button1 = buttons.ok;
    Button2 = buttons.cancel;
    QHBoxLayout *bottom = buttons.layout;

    // Fields beside the photograph on top, the remark across the full width, then the buttons.
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(memRow);
    lay->addLayout(bottom);

    connect(Button1, &QPushButton::clicked, this, &TfrmEmpEdit::Button1Click);
    // Cancel only rejects the dialog; nothing is written.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Each navigator move refills the editor from the list's new current row, overwriting any
    // unsaved edits.
    connect(DBNavigator1, &RecordNavigator::moved, this, &TfrmEmpEdit::fillFromList);
}

// Continuous entry exists only when adding and the navigator only when modifying, so each is
// hidden in the other mode. OK stays enabled only while the session's bYGedit flag is set.
void TfrmEmpEdit::setMode(bool adding)
{
    m_adding = adding;
    setWindowTitle(adding ? QStringLiteral("员工档案信息 - 新增") : QStringLiteral("员工档案信息 - 修改"));
    CheckBox1->setVisible(adding);
    DBNavigator1->setVisible(!adding);
    // A stored employee keeps its code.
    m_form->setFixed("edtcode", !adding);
    Button1->setEnabled(Session::instance().bYGedit);
}

void TfrmEmpEdit::openNew(ListWindowBase *list)
{
    m_list = list;
    setMode(true);
    // Clearing after setMode leaves id and version at 0 for the new record.
    clearFields();
}

void TfrmEmpEdit::openModify(ListWindowBase *list)
{
    m_list = list;
    // The navigator gets the list before setMode shows it and before fillFromList calls
    // updateButtons.
    DBNavigator1->setList(list);
    setMode(false);
    fillFromList();
}

void TfrmEmpEdit::clearFields()
{
    // Zero id and version: nothing has been read from the table.
    m_id = 0;
    m_version = 0;
    m_form->clear();
    m_photo.clear();
    showPhoto();
}

void TfrmEmpEdit::fillFromList()
{
    // m_list is a QPointer, so it also reads null once the list window is gone; nothing is loaded
    // then.
    if (!m_list)
        return;
    auto text = [this](const char *field) { return m_list->currentValue(QLatin1String(field)).toString(); };
    m_id = m_list->currentValue(QStringLiteral("F_ID")).toLongLong();
    // Kept for the save, which passes it to RowVersion::claim. A RowConflict from that call leads
    // to the reload prompt.
    m_version = RowVersion::of(m_list->currentValue(RowVersion::field()));
    // Each bound field pulls its value from the list's current row by its column name.
    m_form->show([this](const QString &column) { return m_list->currentValue(column); });

    // The photograph: read as the kind its stored file name tells; any other kind shows none.
    QByteArray bytes;
    const QString stored = text("F_imagePath");
    // The photo bytes are queried only when the stored file name is of a kind kept in the table.
    // Otherwise fromStored gets empty bytes.
    if (TdmData *dm = TdmData::instance(); dm && ImageKind::isStored(ImageKind::ofFile(stored))) {
        const SqlStatement s = EmployeeStatements::photoStatement(m_id);
        QSqlQuery q(dm->db());
        // A failed query or a missing row also leaves the bytes empty.
        if (dm->OpenQuery(s.sql, q, s.params) && q.next())
            bytes = q.value(0).toByteArray();
    }
    m_photo = EmployeePhoto::fromStored(stored, bytes);
    showPhoto();
    // Refreshes the navigator's enabled buttons for the new position.
    DBNavigator1->updateButtons();
}

void TfrmEmpEdit::showPhoto()
{
    Image1->setPicture(m_photo.image());
}

bool TfrmEmpEdit::loadPhotoFile(const QString &file)
{
    // Loaded into a temporary, so a file that cannot be read leaves the current photograph
    // unchanged.
    EmployeePhoto p;
    if (!p.loadFile(file))
        return false;
    m_photo = p;
    showPhoto();
    return true;
}

// The picture window is seeded with the current picture only when that picture has a path. The
// window's choice falls into three cases: the same path changes nothing, an empty choice clears
// the photograph, and a new path is read from disk.
void TfrmEmpEdit::BitBtn1Click()
{
    TfrmImageDisp window(this);
    if (!m_photo.path().isEmpty())
        window.setPicture(m_photo.image(), m_photo.path());
    const QString chosen = window.ChoosePicture(m_photo.path());
    if (chosen == m_photo.path())
        return;
    if (chosen.isEmpty()) {
        BitBtn2Click();
        return;
    }
    if (!loadPhotoFile(chosen)) {
        // The window showed the picture; its bytes are written anew when saved.
        m_photo.setPicture(window.picture(), chosen);
        showPhoto();
    }
}

void TfrmEmpEdit::BitBtn2Click()
{
    m_photo.clear();
    showPhoto();
}

// Adds the photograph's file name and stored bytes under the keys imagePath and EmpImage, beside
// the form's parameter-named values.
QVariantMap TfrmEmpEdit::fieldValues() const
{
    QVariantMap v = m_form->valueMap();
    v[QStringLiteral("imagePath")] = m_photo.fileName();
    v[QStringLiteral("EmpImage")] = m_photo.storedBytes();
    return v;
}

void TfrmEmpEdit::Button1Click()
{
    // The slot is public, so a call while OK is disabled is ignored here too.
    if (!Button1->isEnabled())
        return;
    TdmData *dm = TdmData::instance();
    if (!dm)
        return;
    // Stops when the form's checks fail; the code is the field marked required.
    if (!m_form->check(this))
        return;
    const QString code = edtcode->text().trimmed();
    // The record's own id when modifying, 0 when adding, is passed with the code to the duplicate
    // check.
    const qint64 ownId = m_adding ? 0 : m_id;
    const SqlStatement dup = EmployeeStatements::duplicateStatement(code, ownId);
    const QString duplicateText = QStringLiteral("员工编号重复，请重新输入！");
    // This first check runs outside any transaction. A count above 0 means the code is taken, and
    // the operator is sent back to the code field.
    if (dm->QueryInt(dup.sql, dup.params) > 0) {
        ShowMess(duplicateText, MessNotice, this);
        edtcode->setFocus();
        return;
    }

    // Collected once, so the same map feeds the statement and the pinyin refresh.
    const QVariantMap values = fieldValues();
    bool duplicate = false;
    try {
        // commit is reached only when no duplicate is found and every statement completes without
        // throwing.
        DbTransaction t(*dm, DbTransaction::Mode::Write);
        // Another client may store the same code between the check and the save: the table is
        // locked for writing and the code checked again inside the transaction.
        dm->exec(SqlDialect::lockTableForWrite(dm->backend(), QStringLiteral("t_employee")));
        QSqlQuery check(dm->db());
        dm->exec(check, dup.sql, dup.params);
        // No row, or a count of 0, counts as no duplicate. finish releases the result before the
        // next statements run on the same connection.
        duplicate = check.next() && check.value(0).toLongLong() > 0;
        check.finish();
        if (!duplicate) {
            RecordChangeLog log(*dm, QStringLiteral("t_employee"), QStringLiteral("员工资料管理"));
            if (!m_adding) {
                // When modifying, the row version read earlier is claimed before anything is
                // written, so a RowConflict here skips the update. The log then reads the row's
                // state before the change.
                RowVersion::claim(*dm, {QStringLiteral("t_employee"), QStringLiteral("F_ID"), m_id, code}, m_version);
                log.readBefore(m_id);
            }
            const SqlStatement s = m_adding ? EmployeeStatements::insertStatement(values)
                                            : EmployeeStatements::updateStatement(m_id, values);
            dm->exec(dm->QryPub(), s.sql, s.params);
            log.write(m_id, code);
            // The pinyin index is refreshed with the saved name.
            PinyinIndex::refresh(*dm, QStringLiteral("t_employee"), values.value(QStringLiteral("Name")).toString());
            t.commit();
        }
    } catch (const RowConflict &e) {
        // On a version conflict the operator may choose to reload. When reopenAt finds this id in
        // the list, the editor is refilled from the newer row. Nothing was saved either way, and
        // the dialog stays open.
        if (RecordConflict::askReload(e, this) && m_list && m_list->reopenAt(m_id))
            fillFromList();
        return;
    } catch (const DbError &e) {
        // The error is logged and shown with its message, and the dialog stays open for another
        // try.
        qWarning("employee save: %s", qPrintable(e.message()));
        ShowMess(kSaveFailed + QLatin1Char('\n') + e.message(), MessError, this);
        return;
    }
    // A duplicate found inside the transaction is reported after it ends, with the same notice as
    // the first check.
    if (duplicate) {
        ShowMess(duplicateText, MessNotice, this);
        edtcode->setFocus();
        return;
    }

    // The list is reopened and positioned on the saved code, so a new employee becomes the current
    // row.
    if (m_list) {
        m_list->reopen();
        m_list->locate(QStringLiteral("F_Code"), code);
    }
    // Continuous entry empties the fields and the photograph and stays in adding mode, with focus
    // on the name.
    if (m_adding && CheckBox1->isChecked()) {
        clearFields();
        edtName->setFocus();
        return;
    }
    accept();
}

bool TfrmEmpEdit::keyPressed(QWidget *target, QKeyEvent *e)
{
    // The result from enterMovesFocus is returned to KeyPreview as the handling verdict for this
    // key.
    return KeyPreview::enterMovesFocus(target, e);
}
