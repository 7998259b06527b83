#include "reportrunner.h"

#include "data/dberror.h"
#include "data/tdmdata.h"
#include "widgets/gridresultmodel.h"

#include <QSqlQuery>

ReportRunner::Result ReportRunner::runSteps(TdmData &dm, const QList<ReportStep> &steps, const Progress &progress)
{
    Result r;
    if (steps.isEmpty())
        return r;
    int done = 0;
    try {
        DbTransaction tx(dm);
        for (const ReportStep &step : steps) {
            if (progress)
                progress(done, int(steps.size()), step.label);
            r.failedStep = done;
            if (step.routine)
                step.routine(dm);
            else
                dm.exec(step.statement.sql, step.statement.params);
            ++done;
        }
        tx.commit();
    } catch (const DbError &e) {
        r.failure = Failure::Step;
        r.error = e.message();
        return r;
    }
    r.failedStep = -1;
    if (progress)
        progress(done, int(steps.size()), QString());
    return r;
}

ReportRunner::Result ReportRunner::run(TdmData &dm, const ReportQuery &query, GridResultModel &model, const Progress &progress)
{
    Result r = runSteps(dm, query.steps, progress);
    if (!r.ok())
        return r;
    if (!dm.connected()) {
        r.failure = Failure::Select;
        r.error = QStringLiteral("not connected");
        return r;
    }
    // Read as the model is set to (the first rows at once, say, and the rest as the grid scrolls).
    if (!model.open(dm, query.select.sql, query.select.params, &r.error)) {
        r.failure = Failure::Select;
        if (r.error.isEmpty())
            r.error = QStringLiteral("not connected");
    }
    return r;
}
