#pragma once

#include "reportchartspec.h"
#include "reportfilter.h"
#include "reportsql.h"

#include "data/depotfilter.h"
#include "documents/documentkind.h"
#include "widgets/gridcolumn.h"
#include "widgets/gridviewmodel.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DataGrid;
class QWidget;
class GridDataModel;
struct ReportDescriptor;

// What a report statement is built from: the filter values and the operator's depot
// restriction. The same input comes from a window's controls or from the command line.
struct ReportInput {
    const ReportDescriptor &report;
    FilterValues values;
    DepotFilter depots;

    // Appends the fragment of every filter that has one, in the order of the filter list.
    void applyFilters(ReportSqlBuilder &b) const;
};

// The document a result row stands for, to open on double-click.
struct DocumentLink {
    DocKind kind;
    QString code;
    QDate entryDate;
};

// A report window as data: everything that makes one window differ from another. The window
// class (ReportWindowBase) and the headless command (purchase-report) both work from it.
struct ReportDescriptor {
    QString className;            // "TFrmInCaiGouDeptCX"
    QString caption;              // "采购进货查询"
    int command = 0;              // main-window command code (permission)
    QString layoutName;           // saved grid layout; empty: none
    int numberProfile = 0;        // ApplyNumberFormats profile; 0: none
    bool customFieldColumns = false;
    QString templateName;         // print and design template
    bool priceFreeTemplate = false;  // appends sNoPrice to the template name
    QString exportName;           // proposed export file name; empty: no export button
    QString exportCaption = QStringLiteral("导出");
    bool titleSort = true;        // title click sorts (first click descending)
    bool secondPrintFormat = false;  // "打印格式二" through PrintGrid
    int filterColumns = 4;        // columns of the filter panel's grid of controls
    // The period analyses: "设置" is named "tbSet" and the result buttons are enabled from the
    // start; the order execution windows leave the publisher panel empty.
    const char *setToolName = "tbset";
    bool buttonsBeforeQuery = false;
    // The progress bar's maximum while the steps run (they advance it evenly); 0: one unit per
    // step.
    int progressMaximum = 0;
    enum class Publisher { TwoBlanks, OneBlank, Empty };
    Publisher publisher = Publisher::TwoBlanks;

    QList<FilterSpec> filters;
    QList<GridColumn> columns;    // as designed (a saved layout may replace them)
    // Display rules by field name, applied after the layout and the number formats.
    QHash<QString, std::function<void(GridColumn &)>> columnRules;

    // The statement of a run.
    std::function<ReportQuery(const ReportInput &)> query;
    // Row colours; viewRow is the row's place in the order shown (0-based).
    std::function<GridRowStyle(const GridDataModel &, int sourceRow, int viewRow)> rowStyle;
    // Display that follows the filter values (a grouping choice retitling its column): applied
    // after the grid is prepared for a headless run, and by a window when the values change.
    std::function<void(DataGrid &, const FilterValues &)> adjustGrid;
    // A filter of the loaded rows for the filter values (e.g. a check box that hides finished
    // rows): applied to every result and, in a window, again when a check box changes, without
    // a new query. Empty function: every row is shown.
    std::function<std::function<bool(const GridDataModel &, int row)>(const FilterValues &)> resultFilter;
    // The print's memoCaption for the filter values; empty function: the report has none.
    std::function<QString(const FilterValues &)> memoCaption;
    // The document behind a row (double-click); nothing for rows that open nothing.
    std::function<std::optional<DocumentLink>(const GridDataModel &, int sourceRow)> document;
    // The chart of the result (the analyses); empty: the report has none.
    std::shared_ptr<const ReportChartSpec> chart;
    // The chart for the filter values, where its titles follow them (the aging buckets);
    // empty function: `chart` as it is.
    std::function<ReportChartSpec(const FilterValues &)> chartFor;
    // The report's own print variables for the filter values (beyond memoDate, memoCaption and
    // the shared ones); nothing for a name it does not answer.
    std::function<std::optional<QVariant>(const QString &name, const FilterValues &)> printValue;
    // Rows that stand for a master-data record rather than a document: opens it (false when
    // nothing opened). Tried when `document` gives nothing.
    std::function<bool(const GridDataModel &, int sourceRow, QWidget *from)> openRecord;

    const FilterSpec *filter(const QString &name) const;
    // The chart a run with these filter values draws (the report must have a chart).
    ReportChartSpec chartSpec(const FilterValues &values) const;
    // The template name for the current operator (with sNoPrice where the window appends it).
    QString templateFor(const QString &noPriceSuffix) const;
};

// Shared display rules.
namespace ReportRules {
// Dates before `limit` shown empty (the sentinel 1900-08-14 and rows without a date).
std::function<void(GridColumn &)> blankDatesBefore(const QDate &limit);
// The placeholder date (1900-08-14) and rows without a date shown empty.
std::function<void(GridColumn &)> blankMissingDate();
// Values shown as texts (e.g. 1 "采购收货", -1 "采购退货"); other values as they are.
std::function<void(GridColumn &)> valueTexts(const QHash<int, QString> &texts, GridColumn::Align align);
// The document query colour: red 255, green 227, blue 200.
QColor queryRowColour();
// Rows with an even record number (2, 4, ... in the order shown) on the query colour.
std::function<GridRowStyle(const GridDataModel &, int, int)> evenRowsColoured();
} // namespace ReportRules
