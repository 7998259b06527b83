/*
 * Edits one trading partner record in t_client for a given kind, either a new one or the list
 * window's current row. partnerFields describes the form, FormBinder builds and reads its widgets,
 * and setMode decides which buttons and fields are live; openNew, openNewFromDialog or openModify
 * must be called before the dialog runs. Button1Click checks the code for duplicates, then inside
 * a write transaction locks the table, checks again, claims the row version when modifying, writes
 * the record, logs the change and refreshes the pinyin index. After a save it hands the code to
 * the dialog callback, or refreshes the list and then either clears the form for the next entry or
 * closes.
 */
#include "tfrmcltedit.h"

#include "clientstatements.h"
#include "listwindowbase.h"
#include "partnertexts.h"
#include "recordconflict.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/pinyinindex.h"
#include "data/rowversion.h"
#include "data/session.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "forms/editcommit.h"
#include "forms/editorbuttons.h"
#include "forms/formbinder.h"
#include "forms/keypreview.h"
#include "forms/numberedit.h"
#include "forms/recordnavigator.h"
#include "platform/showmess.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
const QString kSaveFailed = QStringLiteral("保存失败，请检测数据库连接！");

// The partner's fields two to a row, the flag after the last one and the remark below.
QList<FormField> partnerFields(int kind)
{
    using K = FormField::Kind;
    // Shared field width; only the name field is wider, at 280.
    const int w = 170;
    // Rows 0 to 8 hold two fields each in columns 0 and 1, the disabled flag taking row 8 column 1
    // and the remark spanning three grid columns on row 9; the .param names become the keys of
    // valueMap, e.g. Name is read back for the pinyin index.
    return {
        {.name = "edtcode", .caption = QStringLiteral("编    号："), .column = "F_Code", .param = "Code",
         .required = PartnerTexts::emptyCode(kind), .row = 0, .col = 0, .width = w},
        {.name = "edtName", .caption = QStringLiteral("名    称："), .column = "F_Name", .param = "Name", .row = 0, .col = 1, .width = 280},
        {.name = "cbbType", .caption = QStringLiteral("类    型："), .kind = K::Combo, .column = "F_type", .param = "Type", .row = 1, .col = 0,
         .list = {ClientStatements::partnerTypes(), {}}, .width = w},
        {.name = "cbbEmpName", .caption = QStringLiteral("业 务 员："), .kind = K::Combo, .column = "F_EmpName", .param = "empName", .row = 1, .col = 1,
         .list = {ClientStatements::employeeNames(), {}}, .width = w},
        {.name = "edtLinkman", .caption = QStringLiteral("联 系 人："), .column = "F_LinkMan", .param = "LinkMan", .trim = false, .row = 2, .col = 0, .width = w},
        {.name = "edtAddress", .caption = QStringLiteral("地    址："), .column = "F_Address", .param = "Address", .row = 2, .col = 1, .width = w},
        {.name = "edtPostcode", .caption = QStringLiteral("邮    编："), .column = "F_PostCode", .param = "Postcode", .row = 3, .col = 0, .width = w},
        {.name = "edthandphone", .caption = QStringLiteral("手    机："), .column = "F_HandPhone", .param = "handPhone", .row = 3, .col = 1, .width = w},
        {.name = "edtFax", .caption = QStringLiteral("传    真："), .column = "F_Fax", .param = "fax", .row = 4, .col = 0, .width = w},
        {.name = "edtphone", .caption = QStringLiteral("固定电话："), .column = "F_Phone", .param = "Phone", .row = 4, .col = 1, .width = w},
        {.name = "ceBegPrice", .caption = QStringLiteral("期初欠款："), .kind = K::Money, .column = "F_BegPrice", .param = "BegPrice", .row = 5, .col = 0, .width = w},
        {.name = "edtbank", .caption = QStringLiteral("开户银行："), .column = "F_Bank", .param = "bank", .row = 5, .col = 1, .width = w},
        {.name = "edtAccount", .caption = QStringLiteral("银行帐号："), .column = "F_Account", .param = "account", .row = 6, .col = 0, .width = w},
        {.name = "edtRateCode", .caption = QStringLiteral("纳 税 号："), .column = "F_Ratecode", .param = "ratecode", .row = 6, .col = 1, .width = w},
        {.name = "edthomePage", .caption = QStringLiteral("公司主页："), .column = "F_Homepage", .param = "homepage", .row = 7, .col = 0, .width = w},
        {.name = "edtEmail", .caption = QStringLiteral("电子邮箱："), .column = "F_Email", .param = "Email", .row = 7, .col = 1, .width = w},
        {.name = "edtEnrol", .caption = QStringLiteral("公司法人："), .column = "F_Enrol", .param = "enrol", .row = 8, .col = 0, .width = w},
        {.name = "Mem", .caption = QStringLiteral("备    注："), .kind = K::Memo, .column = "F_Mem", .param = "Mem", .trim = false, .row = 9, .col = 0, .span = 3,
         .height = 60},
        {.name = "cbUseFlag", .caption = QStringLiteral("停用"), .kind = K::Check, .column = "F_UseFlag", .param = "UseFlag", .row = 8, .col = 1},
    };
}
} // namespace

