/*
 * Base of the list windows: a filter bar over a read-only, multi-select DataGrid backed by a
 * GridResultModel, plus a toolbar for new, edit, delete, navigation, print, report setup, export
 * and exit. The constructor only builds the widgets. setupWindow() then applies the subclass's
 * columns, saved layout and disabled-row coloring, and follows other desks' changes. reload() asks
 * the subclass for a statement through buildStatement() and keeps it in m_last; reopen() reruns
 * that same statement after deletes and refreshes. Row access translates view rows to model rows
 * through the grid's view model, because the grid can sort by title.
 */
#include "listwindowbase.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "forms/gridreportsource.h"
#include "forms/otherschanges.h"
#include "platform/showmess.h"
#include "reporting/reportservice.h"
#include "widgets/datagrid.h"
#include "widgets/gridexport.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridservices.h"
#include "widgets/gridviewmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>

ListWindowBase::ListWindowBase(QWidget *parent)
    : GridWindowShell(parent), m_grid(new DataGrid(this)), m_model(new GridResultModel(this)), m_queryType(new QComboBox(this)),
      m_queryText(new QLineEdit(this)), m_search(new QToolButton(this)), m_includeDisabled(new QCheckBox(this)),
      m_filterLayout(new QHBoxLayout), m_splitter(new QSplitter(Qt::Horizontal, this))
{
    // The tool table supplies the actions, their shortcuts and the checks that enable Delete and
    // the navigation tools.
    setTools(toolTable());

    // Filter bar: query type, query text, search button, "include disabled".
    auto *filterBar = new QWidget(this);
    filterBar->setObjectName(QStringLiteral("Panel1"));
    filterBar->setLayout(m_filterLayout);
    m_filterLayout->setContentsMargins(4, 2, 4, 2);
    auto *typeLabel = new QLabel(QStringLiteral("查询类型："), filterBar);
    m_queryType->setObjectName(QStringLiteral("ComboBox1"));
    m_queryType->setMinimumWidth(110);
    typeLabel->setBuddy(m_queryType);
    auto *textLabel = new QLabel(QStringLiteral("查询内容："), filterBar);
    m_queryText->setObjectName(QStringLiteral("Edit1"));
    m_queryText->setMinimumWidth(160);
    textLabel->setBuddy(m_queryText);
    m_search->setObjectName(QStringLiteral("SpeedButton1"));
    m_search->setText(QStringLiteral("查询"));
    m_search->setToolTip(QStringLiteral("查询"));
    m_includeDisabled->setObjectName(QStringLiteral("CheckBox2"));
    m_includeDisabled->setText(QStringLiteral("包含已停用"));
    m_filterLayout->addWidget(typeLabel);
    m_filterLayout->addWidget(m_queryType);
    m_filterLayout->addWidget(textLabel);
    m_filterLayout->addWidget(m_queryText);
    m_filterLayout->addWidget(m_search);
    m_filterLayout->addWidget(m_includeDisabled);
    m_filterLayout->addStretch(1);

    // Choosing a query type empties the text.
    connect(m_queryType, &QComboBox::currentIndexChanged, m_queryText, &QLineEdit::clear);
    // The search button, the include-disabled box and Enter in the query text all rerun the query
    // through reload() with the current filter.
    connect(m_search, &QToolButton::clicked, this, [this] { reload(); });
    connect(m_includeDisabled, &QCheckBox::clicked, this, [this] { reload(); });

    // The grid: whole rows, several at once, a footer, first title click ascending.
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setSourceModel(m_model);
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setMultiSelect(true);
    m_grid->setFooterVisible(true);
    m_grid->setTitleSort(DataGrid::TitleSort::AscendingFirst);
    m_grid->setTabKeyNavigation(false);
    m_grid->enableLayoutMenu(QString());
    // The menu entry asks and saves under this window's name.
    disconnect(m_grid->saveLayoutAction(), &QAction::triggered, nullptr, nullptr);
    connect(m_grid->saveLayoutAction(), &QAction::triggered, this, &ListWindowBase::saveLayout);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { tbEditClick(); });
    // When the current row moves, the tool states are refreshed and the new view row is reported,
    // or -1 when there is none.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        updateNavigation();
        emit currentRowChanged(current.isValid() ? current.row() : -1);
    });
    connect(m_grid->viewModel(), &QAbstractItemModel::modelReset, this, [this] { updateNavigation(); });

    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    // Neither the grid nor a side panel can be dragged down to zero width.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_grid);

    contentLayout()->setSpacing(0);
    contentLayout()->addWidget(filterBar);
    contentLayout()->addWidget(m_splitter, 1);
    // There are four status panels: updateCount writes panel 2 and setupWindow writes panel 3.
    createStatusBar({120, 120, 160, 0});
    resize(900, 560);
}

