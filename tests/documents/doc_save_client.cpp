// A second client for the document tests: saves receipts into the database named on the
// command line, so that tests can run clients side by side or kill one in the middle of a save.
//   doc_save_client <config dir> <receipts> <lines> [pause ms inside the transaction] [desk]
// <lines> is a number or a range "low-high": the receipts of a desk then vary in length over
// the range, each desk in another order. Prints "ready", then "<code> <lines>" per receipt.

#include "savereceipt.h"

#include "data/dberror.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    TdmData dm;
    if (dm.DataModuleCreate(args.at(1)) != TdmData::CreateResult::Connected)
        return 3;
    const int receipts = args.at(2).toInt();
    const QStringList range = args.at(3).split(QLatin1Char('-'));
    const int low = range.first().toInt();
    const int high = range.last().toInt();
    if (low < 1 || high < low)
        return 2;
    const int pause = args.size() > 4 ? args.at(4).toInt() : 0;
    const int desk = args.size() > 5 ? args.at(5).toInt() : 0;
    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    try {
        for (int i = 0; i < receipts; ++i) {
            const int lines = low + (i * 37 + desk * 53) % (high - low + 1);
            out << TestReceipt::saveNew(dm, lines, pause) << ' ' << lines << Qt::endl;
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
