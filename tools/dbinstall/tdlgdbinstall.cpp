/*
 * Dialog that gathers an InstallRun::Request from its fields, checks it, asks before overwriting
 * or repointing, and runs it on the GUI thread with progress in a status label. It keeps the
 * request built by main as m_initial, and each Install click overlays the field values onto a
 * copy. Settings the form does not show, such as the config path, desk role and upgrade, therefore
 * pass through unchanged. setFirstStart rebuilds the same form into three choices and keeps any
 * existing database. setBusy locks the form while the run pumps events through the progress
 * callback, and closeEvent refuses to close meanwhile.
 */
#include "tdlgdbinstall.h"

#include "data/demodata.h"
#include "platform/showmess.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// demoToggled swaps this placeholder name with the demo company's name.
const QString kDefaultCompany = QStringLiteral("我的公司");

// Shows the wait cursor for as long as it lives.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

// The final driverChanged call enables or disables the server-only fields to match the driver the
// settings start with.
TDlgDbInstall::TDlgDbInstall(const InstallRun::Request &initial, QWidget *parent) : QDialog(parent), m_initial(initial)
{
    setObjectName(QStringLiteral("DlgDbInstall"));
    setWindowTitle(QStringLiteral("安装数据库"));
    const ConnectionSettings &s = initial.install.settings;

    auto *hint = new QLabel(QStringLiteral("创建新的数据库并写入配置文件。单机使用选择 SQLite 数据库文件；"
                                           "网络版选择 PostgreSQL 数据库服务器。"),
                            this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);

    m_conn = ConnectionFields::create(this);
    m_conn.show(s);
    m_edtCompany = new QLineEdit(initial.install.companyName, this);
    m_edtCompany->setObjectName(QStringLiteral("edtCompany"));
    m_chkDemo = new QCheckBox(QStringLiteral("安装演示公司（供应商、货品和几个月的单据）"), this);
    m_chkDemo->setObjectName(QStringLiteral("chkDemo"));
    m_chkDemo->setChecked(initial.demo);
    m_chkOverwrite = new QCheckBox(QStringLiteral("覆盖已有的数据库（其中的数据将全部丢失）"), this);
    m_chkOverwrite->setObjectName(QStringLiteral("chkOverwrite"));
    m_chkOverwrite->setChecked(initial.install.overwrite);

    auto *form = new QFormLayout;
    m_form = form;
    form->addRow(QStringLiteral("数据库类型："), m_conn.driver);
    form->addRow(QStringLiteral("服务器："), m_conn.server);
    form->addRow(QStringLiteral("端口："), m_conn.port);
    form->addRow(QStringLiteral("用户名："), m_conn.user);
    form->addRow(QStringLiteral("密码："), m_conn.password);
    form->addRow(QStringLiteral("数据库："), m_conn.database);
    form->addRow(QStringLiteral("公司名称："), m_edtCompany);
    form->addRow(QString(), m_chkDemo);
    form->addRow(QString(), m_chkOverwrite);

    m_lblFailure = new QLabel(this);
    m_lblFailure->setObjectName(QStringLiteral("lblFailure"));
    m_lblFailure->setWordWrap(true);
    m_lblFailure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblFailure->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_lblFailure->hide();

    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setWordWrap(true);
    m_lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblStatus->setMinimumHeight(60);

    m_btnInstall = new QPushButton(QStringLiteral("安装"), this);
    m_btnInstall->setObjectName(QStringLiteral("btnInstall"));
    m_btnInstall->setAutoDefault(false);
    m_btnClose = new QPushButton(QStringLiteral("关闭"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnInstall);
    buttons->addWidget(m_btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_lblFailure);
    layout->addLayout(form);
    layout->addWidget(m_lblStatus);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    connect(m_conn.driver, &QComboBox::currentIndexChanged, this, &TDlgDbInstall::driverChanged);
    connect(m_chkDemo, &QCheckBox::toggled, this, &TDlgDbInstall::demoToggled);
    connect(m_btnInstall, &QPushButton::clicked, this, &TDlgDbInstall::btnInstallClick);
    connect(m_btnClose, &QPushButton::clicked, this, &TDlgDbInstall::close);
    driverChanged();
}

TDlgDbInstall::~TDlgDbInstall() = default;

// The line about the configured connection appears only when failed names a database; main passes
// empty settings when it has none.
void TDlgDbInstall::showFailure(const ConnectionSettings &failed, const QString &error)
{
    QStringList lines{QStringLiteral("程序无法连接数据库。")};
    if (!failed.database.isEmpty())
        lines << QStringLiteral("配置文件中的连接：%1").arg(failed.describe(m_initial.install.baseDir));
    if (!error.trimmed().isEmpty())
        lines << QStringLiteral("错误：%1").arg(error.trimmed());
    lines << QStringLiteral("服务器暂时无法连接时，请不要在这里安装新的数据库，而应检查网络和服务器。");
    m_lblFailure->setText(lines.join(QLatin1Char('\n')));
    m_lblFailure->show();
}

// Must follow construction because it uses m_form and the dialog's layout. The choices are
// inserted at layout index 1, just below the hint.
void TDlgDbInstall::setFirstStart()
{
    m_firstStart = true;
    setWindowTitle(QStringLiteral("欢迎使用采购管理软件"));
    if (auto *hint = findChild<QLabel *>(QStringLiteral("lblHint")))
        hint->setText(QStringLiteral("这是本机第一次启动，还没有数据库。请选择要使用的数据库，然后按“开始使用”："));
    m_lblFailure->hide();

    auto *choices = new QWidget(this);
    choices->setObjectName(QStringLiteral("pnlFirstStart"));
    auto *box = new QVBoxLayout(choices);
    box->setContentsMargins(12, 0, 0, 0);
    m_rbDemo = new QRadioButton(QStringLiteral("演示公司：带有供应商、货品和几个月的单据，先熟悉软件（推荐）"), choices);
    m_rbDemo->setObjectName(QStringLiteral("rbDemo"));
    m_rbEmpty = new QRadioButton(QStringLiteral("新的空数据库：直接录入本公司的资料"), choices);
    m_rbEmpty->setObjectName(QStringLiteral("rbEmpty"));
    m_rbServer = new QRadioButton(QStringLiteral("数据库服务器（网络版）：连接公司服务器上的数据库，没有时新建"), choices);
    m_rbServer->setObjectName(QStringLiteral("rbServer"));
    for (QRadioButton *rb : {m_rbDemo, m_rbEmpty, m_rbServer}) {
        box->addWidget(rb);
        connect(rb, &QRadioButton::toggled, this, &TDlgDbInstall::firstStartChoiceChanged);
    }
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, choices);

    // The choices decide what the form asked for; an existing database is kept and used.
    m_form->setRowVisible(m_conn.driver, false);
    m_form->setRowVisible(m_chkDemo, false);
    m_form->setRowVisible(m_chkOverwrite, false);
    m_chkOverwrite->setChecked(false);
    // upgrade makes an existing database be kept and upgraded. It also makes btnInstallClick skip
    // both the "already exists" refusal and the overwrite question.
    m_initial.upgrade = true;
    m_btnInstall->setText(QStringLiteral("开始使用"));
    m_btnInstall->setDefault(true);
    m_btnClose->setText(QStringLiteral("退出"));
    setMinimumWidth(540);
    // Checking the demo choice fires firstStartChoiceChanged through the toggled signal, which
    // sets the driver, the demo box and the visible rows.
    m_rbDemo->setChecked(true);
    firstStartChoiceChanged();
    m_btnInstall->setFocus();
}

