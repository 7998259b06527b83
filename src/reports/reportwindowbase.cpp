/*
 * Runs one report inside a grid window, driven entirely by a ReportDescriptor: its filter specs
 * become controls, its query function turns the filter values into a ReportQuery, and its hooks
 * style rows, open documents and fill print fields. A query reads the controls through
 * filterValues(), starts a ReportRunThread and waits in a nested event loop until showResult()
 * adopts the rows or reports the failure. The four navigation tools keep their own begin/end flags
 * (m_bof, m_eof) beside the grid's current row, and m_navigating tells the program's own row moves
 * from the operator's. Printing, page setup and export all work from the grid as it is shown.
 */
#include "reportwindowbase.h"

#include "reportdocuments.h"
#include "reportgrid.h"
#include "reportrunthread.h"

#include "data/session.h"
#include "data/tdmdata.h"
#include "forms/checkeddateedit.h"
#include "forms/combolist.h"
#include "forms/gridreportsource.h"
#include "forms/otherschanges.h"
#include "forms/pickfield.h"
#include "masterdata/listwindowbase.h"
#include "masterdata/tdlgcltxz.h"
#include "masterdata/tdlggoodxz.h"
#include "masterdata/tfrmtreecodeman.h"
#include "platform/dispformpos.h"
#include "platform/showmess.h"
#include "reporting/periodcaption.h"
#include "reporting/reportservice.h"
#include "widgets/datagrid.h"
#include "widgets/gridexport.h"
#include "widgets/gridprinter.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridviewmodel.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indices into m_nav, which holds the enabled state of the four navigation tools in the order
// setNavEnabled takes them.
const int NavFirst = 0, NavPrior = 1, NavNext = 2, NavLast = 3;

// A run without steps shows its bar (busy, without steps to count) only when it lasts.
constexpr int BusyBarDelayMs = 300;

} // namespace

// The panel is added to the content layout inside buildFilterPanel before the grid is added below
// it, so the filters sit above the rows.
ReportWindowBase::ReportWindowBase(const ReportDescriptor &report, QWidget *parent)
    : GridWindowShell(parent), m_report(report), m_grid(new DataGrid(this)), m_model(new GridResultModel(this)),
      m_filterBox(new QGroupBox(this)), m_filterGrid(new QGridLayout), m_progress(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)), m_run(new ReportRunThread(this))
{
    setWindowTitle(report.caption);
    setTools(toolTable());
    if (report.exportName.isEmpty())
        toolAction(ToolExport)->setVisible(false);
    // With a second format the print button keeps its own click (tbPrintClick) and gains a
    // drop-down holding format one, which is the same action, and format two, which is
    // printFormatTwo.
    if (report.secondPrintFormat) {
        auto *menu = new QMenu(tool(ToolPrint));
        menu->addAction(QStringLiteral("打印格式一"), this, &ReportWindowBase::tbPrintClick)->setObjectName(QStringLiteral("N1"));
        menu->addAction(QStringLiteral("打印格式二"), this, &ReportWindowBase::printFormatTwo)->setObjectName(QStringLiteral("N2"));
        tool(ToolPrint)->setMenu(menu);
        tool(ToolPrint)->setPopupMode(QToolButton::MenuButtonPopup);
    }

    buildFilterPanel();

    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setSourceModel(m_model);
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setFooterVisible(true);
    m_grid->setFooterColor(QColor(Qt::cyan));
    m_grid->setTitleColor(QColor(255, 205, 155));
    m_grid->setTitleSort(report.titleSort ? DataGrid::TitleSort::DescendingFirst : DataGrid::TitleSort::None);
    m_grid->setTabKeyNavigation(false);
    if (!report.layoutName.isEmpty())
        m_grid->enableLayoutMenu(report.layoutName);
    // The grid hands over a source row, while the descriptor's style also wants the row as shown
    // after sorting, so the hook maps it through the grid's view model.
    if (report.rowStyle) {
        const GridViewModel *view = m_grid->viewModel();
        m_grid->setRowStyleHook([style = report.rowStyle, view](const GridDataModel &source, int sourceRow) {
            return style(source, sourceRow, view->viewRow(sourceRow));
        });
    }
    // A double click outside any row gives an invalid index; the current row is opened instead.
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { openRowDocument(index.isValid() ? index.row() : currentRow()); });
    // Every change of the current row goes through rowMovedByOperator, which clears the begin/end
    // flags unless navigateTo is moving the row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { rowMovedByOperator(); });

    contentLayout()->setSpacing(0);
    contentLayout()->addWidget(m_grid, 1);
    // Panel 0 takes the newer-data notice, panel 2 the record count or the cancelled text, and
    // panel 3 the publisher caption.
    createStatusBar({150, 150, 100, 0});
    statusPanel(3)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(960, 600);
}

