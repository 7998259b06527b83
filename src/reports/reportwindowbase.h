#pragma once

#include "reportdescriptor.h"
#include "reportrunner.h"

#include "forms/gridwindowshell.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

class DataGrid;
class GridResultModel;
class QGridLayout;
class QGroupBox;
class QProgressBar;
class QPushButton;
class ReportRunThread;
class QTabWidget;

// The report windows (queries, statistics and analyses): a toolbar ("查询", navigation, "打印",
// "设置", "输出"/"导出", "退出"), a filter panel, one read-only result grid with footer sums and a
// status bar ("记录数/" and the publisher caption). Everything a window differs in is a
// ReportDescriptor; the base builds the controls from it, runs its query through ReportRunner
// on a connection of the window's own off the user-interface thread (ReportRunThread), and does navigation, printing (PrintListReport with memoDate and sCurKHname), design,
// "打印格式二" (PrintGrid), export, the keys (Ctrl+Q, Esc, Page Up/Down, Home, End, Enter) and the
// double-click that opens a row's document. purchase-report runs the same descriptor headless.
//
// How to add a report window
// --------------------------
// 1. A class named as the window (one header/source pair in src/reports) whose constructor
//    passes its descriptor to the base:
//
//      class TfrmKPcaigouTotalTJ : public ReportWindowBase {
//          Q_OBJECT
//      public:
//          explicit TfrmKPcaigouTotalTJ(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
//          static const ReportDescriptor &descriptor();
//      };
//
// 2. descriptor() fills, once (a function-local static):
//    - caption, command code, layout name, number profile, custom-field flag, template name and
//      price-free flag, export name and button caption, title sort, second print format;
//    - filters: FilterSpec rows with the object names of the window's controls, each with its
//      fragment (FilterSpec::dateFrom/dateTo/prefixText/containsText/auditState, or a lambda
//      on a ReportSqlBuilder: prefix, contains, equals, dateFrom, dateTo, inSelect, depots);
//      combo lists through ReportLists and FilterSpec::Fill;
//    - columns (GridColumn with footer text or sum) and columnRules (display rules by field);
//    - query: filter values in, ReportQuery out - steps that rebuild the connection's scratch
//      tables (ReportStep::sql, ReportStep::call, or ReportQuery::addSteps with ready-made steps
//      such as OrderExecution::buildSteps) and the final select with bound values;
//    - rowStyle and document (double-click target) where the window has them.
// 3. A row in reportCatalogue() (reportcatalogue.cpp) and the command in the main window's
//    command table (Commands::mdi<T>(code, ...)).
// 4. Reference cases for purchase-report in tests/reports/reference/cases.txt with their
//    expected CSV files, over the fixture of tests/reports/fixture.sql (extend it as needed).
//
// A window needs a subclass body only for extras: a grouping choice that retitles a column
// (override memoCaption() and react to the radio group through filterControl()), a client-side
// filter of the open result, a chart beside the grid (describe it in the descriptor's chart -
// lines, points or bars over a date or category axis - put a ReportChart of it into the
// window's layout (or beside the grid on two tab pages with putGridAndPictureOnPages()) and
// fill it from the resultLoaded() signal; purchase-report --format png
// draws the same description). Statistics windows list their scratch-table statements as steps:
// the runner shows ProgressBar1 and the wait cursor while they run, in one transaction, and a
// failing step shows the database's message and leaves the window as it was. The scratch tables
// belong to the window's own connection: a window that selects again from them without new
// steps does so through runQuery(). "取消" beside the bar breaks the run off and clears the
// result; other windows can be used while a run lasts, and closing the window cancels it. The
// four windows
// with "打印格式二" set secondPrintFormat; windows without export leave exportName empty.
class ReportWindowBase : public GridWindowShell
{
    Q_OBJECT
public:
    enum Tool { ToolQuery, ToolFirst, ToolPrior, ToolNext, ToolLast, ToolPrint, ToolSet, ToolExport, ToolExit };

    ~ReportWindowBase() override;

    // Shown in the status bar when other desks changed data after the result was queried.
    static QString newerDataNotice();

