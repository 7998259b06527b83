/*
 * Opens desktop helpers for the program's commands: a calculator, a text editor, the help index
 * and the company website. Each start method first works out what to open. That is the first
 * installed program from a fixed list, the help index path from FileLocations, or the homepage
 * stored in SysInfo. It then starts that program detached or hands it to the desktop's URL
 * handler. Any failure shows a notice over the given parent and returns false, and no state is
 * kept between calls.
 */
#include "desktopprograms.h"

#include "data/tdmdata.h"
#include "platform/filelocations.h"
#include "platform/showmess.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {
// Reads the first SysInfo row by F_ID, which holds the homepage as typed; websiteUrl turns it into
// a usable address.
const QString kHomepage = QStringLiteral("select F_Homepage from SysInfo order by F_ID");
}

QStringList DesktopPrograms::calculatorCandidates()
{
    // The order is the order of preference: findProgram stops at the first one installed.
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

QStringList DesktopPrograms::editorCandidates()
{
    return {QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
            QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("xed"),
            QStringLiteral("pluma"), QStringLiteral("featherpad"), QStringLiteral("leafpad")};
}

QString DesktopPrograms::findProgram(const QStringList &candidates)
{
    // Each name is looked up on the executable search path in list order. An empty list, or none
    // installed, gives an empty string.
    for (const QString &name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool DesktopPrograms::startCalculator(QWidget *parent)
{
    const QString program = findProgram(calculatorCandidates());
    // A program that is found but fails to start gets the same notice as a missing one.
    if (program.isEmpty() || !QProcess::startDetached(program, {})) {
        ShowMess(QStringLiteral("本机没有安装计算器程序。"), MessNotice, parent);
        return false;
    }
    return true;
}

bool DesktopPrograms::startEditor(QWidget *parent)
{
    const QString program = findProgram(editorCandidates());
    if (!program.isEmpty() && QProcess::startDetached(program, {}))
        return true;

    // No known editor: a new text file opened with whatever the desktop uses for text.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location can be empty or not yet exist; the home folder is used then.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // The current date and time, to the second, give each call made in a different second its own
    // file name.
    const QString path = QDir(folder).filePath(
        QStringLiteral("笔记本 %1.txt").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    QFile file(path);
    // An empty file is made first so the desktop's handler for text files has an existing .txt to
    // open.
    if (file.open(QIODevice::WriteOnly)) {
        file.close();
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return true;
        // When no handler took the file, the empty file is removed again.
        QFile::remove(path);
    }
    ShowMess(QStringLiteral("本机没有安装文本编辑程序。"), MessNotice, parent);
    return false;
}

QString DesktopPrograms::helpFile()
{
    return FileLocations::current().helpIndexFile();
}

bool DesktopPrograms::openHelp(QWidget *parent)
{
    const QString file = helpFile();
    if (!QFileInfo::exists(file)) {
        ShowMess(QStringLiteral("没有找到帮助文件：") + QDir::toNativeSeparators(file), MessNotice, parent);
        return false;
    }
    // openUrl fails when no application is registered for the local file.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) {
        ShowMess(QStringLiteral("没有可以打开帮助文件的浏览器。"), MessNotice, parent);
        return false;
    }
    return true;
}

QString DesktopPrograms::websiteUrl(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty())
        return QString();
    return url.toString();
}

bool DesktopPrograms::openWebsite(QWidget *parent)
{
    TdmData *dm = TdmData::instance();
    // Without a data module instance, the homepage counts as not filled in and gets the same
    // notice.
    const QString typed = dm ? dm->QueryString(kHomepage) : QString();
    const QString url = websiteUrl(typed);
    if (url.isEmpty()) {
        ShowMess(QStringLiteral("还没有填写网站地址，请在“公司信息资料”中填写网址。"), MessNotice, parent);
        return false;
    }
    // Reparses the normalized string returned by websiteUrl.
    if (!QDesktopServices::openUrl(QUrl(url))) {
        ShowMess(QStringLiteral("没有可以打开网址的浏览器。"), MessNotice, parent);
        return false;
    }
    return true;
}
