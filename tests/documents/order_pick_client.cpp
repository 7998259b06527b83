// A second client for the order picking tests: computes the order execution of one supplier
// into its connection's tempDdGood, reports "built", waits for a line on stdin, then lists the
// rows and prints their order codes — so that a test can run two clients' builds before
// either lists.
//   order_pick_client <config dir> <supplier>

#include "data/dberror.h"
#include "data/tdmdata.h"
#include "documents/orderpickstatements.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    TdmData dm;
    if (dm.DataModuleCreate(args.at(1)) != TdmData::CreateResult::Connected)
        return 3;
    QTextStream out(stdout);
    try {
        for (const SqlStatement &s : OrderPickStatements::build(args.at(2), OrderPickStatements::ToReceipt))
            dm.exec(s.sql, s.params);
        dm.exec(OrderPickStatements::clearExclusions().sql);
        out << "built" << Qt::endl;
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 4;
        OrderPickStatements::ListFilter f;
        f.above = f.zero = f.below = true;
        const SqlStatement list = OrderPickStatements::list(f);
        QSqlQuery q = dm.newQuery();
        dm.exec(q, list.sql, list.params);
        while (q.next())
            out << q.value(0).toString() << ' ' << q.value(1).toString() << Qt::endl;
    } catch (const DbError &e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    out << "end" << Qt::endl;
    return 0;
}
