/*
 * Makes the document window for documents whose lines are goods. A GoodsLineEntry does the typing
 * in the grid and the barcode entry; the window gives it callbacks for the supplier text and the
 * current code. The constructor adds a barcode panel above the grid, and puts a barcode toggle, an
 * Excel import button and an audit-date box on the bottom panel. It also adds a price-history
 * action and the grid's layout entries. The 打印 and 设置 tools get menus of three template variants,
 * built once when the window is first shown. The goods dialog, the Excel import and the price
 * history open only outside browse mode, and each commits the grid's open cell first.
 */
#include "goodsdocumentwindow.h"

#include "documentlinegrid.h"
#include "documentlinemodel.h"
#include "documentreportvalues.h"
#include "linecursor.h"
#include "pricehistorypanel.h"

#include "data/session.h"
#include "data/tdmdata.h"
#include "masterdata/importkind.h"
#include "masterdata/tdlggoodxz.h"
#include "masterdata/tfrmexcelimport.h"
#include "platform/dispformpos.h"
#include "platform/showmess.h"
#include "widgets/columntable.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridservices.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace {
// These are the user-defined line fields appended by goodsLineColumns, whose loop reads all 11
// entries.
const char *const kCustomFields[] = {"F_ZF1", "F_ZF2", "F_ZF3", "F_ZF4", "F_ZF5", "F_SZ1",
                                     "F_SZ2", "F_SZ3", "F_RQ1", "F_RQ2", "F_RQ3"};
} // namespace

GoodsDocumentWindow::GoodsDocumentWindow(DocKind kind, const GoodsLineEntry::Rules &rules, const PrintTexts &texts,
                                         QWidget *parent)
    : DocumentWindowBase(kind, parent), m_texts(texts)
{
    // The entry's callbacks capture a QPointer, so once this window is destroyed they return empty
    // strings instead of touching it.
    QPointer<GoodsDocumentWindow> self(this);
    m_entry = new GoodsLineEntry(
        dm(), lineGrid(), lines(), lineCursor(), rules, [self] { return self ? self->supplierText() : QString(); },
        [self] { return self ? self->currentCode() : QString(); }, this);
    buildPanels();

    // Lines of a negative quantity stand out.
    lineGrid()->setRowStyleHook(DataGrid::redWhenNegative(QStringLiteral("F_Amount")));
    lineGrid()->enableLayoutMenu(QString::fromUtf8(kindInfo().layoutName));
    // The choose-columns action marks the insertion point for addPopupAction and
    // addPopupSeparator, so entries added later sit above the layout entries in the pop-up menu.
    m_firstLayoutAction = lineGrid()->chooseColumnsAction();
    // The two layout entries answer their keys anywhere in the window, in both modes.
    for (QAction *a : {lineGrid()->chooseColumnsAction(), lineGrid()->saveLayoutAction()}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QWidget::addAction(a);
    }
    // An edit button clicked in a cell leads to gridButtonClicked, which opens the goods dialog
    // only for the code and name columns.
    connect(lineGrid(), &DataGrid::editButtonClicked, this, &GoodsDocumentWindow::gridButtonClicked);

    // The last prices of the current line's goods: a line button, the grid's pop-up menu and
    // Ctrl+H anywhere in the window while editing.
    m_actPriceHistory = new QAction(QStringLiteral("历史价格"), this);
    m_actPriceHistory->setObjectName(QStringLiteral("actPriceHistory"));
    m_actPriceHistory->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(m_actPriceHistory, &QAction::triggered, this, [this] { openPriceHistory(); });
    // As an edit-mode action it is disabled while browsing. It also appears as a line button and
    // in the grid's pop-up menu.
    addEditModeAction(m_actPriceHistory);
    addLineButton(m_actPriceHistory);
    addPopupAction(m_actPriceHistory);
}

GoodsDocumentWindow::~GoodsDocumentWindow() = default;

