// bench_startup: the program's start from reading Config.ini to the login window on the screen,
// on a firm's database beside a new empty one, in the same run. Each start goes the way the
// program goes: the data module opens the database named in Config.ini (with its checks and
// upgrade), leftovers of interrupted work are cleared, stored layouts upgraded and the grid
// layouts filled, the main window made, and the login window shown (it is closed at once).
// Prints the medians of the runs, their ratio and the machine's load average.
//
//   bench_generate --scale 1 --database receipts1      # once, makes receipts1.db
//   bench_startup --database receipts1.db [--runs 5]
//
// The file is opened as the program opens it (a copy keeps the original as it was).

#include "admin/interruptedwork.h"
#include "app/gridlayoutsatstart.h"
#include "app/tfrmmain.h"
#include "app/tfrmoperlogin.h"
#include "data/connectionsettings.h"
#include "data/databaseinstaller.h"
#include "data/storedlayoutupgrade.h"
#include "data/tdmdata.h"
#include "platform/inifile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0);
}

// A Config.ini in `dir` that names the SQLite file.
bool writeConfig(const QString &dir, const QString &database)
{
    ConnectionSettings s;
    s.driver = QStringLiteral("sqlite");
    s.database = QFileInfo(database).absoluteFilePath();
    IniFile ini(QDir(dir).filePath(QStringLiteral("Config.ini")));
    QString error;
    if (!s.writeTo(ini, &error) || !ini.save()) {
        err << "bench_startup: cannot write Config.ini: " << (error.isEmpty() ? ini.errorString() : error) << Qt::endl;
        return false;
    }
    return true;
}

// One start, in ms to the login window shown; negative when the start failed.
double start(const QString &configDir)
{
    QElapsedTimer t;
    t.start();
    TdmData dm;
    dm.setDailyCheck(true);
    if (dm.DataModuleCreate(configDir, configDir) != TdmData::CreateResult::Connected) {
        err << "bench_startup: the database did not open: " << dm.lastError() << Qt::endl;
        return -1;
    }
    InterruptedWork::clearLeftovers(dm);
    QString error;
    if (!StoredLayoutUpgrade::apply(dm, &error))
        err << "bench_startup: layout upgrade: " << error << Qt::endl;
    fillGridLayoutsAtStart(dm);
    TFrmMain main;
    double shown = -1;
    // The login window is modal: it is timed and closed as soon as it is on the screen. Any
    // other window that asks something first ends the run (the start is not the one timed).
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !w->isModal())
                continue;
            if (w->objectName() == QLatin1String("frmOperLogin"))
                shown = t.nsecsElapsed() / 1e6;
            else
                err << "bench_startup: " << w->metaObject()->className() << " " << w->objectName() << " came first: "
                    << w->windowTitle() << Qt::endl;
            poll.stop();
            // The login window ends through its buttons only: 取消 as the operator would.
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
            return;
        }
    });
    poll.start();
    TfrmOperLogin::RunLogin(TfrmOperLogin::StartUp, &main);
    return shown;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times the start to the login window on a database beside an empty one."));
    p.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("The SQLite file of a firm (default receipts1.db)."),
                                      QStringLiteral("file"), QStringLiteral("receipts1.db"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed starts of each database (default 5)."),
                                  QStringLiteral("n"), QStringLiteral("5"));
    p.addOptions({database, runs});
    p.process(app);
    if (!QFileInfo::exists(p.value(database))) {
        err << "bench_startup: no such file " << p.value(database) << Qt::endl;
        return 1;
    }

    QTemporaryDir tmp;
    const QString emptyDir = tmp.filePath(QStringLiteral("empty"));
    const QString firmDir = tmp.filePath(QStringLiteral("firm"));
    QDir().mkpath(emptyDir);
    QDir().mkpath(firmDir);
    DatabaseInstaller::Options empty;
    empty.settings.driver = QStringLiteral("sqlite");
    empty.settings.database = QDir(emptyDir).filePath(QStringLiteral("empty.db"));
    empty.baseDir = emptyDir;
    QString error;
    if (!DatabaseInstaller::install(empty, &error)) {
        err << "bench_startup: cannot make the empty database: " << error << Qt::endl;
        return 1;
    }
    if (!writeConfig(emptyDir, empty.settings.database) || !writeConfig(firmDir, p.value(database)))
        return 1;

    const int n = std::max(1, p.value(runs).toInt());
    out << "load average " << loadAverage() << Qt::endl;
    // The first start of each warms the file cache; it is not counted.
    std::vector<double> firm, bare;
    for (int r = 0; r <= n; ++r) {
        const double e = start(emptyDir);
        const double f = start(firmDir);
        if (e < 0 || f < 0)
            return 1;
        if (r > 0) {
            bare.push_back(e);
            firm.push_back(f);
        }
    }
    const double e = median(bare);
    const double f = median(firm);
    out << "start to the login window: " << QFileInfo(p.value(database)).fileName() << " " << QString::number(f, 'f', 1)
        << " ms, empty database " << QString::number(e, 'f', 1) << " ms (" << QString::number(f / std::max(e, 0.001), 'f', 2)
        << "x), medians of " << n << " runs; load average " << loadAverage() << Qt::endl;
    return 0;
}
