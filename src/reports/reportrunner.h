#pragma once

#include "reportsql.h"

#include <QString>

#include <functional>

class GridResultModel;
class TdmData;

// Runs a report query: its steps one after the other in one transaction (a failing step rolls
// the scratch tables back to what they held and stops the run), then the final select, whose
// rows are loaded into the model. The same runner serves the windows and purchase-report; it
// shows nothing itself.
class ReportRunner
{
public:
    enum class Failure { None, Step, Select };
    struct Result {
        Failure failure = Failure::None;
        QString error;        // the database's text
        int failedStep = -1;
        bool ok() const { return failure == Failure::None; }
    };
    // Called before each step (done = steps finished so far) and once at the end (done = total).
    using Progress = std::function<void(int done, int total, const QString &label)>;

    static Result run(TdmData &dm, const ReportQuery &query, GridResultModel &model, const Progress &progress = {});
    // Only the steps (a window that selects from the scratch tables itself).
    static Result runSteps(TdmData &dm, const QList<ReportStep> &steps, const Progress &progress = {});
};