// Every switch between radio buttons fires this twice (one button off, one on). The function only
// copies the current choice into the form, so the second call changes nothing.
void TDlgDbInstall::firstStartChoiceChanged()
{
    if (!m_firstStart)
        return;
    const bool server = m_rbServer->isChecked();
    // Index 1 selects the server driver and 0 the file one. A change of index fires driverChanged.
    m_conn.driver->setCurrentIndex(server ? 1 : 0);
    // Changing the demo box also fires demoToggled, which swaps the company name.
    m_chkDemo->setChecked(m_rbDemo->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(m_conn.server), static_cast<QWidget *>(m_conn.port),
                       static_cast<QWidget *>(m_conn.user), static_cast<QWidget *>(m_conn.password),
                       static_cast<QWidget *>(m_conn.database)})
        m_form->setRowVisible(w, server);
    adjustSize();
}

void TDlgDbInstall::driverChanged()
{
    const bool server = m_conn.serverChosen();
    // The server-only fields depend on m_busy as well as on the driver, so setBusy calls this
    // again.
    for (QWidget *w : m_conn.serverOnly())
        w->setEnabled(server && !m_busy);
}

void TDlgDbInstall::demoToggled(bool on)
{
    // The demo company brings its own name unless one was typed.
    const QString name = m_edtCompany->text().trimmed();
    // A name the user typed is kept either way. Example: "我的公司" with demo on becomes the demo
    // name, and the demo name with demo off goes back to "我的公司".
    if (on && (name.isEmpty() || name == kDefaultCompany))
        m_edtCompany->setText(DemoData::companyName());
    else if (!on && name == DemoData::companyName())
        m_edtCompany->setText(kDefaultCompany);
}