ReportWindowBase::~ReportWindowBase() = default;

QList<ToolSpec> ReportWindowBase::toolTable()
{
    const auto queried = [this] { return m_queried; };
    // One predicate per navigation tool: it is enabled only once m_queried is set, by a query or
    // by buttonsBeforeQuery, and its m_nav flag is on. The query tool is off while a run is going,
    // and exit has no condition.
    const auto nav = [this](int i) { return [this, i] { return m_queried && m_nav[i]; }; };
    return {
        {ToolQuery, "tbQuery", QStringLiteral("查询"), QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView,
         {Qt::CTRL | Qt::Key_Q}, [this] { tbQueryClick(); }, [this] { return !m_running; }},
        ToolSpec::separator(),
        {ToolFirst, "tbFirst", QStringLiteral("首项"), QStringLiteral("go-first"), QStyle::SP_MediaSkipBackward,
         {Qt::Key_Home}, [this] { tbFirstClick(); }, nav(NavFirst)},
        {ToolPrior, "tbPrior", QStringLiteral("前项"), QStringLiteral("go-previous"), QStyle::SP_ArrowBack,
         {Qt::Key_PageUp}, [this] { tbPriorClick(); }, nav(NavPrior)},
        {ToolNext, "tbNext", QStringLiteral("后项"), QStringLiteral("go-next"), QStyle::SP_ArrowForward,
         {Qt::Key_PageDown}, [this] { tbNextClick(); }, nav(NavNext)},
        {ToolLast, "tbLast", QStringLiteral("末项"), QStringLiteral("go-last"), QStyle::SP_MediaSkipForward,
         {Qt::Key_End}, [this] { tbLastClick(); }, nav(NavLast)},
        ToolSpec::separator(),
        {ToolPrint, "tbPrint", QStringLiteral("打印"), QStringLiteral("document-print"), QStyle::SP_FileDialogDetailedView,
         {}, [this] { tbPrintClick(); }, queried},
        {ToolSet, m_report.setToolName, QStringLiteral("设置"), QStringLiteral("document-page-setup"), QStyle::SP_FileDialogListView,
         {}, [this] { tbSetClick(); }, queried},
        {ToolExport, "tbExport", m_report.exportCaption, QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton,
         {}, [this] { tbExportClick(); }, queried},
        ToolSpec::separator(),
        {ToolExit, "tbExit", QStringLiteral("退出"), QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton,
         {Qt::Key_Escape}, [this] { tbExitClick(); }, {}},
    };
}

// ---- filter panel