ListWindowBase::~ListWindowBase() = default;

QList<ToolSpec> ListWindowBase::toolTable()
{
    // nav(n) returns a check bound to one direction, which asks canNavigate again each time it is
    // called.
    const auto nav = [this](Nav n) { return [this, n] { return canNavigate(n); }; };
    return {
        {ToolNew, "tbNew", QStringLiteral("新增"), QStringLiteral("document-new"), QStyle::SP_FileIcon,
         {Qt::CTRL | Qt::Key_A}, [this] { tbNewClick(); }, {}},
        {ToolEdit, "tbEdit", QStringLiteral("修改"), QStringLiteral("document-edit"), QStyle::SP_FileDialogDetailedView,
         {Qt::CTRL | Qt::Key_E}, [this] { tbEditClick(); }, {}},
        {ToolDel, "tbDel", QStringLiteral("删除"), QStringLiteral("edit-delete"), QStyle::SP_TrashIcon,
         {Qt::Key_Delete}, [this] { tbDelClick(); }, [this] { return canChange(); }},
        ToolSpec::separator(),
        {ToolFirst, "tbFirst", QStringLiteral("首项"), QStringLiteral("go-first"), QStyle::SP_MediaSkipBackward,
         {Qt::Key_Home}, [this] { tbFirstClick(); }, nav(Nav::First)},
        {ToolPrior, "tbPrior", QStringLiteral("前项"), QStringLiteral("go-previous"), QStyle::SP_ArrowBack,
         {Qt::Key_PageUp}, [this] { tbPriorClick(); }, nav(Nav::Prior)},
        {ToolNext, "tbNext", QStringLiteral("后项"), QStringLiteral("go-next"), QStyle::SP_ArrowForward,
         {Qt::Key_PageDown}, [this] { tbNextClick(); }, nav(Nav::Next)},
        {ToolLast, "tbLast", QStringLiteral("末项"), QStringLiteral("go-last"), QStyle::SP_MediaSkipForward,
         {Qt::Key_End}, [this] { tbLastClick(); }, nav(Nav::Last)},
        ToolSpec::separator(),
        {ToolPrint, "tbPrint", QStringLiteral("打印"), QStringLiteral("document-print"), QStyle::SP_FileDialogContentsView,
         {}, [this] { tbPrintClick(); }, {}},
        {ToolSet, "tbSet", QStringLiteral("设置"), QStringLiteral("document-page-setup"), QStyle::SP_FileDialogListView,
         {}, [this] { tbSetClick(); }, {}},
        {ToolExport, "tbExport", QStringLiteral("导出"), QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton,
         {}, [this] { tbExportClick(); }, {}},
        ToolSpec::separator(),
        {ToolExit, "tbExit", QStringLiteral("退出"), QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton,
         {Qt::Key_Escape}, [this] { tbExitClick(); }, {}},
    };
}

QString ListWindowBase::publisherCaption()
{
    return QStringLiteral("Quenvar采购管理软件  ");
}

void ListWindowBase::setSidePanel(QWidget *side, int width)
{
    // Only the first side panel is taken; later calls are ignored.
    if (m_side)
        return;
    m_side = side;
    m_splitter->insertWidget(0, side);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The side panel sits left of the grid and keeps its width when the window resizes. Example: a
    // 900-pixel window with a 250-pixel panel gives sizes 250 and 650, and the grid gets at least
    // 200.
    m_splitter->setSizes({width, qMax(200, this->width() - width)});
}