TfrmCltEdit::TfrmCltEdit(int kind, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("frmCltEdit"));
    setWindowTitle(QStringLiteral("往来单位资料编辑"));
    buildUi();
    // Key presses are handed to keyPressed through KeyPreview, which gives Ctrl+S, Escape and
    // Enter their form-wide meaning.
    m_keys = new KeyPreview(this, [this](QWidget *target, QKeyEvent *e) { return keyPressed(target, e); });
}

TfrmCltEdit::~TfrmCltEdit() = default;

void TfrmCltEdit::buildUi()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    m_form = new FormBinder(this);
    // build creates and lays out every widget from the descriptions; field<T> then fetches by name
    // the two this class uses directly.
    m_form->build(this, grid, partnerFields(m_kind));
    edtcode = m_form->field<QLineEdit>("edtcode");
    ceBegPrice = m_form->field<NumberEdit>("ceBegPrice");

    const EditorButtons buttons = EditorButtons::create(this, true);
    CheckBox1 = buttons.continuous;
    DBNavigator1 = buttons.navigator;
    Button1 = buttons.ok;
    Button2 = buttons.cancel;
    QHBoxLayout *bottom = buttons.layout;

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(bottom);

    connect(Button1, &QPushButton::clicked, this, &TfrmCltEdit::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Moving the navigator refills the form, id and row version from the list's new current row.
    connect(DBNavigator1, &RecordNavigator::moved, this, &TfrmCltEdit::fillFromList);
}

void TfrmCltEdit::setMode(bool adding, bool fromDialog)
{
    const Session &s = Session::instance();
    m_adding = adding;
    m_fromDialog = fromDialog;
    setWindowTitle(PartnerTexts::editCaption(m_kind, adding));
    // Continuous entry is offered only when adding from the list window, and the navigator only
    // when modifying.
    CheckBox1->setVisible(adding && !fromDialog);
    DBNavigator1->setVisible(!adding);
    // The code of a stored partner cannot change.
    m_form->setFixed("edtcode", !adding);
    // Without the session's partner edit right OK stays disabled, which also makes Button1Click
    // and Ctrl+S do nothing.
    Button1->setEnabled(s.bKHedit);
    ceBegPrice->setDisplayFormat(s.sTotalFmt);
}

void TfrmCltEdit::openNew(ListWindowBase *list)
{
    m_list = list;
    setMode(true, false);
    clearFields();
}

void TfrmCltEdit::openNewFromDialog(std::function<void(const QString &)> saved)
{
    m_list = nullptr;
    m_saved = std::move(saved);
    setMode(true, true);
    clearFields();
}

void TfrmCltEdit::openModify(ListWindowBase *list)
{
    m_list = list;
    DBNavigator1->setList(list);
    setMode(false, false);
    fillFromList();
}

void TfrmCltEdit::clearFields()
{
    // Zero id and version mark the form as holding no stored record.
    m_id = 0;
    m_version = 0;
    m_form->clear();
    edtcode->setFocus();
}

void TfrmCltEdit::fillFromList()
{
    if (!m_list)
        return;
    // The id and row version are read along with the fields so the save can tell whether the row
    // changed since.
    m_id = m_list->currentValue(QStringLiteral("F_ID")).toLongLong();
    m_version = RowVersion::of(m_list->currentValue(RowVersion::field()));
    m_form->show([this](const QString &column) { return m_list->currentValue(column); });
    DBNavigator1->updateButtons();
}

