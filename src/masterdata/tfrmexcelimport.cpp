/*
 * Runs a four-step import wizard that loads an Excel or CSV workbook into a table or into a
 * document's goods lines. Button4Click drives the steps: openSource reads the file into m_book,
 * ComboBox1Change puts the chosen sheet into m_source, loadMapping fills m_mapping from the stored
 * mapping for m_table, and buildPreview copies the mapped cells into the editable m_preview.
 * finish refuses while the preview is empty or has a flagged cell. Otherwise it writes every row
 * through ImportBatch or appends lines to m_target. Run calls prepare, which sets the table and
 * fills the depot list before exec.
 */
#include "tfrmexcelimport.h"

#include "goodslinetarget.h"
#include "importbatch.h"
#include "importcolumnrule.h"
#include "importkind.h"
#include "importmappingmodel.h"
#include "importpreviewmodel.h"
#include "tdlgeditcurlist.h"
#include "worksheetmodel.h"

#include "data/depotfilter.h"
#include "data/tdmdata.h"
#include "data/workbookreader.h"
#include "platform/busyjob.h"
#include "platform/dialogscript.h"
#include "platform/dispformpos.h"
#include "platform/filelocations.h"
#include "platform/showmess.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// Also used as the prefix of the message when reading the workbook fails.
const QString TfrmExcelImport::MsgChooseFile = QStringLiteral("请选择要导入的excel源文件！");
const QString TfrmExcelImport::MsgSucceeded = QStringLiteral("导入非常成功，请检查资料表核对！");
const QString TfrmExcelImport::MsgFailed = QStringLiteral("导入失败，请联系管理人员.....");

namespace {

// %1 takes the depot-name condition from the session's DepotFilter; its parameters are bound by
// FillComboList.
const QString kDepots =
    QStringLiteral("select f_name from t_code Where (F_name <> '' and F_type = 'depot') %1 order by F_ID");
// Removes document lines whose F_code is null or empty.
const QString kLineCleanUp = QStringLiteral("delete from depotD where (coalesce(F_code,'') = '') ");
// Width given to every source and preview column after it is loaded.
constexpr int kColumnWidth = 75;

// The mapping grid's second column: a pick list of the worksheet's column names (and nothing).
class ColumnPickDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Must be given the current sheet's column names before editing; ComboBox1Change does this on
    // every sheet change.
    void setNames(const QStringList &names) { m_names = names; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cbbField"));
        box->setEditable(false);
        // The blank first item means the field is not imported.
        box->addItem(QString());
        box->addItems(m_names);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        const int i = box->findText(index.data(Qt::EditRole).toString());
        // findText returns -1 for a value not in the list, and max turns that into 0, the blank
        // item. An empty value also lands on index 0.
        box->setCurrentIndex(std::max(0, i));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The blank item writes an empty text, which unmaps the field.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList m_names;
};

// One look for all three grids: fixed default column width, 22-pixel rows and alternating colours.
QTableView *makeGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setAlternatingRowColors(true);
    return grid;
}

// A titled box of wrapped text placed beside the mapping and preview grids.
QGroupBox *explanation(QWidget *parent, const QString &text)
{
    auto *box = new QGroupBox(QStringLiteral("说明"), parent);
    auto *label = new QLabel(text, box);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *lay = new QVBoxLayout(box);
    lay->addWidget(label, 1);
    return box;
}

} // namespace

TfrmExcelImport::TfrmExcelImport(QWidget *parent)
    : QDialog(parent), m_source(new WorksheetModel(this)), m_mapping(new ImportMappingModel(this)),
      m_preview(new ImportPreviewModel(this))
{
    setObjectName(QStringLiteral("frmExcelImport"));
    setWindowTitle(QStringLiteral("Excel 数据导入"));
    buildPages();
    resize(720, 520);
    showStep(0);
}

TfrmExcelImport::~TfrmExcelImport() = default;

