#include "tfrmuserinfo.h"

#include "companylinks.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "forms/keypreview.h"
#include "masterdata/recordconflict.h"
#include "platform/dialogscript.h"
#include "platform/showmess.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCompany = QStringLiteral(
    "select F_Code,F_Name,F_Manager,F_Phone,F_HandPhone,F_Homepage,F_Email,F_Enroler,F_Mem from SysInfo order by F_ID");
const QString kSaveCompany = QStringLiteral(
    "update SysInfo set F_Code = :Code,F_Name = :Name,F_Manager = :Manager,F_Phone = :Phone,F_HandPhone = :HandPhone,"
    "F_Homepage = :Homepage,F_Email = :Email,F_Enroler = :Enroler,F_Mem = :Mem");

QLineEdit *field(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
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
    edtCode = field(main, "edtCode");
    edtName = field(main, "edtName");
    edtManager = field(main, "edtManager");
    edtPhone = field(main, "edtPhone");
    edtMovePhone = field(main, "edtMovePhone");
    edtHomepage = field(main, "edtHomepage");
    edtEmail = field(main, "edtEmail");
    edtHomepage->setToolTip(QStringLiteral("双击打开主页"));
    edtEmail->setToolTip(QStringLiteral("双击写邮件"));
    auto *mainLay = new QFormLayout(main);
    mainLay->addRow(QStringLiteral("公司名称："), edtCode);
    mainLay->addRow(QStringLiteral("联系地址："), edtName);
    mainLay->addRow(QStringLiteral("负 责 人："), edtManager);
    mainLay->addRow(QStringLiteral("联系电话："), edtPhone);
    mainLay->addRow(QStringLiteral("传真："), edtMovePhone);
    mainLay->addRow(QStringLiteral("主    页："), edtHomepage);
    mainLay->addRow(QStringLiteral("电子邮箱："), edtEmail);
    pages->addTab(main, QStringLiteral("主要资料"));

    auto *other = new QWidget(pages);
    other->setObjectName(QStringLiteral("TabSheet2"));
    edtEnroler = field(other, "edtEnroler");
    Mem = new QPlainTextEdit(other);
    Mem->setObjectName(QStringLiteral("Mem"));
    Mem->setTabChangesFocus(true);
    auto *otherLay = new QFormLayout(other);
    otherLay->addRow(QStringLiteral("注册法人："), edtEnroler);
    otherLay->addRow(QStringLiteral("公司简介："), Mem);
    pages->addTab(other, QStringLiteral("其他资料"));

    for (QLineEdit *e : {edtHomepage, edtEmail})
        e->installEventFilter(this);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *reset = button("btnReset", QStringLiteral("重填"));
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
    if (!dm->OpenQuery(kCompany, q))
        return false;
    try {
        m_row = SettingsRow::read(*dm);
    } catch (const DbError &e) {
        ShowMess(TdmData::MsgOperationFailed + e.message(), MessError, this);
        return false;
    }
    clearFields();
    if (!q.next())
        return true;
    const QList<QLineEdit *> fields{edtCode, edtName, edtManager, edtPhone, edtMovePhone, edtHomepage, edtEmail, edtEnroler};
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->setText(q.value(i).toString());
    Mem->setPlainText(q.value(8).toString());
    return true;
}

void TFrmUserInfo::clearFields()
{
    for (QLineEdit *e : {edtCode, edtName, edtManager, edtPhone, edtMovePhone, edtHomepage, edtEmail, edtEnroler})
        e->clear();
    Mem->clear();
}

void TFrmUserInfo::btnSaveClick()
{
    TdmData *dm = TdmData::instance();
    const SqlParams p{{QStringLiteral("Code"), edtCode->text().trimmed()},
                      {QStringLiteral("Name"), edtName->text().trimmed()},
                      {QStringLiteral("Manager"), edtManager->text().trimmed()},
                      {QStringLiteral("Phone"), edtPhone->text().trimmed()},
                      {QStringLiteral("HandPhone"), edtMovePhone->text().trimmed()},
                      {QStringLiteral("Homepage"), edtHomepage->text().trimmed()},
                      {QStringLiteral("Email"), edtEmail->text().trimmed()},
                      {QStringLiteral("Enroler"), edtEnroler->text().trimmed()},
                      {QStringLiteral("Mem"), Mem->toPlainText().trimmed()}};
    // The company row and its change-log entry go together.
    try {
        DbTransaction t(*dm, DbTransaction::Mode::Write);
        m_row.claim(*dm);
        const QString rows = QStringLiteral("select * from SysInfo order by F_ID");
        const QList<QVariantMap> before = ChangeLogEntry::readRows(*dm, rows, {}, QStringLiteral("SysInfo"));
        if (!dm->ExecCommand(kSaveCompany, p))
            return;
        ChangeLogEntry entry(QStringLiteral("SysInfo"), windowTitle(), QString(), ChangeLogEntry::Action::Edit);
        entry.compareRows(before.value(0), ChangeLogEntry::readRows(*dm, rows, {}, QStringLiteral("SysInfo")).value(0));
        entry.write(*dm);
        t.commit();
    } catch (const RowConflict &e) {
        if (RecordConflict::askReload(e, this))
            loadValues();
        return;
    } catch (const DbError &e) {
        ShowMess(TdmData::MsgOperationFailed + e.message(), MessError, this);
        return;
    }
    Session &s = Session::instance();
    s.sCorpName = edtCode->text().trimmed();
    s.sCorpPhone = edtPhone->text().trimmed();
    s.sCorpFax = edtMovePhone->text().trimmed();
    ShowMess(QStringLiteral("软件设置成功！"), MessNotice, this);
    accept();
}

void TFrmUserInfo::edtHomepageDblClick()
{
    const QString url = CompanyLinks::homepageUrl(edtHomepage->text());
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
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == edtHomepage)
            edtHomepageDblClick();
        else if (watched == edtEmail)
            edtEmailDblClick();
    }
    return QDialog::eventFilter(watched, event);
}
