#include "app/startup.h"
#include "data/dberrorlog.h"
#include "data/tdmdata.h"
#include "platform/qttranslations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("purchase"));
    loadQtTranslations(app);
    TdmData dm;
    const DbErrorLog errorLog(dm, DbErrorLog::defaultFileName(TdmData::appDir()));
    return runProgram(dm);
}
