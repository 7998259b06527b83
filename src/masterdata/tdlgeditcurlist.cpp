/*
 * A one-field dialog that asks for the value to write into the current column. Execute is the
 * entry point: it returns the typed text when the dialog is accepted and an empty string
 * otherwise.
 */
#include "tdlgeditcurlist.h"

#include "platform/dialogscript.h"
#include "platform/dispformpos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDLGeditCurList::TDLGeditCurList(QWidget *parent)
    : QDialog(parent), edtCurValue(new QLineEdit(this)), btnOk(new QPushButton(QStringLiteral("确定"), this)),
      btnCancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("DLGeditCurList"));
    setWindowTitle(QStringLiteral("批量修改当前列"));
    edtCurValue->setObjectName(QStringLiteral("edtCurValue"));
    edtCurValue->setMinimumWidth(260);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Turning off auto-default keeps Enter on 确定 even while 取消 has focus.
    btnCancel->setAutoDefault(false);

    auto *label = new QLabel(QStringLiteral("请输入要填写的字段值："), this);
    label->setBuddy(edtCurValue);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(label);
    lay->addWidget(edtCurValue);
    lay->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TDLGeditCurList::enteredText() const
{
    // The text counts only after acceptance, so a cancel and an accepted empty entry both yield an
    // empty string.
    return QDialog::result() == QDialog::Accepted ? edtCurValue->text() : QString();
}

QString TDLGeditCurList::Execute(QWidget *parent)
{
    // Tests answer the dialog in advance.
    if (DialogScript *script = DialogScript::current()) {
        const DialogScript::Answer a =
            script->takeText(QStringLiteral("批量修改当前列"), QStringLiteral("请输入要填写的字段值："));
        // When a test script is active, no dialog is shown. The scripted answer's text field is
        // returned if it was accepted, and an empty string if not.
        return a.accepted ? a.fileName : QString();
    }
    TDLGeditCurList dlg(parent);
    // The dialog is positioned with mode 1 before it runs modally. Its result is read after exec
    // returns, while dlg is still alive.
    DispFormPos(&dlg, 1);
    dlg.exec();
    return dlg.enteredText();
}