QList<GridColumn> GoodsDocumentWindow::goodsLineColumns(bool withOrderCode)
{
    // With withOrderCode the list has 13 designed columns plus 11 custom ones, 24 in all; without
    // it F_JHcode is removed, leaving 23.
    QList<GridColumn> cols = ColumnTable::columns(
        {{"F_GoodCode", "编号", 72}, {"F_GoodName", "名称", 160}, {"F_Type", "类型", 109},
         {"F_Spec", "规格", 80},     {"F_Address", "产地", 80},   {"F_Unit", "单位", 35},
         {"F_TMcode", "条码", 80},   {"F_Amount", "数量", 80},    {"F_Price", "单价", 80},
         {"F_Rate", "折扣", 60},     {"F_TotalPrice", "金额", 88}, {"F_JHcode", "计划单号", 120},
         {"F_Mem", "备注", 102}});
    if (!withOrderCode)
        cols.removeIf([](const GridColumn &c) { return c.fieldName == QLatin1String("F_JHcode"); });
    for (GridColumn &c : cols)
        c.titleAlignment = Qt::AlignCenter;
    // The code column's footer shows the total caption, while the quantity and amount footers sum
    // their columns.
    ColumnTable::find(cols, "F_GoodCode")->setFooterText(QStringLiteral("合计"));
    ColumnTable::find(cols, "F_Amount")->setFooterSum();
    ColumnTable::find(cols, "F_TotalPrice")->setFooterSum();
    for (int i = 0; i < 11; ++i)
        cols << GridColumn(QLatin1String(kCustomFields[i]), QLatin1String(kCustomFields[i]), 80);
    return cols;
}

void GoodsDocumentWindow::buildPanels()
{
    // Barcode panel: shown in new and edit mode while "条码输入" is down.
    m_barcodePanel = new QWidget(this);
    m_barcodePanel->setObjectName(QStringLiteral("pTM"));
    m_barcode = new QLineEdit(m_barcodePanel);
    m_barcode->setObjectName(QStringLiteral("edtTM"));
    m_quantity = new QDoubleSpinBox(m_barcodePanel);
    m_quantity->setObjectName(QStringLiteral("rceAmount"));
    // The wide range allows negative quantities as well as positive ones.
    m_quantity->setRange(-1e12, 1e12);
    // The decimals follow the session's amount-decimals setting, clamped to 0..8; a setting of 10
    // gives 8, and -1 gives 0.
    m_quantity->setDecimals(qBound(0, Session::instance().iAmountDec, 8));
    m_quantity->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The value starts at 1; barcodeEntered passes it along with each barcode.
    m_quantity->setValue(1);
    auto *tm = new QHBoxLayout(m_barcodePanel);
    tm->setContentsMargins(4, 2, 4, 2);
    auto *lTM = new QLabel(QStringLiteral("条    码："), m_barcodePanel);
    lTM->setBuddy(m_barcode);
    auto *lAmount = new QLabel(QStringLiteral("数    量："), m_barcodePanel);
    lAmount->setBuddy(m_quantity);
    tm->addWidget(lTM);
    tm->addWidget(m_barcode, 2);
    tm->addWidget(lAmount);
    tm->addWidget(m_quantity, 1);
    tm->addStretch(2);
    // The panel starts hidden; modeChanged and barcodeToggled show it only in new or edit mode
    // with the toggle down.
    m_barcodePanel->hide();
    aboveGridLayout()->addWidget(m_barcodePanel);

    // Bottom panel: the barcode toggle on the left, the audit date after the entry date.
    auto *toggle = new QToolButton(bottomPanel());
    toggle->setObjectName(QStringLiteral("sbTM"));
    toggle->setText(QStringLiteral("条码输入"));
    toggle->setCheckable(true);
    toggle->setFocusPolicy(Qt::NoFocus);
    m_barcodeToggle = toggle;
    connect(toggle, &QToolButton::toggled, this, &GoodsDocumentWindow::barcodeToggled);
    // The toggle is inserted at index 0 and the Excel button at index 1, so both come before the
    // bottom panel's own fields.
    bottomLayout()->insertWidget(0, toggle);
    auto *excel = new QToolButton(bottomPanel());
    excel->setObjectName(QStringLiteral("sbExcel"));
    excel->setText(QStringLiteral("Excel导入"));
    excel->setFocusPolicy(Qt::NoFocus);
    m_excelButton = excel;
    connect(excel, &QToolButton::clicked, this, &GoodsDocumentWindow::openExcelImport);
    bottomLayout()->insertWidget(1, excel);
    addAuditDateBox();
}

QString GoodsDocumentWindow::emptyCode() const
{
    // Return documents use a different empty code from every other kind.
    return kindInfo().kind == DocKind::Return ? QStringLiteral("-1") : QStringLiteral("1");
}

int GoodsDocumentWindow::documentKind() const
{
    switch (kindInfo().kind) {
    case DocKind::Return:
        return -1;
    case DocKind::Order:
        return 7;
    default:
        return 1;
    }
}

bool GoodsDocumentWindow::defaultUnitPrice(const QString &goodsCode, double *price) const
{
    return m_entry->defaultPrice(goodsCode, price);
}

