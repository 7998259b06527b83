// A second client for the report tests: runs the scratch-table steps of one report window with
// the given filters on its own connection, reports "built", waits for a line on stdin, then
// runs the window's select and prints each row's fields joined by '|' - so that a test can run
// two clients' builds before either selects.
//   report_step_client <config dir> <window class> [<filter>=<value> ...]

#include "data/dberror.h"
#include "data/tdmdata.h"
#include "reports/reportcatalogue.h"
#include "reports/reportdescriptor.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const ReportDescriptor *d = ReportCatalogue::find(args.at(2));
    if (!d)
        return 2;
    FilterValues values = FilterValues::defaults(d->filters);
    for (qsizetype i = 3; i < args.size(); ++i) {
        const qsizetype eq = args.at(i).indexOf(QLatin1Char('='));
        QString error;
        if (eq < 0 || !values.setFromText(d->filters, args.at(i).left(eq), args.at(i).mid(eq + 1), &error))
            return 2;
    }
    TdmData dm;
    if (dm.DataModuleCreate(args.at(1)) != TdmData::CreateResult::Connected)
        return 3;
    QTextStream out(stdout);
    try {
        const ReportQuery q = d->query(ReportInput{*d, values, DepotFilter()});
        for (const ReportStep &s : q.steps) {
            if (s.routine)
                s.routine(dm);
            else
                dm.exec(s.statement.sql, s.statement.params);
        }
        out << "built" << Qt::endl;
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 4;
        QSqlQuery rows = dm.newQuery();
        dm.exec(rows, q.select.sql, q.select.params);
        while (rows.next()) {
            QStringList fields;
            for (int c = 0; c < rows.record().count(); ++c)
                fields << rows.value(c).toString();
            out << fields.join(QLatin1Char('|')) << Qt::endl;
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
    out << "end" << Qt::endl;
    return 0;
}
