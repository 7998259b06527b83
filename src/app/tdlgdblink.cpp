/*
 * Dialog that edits a database connection and hands it to the dblink tool beside the program. The
 * tool tests the connection and rewrites Config.ini. The fields start from the session's
 * Config.ini. btnOkClick checks the input and starts the tool without waiting, with arguments from
 * toolArguments and the password on standard input. toolFinished shows the tool's output, reloads
 * the ini and accepts on success. While the tool runs, setBusy disables the fields and reject and
 * closeEvent refuse to close; the destructor kills a tool still running.
 */
#include "tdlgdblink.h"

#include "enterkey.h"

#include "data/connectionsettings.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "forms/connectionfields.h"
#include "platform/filelocations.h"
#include "platform/inifile.h"
#include "platform/showmess.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TDlgDbLink::TDlgDbLink(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgDbLink"));
    setWindowTitle(QStringLiteral("连接网络数据"));

    auto *hint = new QLabel(QStringLiteral("请填写要连接的数据库。连接测试成功后写入配置文件，程序退出，下次启动时使用新的连接。"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);

    // The driver, database, server, port, user and password widgets used below all come from this
    // call.
    m_conn = ConnectionFields::create(this);
    m_btnBrowse = new QPushButton(QStringLiteral("浏览..."), this);
    m_btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    auto *dbRow = new QHBoxLayout;
    // The database field takes the spare width; the browse button keeps its size.
    dbRow->addWidget(m_conn.database, 1);
    dbRow->addWidget(m_btnBrowse);
    // Tab follows the rows: the database and its button come right after the type.
    for (auto [before, after] : {std::pair<QWidget *, QWidget *>{m_conn.driver, m_conn.database}, {m_conn.database, m_btnBrowse},
                                 {m_btnBrowse, m_conn.server}})
        setTabOrder(before, after);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("数据库类型："), m_conn.driver);
    form->addRow(QStringLiteral("数据库："), dbRow);
    form->addRow(QStringLiteral("服务器："), m_conn.server);
    form->addRow(QStringLiteral("端口："), m_conn.port);
    form->addRow(QStringLiteral("用户名："), m_conn.user);
    form->addRow(QStringLiteral("密码："), m_conn.password);

    m_memOutput = new QPlainTextEdit(this);
    m_memOutput->setObjectName(QStringLiteral("memOutput"));
    m_memOutput->setReadOnly(true);
    m_memOutput->setMinimumHeight(90);

    m_btnOk = new QPushButton(QStringLiteral("连接"), this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    // Without auto-default, Enter does not press a button; keyPressEvent uses it to move between
    // fields.
    m_btnOk->setAutoDefault(false);
    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addWidget(m_memOutput);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // Start from the connection in use.
    ConnectionSettings s;
    // Without an ini the default settings are shown.
    if (const IniFile *ini = Session::instance().iniFile.get())
        s = ConnectionSettings::fromIni(*ini);
    // An empty user is prefilled with "sa".
    if (s.user.isEmpty())
        s.user = QStringLiteral("sa");
    m_conn.show(s);
    // Called once by hand so the enabled fields match the loaded driver; the signal is connected
    // only afterwards.
    driverChanged();

    connect(m_conn.driver, &QComboBox::currentIndexChanged, this, &TDlgDbLink::driverChanged);
    connect(m_btnBrowse, &QPushButton::clicked, this, &TDlgDbLink::btnBrowseClick);
    connect(m_btnOk, &QPushButton::clicked, this, &TDlgDbLink::btnOkClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TDlgDbLink::~TDlgDbLink()
{
    // Waits up to 2 seconds after the kill so the QProcess child is not destroyed while still
    // running.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

// The file may be missing; btnOkClick checks that it is executable before starting it.
QString TDlgDbLink::toolPath() { return QDir(TdmData::appDir()).filePath(QStringLiteral("dblink")); }

bool TDlgDbLink::running() const { return m_process && m_process->state() != QProcess::NotRunning; }

void TDlgDbLink::driverChanged()
{
    // A server driver enables the server-only fields; browsing for a file is offered only for a
    // file database.
    const bool server = m_conn.serverChosen();
    for (QWidget *w : m_conn.serverOnly())
        w->setEnabled(server);
    m_btnBrowse->setEnabled(!server);
}

void TDlgDbLink::btnBrowseClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择数据库文件"), FileLocations::current().dataDir(),
                                                      QStringLiteral("数据库文件 (*.db *.sqlite);;所有文件 (*)"));
    if (!file.isEmpty())
        m_conn.database->setText(file);
}

QStringList TDlgDbLink::toolArguments() const
{
    // The driver is passed as the combo item's data, and the database as trimmed text.
    QStringList args{QStringLiteral("--driver"), m_conn.driver->currentData().toString(),
                     QStringLiteral("--database"), m_conn.database->text().trimmed()};
    if (m_conn.serverChosen()) {
        args << QStringLiteral("--server") << m_conn.server->text().trimmed();
        // A port of 0 or less is left out.
        if (m_conn.port->value() > 0)
            args << QStringLiteral("--port") << QString::number(m_conn.port->value());
        args << QStringLiteral("--user") << m_conn.user->text().trimmed();
        // The password goes through the tool's standard input, never the command line that
        // every user of the machine can read.
        args << (m_conn.password->text().isEmpty() ? QStringLiteral("--no-password") : QStringLiteral("--password-stdin"));
    }
    // The tool is told which Config.ini to rewrite; without a session ini it gets no --config.
    if (const IniFile *ini = Session::instance().iniFile.get())
        args << QStringLiteral("--config") << ini->path();
    return args;
}

void TDlgDbLink::btnOkClick()
{
    // A second click while the tool runs is ignored.
    if (running())
        return;
    if (m_conn.database->text().trimmed().isEmpty()) {
        ShowMess(QStringLiteral("请填写数据库！"), MessNotice, this);
        m_conn.database->setFocus();
        return;
    }
    const bool server = m_conn.serverChosen();
    // Only server drivers use a password; for a file database the empty string is checked.
    const QString password = server ? m_conn.password->text() : QString();
    // A non-empty result refuses the password and is shown as it is.
    const QString refusal = IniFile::refusal(QStringLiteral("密码"), password);
    if (!refusal.isEmpty()) {
        ShowMess(refusal, MessWarning, this);
        m_conn.password->setFocus();
        return;
    }
    const QString tool = toolPath();
    if (!QFileInfo(tool).isExecutable()) {
        ShowMess(QStringLiteral("没有找到连接工具：") + QDir::toNativeSeparators(tool), MessError, this);
        return;
    }
    // The process and its connections are made once and reused, so repeated clicks do not connect
    // the handlers twice.
    if (!m_process) {
        m_process = new QProcess(this);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        connect(m_process, &QProcess::finished, this, &TDlgDbLink::toolFinished);
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            // A failed start emits no finished signal, so the busy state is released here; other
            // errors go on to toolFinished.
            if (e == QProcess::FailedToStart) {
                setBusy(false);
                ShowMess(QStringLiteral("连接工具无法启动：") + m_process->errorString(), MessError, this);
            }
        });
    }
    m_memOutput->setPlainText(QStringLiteral("正在连接数据库 ....."));
    setBusy(true);
    // The tool resolves a relative database file from the folder of the user's data (the
    // program's folder in a portable copy).
    m_process->setWorkingDirectory(FileLocations::current().dataDir());
    m_process->start(tool, toolArguments());
    if (server && !password.isEmpty())
        m_process->write(password.toUtf8() + '\n');
    m_process->closeWriteChannel();
}