void TfrmCltEdit::Button1Click()
{
    if (!Button1->isEnabled())
        return;
    TdmData *dm = TdmData::instance();
    if (!dm)
        return;
    // A value typed into a field counts even before the field is left.
    EditCommit::commitFocused(this);
    // check reports problems such as an empty required code to the user and stops the save.
    if (!m_form->check(this))
        return;
    const QString code = edtcode->text().trimmed();
    // When adding no own id (0) goes to the duplicate query; when modifying the edited row's id
    // does.
    const qint64 ownId = m_adding ? 0 : m_id;
    const SqlStatement dup = ClientStatements::duplicateStatement(m_kind, code, ownId);
    // This first check runs outside the transaction to warn early; the transaction repeats it
    // under the table lock.
    if (dm->QueryInt(dup.sql, dup.params) > 0) {
        ShowMess(PartnerTexts::duplicateCode(m_kind), MessNotice, this);
        edtcode->setFocus();
        return;
    }

    const QVariantMap values = m_form->valueMap();
    bool duplicate = false;
    try {
        DbTransaction t(*dm, DbTransaction::Mode::Write);
        // Another client may store the same code between the check and the insert: the table
        // is locked for writing and the code checked again inside the transaction.
        dm->exec(SqlDialect::lockTableForWrite(dm->backend(), QStringLiteral("t_client")));
        QSqlQuery check(dm->db());
        dm->exec(check, dup.sql, dup.params);
        // duplicate stays false when the query returns no row.
        duplicate = check.next() && check.value(0).toLongLong() > 0;
        // finish releases the check query's result before the write runs on the same connection.
        check.finish();
        if (!duplicate) {
            RecordChangeLog log(*dm, QStringLiteral("t_client"), PartnerTexts::listCaption(m_kind));
            if (!m_adding) {
                // claim is given the version the form was read at; the RowConflict it can raise is
                // caught below with the transaction left uncommitted.
                RowVersion::claim(*dm, {QStringLiteral("t_client"), QStringLiteral("F_ID"), m_id, code}, m_version);
                // The old row is read for the change log before the update alters it.
                log.readBefore(m_id);
            }
            const SqlStatement s = m_adding ? ClientStatements::insertStatement(m_kind, values)
                                            : ClientStatements::updateStatement(m_id, values);
            dm->exec(dm->QryPub(), s.sql, s.params);
            log.write(m_id, code);
            // The pinyin index is refreshed for the saved name inside the same transaction, before
            // the commit.
            PinyinIndex::refresh(*dm, QStringLiteral("t_client"), values.value(QStringLiteral("Name")).toString());
            t.commit();
        }
    } catch (const RowConflict &e) {
        // If the user chooses to reload and the list can be reopened on this id, the form shows
        // the stored values; otherwise the typed values stay in the form.
        if (RecordConflict::askReload(e, this) && m_list && m_list->reopenAt(m_id))
            fillFromList();
        return;
    } catch (const DbError &e) {
        qWarning("partner save: %s", qPrintable(e.message()));
        ShowMess(kSaveFailed + QLatin1Char('\n') + e.message(), MessError, this);
        return;
    }
    // The duplicate message is shown only after the transaction object has gone out of scope, so
    // the message box does not wait inside the transaction.
    if (duplicate) {
        ShowMess(PartnerTexts::duplicateCode(m_kind), MessNotice, this);
        edtcode->setFocus();
        return;
    }

    // From the selection dialog the callback receives the trimmed code and the editor closes
    // whatever continuous entry would say.
    if (m_fromDialog) {
        if (m_saved)
            m_saved(code);
        accept();
        return;
    }
    if (m_list) {
        m_list->reopen();
        m_list->locate(QStringLiteral("F_Code"), code);
    }
    // Continuous entry empties the form for the next partner and keeps the dialog open.
    if (m_adding && CheckBox1->isChecked()) {
        clearFields();
        edtcode->setFocus();
        return;
    }
    accept();
}

bool TfrmCltEdit::keyPressed(QWidget *target, QKeyEvent *e)
{
    // Ctrl+S is consumed even when saving is disabled, so it never reaches the focused widget.
    if (KeyPreview::isCtrl(e, Qt::Key_S)) {
        if (Button1->isEnabled())
            Button1->click();
        return true;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        Button2->click();
        return true;
    }
    // Other keys go to enterMovesFocus, which decides whether Enter moves focus and whether the
    // key is consumed.
    return KeyPreview::enterMovesFocus(target, e);
}
