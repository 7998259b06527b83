#pragma once

#include "reportsql.h"

#include "widgets/gridresultmodel.h"

#include <QString>

#include <functional>

class TdmData;

// Runs a report query: its steps one after the other in one transaction (a failing step rolls
// the scratch tables back to what they held and stops the run), then the final select, whose
// rows are loaded into the model. The same runner serves the windows (on a connection of their
// own, off the user-interface thread: see ReportRunThread) and purchase-report; it shows
// nothing itself.
class ReportRunner
{
public:
    enum class Failure { None, Step, Select, Cancelled };
    struct Result {
        Failure failure = Failure::None;
        QString error;        // the database's text
        int failedStep = -1;
        bool ok() const { return failure == Failure::None; }
    };
    // Called before each step (done = steps finished so far) and once at the end (done = total).
    using Progress = std::function<void(int done, int total, const QString &label)>;
    // Asked between steps and while rows are read: true stops the run (Failure::Cancelled). A
    // statement the database broke off on request fails as cancelled too.
    using Stop = std::function<bool()>;

    static Result run(TdmData &dm, const ReportQuery &query, GridResultModel &model, const Progress &progress = {});
    // The same, with the rows read into *rows instead of a model (any thread).
    static Result collect(TdmData &dm, const ReportQuery &query, GridResultModel::Rows *rows,
                          const Progress &progress = {}, const Stop &stop = {});
    // Only the steps (a window that selects from the scratch tables itself).
    static Result runSteps(TdmData &dm, const QList<ReportStep> &steps, const Progress &progress = {},
                           const Stop &stop = {});
};