void ListWindowBase::setupWindow()
{
    // The designed columns come first, so the saved layout loaded next can override them. The
    // later save name and the subclass's prepareGrid follow.
    m_grid->setColumns(designedColumns());
    loadLayout(m_grid, layoutName());
    m_grid->setLayoutName(saveLayoutName());
    prepareGrid();
    const QString flag = disabledField();
    // An empty disabledField means the list colors no rows.
    if (!flag.isEmpty())
        m_grid->setRowStyleHook(DataGrid::redWhenFlag(flag));
    statusPanel(3)->setText(publisherCaption());
    updateCount();
    updateNavigation();
    // What other desks change shows without a new query; the current record stays current.
    if (TdmData *dm = TdmData::instance()) {
        // The changes of other desks are watched on deleteTable().
        auto *changes = new OthersChanges(this, *dm, [this] { return QStringList{deleteTable()}; });
        changes->setRefresh([this] {
            // Nothing is requeried before the first search. Otherwise the last statement reruns
            // and the record with the same F_ID becomes current again; if it is gone, the first
            // row stays current.
            if (!m_last.sql.isEmpty())
                reopenAt(currentValue(QStringLiteral("F_ID")).toLongLong());
        });
    }
}

// ---- rows

int ListWindowBase::rowCount() const
{
    return m_grid->viewModel()->rowCount();
}

int ListWindowBase::currentRow() const
{
    return m_grid->currentRow();
}

void ListWindowBase::setCurrentRow(int row)
{
    m_grid->setCurrentRow(row);
    // The navigation tools are refreshed here directly as well.
    updateNavigation();
}

QVariant ListWindowBase::rowValue(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return QVariant();
    // The view row is translated to the model row, because title sorting reorders the view. A row
    // out of range gives a null value.
    const int src = m_grid->viewModel()->sourceRow(row);
    return m_model->value(src, field);
}

