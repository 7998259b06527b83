#pragma once

#include "reportdatasource.h"
#include "reportvaluehandler.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

// One print or design run: which template, its data sources "frxDM" (master) and "frxDD"
// (detail), the printing window's value handler and the parent of the preview or designer.
// A job carries everything the run needs, so nothing of one window stays behind in the report
// service for the next; the parent is watched and falls back to the active window when the
// window is gone.
//
//   ReportJob job{QStringLiteral("frEmpMan"), std::make_shared<GridReportSource>(grid), {}, handler, this};
//   ReportService::of(dm).print(job);
struct ReportJob {
    QString templateName;
    std::shared_ptr<const ReportDataSource> master;
    std::shared_ptr<const ReportDataSource> detail;
    // Empty: the service's default handler (PageMaxRow, bsPhone, bsFax from the session).
    ReportValueHandler values;
    QPointer<QWidget> parent;

    bool hasRows() const { return master && master->rowCount() > 0; }
};
