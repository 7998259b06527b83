/*
 * Builds a two-tab settings dialog: decimals, price and code switches, barcode entry and dashboard
 * options on the first tab, and the eleven custom item captions on the second, with the print row
 * count and the buttons below. On first show, FormShow fills the widgets from the Session
 * singleton and DashboardSettings and keeps a SettingsRow read from the database. BitBtn2Click
 * then claims that row and writes the KeyValue and SysInfo rows with a change-log entry in one
 * write transaction. Only after the commit does it copy the values into the Session, rebuild the
 * number formats and write the ini file. FormShow must run before saving, because the save claims
 * the row it read.
 */
#include "tfrmsysinfogl.h"

#include "data/changelog.h"
#include "data/dashboardsettings.h"
#include "data/dberror.h"
#include "data/numberformats.h"
#include "data/rowversion.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "platform/inifile.h"
#include "platform/showmess.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The F_ID order fixes which custom item each KeyValue row holds: the i-th id returned gets item
// i.
const QString kKeyValueIds = QStringLiteral("select F_ID from KeyValue order by F_ID");
const QString kSetKeyValue = QStringLiteral("update KeyValue set F_Value = :Value,F_Flag = :Flag where F_ID = :ID");
// The statement has no where clause, so every SysInfo row receives the same values.
const QString kSetSysInfo = QStringLiteral(
    "update SysInfo set F_iAmount = :iAmount,F_iPrice = :iPrice,F_iTotal = :iTotal,F_b2 = :b2,F_b3 = :b3,F_b4 = :b4");
// The count of custom items. It sizes kItemNames, both widget lists and every loop that maps item
// i to session slot i + 1.
const int kItems = 11;

// Gives each custom item the object names of its check box and line edit, plus a caption in UTF-8.
struct Item {
    const char *box;
    const char *field;
    const char *caption;
};
// The order is five text items, three numeric items and three date items. Position decides both
// the grid cell and the KeyValue row used.
const Item kItemNames[kItems] = {
    {"cbZF1", "edtZF1", "字符项一"}, {"cbZF2", "edtZF2", "字符项二"}, {"cbZF3", "edtZF3", "字符项三"},
    {"cbZF4", "edtZF4", "字符项四"}, {"cbZF5", "edtZF5", "字符项五"}, {"cbSZ1", "edtSZ1", "数值项一"},
    {"cbSZ2", "edtSZ2", "数值项二"}, {"cbSZ3", "edtSZ3", "数值项三"}, {"cbRQ1", "edtRQ1", "日期项一"},
    {"cbRQ2", "edtRQ2", "日期项二"}, {"cbRQ3", "edtRQ3", "日期项三"}};

QSpinBox *spinner(QWidget *parent, const char *name, int low, int high)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(low, high);
    return s;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

} // namespace