InstallRun::Request TDlgDbInstall::request() const
{
    InstallRun::Request r = m_initial;
    ConnectionSettings &s = r.install.settings;
    // A database file needs no password; none is written for it.
    s = m_conn.settings();
    // A relative file name is resolved against the data folder, not the current folder as on the
    // command line. An empty name is left empty so that btnInstallClick can report it.
    if (SqlDialect::isFileDatabase(s.backend()) && !s.database.isEmpty())
        s.database = InstallRun::sqliteFile(s.database, r.install.baseDir);
    r.install.companyName = m_edtCompany->text().trimmed();
    r.install.overwrite = m_chkOverwrite->isChecked();
    r.demo = m_chkDemo->isChecked();
    return r;
}

void TDlgDbInstall::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget *w : {static_cast<QWidget *>(m_conn.driver), static_cast<QWidget *>(m_conn.database),
                       static_cast<QWidget *>(m_edtCompany), static_cast<QWidget *>(m_chkDemo),
                       static_cast<QWidget *>(m_chkOverwrite), static_cast<QWidget *>(m_btnInstall),
                       static_cast<QWidget *>(m_btnClose)})
        w->setEnabled(!busy);
    driverChanged();
}

void TDlgDbInstall::showResult(bool ok, const QString &text)
{
    m_lblStatus->setStyleSheet(ok ? QStringLiteral("color: #107010; font-weight: bold;")
                                  : QStringLiteral("color: #c00000; font-weight: bold;"));
    m_lblStatus->setText(text);
}