void ReportWindowBase::buildFilterPanel()
{
    // The panel stacks the filter group box above the row holding the progress bar and the cancel
    // button.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    m_filterBox->setObjectName(QStringLiteral("GroupBox1"));
    m_filterBox->setLayout(m_filterGrid);
    m_filterGrid->setContentsMargins(6, 4, 6, 4);
    m_filterGrid->setHorizontalSpacing(6);
    m_filterGrid->setVerticalSpacing(4);
    panelLayout->addWidget(m_filterBox);

    // Controls fill the grid row by row: a label and its control per cell pair; the two date
    // pickers share one cell ("制单日期：" from "至" to); radio groups take a row of their own
    // cells side by side at the end.
    const int columns = qMax(1, m_report.filterColumns);
    int cell = 0;
    auto *radios = new QHBoxLayout;
    for (int i = 0; i < m_report.filters.size(); ++i) {
        const FilterSpec &f = m_report.filters.at(i);
        // dtpToDate gets no cell of its own when dtpFromDate exists, because it is created beside
        // the from-date.
        if (f.kind == FilterSpec::Kind::Date && f.name == QLatin1String("dtpToDate")
            && m_report.filter(QStringLiteral("dtpFromDate")))
            continue;   // placed with dtpFromDate
        QWidget *control = makeControl(f, m_filterBox);
        m_controls.insert(f.name, control);
        // Radio groups and check boxes take no label cell; they gather in one row below the other
        // filters.
        if (f.kind == FilterSpec::Kind::Radio || f.kind == FilterSpec::Kind::Check) {
            radios->addWidget(control);
            continue;
        }
        // Each cell uses two grid columns, label then control. With 2 columns, cell 0 goes to row
        // 0, columns 0 and 1; cell 1 to row 0, columns 2 and 3; cell 2 to row 1, columns 0 and 1.
        const int row = cell / columns;
        const int col = (cell % columns) * 2;
        auto *label = new QLabel(f.label, m_filterBox);
        label->setBuddy(control);
        m_filterGrid->addWidget(label, row, col, Qt::AlignRight);
        if (f.kind == FilterSpec::Kind::Date) {
            auto *pair = new QHBoxLayout;
            pair->setSpacing(4);
            pair->addWidget(control);
            const FilterSpec *to =
                f.name == QLatin1String("dtpFromDate") ? m_report.filter(QStringLiteral("dtpToDate")) : nullptr;
            if (to) {
                QWidget *toControl = makeControl(*to, m_filterBox);
                m_controls.insert(to->name, toControl);
                pair->addWidget(new QLabel(to->label, m_filterBox));
                pair->addWidget(toControl);
            }
            // A from/to pair spans its control column plus the next label and control columns (3)
            // and uses up two cells. With 2 columns, a pair at cell 0 fills row 0, and the next
            // filter starts at cell 2, on row 1.
            m_filterGrid->addLayout(pair, row, col + 1, 1, to ? 3 : 1);
            cell += to ? 2 : 1;
            continue;
        }
        m_filterGrid->addWidget(control, row, col + 1);
        ++cell;
    }
    if (radios->count() > 0) {
        radios->addStretch(1);
        // The radio row goes on the first row after the last cell, rounding up: 5 cells in 2
        // columns use rows 0 to 2, so (5+1)/2 = 3. It spans all columns*2 grid columns.
        m_filterGrid->addLayout(radios, (cell + columns - 1) / columns, 0, 1, columns * 2);
    } else {
        // The layout was never added to the grid, so nothing else owns it.
        delete radios;
    }
    // Only the control columns (odd indices) stretch; the label columns keep their natural width.
    for (int c = 0; c < columns; ++c)
        m_filterGrid->setColumnStretch(c * 2 + 1, 1);

    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setVisible(false);
    m_progress->setTextVisible(false);
    m_cancel->setObjectName(QStringLiteral("btnCancelQuery"));
    m_cancel->setVisible(false);
    m_cancel->setCursor(Qt::ArrowCursor);
    connect(m_cancel, &QPushButton::clicked, this, &ReportWindowBase::cancelQuery);
    // The run thread reports each finished step, and showProgress moves the bar.
    connect(m_run, &ReportRunThread::progressed, this, &ReportWindowBase::showProgress);
    auto *runRow = new QHBoxLayout;
    runRow->addWidget(m_progress, 1);
    runRow->addWidget(m_cancel);
    panelLayout->addLayout(runRow);
    contentLayout()->addWidget(panel);
}