    const ReportDescriptor &descriptor() const { return m_report; }

    DataGrid *grid() const { return m_grid; }             // "DBGridEh1"
    GridResultModel *model() const { return m_model; }
    QToolButton *tool(Tool t) const { return toolButton(t); }
    QProgressBar *progressBar() const { return m_progress; }   // "ProgressBar1"
    // "取消" beside the progress bar while a run lasts ("btnCancelQuery").
    QPushButton *cancelButton() const { return m_cancel; }
    // The control of a filter, by object name (a CheckedDateEdit, QLineEdit, QComboBox or the
    // QGroupBox of a radio group).
    QWidget *filterControl(const QString &name) const { return m_controls.value(name); }

    // The filters as the controls hold them now, and setting them.
    FilterValues filterValues() const;
    void setFilterValue(const QString &name, const QVariant &value);
    void setFilterValues(const FilterValues &values);

    // Rows, in the order shown.
    int rowCount() const;
    int currentRow() const;
    QVariant rowValue(int row, const QString &field) const;
    int navigationCount() const override { return rowCount(); }
    int navigationRow() const override { return currentRow(); }
    void navigateTo(int row) override;

    bool queried() const { return m_queried; }
    // Whether a run is going on (the window stays usable meanwhile; "查询" waits for its end).
    bool running() const { return m_running; }

    // ---- the toolbar
    // "查询": false when the run failed (its message was shown; the window is as it was) or
    // was cancelled (the result is then cleared). The run goes on off the user-interface thread;
    // events are handled while it lasts.
    bool tbQueryClick();
    // "取消": breaks off the run going on.
    void cancelQuery();
    void tbFirstClick();
    void tbPriorClick();
    void tbNextClick();
    void tbLastClick();
    void tbPrintClick();         // format one
    void printFormatTwo();       // "打印格式二"
    void tbSetClick();
    void tbExportClick();
    void tbExitClick();
    // Double-click on a result row: opens its document (false when nothing opened).
    bool openRowDocument(int row);

    // The period caption of the two date pickers (memoDate).
    QString periodCaption() const;

signals:
    void resultLoaded(int rows);

protected:
    ReportWindowBase(const ReportDescriptor &report, QWidget *parent = nullptr);

    // memoCaption of the print (the summary windows with a grouping choice answer it).
    virtual std::optional<QString> memoCaption() const
    {
        return m_report.memoCaption ? std::optional<QString>(m_report.memoCaption(filterValues())) : std::nullopt;
    }
    // The input of a run; a window may adjust it.
    virtual ReportInput input() const;
    // Runs a query of the window on its own connection (whose scratch tables the last run
    // filled) and shows its rows; false as for tbQueryClick().
    bool runQuery(const ReportQuery &query);

    // Puts the grid and `picture` on two tab pages in the grid's place: "PageControl1" with
    // "数据显示表格" (TabSheet1) and "数据分析图" (TabSheet2).
    QTabWidget *putGridAndPictureOnPages(QWidget *picture);

    void firstShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<ToolSpec> toolTable();
    void buildFilterPanel();
    QWidget *makeControl(const FilterSpec &f, QWidget *parent);
    void pick(const FilterSpec &f);
    void fillList(const FilterSpec &f);
    ReportJob listJob() const;
    void setNavEnabled(bool first, bool prior, bool next, bool last);
    void showProgress(int done, int total);
    bool showResult(const ReportRunner::Result &result);
    void setRunning(bool on, int steps);
    void rowMovedByOperator();

    const ReportDescriptor &m_report;
    DataGrid *m_grid;
    GridResultModel *m_model;
    QGroupBox *m_filterBox;
    QGridLayout *m_filterGrid;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    ReportRunThread *m_run;
    bool m_running = false;
    QHash<QString, QWidget *> m_controls;
    bool m_queried = false;
    bool m_navigating = false;
    // Navigation as a data set has it: the begin and end are known only after a move past them.
    bool m_bof = true;
    bool m_eof = true;
    bool m_nav[4] = {false, false, false, false};
};