void GoodsDocumentWindow::appendGoodsLine(const QVariantMap &values)
{
    appendFinishedLine(values);
}

void GoodsDocumentWindow::addPopupAction(QAction *action)
{
    QMenu *menu = lineGrid()->popupMenu();
    menu->insertAction(m_firstLayoutAction, action);
}

void GoodsDocumentWindow::addPopupSeparator()
{
    lineGrid()->popupMenu()->insertSeparator(m_firstLayoutAction);
}

SqlParams GoodsDocumentWindow::bottomValues() const
{
    // Adds Amount, the F_Amount sum over all lines rounded to 8 decimals, to the base's Maker,
    // Auditer, TotalPrice and date.
    return DocumentWindowBase::bottomValues()
           + SqlParams{{QStringLiteral("Amount"), Sql::roundTo(lineSum(QStringLiteral("F_Amount")), 8)}};
}

void GoodsDocumentWindow::windowShown()
{
    DataGrid *grid = lineGrid();
    // The saved column layout is loaded under the kind's layout name before the number formats and
    // custom-field columns are applied to it.
    LoadGridLayout(dm(), grid, QString::fromUtf8(kindInfo().layoutName));
    ApplyNumberFormats(grid, 1);
    ApplyCustomFieldColumns(grid);
    // setChecked emits toggled only when the state actually changes; in that case barcodeToggled
    // runs.
    m_barcodeToggle->setChecked(Session::instance().bBarcode);
    setupPrintMenus();
    // Called directly because the base calls modeChanged only on the session's signal. Without
    // this, the barcode panel and Excel button would keep their constructed state until the first
    // mode change.
    modeChanged();
}

void GoodsDocumentWindow::modeChanged()
{
    const bool editing = mode() != Mode::Browse;
    // The panel needs both edit mode and the toggle down; a toggle left down while browsing keeps
    // it hidden until 新增 or 修改.
    m_barcodePanel->setVisible(editing && m_barcodeToggle->isChecked());
    m_excelButton->setEnabled(editing);
}

void GoodsDocumentWindow::barcodeToggled(bool down)
{
    m_barcodePanel->setVisible(mode() != Mode::Browse && down);
    // The barcode box takes focus only when the panel actually shows, not for a toggle pressed
    // while browsing.
    if (down && m_barcodePanel->isVisible())
        m_barcode->setFocus();
}

// ---- line entry

void GoodsDocumentWindow::gridEnter()
{
    m_entry->gridEnter();
}

void GoodsDocumentWindow::barcodeEntered()
{
    if (mode() == Mode::Browse)
        return;
    m_entry->barcodeEntered(m_barcode, m_quantity->value());
}

bool GoodsDocumentWindow::windowKey(QWidget *target, QKeyEvent *event)
{
    // Only a plain Enter (the keypad modifier is allowed) in the barcode box enters a barcode.
    // Every other key goes to the base, which handles Esc.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && target == m_barcode) {
        barcodeEntered();
        return true;
    }
    return DocumentWindowBase::windowKey(target, event);
}

void GoodsDocumentWindow::gridButtonClicked(const QString &, int)
{
    // The field name is lower-cased, so the comparison holds for either spelling of the column
    // names.
    const QString field = lineGrid()->currentFieldName().toLower();
    if (field == QLatin1String("f_goodcode") || field == QLatin1String("f_goodname"))
        openGoodsDialog();
}

void GoodsDocumentWindow::openGoodsDialog()
{
    if (mode() == Mode::Browse)
        return;
    // The open cell is committed so that the dialog works on the line as typed.
    lineGrid()->commitEdit();
    TDlgGoodXz dlg(this);
    DispFormPos(&dlg, 1);
    dlg.Add(this);
}

void GoodsDocumentWindow::openExcelImport()
{
    if (mode() == Mode::Browse)
        return;
    lineGrid()->commitEdit();
    // Receipt lines are the default import kind; Return and Order documents pick their own.
    int kind = ImportKind::ReceiptLines;
    if (kindInfo().kind == DocKind::Return)
        kind = ImportKind::ReturnLines;
    else if (kindInfo().kind == DocKind::Order)
        kind = ImportKind::OrderLines;
    TfrmExcelImport wizard(this);
    DispFormPos(&wizard, 1);
    wizard.setKind(kind);
    wizard.setLineTarget(this);
    wizard.Run(ImportKind::targetTable(kind));
}