QWidget *ReportWindowBase::makeControl(const FilterSpec &f, QWidget *parent)
{
    QWidget *w = nullptr;
    switch (f.kind) {
    case FilterSpec::Kind::Date: {
        auto *d = new CheckedDateEdit(parent);
        d->dateEdit()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        w = d;
        break;
    }
    case FilterSpec::Kind::Text: {
        auto *e = new QLineEdit(parent);
        e->setMinimumWidth(110);
        w = e;
        break;
    }
    case FilterSpec::Kind::Pick: {
        auto *e = new QLineEdit(parent);
        e->setMinimumWidth(110);
        // The lambda holds its own copy of the spec, so pick() later gets the filter's picker kind
        // and name.
        QAction *button = PickField::addButton(e, {}, f.name + QStringLiteral("Button"));
        connect(button, &QAction::triggered, this, [this, f] { pick(f); });
        w = e;
        break;
    }
    case FilterSpec::Kind::Combo: {
        auto *c = new QComboBox(parent);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(110);
        // Focus can land on the combo or on its line edit, so both are watched; eventFilter
        // refills the list on focus.
        if (f.fill == FilterSpec::Fill::OnEnter) {
            c->installEventFilter(this);
            c->lineEdit()->installEventFilter(this);
        }
        w = c;
        break;
    }
    case FilterSpec::Kind::Choice: {
        auto *c = new QComboBox(parent);
        c->addItems(f.items);
        w = c;
        break;
    }
    case FilterSpec::Kind::Radio: {
        // Button ids are the item indices, which filterValues reads back through checkedId and
        // setFilterValue sets through button(id).
        auto *box = new QGroupBox(f.label, parent);
        auto *lay = new QHBoxLayout(box);
        lay->setContentsMargins(6, 2, 6, 2);
        auto *group = new QButtonGroup(box);
        for (int i = 0; i < f.items.size(); ++i) {
            auto *b = new QRadioButton(f.items.at(i), box);
            b->setObjectName(f.name + QStringLiteral("Item%1").arg(i));
            group->addButton(b, i);
            lay->addWidget(b);
        }
        w = box;
        break;
    }
    case FilterSpec::Kind::Check: {
        auto *c = new QCheckBox(f.label, parent);
        // The open result is filtered again at once, without a new query.
        connect(c, &QCheckBox::toggled, this, [this] {
            if (m_report.resultFilter && m_model->isOpen())
                m_model->setRowFilter(m_report.resultFilter(filterValues()));
        });
        w = c;
        break;
    }
    }
    // The object name and the m_controls key are both the filter's name, so filterValues and
    // setFilterValue find the control by spec name.
    w->setObjectName(f.name);
    return w;
}

void ReportWindowBase::pick(const FilterSpec &f)
{
    // Only Pick and Text filters have a line edit; any other name ends here.
    auto *edit = qobject_cast<QLineEdit *>(m_controls.value(f.name));
    if (!edit)
        return;
    // The dialog starts from the text already typed, and whatever it returns replaces the text.
    switch (f.picker) {
    case FilterSpec::Picker::Supplier: {
        TDlgCltXz dlg(this);
        dlg.setKind(0);
        DispFormPos(&dlg, 1);
        edit->setText(dlg.Select(edit->text()));
        break;
    }
    case FilterSpec::Picker::Goods: {
        TDlgGoodXz dlg(this);
        DispFormPos(&dlg, 1);
        edit->setText(dlg.PickCode(edit->text()));
        break;
    }
    case FilterSpec::Picker::GoodsType: {
        TFrmTreeCodeMan dlg(this);
        dlg.SetUp(2);
        DispFormPos(&dlg, 1);
        edit->setText(dlg.PickType(edit->text()));
        break;
    }
    case FilterSpec::Picker::None:
        break;
    }
}

void ReportWindowBase::fillList(const FilterSpec &f)
{
    auto *box = qobject_cast<QComboBox *>(m_controls.value(f.name));
    // Only Combo filters with a list statement from the descriptor are filled; the statement's
    // bound parameters go to the refill with it.
    if (!box || !f.list)
        return;
    const SqlStatement s = f.list();
    ComboList::refill(box, s.sql, s.params);
}

bool ReportWindowBase::eventFilter(QObject *watched, QEvent *event)
{
    // On focus into a watched combo or its editor, the list is reloaded, but not while its popup
    // is showing; the first match ends the search. The event then goes on to the base class in
    // every case.
    if (event->type() == QEvent::FocusIn) {
        for (const FilterSpec &f : m_report.filters) {
            if (f.fill != FilterSpec::Fill::OnEnter)
                continue;
            auto *box = qobject_cast<QComboBox *>(m_controls.value(f.name));
            if (box && (watched == box || watched == box->lineEdit()) && !box->view()->isVisible()) {
                fillList(f);
                break;
            }
        }
    }
    return GridWindowShell::eventFilter(watched, event);
}

