#include "startup.h"

#include "gridlayoutsatstart.h"
#include "tfrmmain.h"
#include "tfrmoperlogin.h"
#include "tfrmsplash.h"

#include "admin/interruptedwork.h"
#include "admin/upgradebackup.h"
#include "data/session.h"
#include "data/storedlayoutupgrade.h"
#include "data/tdmdata.h"
#include "platform/filelocations.h"
#include "platform/inifile.h"
#include "platform/showmess.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

// Starts a tool that lives beside the program, without waiting for it.
bool startTool(const QString &name, const QStringList &args = {})
{
    const QString path = QDir(TdmData::appDir()).filePath(name);
    if (!QFileInfo(path).isExecutable())
        return false;
    return QProcess::startDetached(path, args, TdmData::appDir());
}

// A program that was never set up (no Config.ini, and no database under the default name)
// starts with the installer's first-start dialog instead of a connection failure. True once the
// dialog made a database and wrote Config.ini; false when it was closed without one.
bool runFirstStart(const QString &iniPath)
{
    const QString path = QDir(TdmData::appDir()).filePath(QStringLiteral("dbinstall"));
    if (!QFileInfo(path).isExecutable())
        return false;
    return QProcess::execute(path, firstStartArguments(iniPath)) == 0;
}

} // namespace

QStringList firstStartArguments(const QString &iniPath)
{
    QStringList args{QStringLiteral("--gui"), QStringLiteral("--first-start")};
    if (!iniPath.isEmpty())
        args << QStringLiteral("--config") << iniPath;
    return args;
}

QStringList installerArguments(const QString &iniPath, const QString &error)
{
    // The dialog starts from the settings that failed and shows why; the password stays in
    // Config.ini, off the command line.
    QStringList args{QStringLiteral("--gui")};
    if (!iniPath.isEmpty())
        args << QStringLiteral("--config") << iniPath;
    if (!error.trimmed().isEmpty())
        args << QStringLiteral("--connect-error") << error.trimmed();
    return args;
}

int runProgram(TdmData &dm)
{
    auto splash = std::make_unique<TfrmSplash>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    const FileLocations where = FileLocations::current();
    // A database of an earlier version is backed up before its schema is upgraded.
    dm.setUpgradeBackup(UpgradeBackup::callback(dm));
    // A database file is checked in the background once a day; a damaged one is told at once
    // (and refused at the next start).
    dm.setDailyCheck(true);
    QObject::connect(&dm, &TdmData::integrityProblem, &dm, [](const QString &message) { ShowMess(message, MessError); });
    auto create = [&] {
        return dm.DataModuleCreate(where.configDir(), where.dataDir(), [&](const QString &text) {
            if (!text.isEmpty())
                splash->setStatus(text);
            else
                splash->repaint();
        });
    };
    TdmData::CreateResult r = create();
    const QString iniPath = Session::instance().iniFile ? Session::instance().iniFile->path() : QString();
    if (r == TdmData::CreateResult::ConnectionFailed && !iniPath.isEmpty() && !QFileInfo::exists(iniPath)) {
        // Nothing was ever configured: no failure to report, a database to make.
        splash->hide();
        if (!runFirstStart(iniPath))
            return 1;
        splash->show();
        r = create();
    }
    if (r == TdmData::CreateResult::ConfigError) {
        splash.reset();
        ShowMess(QStringLiteral("配置文件不存在或出错，请先配置系统！\n%1\n%2")
                     .arg(QDir::toNativeSeparators(iniPath), dm.lastError()),
                 MessWarning);
        return 1;
    }
    if (r == TdmData::CreateResult::DatabaseDamaged || r == TdmData::CreateResult::SchemaRefused) {
        splash.reset();
        ShowMess(dm.lastError(), MessError);
        return 1;
    }
    if (r == TdmData::CreateResult::ConnectionFailed) {
        splash.reset();
        if (Confirm(QStringLiteral("数据连接失败，是否要安装配置数据库？")))
            startTool(QStringLiteral("dbinstall"), installerArguments(iniPath, dm.lastError()));
        return 1;
    }
    if (!dm.upgradeError().isEmpty())
        ShowMess(QStringLiteral("数据库升级没有完成，程序照常运行：\n%1").arg(dm.upgradeError()), MessWarning);

    // A backup or restore cut short at the last run left files that are no backup.
    for (const QString &file : InterruptedWork::clearLeftovers(dm))
        qInfo("removed the leftover %s", qPrintable(file));

    // Layouts saved by earlier versions are brought to today's names (once per database).
    if (QString error; !StoredLayoutUpgrade::apply(dm, &error))
        ShowMess(QStringLiteral("网格设置升级失败：") + error, MessError);

    splash->setStatus(QStringLiteral("连接成功，正在登录 ....."));
    fillGridLayoutsAtStart(dm);
    // The main window exists before the login; it is shown after it.
    TFrmMain main;
    splash->setStatus(QStringLiteral("连接成功，正在登录 ..."));
    QThread::msleep(20);
    splash->setStatus(QStringLiteral("连接成功，正在登录 ....."));
    splash.reset();
    return runSession(main);
}

int runSession(TFrmMain &main)
{
    if (!TfrmOperLogin::RunLogin(TfrmOperLogin::StartUp, &main))
        return 1;
    main.show();
    return QApplication::exec();
}
