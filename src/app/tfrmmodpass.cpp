/*
 * Modal dialog in which the logged-in operator changes their own password. It shows the operator's
 * name read from OperList and takes the old password and the new one twice. On OK it checks the
 * old password, checks that the two new entries agree, then stores the new password and a
 * change-log entry in one write transaction. Enter moves focus between fields.
 */
#include "tfrmmodpass.h"

#include "enterkey.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/operatorcredentials.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "platform/password.h"
#include "platform/showmess.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// The session's operator code is bound to the named parameter :code rather than spliced into the
// SQL text.
const QString kOperatorName = QStringLiteral("select F_Name from OperList where F_Code = :code");

QLineEdit *passwordField(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    return e;
}
} // namespace

TfrmModPass::TfrmModPass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModPass"));
    setWindowTitle(QStringLiteral("更改密码"));

    auto *heading = new QLabel(QStringLiteral("更改登录密码"), this);
    heading->setObjectName(QStringLiteral("Label2"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);

    // Without a data module the name stays empty, and the label shows only its caption.
    QString name;
    if (TdmData *dm = TdmData::instance())
        name = dm->QueryString(kOperatorName, {{QStringLiteral("code"), Session::instance().sOperCode}});
    m_label1 = new QLabel(QStringLiteral("当前操作员：") + name, this);
    m_label1->setObjectName(QStringLiteral("Label1"));

    m_edtOldPass = passwordField(this, QStringLiteral("edtOldPass"));
    m_edtNewPass = passwordField(this, QStringLiteral("edtNewPass"));
    m_edtAdjustPass = passwordField(this, QStringLiteral("edtAdjustPass"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("旧密码："), m_edtOldPass);
    form->addRow(QStringLiteral("新密码："), m_edtNewPass);
    form->addRow(QStringLiteral("再输一遍："), m_edtAdjustPass);

    m_bitBtn1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_bitBtn2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_bitBtn1);
    buttons->addWidget(m_bitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_label1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    connect(m_bitBtn1, &QPushButton::clicked, this, &TfrmModPass::BitBtn1Click);
    connect(m_bitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    m_edtOldPass->setFocus();
}

// Stops at the first failing check and leaves the dialog open. Only a committed change closes it
// with accept.
void TfrmModPass::BitBtn1Click()
{
    TdmData *dm = TdmData::instance();
    if (!dm)
        return;
    const QString code = Session::instance().sOperCode;
    // The old password counts exactly as typed, blanks included.
    bool oldMatches = false;
    try {
        oldMatches = OperatorCredentials::matchesExactly(*dm, code, m_edtOldPass->text());
    } catch (const DbError &e) {
        ShowMess(TdmData::MsgOperationFailed + e.message(), MessError, this);
        return;
    }
    if (!oldMatches) {
        ShowMess(QStringLiteral("旧口令输入错误，不能更改！"), MessWarning, this);
        return;
    }
    // Both new entries are compared after trimming, so "abc " and "abc" agree. Two empty entries
    // also agree. On a mismatch both fields are cleared and typing restarts at the first one.
    const QString newPass = m_edtNewPass->text().trimmed();
    if (newPass != m_edtAdjustPass->text().trimmed()) {
        ShowMess(QStringLiteral("新口令错误，不能更改！"), MessNotice, this);
        m_edtNewPass->clear();
        m_edtAdjustPass->clear();
        m_edtNewPass->setFocus();
        return;
    }
    // The login ignores blanks around the typed password, so the password is kept without them.
    // The new password and its change-log entry (the event, never the secret) go together.
    try {
        // A refused change or a thrown DbError leaves this scope before commit() is reached.
        DbTransaction t(*dm, DbTransaction::Mode::Write);
        // The old password is proved again where the new one is stored: it cannot have changed
        // in between unseen.
        if (!OperatorCredentials::changeOwn(*dm, code, m_edtOldPass->text(), newPass)) {
            ShowMess(QStringLiteral("旧口令输入错误，不能更改！"), MessWarning, this);
            return;
        }
        // The entry records the operator's own code as the edited OperList record.
        ChangeLogEntry entry(QStringLiteral("OperList"), QStringLiteral("操作员"), Session::instance().sOperCode,
                             ChangeLogEntry::Action::Edit);
        entry.setMemo(ChangeLogEntry::passwordChangedText());
        entry.write(*dm);
        t.commit();
    } catch (const DbError &e) {
        ShowMess(TdmData::MsgOperationFailed + e.message(), MessError, this);
        return;
    }
    ShowMess(QStringLiteral("更改口令成功！"), MessNotice, this);
    accept();
}

// Enter is handled by moveFocusOnEnter when it applies. Every other key reaches QDialog, so Escape
// still rejects.
void TfrmModPass::keyPressEvent(QKeyEvent *event)
{
    if (moveFocusOnEnter(this, event))
        return;
    QDialog::keyPressEvent(event);
}