FilterValues ReportWindowBase::filterValues() const
{
    FilterValues v;
    for (const FilterSpec &f : m_report.filters) {
        QWidget *w = m_controls.value(f.name);
        switch (f.kind) {
        case FilterSpec::Kind::Date: {
            // The casts rely on makeControl having built a control of the spec's kind under the
            // same name.
            auto *d = static_cast<CheckedDateEdit *>(w);
            // An unticked date gives an invalid QDate, which the date conditions of
            // ReportSqlBuilder skip.
            v.set(f.name, d->isChecked() ? d->date() : QDate());
            break;
        }
        case FilterSpec::Kind::Text:
        case FilterSpec::Kind::Pick:
            v.set(f.name, static_cast<QLineEdit *>(w)->text());
            break;
        case FilterSpec::Kind::Combo:
            v.set(f.name, static_cast<QComboBox *>(w)->currentText());
            break;
        case FilterSpec::Kind::Choice:
            // No current item (-1) counts as the first item, 0.
            v.set(f.name, qMax(0, static_cast<QComboBox *>(w)->currentIndex()));
            break;
        case FilterSpec::Kind::Radio: {
            const QButtonGroup *group = w->findChild<QButtonGroup *>();
            // With no button checked, checkedId is -1, which counts as item 0, as does a missing
            // group.
            v.set(f.name, group ? qMax(0, group->checkedId()) : 0);
            break;
        }
        case FilterSpec::Kind::Check:
            v.set(f.name, static_cast<QCheckBox *>(w)->isChecked());
            break;
        }
    }
    return v;
}

void ReportWindowBase::setFilterValue(const QString &name, const QVariant &value)
{
    const FilterSpec *f = m_report.filter(name);
    QWidget *w = m_controls.value(name);
    if (!f || !w)
        return;
    switch (f->kind) {
    case FilterSpec::Kind::Date: {
        auto *d = static_cast<CheckedDateEdit *>(w);
        // A valid date is set and ticks the box; an invalid one only unticks it, and the shown
        // date stays as it was.
        const QDate date = value.toDate();
        if (date.isValid())
            d->setDate(date);   // setting a date ticks the box
        d->setChecked(date.isValid());
        break;
    }
    case FilterSpec::Kind::Text:
    case FilterSpec::Kind::Pick:
        static_cast<QLineEdit *>(w)->setText(value.toString());
        break;
    case FilterSpec::Kind::Combo:
        static_cast<QComboBox *>(w)->setEditText(value.toString());
        break;
    case FilterSpec::Kind::Choice:
        static_cast<QComboBox *>(w)->setCurrentIndex(value.toInt());
        break;
    case FilterSpec::Kind::Radio:
        // An id with no button leaves the current choice as it is.
        if (QButtonGroup *group = w->findChild<QButtonGroup *>())
            if (QAbstractButton *b = group->button(value.toInt()))
                b->setChecked(true);
        break;
    case FilterSpec::Kind::Check:
        static_cast<QCheckBox *>(w)->setChecked(value.toBool());
        break;
    }
}

void ReportWindowBase::setFilterValues(const FilterValues &values)
{
    // Values are applied in the descriptor's filter order, one setFilterValue per spec.
    for (const FilterSpec &f : m_report.filters)
        setFilterValue(f.name, values.value(f.name));
}

ReportInput ReportWindowBase::input() const
{
    // Bundles what the descriptor's query function needs: the descriptor, the current filter
    // values and the session's depot restriction.
    return ReportInput{m_report, filterValues(), DepotFilter::fromSession()};
}

QTabWidget *ReportWindowBase::putGridAndPictureOnPages(QWidget *picture)
{
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->setDocumentMode(true); // flat tab buttons
    // replaceWidget hands back the layout item that held the grid; deleting it frees only the
    // item, and the grid moves into the first page below.
    delete contentLayout()->replaceWidget(m_grid, pages);
    auto *table = new QWidget(pages);
    table->setObjectName(QStringLiteral("TabSheet1"));
    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(m_grid);
    auto *sheet = new QWidget(pages);
    sheet->setObjectName(QStringLiteral("TabSheet2"));
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(picture);
    pages->addTab(table, QStringLiteral("数据显示表格"));
    pages->addTab(sheet, QStringLiteral("数据分析图"));
    return pages;
}

QString ReportWindowBase::periodCaption() const
{
    auto *from = qobject_cast<CheckedDateEdit *>(m_controls.value(QStringLiteral("dtpFromDate")));
    auto *to = qobject_cast<CheckedDateEdit *>(m_controls.value(QStringLiteral("dtpToDate")));
    // A date control that does not exist counts as unticked, with an invalid date.
    return PeriodCaption(from ? from->date() : QDate(), from && from->isChecked(), to ? to->date() : QDate(),
                         to && to->isChecked());
}

// ---- showing