void TfrmExcelImport::buildPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Step 0: the files.
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    {
        auto *welcome = new QLabel(QStringLiteral("欢迎使用Quenvar数据导入向导"), TabSheet1);
        QFont f = welcome->font();
        f.setPointSizeF(f.pointSizeF() * 1.4);
        f.setBold(true);
        welcome->setFont(f);
        edtSample = new QLineEdit(TabSheet1);
        edtSample->setObjectName(QStringLiteral("edtSample"));
        edtSample->setReadOnly(true);
        Button1 = new QPushButton(QStringLiteral("打开"), TabSheet1);
        Button1->setObjectName(QStringLiteral("Button1"));
        edtXlsFileName = new QLineEdit(TabSheet1);
        edtXlsFileName->setObjectName(QStringLiteral("edtXlsFileName"));
        Button2 = new QPushButton(QStringLiteral("打开"), TabSheet1);
        Button2->setObjectName(QStringLiteral("Button2"));
        auto *sampleRow = new QHBoxLayout;
        sampleRow->addWidget(edtSample, 1);
        sampleRow->addWidget(Button1);
        auto *fileRow = new QHBoxLayout;
        fileRow->addWidget(edtXlsFileName, 1);
        fileRow->addWidget(Button2);
        auto *lay = new QVBoxLayout(TabSheet1);
        lay->addWidget(welcome);
        lay->addSpacing(24);
        lay->addWidget(new QLabel(QStringLiteral("您可以参考以下模版来制做导入源文件"), TabSheet1));
        lay->addLayout(sampleRow);
        lay->addSpacing(24);
        lay->addWidget(new QLabel(QStringLiteral("请选择要导入的Excel源文件"), TabSheet1));
        lay->addLayout(fileRow);
        lay->addStretch(1);
        connect(Button1, &QPushButton::clicked, this, &TfrmExcelImport::Button1Click);
        connect(Button2, &QPushButton::clicked, this, &TfrmExcelImport::Button2Click);
    }

    // Step 1: the worksheet.
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    {
        ComboBox1 = new QComboBox(TabSheet2);
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        ComboBox1->setMinimumWidth(200);
        DBGrid1 = makeGrid(TabSheet2, "DBGrid1");
        DBGrid1->setModel(m_source);
        DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        auto *top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("请选择一个表名："), TabSheet2));
        top->addWidget(ComboBox1);
        top->addStretch(1);
        auto *lay = new QVBoxLayout(TabSheet2);
        lay->addLayout(top);
        lay->addWidget(DBGrid1, 1);
        lay->addWidget(new QLabel(QStringLiteral("以上是要导入的数据，请检查是否有误！"), TabSheet2));
        connect(ComboBox1, &QComboBox::activated, this, &TfrmExcelImport::ComboBox1Change);
    }

    // Step 2: the mapping.
    TabSheet3 = new QWidget(PageControl1);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    {
        DBGrid2 = makeGrid(TabSheet3, "DBGrid2");
        DBGrid2->setModel(m_mapping);
        DBGrid2->setItemDelegateForColumn(1, new ColumnPickDelegate(DBGrid2));
        DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        DBGrid2->setEditTriggers(QAbstractItemView::AllEditTriggers);
        pDepot = new QWidget(TabSheet3);
        pDepot->setObjectName(QStringLiteral("pDepot"));
        cbbDepot = new QComboBox(pDepot);
        cbbDepot->setObjectName(QStringLiteral("cbbDepot"));
        auto *dl = new QHBoxLayout(pDepot);
        dl->setContentsMargins(0, 0, 0, 0);
        dl->addWidget(new QLabel(QStringLiteral("期初仓库："), pDepot));
        dl->addWidget(cbbDepot);
        dl->addWidget(new QLabel(QStringLiteral("导入货品资料时，指定期初仓库，默认导入初始库存到指定的仓库中"), pDepot), 1);
        // The opening stock goes to the first depot of the list.
        pDepot->hide();
        auto *lay = new QHBoxLayout(TabSheet3);
        auto *left = new QVBoxLayout;
        left->addWidget(DBGrid2, 1);
        left->addWidget(pDepot);
        lay->addLayout(left, 3);
        lay->addWidget(explanation(TabSheet3,
                                   QStringLiteral("左边是要导入的字段和Excel源文件中对应的列。\n\n"
                                                  "点击“对应的Excel字段”一栏可以从源文件的列名中重新选择，"
                                                  "选择空白表示该字段不导入。\n\n这里的修改只对本次导入有效。")),
                       1);
    }

    // Step 3: the preview.
    TabSheet4 = new QWidget(PageControl1);
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    {
        DBGridEh3 = makeGrid(TabSheet4, "DBGridEh3");
        DBGridEh3->setModel(m_preview);
        DBGridEh3->setSelectionMode(QAbstractItemView::ExtendedSelection);
        DBGridEh3->setSelectionBehavior(QAbstractItemView::SelectItems);
        DBGridEh3->setContextMenuPolicy(Qt::CustomContextMenu);
        // Both menu actions act on the preview grid's current selection.
        m_previewMenu = new QMenu(DBGridEh3);
        QAction *batch = m_previewMenu->addAction(QStringLiteral("批量修改当前所选列"));
        batch->setObjectName(QStringLiteral("N1"));
        QAction *del = m_previewMenu->addAction(QStringLiteral("删除当前指定所选行"));
        del->setObjectName(QStringLiteral("N2"));
        connect(batch, &QAction::triggered, this, &TfrmExcelImport::BatchEditClick);
        connect(del, &QAction::triggered, this, &TfrmExcelImport::DeleteRowsClick);
        connect(DBGridEh3, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { m_previewMenu->popup(DBGridEh3->viewport()->mapToGlobal(p)); });
        auto *lay = new QHBoxLayout(TabSheet4);
        lay->addWidget(DBGridEh3, 3);
        lay->addWidget(explanation(TabSheet4,
                                   QStringLiteral("左边是将要导入的数据，可以直接修改。\n\n"
                                                  "红色的格子里的值不符合该字段（数值栏里的文字、无法识别的日期、"
                                                  "过长的编号、已存在或重复的编号），鼠标停在上面可以看到原因；"
                                                  "改正或删除这些行后才能导入。\n\n"
                                                  "右键菜单可以批量修改所选的列，或删除所选的行。\n\n"
                                                  "点击“完成”开始导入：全部导入或全部不导入。")),
                       1);
    }

    PageControl1->addTab(TabSheet1, QStringLiteral("数据准备"));
    PageControl1->addTab(TabSheet2, QStringLiteral("源文件"));
    PageControl1->addTab(TabSheet3, QStringLiteral("对应字段"));
    PageControl1->addTab(TabSheet4, QStringLiteral("结果预览"));

    Button3 = new QPushButton(QStringLiteral("上一步"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("下一步"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    // Enter advances the wizard.
    Button4->setDefault(true);
    Button5 = new QPushButton(QStringLiteral("取  消"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    connect(Button3, &QPushButton::clicked, this, &TfrmExcelImport::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TfrmExcelImport::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addSpacing(16);
    buttons->addWidget(Button5);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(buttons);
}

// The sample workbook for m_kind, inside the samples folder.
QString TfrmExcelImport::samplePath() const
{
    return QDir(FileLocations::current().samplesDir()).filePath(ImportKind::sampleFile(m_kind));
}

// Only goods imports fill the depot list, with the first depot selected. For other kinds cbbDepot
// stays empty, and importRows passes an empty depot name.
void TfrmExcelImport::prepare(const QString &table)
{
    m_table = table;
    edtSample->setText(QDir::toNativeSeparators(samplePath()));
    if (m_kind == ImportKind::Goods) {
        if (TdmData *dm = TdmData::instance()) {
            const SqlStatement own = DepotFilter::fromSession().nameCond();
            dm->FillComboList(kDepots.arg(own.sql), cbbDepot, own.params);
            if (cbbDepot->count() > 0)
                cbbDepot->setCurrentIndex(0);
        }
    }
    showStep(0);
}

int TfrmExcelImport::Run(const QString &table)
{
    prepare(table);
    // Returns exec's own result after the clean-up below.
    const int result = exec();
    // Lines left without a document code by an earlier failure are removed once lines came in.
    if (result == QDialog::Accepted && ImportKind::isDocumentLines(m_kind))
        if (TdmData *dm = TdmData::instance())
            dm->ExecCommand(kLineCleanUp);
    return result;
}

// Only the current step's tab is visible, so tabs cannot be clicked to skip a step. Back is
// disabled on step 0, and from step 3 on the Next button carries the finishing caption.
void TfrmExcelImport::showStep(int step)
{
    m_step = step;
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, i == step);
    PageControl1->setCurrentIndex(step);
    Button3->setEnabled(step > 0);
    Button4->setText(step >= 3 ? QStringLiteral("完成") : QStringLiteral("下一步"));
}

void TfrmExcelImport::Button1Click()
{
    const QString path = samplePath();
    // The sample is opened with the desktop's program for the file, and only if it exists.
    if (!QFileInfo::exists(path)) {
        ShowMess(QStringLiteral("例子Excel文件不存在，请检查！"), MessNotice, this);
        return;
    }
    Dialogs::openWithDesktop(path);
}

void TfrmExcelImport::Button2Click()
{
    // The file dialog starts in the folder of the file already entered, or in the default folder
    // when none is entered.
    const QString start = edtXlsFileName->text().trimmed().isEmpty()
                              ? Dialogs::defaultFolder()
                              : QFileInfo(edtXlsFileName->text().trimmed()).absolutePath();
    const Dialogs::FileChoice c =
        Dialogs::openFile(this, QStringLiteral("请选择excel源文件"), start,
                          {QStringLiteral("Excel文件(*.xls *.xlsx)"), QStringLiteral("CSV文件(*.csv)"),
                           QStringLiteral("所有文件(*)")});
    if (c.accepted)
        edtXlsFileName->setText(QDir::toNativeSeparators(c.fileName));
}

void TfrmExcelImport::Button3Click()
{
    if (m_step > 0)
        showStep(m_step - 1);
}

void TfrmExcelImport::Button4Click()
{
    // Each press validates the current step before moving on. Step 1 always advances but reloads
    // the mapping from storage, so edits made on step 2 before going back are replaced. Missing
    // columns are then only noticed. Step 2 stays until every mapped column exists. Each entry to
    // step 3 rebuilds the preview from the sheet.
    switch (m_step) {
    case 0:
        if (openSource())
            showStep(1);
        break;
    case 1:
        loadMapping();
        showStep(2);
        checkMappedColumns(true);
        break;
    case 2:
        if (!checkMappedColumns(false))
            break;
        showStep(3);
        buildPreview();
        break;
    default:
        if (finish())
            accept();
        break;
    }
}

bool TfrmExcelImport::openSource()
{
    const QString path = QDir::fromNativeSeparators(edtXlsFileName->text().trimmed());
    // Both an empty entry and a path that is not an existing file get the choose-file notice.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ShowMess(MsgChooseFile, MessNotice, this);
        return false;
    }
    Workbook book;
    QString why;
    bool ok = false;
    {
        // Progress is scaled to 0–1000: 250 of 1000 bytes read gives 250, and a total of 0 gives
        // 0. job.step's return is handed back to the reader.
        BusyJob job(this, QStringLiteral("正在读取Excel源文件..."), 1000);
        ok = WorkbookReader::read(path, &book, &why, [&job](qint64 done, qint64 total) {
            return job.step(total > 0 ? int(done * 1000 / total) : 0);
        });
        job.end();
    }
    if (!ok) {
        // An empty reason: the operator stopped the reading.
        if (!why.isEmpty())
            ShowMess(MsgChooseFile + QStringLiteral("\n") + why, MessNotice, this);
        return false;
    }
    // The old workbook is replaced only after a successful read. ComboBox1Change is called
    // directly because activated fires only on a user's choice.
    m_book = std::move(book);
    ComboBox1->clear();
    ComboBox1->addItems(m_book.sheetNames());
    ComboBox1->setCurrentIndex(0);
    ComboBox1Change();
    return true;
}

void TfrmExcelImport::ComboBox1Change()
{
    // A null sheet gives the model nothing and leaves the pick list empty.
    const WorkbookSheet *sheet = m_book.sheet(ComboBox1->currentText());
    m_source->setSheet(sheet);
    for (int c = 0; c < m_source->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, kColumnWidth);
    auto *pick = static_cast<ColumnPickDelegate *>(DBGrid2->itemDelegateForColumn(1));
    pick->setNames(sheet ? sheet->columns : QStringList());
}

void TfrmExcelImport::loadMapping()
{
    QList<ImportField> fields;
    // Without a data module the mapping stays empty.
    if (TdmData *dm = TdmData::instance())
        ImportMapping::load(*dm, m_table, &fields);
    m_mapping->setFields(fields);
}

// Returns the mapping rows whose column is set but absent from the sheet. With no sheet every
// mapped row counts. Rows with an empty column are not imported and so are never missing.
QList<int> TfrmExcelImport::missingColumns() const
{
    QList<int> missing;
    const WorkbookSheet *sheet = m_source->sheet();
    const QList<ImportField> &fields = m_mapping->fields();
    for (int i = 0; i < fields.size(); ++i)
        if (!fields.at(i).column.isEmpty() && (!sheet || !sheet->columns.contains(fields.at(i).column)))
            missing << i;
    return missing;
}

// arriving shows a notice when step 2 is entered. When leaving, it shows a warning that also asks
// to press Next again. Focus goes to the first missing row's column cell.
bool TfrmExcelImport::checkMappedColumns(bool arriving)
{
    const QList<int> missing = missingColumns();
    if (missing.isEmpty())
        return true;
    QStringList names;
    for (int i : missing)
        names << QStringLiteral("“%1”（%2）").arg(m_mapping->fields().at(i).column, m_mapping->fields().at(i).caption);
    const QString text = QStringLiteral("工作表“%1”中没有下列列：\n%2\n请在“对应的Excel字段”一栏中改选工作表中的列，或清空不导入的字段%3。")
                             .arg(ComboBox1->currentText(), names.join(QStringLiteral("\n")),
                                  arriving ? QString() : QStringLiteral("，然后再按“下一步”"));
    ShowMess(text, arriving ? MessNotice : MessWarning, this);
    DBGrid2->setCurrentIndex(m_mapping->index(missing.first(), 1));
    DBGrid2->setFocus();
    return false;
}

bool TfrmExcelImport::buildPreview()
{
    const QList<ImportField> fields = m_mapping->fields();
    // The preview is reset to the current fields even when there is nothing to copy.
    m_preview->reset(m_table, fields);
    for (int c = 0; c < fields.size(); ++c)
        DBGridEh3->setColumnWidth(c, kColumnWidth);
    const WorkbookSheet *sheet = m_source->sheet();
    if (!sheet || sheet->rows.isEmpty() || fields.isEmpty())
        return true;
    // Where each mapped column comes from.
    QList<int> from;
    for (const ImportField &f : fields) {
        if (f.column.isEmpty()) {
            from << -1;
            continue;
        }
        const int at = int(sheet->columns.indexOf(f.column));
        if (at < 0) {
            ShowMess(QStringLiteral("字段“%1”出错，导入失败！").arg(f.column), MessError, this);
            return false;
        }
        from << at;
    }
    const int total = int(sheet->rows.size());
    BusyJob job(this, QStringLiteral("正在生成预览..."), total);
    // Repaints are suspended while rows are appended in bulk.
    DBGridEh3->setUpdatesEnabled(false);
    QStringList texts;
    for (int r = 0; r < total; ++r) {
        const WorkbookRow &row = sheet->rows.at(r);
        texts.clear();
        bool any = false;
        for (int c = 0; c < from.size(); ++c) {
            const QString t = from.at(c) < 0 ? QString() : ImportColumnRule::cellText(row.value(from.at(c)));
            any = any || !t.isEmpty();
            texts << t;
        }
        // Rows whose mapped cells are all empty are skipped.
        if (any)
            m_preview->appendRow(texts);
        // Progress is updated on rows 0, 256, 512 and so on. A stop from the busy job ends the
        // copying, and the rows already appended stay.
        if ((r & 255) == 0 && !job.step(r))
            break;
    }
    DBGridEh3->setUpdatesEnabled(true);
    job.end();
    return true;
}

// Distinct rows of all selected cells, in ascending order.
QList<int> TfrmExcelImport::selectedPreviewRows() const
{
    QList<int> rows;
    for (const QModelIndex &i : DBGridEh3->selectionModel()->selectedIndexes())
        if (!rows.contains(i.row()))
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TfrmExcelImport::BatchEditClick()
{
    const QList<int> rows = selectedPreviewRows();
    if (rows.isEmpty()) {
        ShowMess(QStringLiteral("请选中要更新的行，前面的固定行显示为箭头，\r表示选中行！"), MessNotice, this);
        return;
    }
    // The value goes into the current cell's column of every selected row.
    const int column = DBGridEh3->currentIndex().isValid() ? DBGridEh3->currentIndex().column() : -1;
    if (column < 0)
        return;
    const QString value = TDLGeditCurList::Execute(this);
    // An empty answer changes nothing, so batch edit cannot blank cells.
    if (value.isEmpty())
        return;
    for (int r : rows)
        m_preview->setText(r, column, value);
}

void TfrmExcelImport::DeleteRowsClick()
{
    const QList<int> rows = selectedPreviewRows();
    if (rows.isEmpty()) {
        // With no selection only the current row is offered, and it is deleted on answer 1.
        const int current = DBGridEh3->currentIndex().isValid() ? DBGridEh3->currentIndex().row() : -1;
        if (current < 0)
            return;
        if (ShowMess(QStringLiteral("真的要删除当前行吗？"), MessQuestion, this) == 1)
            m_preview->removeRowsAt({current});
        return;
    }
    // With a selection, any answer except 2 deletes every selected row.
    if (ShowMess(QStringLiteral("真的要删除当前选中的多行数据吗？"), MessQuestion, this) == 2)
        return;
    m_preview->removeRowsAt(rows);
}

bool TfrmExcelImport::finish()
{
    if (m_preview->count() == 0) {
        ShowMess(QStringLiteral("没有可导入的数据，请检查源文件和对应字段！"), MessNotice, this);
        return false;
    }
    int row = -1;
    int column = -1;
    // Finds the first flagged cell, which is made current before the warning is shown.
    const QString problem = m_preview->firstProblem(&row, &column);
    if (!problem.isEmpty()) {
        DBGridEh3->setCurrentIndex(m_preview->index(row, column));
        ShowMess(problem + QStringLiteral("\n请改正或删除标红的数据后再导入！"), MessWarning, this);
        return false;
    }
    // Document-line kinds append to m_target; all other kinds write table rows.
    return ImportKind::isDocumentLines(m_kind) ? appendLines() : importRows();
}

bool TfrmExcelImport::importRows()
{
    TdmData *dm = TdmData::instance();
    if (!dm)
        return false;
    QList<ImportBatch::CodeClash> clashes;
    // A false return from the clash search ends the import with no message here.
    if (!ImportBatch::findCodeClashes(*dm, m_kind, *m_preview, &clashes))
        return false;
    // Every clashing cell is marked, but the message lists at most 10 rows plus a total. For
    // example, 14 clashes give 10 lines and then a line counting 14.
    if (!clashes.isEmpty()) {
        QStringList lines;
        for (const ImportBatch::CodeClash &c : clashes) {
            m_preview->markCell(c.row, c.column, c.reason);
            if (lines.size() < 10)
                lines << QStringLiteral("第 %1 行：%2").arg(c.row + 1).arg(c.reason);
        }
        if (clashes.size() > lines.size())
            lines << QStringLiteral("……共 %1 行").arg(clashes.size());
        DBGridEh3->setCurrentIndex(m_preview->index(clashes.first().row, clashes.first().column));
        ShowMess(QStringLiteral("以下编号已存在或重复，未导入任何数据；请修改或删除这些行后再导入：\n") + lines.join(QLatin1Char('\n')),
                 MessWarning, this);
        return false;
    }
    QString why;
    bool ok = false;
    {
        BusyJob job(this, QStringLiteral("正在导入..."));
        // The trimmed depot choice is passed for the opening stock.
        ok = ImportBatch::write(*dm, m_kind, *m_preview, cbbDepot->currentText().trimmed(), &why);
        job.end();
    }
    if (!ok) {
        // A failed write is reported through the data module's databaseError signal and also shown
        // here.
        emit dm->databaseError(why, MsgFailed);
        ShowMess(MsgFailed + QStringLiteral("\n") + why, MessError, this);
        return false;
    }
    ShowMess(MsgSucceeded, MessNotice, this);
    return true;
}

bool TfrmExcelImport::appendLines()
{
    // Without a target document nothing is appended, and the dialog stays open.
    if (!m_target)
        return false;
    QList<QVariantMap> lines;
    QString why;
    // Each line carries the target's current document code. The flag passed is true for every kind
    // except ReturnLines.
    if (!ImportBatch::documentLines(*m_preview, m_target->currentCode(), m_kind != ImportKind::ReturnLines, &lines,
                                    &why)) {
        ShowMess(MsgFailed + QStringLiteral("\n") + why, MessError, this);
        return false;
    }
    for (const QVariantMap &line : lines)
        m_target->appendGoodsLine(line);
    ShowMess(MsgSucceeded, MessNotice, this);
    return true;
}
