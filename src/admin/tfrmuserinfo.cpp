/*
 * Shows and edits the company details kept in SysInfo, on two tabs whose fields a FormBinder
 * builds from lists that map each widget to a column and an SQL parameter. loadValues reads the
 * first SysInfo row by F_ID into the fields and keeps a SettingsRow for the later claim.
 * btnSaveClick updates SysInfo and writes a change-log entry in one write transaction, then copies
 * the trimmed name, phone and fax into the Session. Double-clicks on the homepage and email fields
 * arrive through the event filter and open addresses built by CompanyLinks.
 */
#include "tfrmuserinfo.h"

#include "companylinks.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "forms/formbinder.h"
#include "forms/keypreview.h"
#include "masterdata/recordconflict.h"
#include "platform/dialogscript.h"
#include "platform/showmess.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCompany = QStringLiteral(
    "select F_Code,F_Name,F_Manager,F_Phone,F_HandPhone,F_Homepage,F_Email,F_Enroler,F_Mem from SysInfo order by F_ID");
// The statement has no where clause, so every SysInfo row receives the same company values.
const QString kSaveCompany = QStringLiteral(
    "update SysInfo set F_Code = :Code,F_Name = :Name,F_Manager = :Manager,F_Phone = :Phone,F_HandPhone = :HandPhone,"
    "F_Homepage = :Homepage,F_Email = :Email,F_Enroler = :Enroler,F_Mem = :Mem");

// The two pages: the main details, and the legal person with the company's description.
QList<FormField> mainFields()
{
    // Builds a single-line field whose r is its grid row on the main page.
    const auto row = [](const char *name, const char *caption, const char *column, const char *param, int r) {
        return FormField{.name = name, .caption = QString::fromUtf8(caption), .column = column, .param = param, .row = r};
    };
    // edtMovePhone shows F_HandPhone under the fax caption, and the save copies it into sCorpFax.
    return {row("edtCode", "公司名称：", "F_Code", "Code", 0),         row("edtName", "联系地址：", "F_Name", "Name", 1),
            row("edtManager", "负 责 人：", "F_Manager", "Manager", 2), row("edtPhone", "联系电话：", "F_Phone", "Phone", 3),
            row("edtMovePhone", "传真：", "F_HandPhone", "HandPhone", 4), row("edtHomepage", "主    页：", "F_Homepage", "Homepage", 5),
            row("edtEmail", "电子邮箱：", "F_Email", "Email", 6)};
}

QList<FormField> otherFields()
{
    return {{.name = "edtEnroler", .caption = QStringLiteral("注册法人："), .column = "F_Enroler", .param = "Enroler", .row = 0},
            {.name = "Mem", .caption = QStringLiteral("公司简介："), .kind = FormField::Kind::Memo, .column = "F_Mem", .param = "Mem",
             .row = 1, .height = -1}};
}

} // namespace

TFrmUserInfo::TFrmUserInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmUserInfo"));
    setWindowTitle(QStringLiteral("公司信息"));

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto *main = new QWidget(pages);
    main->setObjectName(QStringLiteral("TabSheet1"));
    m_form = new FormBinder(this);
    auto *mainLay = new QGridLayout(main);
    m_form->build(main, mainLay, mainFields());
    mainLay->setColumnStretch(1, 1);
    // Row 7 lies below the seven fields in rows 0–6, so extra height collects under them.
    mainLay->setRowStretch(7, 1);
    edtCode = m_form->field<QLineEdit>("edtCode");
    edtPhone = m_form->field<QLineEdit>("edtPhone");
    edtMovePhone = m_form->field<QLineEdit>("edtMovePhone");
    edtHomepage = m_form->field<QLineEdit>("edtHomepage");
    edtEmail = m_form->field<QLineEdit>("edtEmail");
    edtHomepage->setToolTip(QStringLiteral("双击打开主页"));
    edtEmail->setToolTip(QStringLiteral("双击写邮件"));
    pages->addTab(main, QStringLiteral("主要资料"));

    auto *other = new QWidget(pages);
    other->setObjectName(QStringLiteral("TabSheet2"));
    auto *otherLay = new QGridLayout(other);
    m_form->build(other, otherLay, otherFields());
    otherLay->setColumnStretch(1, 1);
    pages->addTab(other, QStringLiteral("其他资料"));

    // The filter catches double-clicks on these two fields only.
    for (QLineEdit *e : {edtHomepage, edtEmail})
        e->installEventFilter(this);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *reset = button("btnReset", QStringLiteral("重填"));
    // "修改" reloads the stored values and discards any edits in the fields.
    QPushButton *reload = button("btnReload", QStringLiteral("修改"));
    QPushButton *save = button("btnSave", QStringLiteral("保存"));
    QPushButton *close = button("btnClose", QStringLiteral("关闭"));
    connect(reset, &QPushButton::clicked, this, &TFrmUserInfo::clearFields);
    connect(reload, &QPushButton::clicked, this, &TFrmUserInfo::loadValues);
    connect(save, &QPushButton::clicked, this, &TFrmUserInfo::btnSaveClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {reset, reload, save, close})
        buttons->addWidget(b);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(pages, 1);
    lay->addLayout(buttons);
    resize(460, 340);
    m_keys = new KeyPreview(this, [](QWidget *target, QKeyEvent *e) { return KeyPreview::enterMovesFocus(target, e); });
}