void ReportWindowBase::firstShow()
{
    // Defaults go in before the AtShow lists are filled and before the grid is prepared for this
    // report.
    setFilterValues(FilterValues::defaults(m_report.filters));
    for (const FilterSpec &f : m_report.filters)
        if (f.fill == FilterSpec::Fill::AtShow)
            fillList(f);
    ReportGrid::prepare(m_grid, m_report);
    // With buttonsBeforeQuery the print, set, export and navigation tools are usable before any
    // query.
    m_queried = m_report.buttonsBeforeQuery;
    setNavEnabled(m_queried, m_queried, m_queried, m_queried);
    // The publisher caption is padded or emptied as the descriptor asks, then shown in panel 3.
    QString publisher = ListWindowBase::publisherCaption().trimmed();
    switch (m_report.publisher) {
    case ReportDescriptor::Publisher::TwoBlanks:
        publisher += QStringLiteral("  ");
        break;
    case ReportDescriptor::Publisher::OneBlank:
        publisher += QLatin1Char(' ');
        break;
    case ReportDescriptor::Publisher::Empty:
        publisher.clear();
        break;
    }
    statusPanel(3)->setText(publisher);
    // A result already shown is not changed under the reader: the status bar says that other
    // desks changed data since, and Ctrl+Q queries again.
    if (TdmData *dm = TdmData::instance()) {
        auto *changes = new OthersChanges(this, *dm, {});
        // The notice is shown only after a query; before that there is no result for it to be
        // about.
        changes->setRefresh([this] {
            if (m_queried)
                statusPanel(0)->setText(newerDataNotice());
        });
    }
}

QString ReportWindowBase::newerDataNotice()
{
    return QStringLiteral("有新的数据，按 Ctrl+Q 重新查询");
}

// ---- rows

int ReportWindowBase::rowCount() const
{
    return m_grid->viewModel()->rowCount();
}

int ReportWindowBase::currentRow() const
{
    return m_grid->currentRow();
}

QVariant ReportWindowBase::rowValue(int row, const QString &field) const
{
    // The row is a view row (sorted or filtered); it is mapped to its source row before the model
    // is read. Out of range gives an invalid QVariant.
    if (row < 0 || row >= rowCount())
        return QVariant();
    return m_model->value(m_grid->viewModel()->sourceRow(row), field);
}

void ReportWindowBase::navigateTo(int row)
{
    // The flag brackets setCurrentRow because the currentRowChanged signal reaches
    // rowMovedByOperator during that call, and it must leave m_bof and m_eof alone for program
    // moves.
    m_navigating = true;
    m_grid->setCurrentRow(row);
    m_navigating = false;
}

void ReportWindowBase::rowMovedByOperator()
{
    // A row chosen in the grid is neither the begin nor the end of the result any more.
    if (!m_navigating) {
        m_bof = false;
        m_eof = false;
    }
}

void ReportWindowBase::setNavEnabled(bool first, bool prior, bool next, bool last)
{
    m_nav[NavFirst] = first;
    m_nav[NavPrior] = prior;
    m_nav[NavNext] = next;
    m_nav[NavLast] = last;
    // The stored flags are read by the navigation tools' predicates in toolTable when the tools
    // are updated.
    updateTools();
}

// ---- toolbar

bool ReportWindowBase::tbQueryClick()
{
    TdmData *dm = TdmData::instance();
    // No query without a data module, nor while one is running.
    if (!dm || m_running)
        return false;
    const ReportQuery query = m_report.query(input());
    // The row filter is set before the rows come, so they arrive filtered by the current check
    // boxes.
    if (m_report.resultFilter)
        m_model->setRowFilter(m_report.resultFilter(filterValues()));
    m_queried = true;
    setNavEnabled(true, true, true, true);
    return runQuery(query);
}

