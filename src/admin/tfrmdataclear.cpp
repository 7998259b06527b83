/*
 * Builds the data-clearing dialog and clears the groups the operator checks when 确定 is pressed.
 * Each DataClearing group gets one check box, placed in the documents box or the master-data box
 * according to the group's document flag. The position of a box in m_boxes is the same as the
 * position of its group in DataClearing::groups(). Button1Click passes those positions to
 * DataClearing::summary, and then to DataClearing::clear. Clearing runs only after the operator
 * confirms a question that lists the summary's lines. A DbError from either call is logged and
 * shown as one failure message, and the dialog stays open.
 */
#include "tfrmdataclear.h"

#include "dataclearing.h"

#include "data/dberror.h"
#include "data/tdmdata.h"
#include "platform/busyjob.h"
#include "platform/showmess.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFrmDataClear::TFrmDataClear(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDataClear"));
    setWindowTitle(QStringLiteral("数据清理"));

    auto *warning = new QLabel(QStringLiteral("    清理掉不需要的数据，及测试数据，数据被清理将不能恢复，请做好备份"), this);
    warning->setObjectName(QStringLiteral("Label1"));
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto *documents = new QGroupBox(QStringLiteral("采购单据"), this);
    documents->setObjectName(QStringLiteral("GroupBox1"));
    auto *masters = new QGroupBox(QStringLiteral("基本资料"), this);
    masters->setObjectName(QStringLiteral("GroupBox2"));
    auto *docLay = new QVBoxLayout(documents);
    auto *masterLay = new QVBoxLayout(masters);
    // Object names follow the group's position counted from one, whichever box the group lands in.
    // For example, groups 0 and 1 as documents and group 2 as master data give CheckBox1 and
    // CheckBox2 in 采购单据 and CheckBox3 in 基本资料.
    const QList<DataClearing::Group> &groups = DataClearing::groups();
    for (int i = 0; i < groups.size(); ++i) {
        QGroupBox *box = groups[i].document ? documents : masters;
        auto *cb = new QCheckBox(groups[i].caption, box);
        cb->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        (groups[i].document ? docLay : masterLay)->addWidget(cb);
        // Boxes are appended in group order, so m_boxes[i] always matches groups[i]; Button1Click
        // relies on this.
        m_boxes << cb;
    }
    docLay->addStretch(1);
    masterLay->addStretch(1);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Off, so a button that has focus does not become the default button that Enter presses.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *all = button("btnSelectAll", QStringLiteral("全选"));
    QPushButton *none = button("btnSelectNone", QStringLiteral("不选"));
    Button1 = button("Button1", QStringLiteral("确定"));
    Button2 = button("Button2", QStringLiteral("关闭"));
    Button1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    Button2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(all, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAll(false); });
    connect(Button1, &QPushButton::clicked, this, &TFrmDataClear::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(documents);
    boxes->addWidget(masters);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(warning);
    lay->addLayout(boxes, 1);
    lay->addLayout(buttons);
    resize(480, 320);
}

namespace {
// The change log stays whatever is cleared.
const QString kLogKept = QStringLiteral("操作日志不会被清理，清理本身记入操作日志。");
} // namespace

void TFrmDataClear::setAll(bool checked)
{
    for (QCheckBox *cb : m_boxes)
        cb->setChecked(checked);
}

void TFrmDataClear::Button1Click()
{
    // The collected positions of checked boxes are also the indices of their groups.
    QList<int> chosen;
    for (int i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i]->isChecked())
            chosen << i;
    // With nothing checked, only a notice is shown and the database is not touched.
    if (chosen.isEmpty()) {
        ShowMess(QStringLiteral("请选择要清理的数据！"), MessNotice, this);
        return;
    }
    TdmData &dm = *TdmData::instance();
    const QString failed = QStringLiteral("操作失败，请检查连接...");
    QStringList counts;
    // The counts are read before the question, so the operator sees what each chosen group holds.
    // A failure here stops before anything is asked or deleted.
    try {
        counts = DataClearing::summary(dm, chosen);
    } catch (const DbError &e) {
        qWarning("data clearing: %s", qPrintable(e.message()));
        ShowMess(failed, MessError, this);
        return;
    }
    const QString question = QStringLiteral("数据清理，将删除所有列表框所选中的所有数据表的数据，\n"
                                            "建议您在清理之前，备份当前数据，真的要清除当前数据吗？\n\n")
        + counts.join(QLatin1Char('\n')) + QLatin1Char('\n') + kLogKept;
    if (!Confirm(question, this))
        return;
    // The BusyJob object ends with this block, whether by return or by exception, so it is gone
    // before either message is shown.
    try {
        BusyJob job(this, QStringLiteral("正在清理数据..."));
        DataClearing::clear(dm, chosen);
    } catch (const DbError &e) {
        qWarning("data clearing: %s", qPrintable(e.message()));
        ShowMess(failed, MessError, this);
        return;
    }
    ShowMess(QStringLiteral("数据清理成功！") + QLatin1Char('\n') + kLogKept, MessNotice, this);
}
