// Another desk for the tests of two desks working on the same data: connects to the database
// named by the configuration folder as operator <name> and does one thing (or a series), the
// way the windows do it, printing one line per action:
//   desk_client <config dir> <operator name> edit-remark <receipt code> <version> <remark>
//   desk_client <config dir> <operator name> delete <receipt code> <version>
//   desk_client <config dir> <operator name> audit <receipt code> <version>
//   desk_client <config dir> <operator name> supplier-name <supplier id> <version> <name>
//   desk_client <config dir> <operator name> supplier-delete <supplier id> <version>
//   desk_client <config dir> <operator name> receive <order code> <goods code> <quantity> [times]
//   desk_client <config dir> <operator name> pay <receipt code> <amount> [times]
//   desk_client <config dir> <operator name> master <kind> <key> [<new name>]   (no name: delete)
// Lines: "saved <code>", "conflict <message>", "overdrawn <message>" (messages on one line),
// "failed <reason>" (exit code 1).

#include "deskactions.h"

#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/session.h"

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
    Session::instance().sOperName = args.at(2);
    Session::instance().sOperCode = args.at(2);
    const QString command = args.at(3);
    const QStringList rest = args.mid(4);
    QTextStream out(stdout);
    auto oneLine = [](QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    const int times = command == QLatin1String("receive") ? rest.value(3, QStringLiteral("1")).toInt()
                      : command == QLatin1String("pay")   ? rest.value(2, QStringLiteral("1")).toInt()
                                                          : 1;
    bool failed = false;
    for (int i = 0; i < times; ++i) {
        try {
            QString code;
            if (command == QLatin1String("edit-remark"))
                code = DeskActions::editRemark(dm, rest.at(0), rest.at(1).toLongLong(), rest.at(2));
            else if (command == QLatin1String("delete"))
                code = DeskActions::remove(dm, rest.at(0), rest.at(1).toLongLong());
            else if (command == QLatin1String("audit"))
                code = DeskActions::audit(dm, rest.at(0), rest.at(1).toLongLong());
            else if (command == QLatin1String("supplier-name"))
                code = DeskActions::renameSupplier(dm, rest.at(0).toLongLong(), rest.at(1).toLongLong(), rest.at(2));
            else if (command == QLatin1String("supplier-delete"))
                code = DeskActions::removeSupplier(dm, rest.at(0).toLongLong(), rest.at(1).toLongLong());
            else if (command == QLatin1String("receive"))
                code = DeskActions::receive(dm, rest.at(0), rest.at(1), rest.at(2).toDouble());
            else if (command == QLatin1String("master"))
                code = DeskActions::MasterChange(dm, rest.at(0), rest.at(1)).run(rest.value(2));
            else if (command == QLatin1String("pay"))
                code = DeskActions::pay(dm, rest.at(0), rest.at(1).toDouble());
            else
                return 2;
            out << "saved " << code << Qt::endl;
        } catch (const RowConflict &e) {
            out << "conflict " << oneLine(e.message()) << Qt::endl;
        } catch (const DocumentSaveError &e) {
            if (e.failure() == DocumentSaveError::Failure::Conflict)
                out << "conflict " << oneLine(e.message()) << Qt::endl;
            else if (e.failure() == DocumentSaveError::Failure::Overdrawn)
                out << "overdrawn " << oneLine(e.message()) << Qt::endl;
            else {
                out << "failed " << oneLine(e.message()) << Qt::endl;
                failed = true;
            }
        } catch (const DbError &e) {
            out << "failed " << oneLine(e.message()) << Qt::endl;
            failed = true;
        }
    }
    return failed ? 1 : 0;
}