bool ReportWindowBase::runQuery(const ReportQuery &query)
{
    if (m_running)
        return false;
    // A run that cannot start is reported as a failed open.
    if (!m_run->start(query)) {
        TdmData::instance()->showFailure(QStringLiteral("not connected"), TdmData::MsgOpenFailed, this);
        return false;
    }
    const int steps = int(query.steps.size());
    setRunning(true, steps);
    // Without steps setRunning keeps the bar hidden; it is shown as busy only if the run is still
    // going after BusyBarDelayMs, so a quick query never flashes it.
    if (steps == 0)
        QTimer::singleShot(BusyBarDelayMs, this, [this] {
            if (m_running)
                m_progress->setVisible(true);
        });
    // The window waits here for the end of the run, handling events meanwhile; the result is
    // shown as soon as the run ends (even while another window waits further in).
    QPointer<ReportWindowBase> self(this);
    std::optional<bool> shown;
    QEventLoop wait;
    // The lambda reaches the locals by reference; its context is the local loop, so the connection
    // goes when the loop is destroyed on return.
    connect(m_run, &ReportRunThread::finished, &wait, [this, &shown, &wait](const ReportRunner::Result &result) {
        shown = showResult(result);
        wait.quit();
    });
    // A window destroyed while waiting ends the loop; `self` then reads null and the call returns
    // false.
    connect(this, &QObject::destroyed, &wait, &QEventLoop::quit);
    wait.exec();
    return self && shown.value_or(false);
}

void ReportWindowBase::setRunning(bool on, int steps)
{
    m_running = on;
    if (on && steps > 0) {
        // The bar counts steps, or runs up to progressMaximum when the descriptor sets one;
        // showProgress scales to it.
        m_progress->setRange(0, m_report.progressMaximum > 0 ? m_report.progressMaximum : steps);
        m_progress->setValue(0);
    } else if (on) {
        // A range of 0 to 0 makes the bar a busy indicator.
        m_progress->setRange(0, 0);   // busy
    }
    m_progress->setVisible(on && steps > 0);
    m_cancel->setVisible(on);
    // The cancel button is shown and enabled for the whole run; cancelQuery disables it after the
    // first press.
    m_cancel->setEnabled(on);
    // The database-wait cursor over the window's own grid and filters: the rest of the
    // program stays usable.
    for (QWidget *w : {static_cast<QWidget *>(m_grid), static_cast<QWidget *>(m_filterBox)}) {
        if (on)
            w->setCursor(Qt::WaitCursor);
        else
            w->unsetCursor();
    }
    updateTools();
}

void ReportWindowBase::cancelQuery()
{
    if (!m_running)
        return;
    // Disabled at once so further presses do nothing; the run ends through finished with a
    // Cancelled failure.
    m_cancel->setEnabled(false);
    m_run->cancel();
}

bool ReportWindowBase::showResult(const ReportRunner::Result &result)
{
    setRunning(false, 0);
    switch (result.failure) {
    case ReportRunner::Failure::Step:
        // A failed step's error text serves as the message too; a failed select gets the standard
        // open-failed message.
        TdmData::instance()->showFailure(result.error, result.error, this);
        return false;
    case ReportRunner::Failure::Select:
        TdmData::instance()->showFailure(result.error, TdmData::MsgOpenFailed, this);
        return false;
    case ReportRunner::Failure::Cancelled:
        // No part of a run broken off is shown, nor the result before it as if it were current.
        m_model->close();
        m_bof = m_eof = true;
        statusPanel(2)->setText(QStringLiteral("已取消"));
        updateTools();
        emit resultLoaded(0);
        return false;
    case ReportRunner::Failure::None:
        break;
    }
    // The rows taken from the run thread replace the model's rows.
    m_model->adopt(m_run->takeRows());
    // A fresh result stands on its first row, at its begin.
    if (rowCount() > 0)
        navigateTo(0);
    m_bof = true;
    // A fresh result is at its begin, and at its end too only when it has no rows.
    m_eof = rowCount() == 0;
    statusPanel(2)->setText(QStringLiteral("记录数/") + QString::number(rowCount()));
    // The newer-data notice no longer applies to a result just read.
    statusPanel(0)->clear();
    updateTools();
    emit resultLoaded(rowCount());
    return true;
}

void ReportWindowBase::showProgress(int done, int total)
{
    if (m_report.progressMaximum > 0 && total > 0) {
        m_progress->setMaximum(m_report.progressMaximum);
        // Multiplied before dividing so small fractions are not lost: with progressMaximum 100,
        // done 1 and total 4, the value is 100/4 = 25, while 1/4 first would give 0.
        m_progress->setValue(done * m_report.progressMaximum / total);
    } else {
        m_progress->setMaximum(total);
        m_progress->setValue(done);
    }
}

void ReportWindowBase::tbFirstClick()
{
    if (rowCount() > 0)
        navigateTo(0);
    m_bof = true;
    // Moving to the first row turns off first and prior and turns on next and last.
    m_eof = rowCount() == 0;
    setNavEnabled(false, false, true, true);
}