void TFrmUserInfo::showEvent(QShowEvent *event)
{
    // FormShow runs on the first show only, so reshowing the dialog keeps the current edits.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFrmUserInfo::FormShow() { loadValues(); }

bool TFrmUserInfo::loadValues()
{
    TdmData *dm = TdmData::instance();
    QSqlQuery q = dm->newQuery();
    // If the query fails to open, the method returns before touching m_row, and the fields keep
    // their previous contents.
    if (!dm->OpenQuery(kCompany, q))
        return false;
    try {
        // The row read here is the one the next save claims; a reload after a conflict refreshes
        // it.
        m_row = SettingsRow::read(*dm);
    } catch (const DbError &e) {
        ShowMess(TdmData::MsgOperationFailed + e.message(), MessError, this);
        return false;
    }
    // The fields are cleared first, then filled only if a row exists, so an empty table leaves
    // them blank.
    clearFields();
    if (q.next())
        m_form->show([&q](const QString &column) { return q.value(column); });
    return true;
}

void TFrmUserInfo::clearFields()
{
    m_form->clear();
}

void TFrmUserInfo::btnSaveClick()
{
    TdmData *dm = TdmData::instance();
    // The parameters are gathered from the fields before the transaction starts.
    const SqlParams p = m_form->values();
    // The company row and its change-log entry go together.
    try {
        DbTransaction t(*dm, DbTransaction::Mode::Write);
        m_row.claim(*dm);
        const QString rows = QStringLiteral("select * from SysInfo order by F_ID");
        const QList<QVariantMap> before = ChangeLogEntry::readRows(*dm, rows, {}, QStringLiteral("SysInfo"));
        // A false result returns inside the block without committing and without a message from
        // this method.
        if (!dm->ExecCommand(kSaveCompany, p))
            return;
        ChangeLogEntry entry(QStringLiteral("SysInfo"), windowTitle(), QString(), ChangeLogEntry::Action::Edit);
        entry.compareRows(before.value(0), ChangeLogEntry::readRows(*dm, rows, {}, QStringLiteral("SysInfo")).value(0));
        entry.write(*dm);
        t.commit();
    } catch (const RowConflict &e) {
        // On a conflict, the user may reload, which replaces the edits and m_row with the stored
        // values.
        if (RecordConflict::askReload(e, this))
            loadValues();
        return;
    } catch (const DbError &e) {
        ShowMess(TdmData::MsgOperationFailed + e.message(), MessError, this);
        return;
    }
    Session &s = Session::instance();
    // Only name, phone and fax go into the session, and they are taken trimmed.
    s.sCorpName = edtCode->text().trimmed();
    s.sCorpPhone = edtPhone->text().trimmed();
    s.sCorpFax = edtMovePhone->text().trimmed();
    ShowMess(QStringLiteral("软件设置成功！"), MessNotice, this);
    accept();
}

void TFrmUserInfo::edtHomepageDblClick()
{
    const QString url = CompanyLinks::homepageUrl(edtHomepage->text());
    // An empty URL opens nothing.
    if (!url.isEmpty())
        Dialogs::openAddress(url);
}

void TFrmUserInfo::edtEmailDblClick()
{
    const QString url = CompanyLinks::mailUrl(edtEmail->text());
    if (!url.isEmpty())
        Dialogs::openAddress(url);
}

bool TFrmUserInfo::eventFilter(QObject *watched, QEvent *event)
{
    // The event is always passed on to QDialog::eventFilter, so the line edit still receives the
    // double-click.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edtHomepage)
            edtHomepageDblClick();
        else if (watched == edtEmail)
            edtEmailDblClick();
    }
    return QDialog::eventFilter(watched, event);
}
