/*
 * Dialog that edits the backup folder and the automatic-backup mode, and runs a manual backup or a
 * restore. OK stores the mode in the session and the ini file and the folder in SysInfo, then
 * closes. Backup writes the dated file for the day the dialog was built, asking before it
 * overwrites one. Restore first checks command 104 and the operator's login password, then lets
 * the operator pick a file, runs the backup engine under a busy indicator and logs the restore
 * with row counts. It then asks whether to restart the program, and m_restart holds the answer.
 */
#include "tfrmdataback.h"

#include "autobackup.h"
#include "backupschedule.h"
#include "databasebackup.h"
#include "dataclearing.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "platform/busyjob.h"
#include "platform/dialogscript.h"
#include "platform/inifile.h"
#include "platform/password.h"
#include "platform/showmess.h"

#include <QAction>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// There is no where clause, so every SysInfo row gets the folder.
const QString kSetBackupFolder = QStringLiteral("update SysInfo set F_BakPath = :path");
const QString kOperatorPassword = QStringLiteral("select F_PassWord from OperList where F_Code = :code");
// The command an operator must hold before restoreAllowed asks for a password.
const QString kBackupCommand = QStringLiteral("104");
// The title put back after a restore attempt; it is not the title the constructor sets.
const QString kCaption = QStringLiteral("数据备份及恢复");

} // namespace

