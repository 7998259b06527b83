/*
 * Runs a report's preparatory steps inside one DbTransaction and then its select, either into the
 * caller's rows (collect) or into a GridResultModel (run). Each DbError becomes a Result instead
 * of an exception, tagged with the index of the failing step. A failure turns into Cancelled when
 * the stop callback already returns true.
 */
#include "reportrunner.h"

#include "data/dberror.h"
#include "data/tdmdata.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A failure after a stop was asked for is the stop's doing (the interrupted statement's own
// text says no more than that).
ReportRunner::Result failed(ReportRunner::Failure kind, const QString &error, const ReportRunner::Stop &stop)
{
    ReportRunner::Result r;
    r.failure = stop && stop() ? ReportRunner::Failure::Cancelled : kind;
    r.error = error;
    return r;
}

} // namespace

ReportRunner::Result ReportRunner::runSteps(TdmData &dm, const QList<ReportStep> &steps, const Progress &progress,
                                            const Stop &stop)
{
    Result r;
    // With no steps the result is ok with failedStep -1, and no transaction is opened and no
    // progress is reported.
    if (steps.isEmpty())
        return r;
    int done = 0;
    try {
        DbTransaction tx(dm);
        for (const ReportStep &step : steps) {
            if (stop && stop()) {
                r.failure = Failure::Cancelled;
                return r;   // the transaction rolls back
            }
            if (progress)
                progress(done, int(steps.size()), step.label);
            // This is set before the step runs so that the catch block knows which step threw; a
            // throw in the third step leaves it at 2.
            r.failedStep = done;
            if (step.routine)
                step.routine(dm);
            else
                dm.exec(step.statement.sql, step.statement.params);
            ++done;
        }
        // A stop that arrives during the last step is still honoured, so nothing is committed.
        if (stop && stop()) {
            r.failure = Failure::Cancelled;
            return r;
        }
        tx.commit();
    } catch (const DbError &e) {
        const int step = r.failedStep;
        r = failed(Failure::Step, e.message(), stop);
        // failed() builds a fresh Result, so the index of the failing step has to be carried over
        // by hand.
        r.failedStep = step;
        return r;
    }
    r.failedStep = -1;
    if (progress)
        progress(done, int(steps.size()), QString());
    return r;
}

ReportRunner::Result ReportRunner::collect(TdmData &dm, const ReportQuery &query, GridResultModel::Rows *rows,
                                           const Progress &progress, const Stop &stop)
{
    Result r = runSteps(dm, query.steps, progress, stop);
    if (!r.ok())
        return r;
    // An empty Stop is passed here, so this failure stays Select even if a stop was asked for.
    if (!dm.connected())
        return failed(Failure::Select, QStringLiteral("not connected"), {});
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    try {
        dm.exec(q, query.select.sql, query.select.params);
    } catch (const DbError &e) {
        return failed(Failure::Select, e.message(), stop);
    }
    if (!GridResultModel::readRows(q, rows, stop)) {
        *rows = {};
        return failed(Failure::Select, q.lastError().text(), stop);
    }
    return r;
}

ReportRunner::Result ReportRunner::run(TdmData &dm, const ReportQuery &query, GridResultModel &model, const Progress &progress)
{
    Result r = runSteps(dm, query.steps, progress, {});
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