TfrmSysInfoGl::TfrmSysInfoGl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSysInfoGl"));
    setWindowTitle(QStringLiteral("软件当前设置"));
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));

    auto *soft = new QWidget(pages);
    soft->setObjectName(QStringLiteral("TabSheet1"));
    auto *decimals = new QGroupBox(QStringLiteral("保留小数点位数"), soft);
    decimals->setObjectName(QStringLiteral("GroupBox1"));
    rceAmount = spinner(decimals, "rceAmount", 0, 10);
    rcePrice = spinner(decimals, "rcePrice", 0, 10);
    rceTotal = spinner(decimals, "rceTotal", 0, 10);
    auto *decLay = new QHBoxLayout(decimals);
    decLay->addWidget(new QLabel(QStringLiteral("数量："), decimals));
    decLay->addWidget(rceAmount);
    decLay->addWidget(new QLabel(QStringLiteral("单价："), decimals));
    decLay->addWidget(rcePrice);
    decLay->addWidget(new QLabel(QStringLiteral("金额："), decimals));
    decLay->addWidget(rceTotal);
    CheckBox3 = checkBox(soft, "CheckBox3", QStringLiteral("显示上次单价"));
    CheckBox4 = checkBox(soft, "CheckBox4", QStringLiteral("显示上次本供应商单价"));
    CheckBox2 = checkBox(soft, "CheckBox2", QStringLiteral("自动生成货品编码"));
    CheckBox5 = checkBox(soft, "CheckBox5", QStringLiteral("启用条码输入"));
    // The two price suggestions exclude each other.
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CheckBox4->setChecked(false);
    });
    connect(CheckBox4, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CheckBox3->setChecked(false);
    });
    auto *note = new QLabel(QStringLiteral("    * 注意：如果选择自动货品编号，最好在使用些设置前，清空货品资料重新录入，否则有可能造成数据编号的错误！"), soft);
    note->setObjectName(QStringLiteral("Label5"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    auto *softLay = new QVBoxLayout(soft);
    softLay->addWidget(decimals);
    auto *switches = new QGridLayout;
    switches->addWidget(CheckBox3, 0, 0);
    switches->addWidget(CheckBox4, 0, 1);
    switches->addWidget(CheckBox2, 1, 0);
    switches->addWidget(CheckBox5, 1, 1);
    softLay->addLayout(switches);
    softLay->addWidget(note);
    auto *dashboard = new QGroupBox(QStringLiteral("今日概览"), soft);
    dashboard->setObjectName(QStringLiteral("gbDashboard"));
    chkOverdueTip = checkBox(dashboard, "chkOverdueTip", QStringLiteral("登录时提醒逾期未到货订单"));
    // At 0 the spin box shows the special text instead of "0 秒"; the upper bound comes from
    // DashboardSettings.
    rseDashRefresh = spinner(dashboard, "rseDashRefresh", 0, DashboardSettings::kMaxRefreshSeconds);
    rseDashRefresh->setSuffix(QStringLiteral(" 秒"));
    rseDashRefresh->setSpecialValueText(QStringLiteral("不自动刷新"));
    auto *dashLay = new QHBoxLayout(dashboard);
    dashLay->addWidget(chkOverdueTip);
    dashLay->addStretch(1);
    dashLay->addWidget(new QLabel(QStringLiteral("刷新间隔："), dashboard));
    dashLay->addWidget(rseDashRefresh);
    softLay->addWidget(dashboard);
    softLay->addStretch(1);
    pages->addTab(soft, QStringLiteral(" 软件设置 "));

    auto *custom = new QWidget(pages);
    custom->setObjectName(QStringLiteral("TabSheet2"));
    auto *customNote = new QLabel(QStringLiteral("货品资料中的自定义项目，根据你的需要，可以自定义字段名称 \n"
                                                 "字符项1--字符项5为文本型;  数值项1--数值项3为数值型;  \n"
                                                 "日期项1--日期项3为日期型"),
                                  custom);
    customNote->setObjectName(QStringLiteral("Label6"));
    auto *grid = new QGridLayout;
    // Items 0–4 fill rows 0–4 of columns 0–1, and items 5–10 fill rows 0–5 of columns 2–3. For
    // example, i = 7 gives column 2 and row 2, with its edit in column 3.
    for (int i = 0; i < kItems; ++i) {
        QCheckBox *cb = checkBox(custom, kItemNames[i].box, QString::fromUtf8(kItemNames[i].caption));
        auto *edit = new QLineEdit(custom);
        edit->setObjectName(QLatin1String(kItemNames[i].field));
        edit->setMaxLength(50);
        // Each edit starts disabled and follows its check box through toggled. setChecked emits
        // toggled only on a change, which is why FormShow also sets the enabled state directly.
        edit->setEnabled(false);
        connect(cb, &QCheckBox::toggled, edit, &QLineEdit::setEnabled);
        const int column = i < 5 ? 0 : 2;
        const int row = i < 5 ? i : i - 5;
        grid->addWidget(cb, row, column);
        grid->addWidget(edit, row, column + 1);
        m_itemBoxes << cb;
        m_itemFields << edit;
    }
    auto *customLay = new QVBoxLayout(custom);
    customLay->addWidget(customNote);
    customLay->addLayout(grid);
    customLay->addStretch(1);
    pages->addTab(custom, QStringLiteral("自定义字段"));

    // Limited to 5–20; QSpinBox clamps a stored value outside that range when it is shown.
    rsPrintNum = spinner(this, "rsPrintNum", 5, 20);
    BitBtn2 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn4 = new QPushButton(QStringLiteral("关闭"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    for (QPushButton *b : {BitBtn2, BitBtn4})
        b->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmSysInfoGl::BitBtn2Click);
    // Close rejects the dialog without writing anything.
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("打印固定行数："), this));
    bottom->addWidget(rsPrintNum);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn2);
    bottom->addWidget(BitBtn4);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(pages, 1);
    lay->addLayout(bottom);
    resize(520, 360);
}

