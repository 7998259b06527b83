// A program starting on the database of the configuration folder, as the main program starts:
// an older database is backed up and upgraded first. Prints "started <version found>" or
// "refused <reason>" (exit code 1).
//   upgrade_start_client <config dir>

#include "admin/upgradebackup.h"
#include "data/tdmdata.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 2)
        return 2;
    TdmData dm;
    dm.setUpgradeBackup(UpgradeBackup::callback(dm));
    QTextStream out(stdout);
    if (dm.DataModuleCreate(app.arguments().at(1)) != TdmData::CreateResult::Connected) {
        out << "refused " << dm.lastError().replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
        return 1;
    }
    out << "started " << dm.foundSchemaVersion() << Qt::endl;
    return 0;
}
