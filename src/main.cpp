#include "app/commandline.h"
#include "app/startup.h"
#include "data/dberrorlog.h"
#include "data/tdmdata.h"
#include "platform/filelocations.h"
#include "platform/qttranslations.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    // --version, --help and --where need no display.
    if (const std::optional<int> printed = CommandLine::handle(argc, argv))
        return *printed;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("purchase"));
    // The menu entry an installed copy comes with (window icon and grouping on the desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quenvar.purchase"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.quenvar.purchase"),
                                                 QIcon(QStringLiteral(":/icons/org.quenvar.purchase.svg"))));
    loadQtTranslations(app);
    const FileLocations where = FileLocations::current();
    // An installed program keeps its user's files in folders of their own, made at first start.
    if (QString error; !where.isPortable() && !where.makeUserDirs(&error))
        qWarning("%s", qPrintable(error));
    TdmData dm;
    const DbErrorLog errorLog(dm, where.errorLogFile());
    return runProgram(dm);
}
