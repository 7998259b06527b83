/*
 * Builds the editor bottom row. The caller owns the widgets through owner and adds the returned
 * layout to its own form.
 */
#include "editorbuttons.h"

#include "recordnavigator.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

EditorButtons EditorButtons::create(QWidget *owner, bool continuousChecked)
{
    // Value-initialised, so every pointer is null until it is set below.
    EditorButtons b{};
    b.continuous = new QCheckBox(QStringLiteral("连续新增"), owner);
    b.continuous->setObjectName(QStringLiteral("CheckBox1"));
    b.continuous->setChecked(continuousChecked);
    b.navigator = new RecordNavigator(owner);
    b.ok = new QPushButton(QStringLiteral("确定"), owner);
    b.ok->setObjectName(QStringLiteral("Button1"));
    // Enter on a focused "确定" saves, and Enter from the last field reaches it.
    b.ok->setAutoDefault(false);
    // As the default button, "确定" takes Enter from any field of the dialog. "取消" is never the
    // default, so Enter cannot cancel.
    b.ok->setDefault(true);
    b.cancel = new QPushButton(QStringLiteral("取消"), owner);
    b.cancel->setObjectName(QStringLiteral("Button2"));
    b.cancel->setAutoDefault(false);
    b.layout = new QHBoxLayout;
    b.layout->addWidget(b.continuous);
    b.layout->addWidget(b.navigator);
    b.layout->addStretch(1);
    b.layout->addWidget(b.ok);
    b.layout->addWidget(b.cancel);
    return b;
}