// m_today is fixed here, so every backup made from this dialog is named by that date, even after
// midnight.
TFrmDataBack::TFrmDataBack(QWidget *parent) : QDialog(parent), m_today(QDate::currentDate())
{
    setObjectName(QStringLiteral("FrmDataBack"));
    setWindowTitle(QStringLiteral("系统备份及恢复"));

    auto *pathBox = new QGroupBox(QStringLiteral("备份路径"), this);
    pathBox->setObjectName(QStringLiteral("GroupBox1"));
    edtBackPath = new QLineEdit(pathBox);
    edtBackPath->setObjectName(QStringLiteral("edtBackPath"));
    QAction *pick = edtBackPath->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("btnSelectPath"));
    connect(pick, &QAction::triggered, this, &TFrmDataBack::pickFolderClick);
    // Both backends write the backup from this computer.
    auto *note = new QLabel(QStringLiteral("注意：路径指的是运行本程序的计算机上的目录"), pathBox);
    note->setObjectName(QStringLiteral("Label1"));
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    auto *pathLay = new QVBoxLayout(pathBox);
    pathLay->addWidget(edtBackPath);
    pathLay->addWidget(note);

    auto *modeBox = new QGroupBox(QStringLiteral("自动备份"), this);
    modeBox->setObjectName(QStringLiteral("RadioGroup1"));
    // Each radio button's id is its index in modeCaptions, the same mode number that schedule()
    // and setSchedule() use.
    RadioGroup1 = new QButtonGroup(this);
    auto *modeLay = new QVBoxLayout(modeBox);
    const QStringList captions = BackupSchedule::modeCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto *rb = new QRadioButton(captions[i], modeBox);
        rb->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        RadioGroup1->addButton(rb, i);
        modeLay->addWidget(rb);
    }

    auto button = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(style()->standardIcon(icon), caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    BackData = button("BackData", QStringLiteral("备份"), QStyle::SP_DialogSaveButton);
    RecoverData = button("RecoverData", QStringLiteral("恢复"), QStyle::SP_BrowserReload);
    Button1 = button("Button1", QStringLiteral("确定"), QStyle::SP_DialogOkButton);
    Button2 = button("Button2", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton);
    connect(BackData, &QPushButton::clicked, this, &TFrmDataBack::BackDataClick);
    connect(RecoverData, &QPushButton::clicked, this, &TFrmDataBack::RecoverDataClick);
    connect(Button1, &QPushButton::clicked, this, &TFrmDataBack::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *actions = new QVBoxLayout;
    actions->addWidget(BackData);
    actions->addWidget(RecoverData);
    actions->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(modeBox, 1);
    middle->addLayout(actions);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(pathBox);
    lay->addLayout(middle);
    lay->addLayout(bottom);
    setSizeGripEnabled(false);
    resize(440, 330);
}

// checkedId is -1 while no button is checked, and qMax turns that into mode 0.
int TFrmDataBack::schedule() const { return qMax(0, RadioGroup1->checkedId()); }

void TFrmDataBack::setSchedule(int mode)
{
    // Modes outside 0..3 fall back to 0; when no button has that id, nothing is checked.
    if (QAbstractButton *b = RadioGroup1->button(mode >= 0 && mode <= 3 ? mode : 0))
        b->setChecked(true);
}

void TFrmDataBack::showEvent(QShowEvent *event)
{
    // The fields are filled on the first show only, so showing the dialog again keeps whatever was
    // typed.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFrmDataBack::FormShow()
{
    // Without a data module the path field stays empty.
    if (TdmData *dm = TdmData::instance())
        edtBackPath->setText(AutoBackup::backupFolder(*dm));
    setSchedule(Session::instance().iBakMode);
}

void TFrmDataBack::pickFolderClick()
{
    QString chosen;
    if (!Dialogs::chooseFolder(this, QStringLiteral("选择文件路径"), edtBackPath->text().trimmed(), &chosen))
        return;
    chosen = chosen.trimmed();
    // The chosen path and the current text are compared trimmed, so a text that differs only in
    // blanks is left as typed.
    if (chosen != edtBackPath->text().trimmed())
        edtBackPath->setText(chosen);
}

void TFrmDataBack::BackDataClick()
{
    TdmData *dm = TdmData::instance();
    const QString path = edtBackPath->text();
    if (!AutoBackup::ensureFolder(path, this, QStringLiteral("目录 ") + path + QStringLiteral(" 创建失败,请检测路径是否合法!")))
        return;
    // The name depends only on the folder and the date, so a second backup on the same day reaches
    // the same file and needs confirmation.
    const QString file = BackupSchedule::fileName(path, m_today);
    if (QFileInfo::exists(file) && !Confirm(QStringLiteral("真的要覆盖以前备份吗？"), this))
        return;
    QString why;
    // why receives the failure reason, which is shown under the error message.
    if (!AutoBackup::backupTo(*dm, file, this, &why)) {
        ShowMess(QStringLiteral("备份失败，请与管理员联系！\n") + why, MessError, this);
        return;
    }
    ShowMess(QStringLiteral("数据备份成功！"), MessNotice, this);
}

void TFrmDataBack::Button1Click()
{
    TdmData *dm = TdmData::instance();
    const QString path = edtBackPath->text();
    // A folder that cannot be made keeps the dialog open, with focus back on the path.
    if (!AutoBackup::ensureFolder(path, this, QStringLiteral("目录") + path + QStringLiteral("创建失败,请检测路径是否合法!"))) {
        edtBackPath->setFocus();
        return;
    }
    Session &s = Session::instance();
    // The mode is kept even when the ini write fails; that failure only brings a warning.
    s.iBakMode = schedule();
    if (s.iniFile && !s.iniFile->writeInteger(QStringLiteral("config"), QStringLiteral("ibak"), s.iBakMode))
        ShowMess(QStringLiteral("配置文件无法写入：") + s.iniFile->path(), MessWarning, this);
    // If the SysInfo update fails, the dialog stays open with no success message, though the mode
    // is already stored.
    if (!dm->ExecCommand(kSetBackupFolder, {{QStringLiteral("path"), path}}))
        return;
    ShowMess(QStringLiteral("当前软件设置更改成功！"), MessNotice, this);
    accept();
}

bool TFrmDataBack::restoreAllowed()
{
    const Session &s = Session::instance();
    // Permission is checked first, so an operator without command 104 is never asked for a
    // password.
    if (!s.hasLimit(kBackupCommand)) {
        ShowMess(QStringLiteral("对不起,你没有恢复数据的权限！"), MessError, this);
        return false;
    }
    QString typed;
    if (!Dialogs::getText(this, QStringLiteral("密码提示"), QStringLiteral("请输入恢复密码（当前操作员的登录密码）"), &typed, true))
        return false;
    // The stored password is read fresh from OperList for the session's operator. The check tries
    // both the trimmed and the untrimmed text, so a password that really has blanks around it
    // still matches.
    const QString stored = TdmData::instance()->QueryString(kOperatorPassword, {{QStringLiteral("code"), s.sOperCode}});
    // As at login, blanks around the typed password do not count.
    if (!Password::verify(stored, typed.trimmed()) && !Password::verify(stored, typed)) {
        ShowMess(QStringLiteral("对不起,恢复密码错误，你没有恢复数据的权限！"), MessError, this);
        return false;
    }
    return true;
}

void TFrmDataBack::RecoverDataClick()
{
    if (!restoreAllowed())
        return;
    // The button stays disabled and the title shows progress from the file dialog through the
    // restore and its messages, whatever the outcome.
    RecoverData->setEnabled(false);
    setWindowTitle(QStringLiteral("正在恢复数据...."));
    const Dialogs::FileChoice choice =
        Dialogs::openFile(this, QStringLiteral("恢复"), BackupSchedule::folderOf(edtBackPath->text() + QLatin1Char('/')),
                          {QStringLiteral("备份文件 (*.back)"), QStringLiteral("所有文件 (*.*)")});
    // Cancelling either the file choice or the confirmation skips the restore.
    if (choice.accepted && Confirm(QStringLiteral("此操作将使上次备份以来的所有数据丢失，是否继续？"), this))
        restoreFrom(choice.fileName);
    RecoverData->setEnabled(true);
    setWindowTitle(kCaption);
}

namespace {

// The restored database's log gets one entry per restore: the file and what the database now
// holds (the restore replaced the log too, so the entry is written after it).
void logRestore(TdmData &dm, const QString &file)
{
    // The counts and the entry commit together; a DbError thrown here reaches restoreFrom, which
    // reports it.
    DbTransaction t(dm);
    QStringList counts;
    for (const char *table : {"ddDepotM", "depotM", "KPdepotM", "cashPayM", "t_client", "t_goods", "t_employee"}) {
        QSqlQuery q = dm.newQuery();
        dm.exec(q, QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        counts << QStringLiteral("%1 %2 行").arg(DataClearing::tableCaption(table)).arg(q.next() ? q.value(0).toLongLong() : 0);
    }
    ChangeLogEntry entry(QString(), QStringLiteral("数据备份恢复"), QFileInfo(file).fileName(), ChangeLogEntry::Action::Restore);
    entry.setMemo(counts.join(QStringLiteral("，")));
    entry.write(dm);
    t.commit();
}

} // namespace

bool TFrmDataBack::restoreFrom(const QString &file)
{
    TdmData *dm = TdmData::instance();
    QString why;
    bool ok = false;
    {
        BusyJob job(this, QStringLiteral("正在恢复数据，请稍候..."));
        auto engine = DatabaseBackup::create(*dm);
        // A restore, once begun, runs to its end.
        engine->setTick([&job](int done, int total) {
            if (total > 0)
                job.setTotal(total);
            job.step(done);
            return true;
        });
        ok = engine->restore(file, &why);
    }
    if (!ok) {
        ShowMess(QStringLiteral("恢复失败！\n") + why, MessError, this);
        return false;
    }
    try {
        // The entry is written into the restored database, after the engine has finished.
        logRestore(*dm, file);
    } catch (const DbError &e) {
        // The data is back; only its log entry is missing, and the operator is told so.
        ShowMess(QStringLiteral("数据已恢复，但操作日志未能记录：\n") + e.message(), MessError, this);
    }
    // m_restart tells the caller whether to restart the program; only a yes closes the dialog with
    // accept, and a no leaves it open.
    m_restart = Confirm(QStringLiteral("数据恢复成功,重新启动当前程序吗？"), this);
    if (m_restart)
        accept();
    // True once the data is back, even when the log entry failed.
    return true;
}