void ReportWindowBase::tbPriorClick()
{
    // Backward moves take a press to find the begin: from row 1 a press moves to row 0, the next
    // only sets m_bof, and the one after disables first and prior. Next and last are turned on
    // again in each case.
    if (m_bof) {
        setNavEnabled(false, false, m_nav[NavNext], m_nav[NavLast]);
    } else if (currentRow() <= 0) {
        m_bof = true;   // the move past the first row finds the begin
    } else {
        navigateTo(currentRow() - 1);
        m_eof = false;
    }
    setNavEnabled(m_nav[NavFirst], m_nav[NavPrior], true, true);
}

void ReportWindowBase::tbNextClick()
{
    // At the last loaded row the view may still fetch more rows, so the next press finds them
    // before the end is decided.
    if (!m_eof && currentRow() >= rowCount() - 1 && m_grid->viewModel()->canFetchMore(QModelIndex()))
        m_grid->viewModel()->fetchMore(QModelIndex());
    // Like tbPriorClick mirrored: on the last row a press sets m_eof, and the press after disables
    // next and last, while first and prior are turned on again.
    if (m_eof) {
        setNavEnabled(m_nav[NavFirst], m_nav[NavPrior], false, false);
    } else if (currentRow() >= rowCount() - 1) {
        m_eof = true;   // the move past the last row finds the end
    } else {
        navigateTo(currentRow() + 1);
        m_bof = false;
    }
    setNavEnabled(true, true, m_nav[NavNext], m_nav[NavLast]);
}

void ReportWindowBase::tbLastClick()
{
    if (rowCount() > 0)
        navigateTo(rowCount() - 1);
    m_eof = true;
    m_bof = rowCount() == 0;
    setNavEnabled(true, true, false, false);
}

ReportJob ReportWindowBase::listJob() const
{
    // The template depends on the session's no-price setting, and the grid as shown is the data.
    // Print field names are resolved in order: the period, the company name, the window's memo
    // caption, the descriptor's printValue, then the service's default handler.
    return reportJob(m_report.templateFor(Session::instance().sNoPrice), std::make_shared<GridReportSource>(m_grid), {},
                     [this](const QString &name) -> std::optional<QVariant> {
                         if (name == QLatin1String("memoDate"))
                             return periodCaption();
                         if (name == QLatin1String("sCurKHname"))
                             return Session::instance().sCorpName;
                         if (name == QLatin1String("memoCaption"))
                             if (const std::optional<QString> c = memoCaption())
                                 return *c;
                         if (m_report.printValue)
                             if (std::optional<QVariant> v = m_report.printValue(name, filterValues()))
                                 return v;
                         return ReportService::defaultValueHandler()(name);
                     });
}

void ReportWindowBase::tbPrintClick()
{
    // Nothing is printed for an empty or unqueried result.
    if (rowCount() > 0)
        printReport(listJob());
}

void ReportWindowBase::printFormatTwo()
{
    // Format two prints the grid itself with the report caption and the period text, without a
    // report template.
    PrintGrid(m_grid, m_report.caption, 0, QStringLiteral("date"), periodCaption());
}

void ReportWindowBase::tbSetClick()
{
    designListReport(listJob());
}

void ReportWindowBase::tbExportClick()
{
    // Exports only for reports that name an export file.
    if (!m_report.exportName.isEmpty())
        ExportGridToFile(m_grid, m_report.exportName, GridExport::Xls);
}

void ReportWindowBase::tbExitClick()
{
    // A run still going is broken off as the window goes (its thread waits for the end).
    cancelQuery();
    closeWindow();
}

bool ReportWindowBase::openRowDocument(int row)
{
    // Nothing opens without a document or record hook, or for a row outside the view.
    if ((!m_report.document && !m_report.openRecord) || row < 0 || row >= rowCount())
        return false;
    const int source = m_grid->viewModel()->sourceRow(row);
    // The document link comes first; when the hook returns nothing, openRecord is tried on the
    // same source row.
    const std::optional<DocumentLink> link = m_report.document ? m_report.document(*m_model, source) : std::nullopt;
    if (link)
        return ReportDocuments::open(*link, this);
    return m_report.openRecord && m_report.openRecord(*m_model, source, this);
}