void TfrmSysInfoGl::showEvent(QShowEvent *event)
{
    // m_shown makes FormShow run only on the first show, so hiding and reshowing the dialog keeps
    // unsaved edits.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfrmSysInfoGl::FormShow()
{
    // A failed read only shows the error. The widgets are still filled from the session, and m_row
    // keeps whatever it held before.
    try {
        m_row = SettingsRow::read(*TdmData::instance());
    } catch (const DbError &e) {
        ShowMess(TdmData::MsgOperationFailed + e.message(), MessError, this);
    }
    const Session &s = Session::instance();
    // The session arrays are indexed from 1: widget i reads slot i + 1.
    for (int i = 0; i < kItems; ++i) {
        m_itemFields[i]->setText(s.KeyValueText[i + 1]);
        m_itemBoxes[i]->setChecked(s.KeyValueFlag[i + 1]);
        m_itemFields[i]->setEnabled(s.KeyValueFlag[i + 1]);
    }
    // The decimal spin boxes allow 0–10, and larger session values are clamped.
    rceAmount->setValue(s.iAmountDec);
    rcePrice->setValue(s.iPriceDec);
    rceTotal->setValue(s.iTotalDec);
    CheckBox2->setChecked(s.bAutoGoodCode);
    // Both stored true: the toggle handlers leave only the second one checked.
    CheckBox3->setChecked(s.bLastPrice);
    CheckBox4->setChecked(s.bLastClientPrice);
    CheckBox5->setChecked(s.bBarcode);
    rsPrintNum->setValue(s.iPrintNum);
    chkOverdueTip->setChecked(DashboardSettings::overdueReminder());
    rseDashRefresh->setValue(DashboardSettings::refreshSeconds());
}

void TfrmSysInfoGl::BitBtn2Click()
{
    TdmData &dm = *TdmData::instance();
    // The database first, in one transaction; the session changes only once it is saved.
    try {
        DbTransaction tr(dm, DbTransaction::Mode::Write);
        // The claim works against the row read in FormShow. A RowConflict from anywhere in this
        // block is caught by the first handler.
        m_row.claim(dm);
        const QString settingsRows = QStringLiteral("select * from SysInfo order by F_ID");
        // The quoted aliases fix the map keys as F_ID, F_Value and F_Flag, the names passed to
        // compareLines below.
        const QString captionRows = QStringLiteral("select F_ID as \"F_ID\", F_Value as \"F_Value\", F_Flag as \"F_Flag\" from KeyValue order by F_ID");
        // These before-snapshots are taken inside the transaction, ahead of any update, so the log
        // compares against what this save replaces.
        const QList<QVariantMap> settingsBefore = ChangeLogEntry::readRows(dm, settingsRows, {}, QStringLiteral("SysInfo"));
        const QList<QVariantMap> captionsBefore = ChangeLogEntry::readRows(dm, captionRows, {});
        QSqlQuery ids = dm.newQuery();
        dm.exec(ids, kKeyValueIds);
        QList<qint64> rows;
        while (ids.next())
            rows << ids.value(0).toLongLong();
        // finish() releases the id result set before a second query runs on the same connection.
        ids.finish();
        QSqlQuery upd = dm.newQuery();
        // Rows are only updated: a database with fewer rows keeps fewer captions.
        for (int i = 0; i < kItems && i < rows.size(); ++i)
            dm.exec(upd, kSetKeyValue,
                    {{QStringLiteral("Value"), m_itemFields[i]->text()},
                     {QStringLiteral("Flag"), m_itemBoxes[i]->isChecked() ? 1 : 0},
                     {QStringLiteral("ID"), rows[i]}});
        // CheckBox5 and the print count are not in this update; they go only to the session and
        // the ini file.
        dm.exec(upd, kSetSysInfo,
                {{QStringLiteral("iAmount"), rceAmount->value()},
                 {QStringLiteral("iPrice"), rcePrice->value()},
                 {QStringLiteral("iTotal"), rceTotal->value()},
                 {QStringLiteral("b2"), CheckBox2->isChecked() ? 1 : 0},
                 {QStringLiteral("b3"), CheckBox3->isChecked() ? 1 : 0},
                 {QStringLiteral("b4"), CheckBox4->isChecked() ? 1 : 0}});
        // One entry logs the field changes of the first SysInfo row, plus per-F_ID changes to
        // value and flag, labelled "KeyValue n" by position.
        ChangeLogEntry entry(QStringLiteral("SysInfo"), windowTitle(), QString(), ChangeLogEntry::Action::Edit);
        entry.compareRows(settingsBefore.value(0), ChangeLogEntry::readRows(dm, settingsRows, {}, QStringLiteral("SysInfo")).value(0));
        entry.compareLines(captionsBefore, ChangeLogEntry::readRows(dm, captionRows, {}), QStringLiteral("F_ID"),
                           {QStringLiteral("F_Value"), QStringLiteral("F_Flag")},
                           [](const QVariantMap &, int position) { return QStringLiteral("KeyValue %1").arg(position); });
        entry.write(dm);
        // The commit is the last step, so a throw from any earlier step leaves the block without
        // committing.
        tr.commit();
    } catch (const RowConflict &e) {
        // The values shown come from this desk's start; the stored ones are read at the next
        // start. Nothing was written.
        ShowMess(e.message() + QStringLiteral("\n您的修改没有保存。"), MessWarning, this);
        return;
    } catch (const DbError &e) {
        // The database message goes only to the debug log; the user sees a generic connection
        // message.
        qWarning("saving settings: %s", qPrintable(e.message()));
        ShowMess(QStringLiteral("保存失败，请检测数据库连接！"), MessError, this);
        return;
    }

    // The session changes only after a successful commit; both error paths return before reaching
    // here.
    Session &s = Session::instance();
    for (int i = 0; i < kItems; ++i) {
        s.KeyValueText[i + 1] = m_itemFields[i]->text();
        s.KeyValueFlag[i + 1] = m_itemBoxes[i]->isChecked();
    }
    s.iAmountDec = rceAmount->value();
    s.iPriceDec = rcePrice->value();
    s.iTotalDec = rceTotal->value();
    s.bAutoGoodCode = CheckBox2->isChecked();
    s.bLastPrice = CheckBox3->isChecked();
    s.bLastClientPrice = CheckBox4->isChecked();
    s.bBarcode = CheckBox5->isChecked();
    s.iPrintNum = rsPrintNum->value();
    // The number formats are rebuilt so the new decimal counts take effect at once.
    NumberFormats::BuildNumberFormats();

    // The dashboard settings are written only if the print count and barcode writes both succeed.
    // A failed write only warns, and the success notice and accept still follow. With no ini file,
    // nothing is written and no warning appears.
    if (s.iniFile
        && (!s.iniFile->writeInteger(QStringLiteral("config"), QStringLiteral("iprintNum"), s.iPrintNum)
            || !s.iniFile->writeBool(QStringLiteral("config"), QStringLiteral("bTM"), s.bBarcode)))
        ShowMess(QStringLiteral("配置文件无法写入：") + s.iniFile->path(), MessWarning, this);
    else if (s.iniFile
             && !DashboardSettings::write(*s.iniFile, chkOverdueTip->isChecked(), rseDashRefresh->value()))
        ShowMess(QStringLiteral("配置文件无法写入：") + s.iniFile->path(), MessWarning, this);
    ShowMess(QStringLiteral("当前软件设置更改成功！"), MessNotice, this);
    accept();
}
