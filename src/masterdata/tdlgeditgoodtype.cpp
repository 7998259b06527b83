/*
 * A dialog for choosing one goods type to apply in bulk. The read-only field is filled only
 * through the picker function attached to its button. 确定 refuses a blank field, and chooseType
 * returns the field's text after acceptance or an empty string after a cancel.
 */
#include "tdlgeditgoodtype.h"

#include "goodstypepicker.h"

#include "forms/pickfield.h"
#include "platform/showmess.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// The picker defaults to GoodsTypePicker::pick. It is stored as a callable, so another function
// can take its place.
TDlgEditGoodType::TDlgEditGoodType(QWidget *parent) : QDialog(parent), m_picker(GoodsTypePicker::pick)
{
    setObjectName(QStringLiteral("DlgEditGoodType"));
    setWindowTitle(QStringLiteral("批量修改货品类型"));
    edtType = new QLineEdit(this);
    edtType->setObjectName(QStringLiteral("edtType"));
    // Because the field is read-only, the type can come only from the picker, not from typing.
    edtType->setReadOnly(true);
    edtType->setMinimumWidth(260);
    connect(PickField::addButton(edtType, QStringLiteral("选择商品类型")), &QAction::triggered, this, &TDlgEditGoodType::pickType);
    auto *label = new QLabel(QStringLiteral("商品类型："), this);
    label->setBuddy(edtType);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TDlgEditGoodType::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edtType, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(row);
    lay->addLayout(buttons);
}

QString TDlgEditGoodType::typeText() const
{
    return edtType->text();
}

void TDlgEditGoodType::pickType()
{
    // With no picker set, the button does nothing. Otherwise the field takes whatever the picker
    // returns for the current text.
    if (m_picker)
        edtType->setText(m_picker(this, edtType->text()));
}

void TDlgEditGoodType::BitBtn1Click()
{
    // A field holding only spaces counts as empty. The message is shown, focus returns to the
    // field and the dialog stays open.
    if (edtType->text().trimmed().isEmpty()) {
        ShowMess(QStringLiteral("商品类型名称不能为空！"), MessNotice, this);
        edtType->setFocus();
        return;
    }
    accept();
}

QString TDlgEditGoodType::chooseType()
{
    // The text is returned untrimmed. A cancel gives an empty string, which the blank check keeps
    // from ever coming from an accepted dialog.
    return exec() == QDialog::Accepted ? edtType->text() : QString();
}