void TDlgDbLink::toolFinished(int exitCode, int exitStatus)
{
    setBusy(false);
    // Channels are merged, so this holds the tool's standard output and error together, decoded in
    // the local 8-bit encoding.
    const QString output = QString::fromLocal8Bit(m_process->readAll()).trimmed();
    m_memOutput->setPlainText(output);
    // A crash or a non-zero exit counts as failure, and the dialog stays open for another try.
    if (exitStatus != QProcess::NormalExit || exitCode != 0) {
        ShowMess(QStringLiteral("数据连接失败，配置文件没有改变。"), MessWarning, this);
        return;
    }
    // The tool rewrote Config.ini: later writes of the program must start from its content.
    if (IniFile *ini = Session::instance().iniFile.get())
        ini->load();
    ShowMess(QStringLiteral("连接成功！程序现在退出，下次启动时使用新的数据连接。"), MessNotice, this);
    // The only place the dialog is accepted.
    accept();
}

void TDlgDbLink::setBusy(bool busy)
{
    // These four controls do not depend on the driver and are simply toggled.
    for (QWidget *w : {static_cast<QWidget *>(m_conn.driver), static_cast<QWidget *>(m_conn.database),
                       static_cast<QWidget *>(m_btnOk), static_cast<QWidget *>(m_btnCancel)})
        w->setEnabled(!busy);
    // On release, driverChanged restores the driver-dependent controls instead of enabling all of
    // them.
    if (!busy)
        driverChanged();
    else
        for (QWidget *w : {static_cast<QWidget *>(m_btnBrowse), static_cast<QWidget *>(m_conn.server),
                           static_cast<QWidget *>(m_conn.port), static_cast<QWidget *>(m_conn.user),
                           static_cast<QWidget *>(m_conn.password)})
            w->setEnabled(false);
}

void TDlgDbLink::keyPressEvent(QKeyEvent *event)
{
    // moveFocusOnEnter returns true when it took an Enter key in a field.
    if (moveFocusOnEnter(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void TDlgDbLink::closeEvent(QCloseEvent *event)
{
    // Not while the tool is writing the configuration.
    if (running()) {
        // Ignoring the event keeps the dialog open.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TDlgDbLink::reject()
{
    // Escape and the Cancel button are ignored while the tool runs.
    if (running())
        return;
    QDialog::reject();
}