// Steps in order: check the fields, guard a server Config.ini, probe for the database, refuse or
// confirm an existing one, then run and report. Each refusal returns before anything is changed.
void TDlgDbInstall::btnInstallClick()
{
    if (m_busy)
        return;
    const InstallRun::Request r = request();
    if (r.install.settings.database.isEmpty()) {
        showResult(false, QStringLiteral("请填写数据库名称。"));
        m_conn.database->setFocus();
        return;
    }
    if (r.install.companyName.isEmpty()) {
        showResult(false, QStringLiteral("请填写公司名称。"));
        m_edtCompany->setFocus();
        return;
    }
    const QString where = InstallRun::describe(r.install);

    // A desk that works with the firm's server is not quietly pointed elsewhere.
    ConnectionSettings current;
    // ShowMess returning 1 means yes; any other answer cancels the whole install.
    if (InstallRun::replacesServerConfig(r, &current)
        && ShowMess(QStringLiteral("配置文件 %1 现在连接%2。\n安装后它将改为连接“%3”，本机将不再使用原来的数据库。\n确定要替换吗？")
                        .arg(QDir::toNativeSeparators(r.configPath), current.describe(r.install.baseDir), where),
                    MessQuestion, this)
               != 1) {
        showResult(false, QStringLiteral("已取消，配置文件和数据库都没有改动。"));
        return;
    }

    bool present = false;
    QString error;
    {
        WaitCursor wait;
        showResult(true, QStringLiteral("正在检查数据库 ..."));
        // The status label is reset to neutral styling and repainted at once, because the
        // existence check blocks the event loop.
        m_lblStatus->setStyleSheet(QString());
        m_lblStatus->repaint();
        if (!DatabaseInstaller::exists(r.install, &present, &error)) {
            const QString text = QStringLiteral("安装失败：无法连接数据库服务器。\n%1").arg(error.trimmed());
            showResult(false, text);
            ShowMess(text, MessError, this);
            return;
        }
    }
    // An existing database is refused unless it may be overwritten or kept and upgraded.
    if (present && !r.install.overwrite && !r.upgrade) {
        showResult(false, QStringLiteral("安装失败：数据库“%1”已经存在，没有改动。\n要替换它，请勾选“覆盖已有的数据库”。").arg(where));
        return;
    }
    // Kept and used when asked to (first start): nothing is replaced, nothing to ask.
    if (present && !r.upgrade && ShowMess(QStringLiteral("数据库“%1”已经存在，覆盖后其中的数据将全部丢失。\n确定要覆盖吗？").arg(where),
                            MessQuestion, this)
                       != 1) {
        showResult(false, QStringLiteral("已取消，数据库没有改动。"));
        return;
    }

    // The variable is declared outside the block so that the wait cursor and the busy state end
    // before the result dialog appears.
    InstallRun::Result result;
    {
        WaitCursor wait;
        setBusy(true);
        result = InstallRun::run(r, [this](const QString &text) {
            m_lblStatus->setStyleSheet(QString());
            m_lblStatus->setText(text);
            // Events are processed so the status label repaints, but user input is excluded so
            // that no click can start a second run.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        setBusy(false);
    }

    if (result.ok) {
        QString text = QStringLiteral("安装成功！已创建数据库：%1").arg(result.database);
        if (r.demo)
            text += QStringLiteral("\n演示公司：供应商 %1 家，货品 %2 种，单据 %3 张（明细 %4 行）")
                        .arg(result.demoCounts.suppliers)
                        .arg(result.demoCounts.goods)
                        .arg(result.demoCounts.documents)
                        .arg(result.demoCounts.lines);
        text += result.configPath.isEmpty() ? QStringLiteral("\n配置文件没有改动。")
                                            : QStringLiteral("\n已写入配置文件：%1").arg(result.configPath);
        m_succeeded = true;
        showResult(true, text);
        // The program waits for this dialog and starts on the new database.
        if (m_firstStart)
            accept();
        return;
    }
    QString text;
    switch (result.failedStep) {
    case InstallRun::Step::Check:
        text = QStringLiteral("安装失败：%1\n数据库和配置文件都没有改动。").arg(result.error);
        break;
    case InstallRun::Step::DeskRole:
        text = QStringLiteral("安装失败：数据库“%1”已就绪，但前台登录角色没有设置好，配置文件没有改动。\n%2").arg(where, result.error);
        break;
    case InstallRun::Step::Install:
        text = QStringLiteral("安装失败：无法创建数据库“%1”。\n%2").arg(where, result.error);
        break;
    case InstallRun::Step::Upgrade:
        text = QStringLiteral("升级失败：数据库“%1”保持原样，配置文件没有改动。\n%2").arg(where, result.error);
        break;
    case InstallRun::Step::Demo:
        text = QStringLiteral("安装失败：数据库“%1”已创建，但演示数据没有生成，配置文件没有改动。\n%2").arg(where, result.error);
        break;
    case InstallRun::Step::Config:
    // Config and None share one message, since the database was made and only the file is in
    // doubt.
    case InstallRun::Step::None:
        text = QStringLiteral("安装失败：数据库“%1”已创建，但配置文件无法写入。\n%2").arg(where, result.error);
        break;
    }
    showResult(false, text);
    ShowMess(text, MessError, this);
}

void TDlgDbInstall::closeEvent(QCloseEvent *event)
{
    // While a run is in progress the close is ignored, so the dialog cannot be destroyed under the
    // progress callback that still uses its label.
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