bool ListWindowBase::locate(const QString &field, const QString &text)
{
    const int col = m_model->fieldIndex(field);
    if (col < 0)
        return false;
    // The comparison ignores outer blanks and case, so " ab1 " finds "AB1". The first match in
    // view order becomes current. The result is false when the field is not in the result or no
    // row matches.
    const QString wanted = text.trimmed();
    for (int row = 0; row < rowCount(); ++row) {
        const QString v = m_model->value(m_grid->viewModel()->sourceRow(row), col).toString().trimmed();
        if (v.compare(wanted, Qt::CaseInsensitive) == 0) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

bool ListWindowBase::enterKey(QWidget *target, QKeyEvent *event)
{
    // Enter in the query text starts a search when no modifier other than the keypad one is held,
    // so the number-pad Enter works too. The key is then still passed on to the shell.
    if (target == m_queryText && !(event->modifiers() & ~Qt::KeypadModifier))
        reload();
    return GridWindowShell::enterKey(target, event);
}

// ---- loading

bool ListWindowBase::reload()
{
    if (!canSearch())
        return false;
    // The statement and its parameters are kept, so reopen, reopenAt and deletes rerun the same
    // query.
    m_last = buildStatement();
    return reopen();
}

bool ListWindowBase::reopenAt(qint64 id)
{
    if (!reopen())
        return false;
    for (int row = 0; row < rowCount(); ++row)
        if (rowValue(row, QStringLiteral("F_ID")).toLongLong() == id) {
            setCurrentRow(row);
            return true;
        }
    return false;
}

bool ListWindowBase::reopen()
{
    // Before any search there is no statement and nothing loads.
    if (m_last.sql.isEmpty())
        return false;
    TdmData *dm = TdmData::instance();
    if (!dm)
        return false;
    // A failed load returns at once, without updating the count or emitting listLoaded.
    if (!m_model->load(*dm, m_last.sql, m_last.params))
        return false;
    // A fresh result starts on its first row.
    if (rowCount() > 0)
        setCurrentRow(0);
    updateCount();
    updateNavigation();
    emit listLoaded(rowCount());
    return true;
}

void ListWindowBase::updateCount()
{
    // The count shows 0 while the model has no open result.
    statusPanel(2)->setText(QStringLiteral("记录数：%1").arg(m_model->isOpen() ? rowCount() : 0));
}

// ---- toolbar

void ListWindowBase::tbNewClick()
{
    openEditor(true);
}

void ListWindowBase::tbEditClick()
{
    if (isEmpty()) {
        ShowMess(QStringLiteral("此表为空，没有记录需要修改！"), MessError, this);
        return;
    }
    openEditor(false);
}

void ListWindowBase::tbDelClick()
{
    // Nothing happens when the list is empty or canChange() refuses.
    if (isEmpty() || !canChange())
        return;
    // With no current row, the first row is used.
    const int row = qMax(0, currentRow());
    // The subclass may veto first, then the user confirms, then the row is deleted.
    if (!mayDelete(row))
        return;
    if (!Confirm(deleteQuestion(row), this))
        return;
    if (!deleteRow(row))
        return;
    // After the requery the same position stays current, capped at the new last row. Example:
    // deleting row 5 of 6 leaves row 4 current.
    reopen();
    if (rowCount() > 0)
        setCurrentRow(qMin(row, rowCount() - 1));
}

bool ListWindowBase::deleteRow(int row)
{
    TdmData *dm = TdmData::instance();
    if (!dm)
        return false;
    const qint64 id = rowValue(row, QStringLiteral("F_ID")).toLongLong();
    try {
        // The row and its change-log entry go together.
        DbTransaction t(*dm, DbTransaction::Mode::Write);
        // A record another desk changed or deleted since the list was read stays as it is.
        const RowVersion::Record record{deleteTable(), QStringLiteral("F_ID"), id,
                                        rowValue(row, QStringLiteral("F_Code")).toString()};
        // The version check runs only when the result carries the row-version column. claim may
        // throw RowConflict, which is caught below.
        if (m_model->fieldIndex(RowVersion::field()) >= 0)
            RowVersion::claim(*dm, record, RowVersion::of(rowValue(row, RowVersion::field())));
        RecordChangeLog log(*dm, deleteTable(), windowTitle());
        // The change log reads the row before the delete removes it.
        log.readBefore(id);
        // A refused delete returns false without reaching the commit.
        if (!dm->DeleteByID(deleteTable(), id))
            return false;
        log.write(id, rowValue(row, QStringLiteral("F_Code")).toString());
        t.commit();
    } catch (const RowConflict &e) {
        // The user is told nothing was deleted, and the list is requeried to show the records as
        // they are now.
        ShowMess(e.message() + QStringLiteral("\n没有删除。"), MessWarning, this);
        reopen();
        return false;
    } catch (const DbError &e) {
        // The database reason is logged and also shown after the standard delete-failure message.
        qWarning("delete: %s", qPrintable(e.message()));
        ShowMess(TdmData::MsgDeleteFailed + QLatin1Char('\n') + e.message(), MessError, this);
        return false;
    }
    return true;
}

void ListWindowBase::tbFirstClick()
{
    navigate(Nav::First);
}

void ListWindowBase::tbPriorClick()
{
    navigate(Nav::Prior);
}

void ListWindowBase::tbNextClick()
{
    navigate(Nav::Next);
}

void ListWindowBase::tbLastClick()
{
    navigate(Nav::Last);
}

ReportJob ListWindowBase::listJob() const
{
    // The report reads the grid through GridReportSource, leaving out withheldReportFields(). The
    // variable sCurKHname gets the session's corporate name; every other name goes to the
    // service's default handler.
    return reportJob(reportTemplate(), std::make_shared<GridReportSource>(m_grid, withheldReportFields()), {},
                     [](const QString &name) -> std::optional<QVariant> {
                         if (name == QLatin1String("sCurKHname"))
                             return Session::instance().sCorpName;
                         return ReportService::defaultValueHandler()(name);
                     });
}

void ListWindowBase::tbPrintClick()
{
    // Printing needs rows, but report setup also works on an empty list.
    if (!isEmpty())
        printReport(listJob());
}

void ListWindowBase::tbSetClick()
{
    designListReport(listJob());
}

void ListWindowBase::tbExportClick()
{
    exportGrid();
}

void ListWindowBase::exportGrid()
{
    ExportGridToFile(m_grid, exportName(), 1);
}

void ListWindowBase::tbExitClick()
{
    closeWindow();
}

void ListWindowBase::saveLayout()
{
    saveLayoutAsked(m_grid, saveLayoutName());
}
