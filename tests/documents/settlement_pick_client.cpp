// A second client for the purchase-document picking tests: computes the outstanding amounts of
// one supplier's receipts and returns into its connection's tempZhangkuan, reports "built",
// waits for a line on stdin, then lists the rows and prints their codes and outstanding
// amounts — so that a test can run two clients' builds before either lists.
//   settlement_pick_client <config dir> <supplier>

#include "data/dberror.h"
#include "data/tdmdata.h"
#include "documents/settlementpickstatements.h"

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
        for (const SqlStatement &s : SettlementPickStatements::build(args.at(2), SettlementPickStatements::ForPayment))
            dm.exec(s.sql, s.params);
        dm.exec(SettlementPickStatements::clearExclusions().sql);
        out << "built" << Qt::endl;
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 4;
        const SqlStatement list = SettlementPickStatements::list({});
        QSqlQuery q = dm.newQuery();
        dm.exec(q, list.sql, list.params);
        while (q.next())
            out << q.value(0).toString() << ' ' << q.value(3).toDouble() << Qt::endl;
    } catch (const DbError &e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    out << "end" << Qt::endl;
    return 0;
}