PriceHistoryPanel *GoodsDocumentWindow::openPriceHistory()
{
    if (mode() == Mode::Browse)
        return nullptr;
    lineGrid()->commitEdit();
    const int row = lineCursor()->row();
    // With no current line (row -1) or a blank goods code, the method stops with a notice and
    // returns nullptr.
    const QString goods = row < 0 ? QString() : lines()->value(row, QStringLiteral("F_GoodCode")).toString().trimmed();
    if (goods.isEmpty()) {
        ShowMess(QStringLiteral("请先输入货品编号！"), MessNotice, this);
        return nullptr;
    }
    auto *panel = new PriceHistoryPanel(dm(), goods, lines()->value(row, QStringLiteral("F_GoodName")).toString(),
                                        supplierText(), this);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // A panel that fails to load is deleted at once and nullptr is returned. Otherwise
    // WA_DeleteOnClose frees it when it closes.
    if (!panel->load()) {
        delete panel;
        return nullptr;
    }
    // The panel is window-modal: the line it was opened for stays where it is until it closes.
    QPointer<GoodsDocumentWindow> self(this);
    // The callback re-checks what it captured: the window still exists and is in edit mode, and
    // the row is still in range and still holds the same goods code. Only then are F_Price and
    // F_Rate written. If row 3 was deleted and now holds other goods, the chosen price is dropped.
    connect(panel, &PriceHistoryPanel::priceChosen, this, [self, row, goods](double price, double rate) {
        if (!self || self->mode() == Mode::Browse || row >= self->lines()->rowCount()
            || self->lines()->value(row, QStringLiteral("F_GoodCode")).toString().trimmed() != goods)
            return;
        self->lines()->setValue(row, QStringLiteral("F_Price"), price);
        self->lines()->setValue(row, QStringLiteral("F_Rate"), rate);
        self->lineGrid()->setFocus();
    });
    DispFormPos(panel, 1);
    panel->open();
    return panel;
}

// ---- printing

QString GoodsDocumentWindow::templateName(int variant) const
{
    // Standard uses the configured template name as it is; any other variant appends its number to
    // that name.
    return variant == Standard ? m_texts.templateName : m_texts.templateName + QString::number(variant);
}

int GoodsDocumentWindow::defaultVariant() const
{
    return Session::instance().bPrice ? Standard : WithoutPrices;
}

void GoodsDocumentWindow::setupPrintMenus()
{
    // Runs only once: a later call finds the actions already built and returns.
    if (!m_printActions.isEmpty())
        return;
    const QString name = m_texts.documentName;
    const QString suffix[] = {QString(), QStringLiteral("(A4)"), QStringLiteral("(不含单价和金额)")};
    m_printMenu = new QMenu(this);
    m_designMenu = new QMenu(this);
    // Each variant gets a print and a design entry with matching suffixes (none, (A4), (不含单价和金额)),
    // named actPrint0..2 and actDesign0..2.
    for (int v = 0; v < 3; ++v) {
        auto *p = m_printMenu->addAction(QStringLiteral("打印") + name + suffix[v]);
        p->setObjectName(QStringLiteral("actPrint%1").arg(v));
        connect(p, &QAction::triggered, this, [this, v] { printVariant(v); });
        m_printActions << p;
        auto *d = m_designMenu->addAction(QStringLiteral("设置") + name + suffix[v]);
        d->setObjectName(QStringLiteral("actDesign%1").arg(v));
        connect(d, &QAction::triggered, this, [this, v] { designVariant(v); });
        m_designActions << d;
    }
    // Without the price right only the price-free variant is offered.
    const bool prices = Session::instance().bPrice;
    // Indexes 0 and 1 are hidden without the price right, so index 2 is the only entry left.
    for (int v = 0; v < 2; ++v) {
        m_printActions.at(v)->setVisible(prices);
        m_designActions.at(v)->setVisible(prices);
    }
    // MenuButtonPopup keeps a plain click on the tool's own handler, which uses
    // documentTemplate(), while the arrow opens the variant menu.
    for (const auto &[t, menu] : {std::pair{Tool::Print, m_printMenu}, std::pair{Tool::Set, m_designMenu}}) {
        tool(t)->setMenu(menu);
        tool(t)->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

ReportValueHandler GoodsDocumentWindow::reportValues() const
{
    QPointer<const GoodsDocumentWindow> self(this);
    // The supplier callback holds a QPointer, so the handler returns empty supplier text once this
    // window is gone.
    return DocumentReportValues::lineDocumentHandler(dm(), [self] { return self ? self->supplierText() : QString(); });
}

void GoodsDocumentWindow::printVariant(int variant)
{
    printTemplate(templateName(variant));
}

void GoodsDocumentWindow::designVariant(int variant)
{
    designTemplate(templateName(variant));
}
