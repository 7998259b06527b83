/*
 * Runs the purchase order window on the shared goods document window. A StockDocumentHeader built
 * from the order fields holds the header, and this class supplies the statements, line columns and
 * header hooks that the base calls. On top of the base's tools it adds three commands. 复制
 * snapshots the shown order and replays it into a fresh new document. 采购入库 hands the shown audited
 * order's lines to the receipt window. 结案/取消结案 open the closing dialog and then reload the day
 * list. The closing right is checked both when the actions are made and in closeOrder, and
 * unauditRefusal blocks un-auditing while any line has a closed amount.
 */
#include "tfrmincaigouddgl.h"

#include "documentlinegrid.h"
#include "documentlinemodel.h"
#include "stockdocumentheader.h"
#include "tdlgorderclose.h"
#include "tfrmincaigoudeptgl.h"

#include "data/depotfilter.h"
#include "data/rowversion.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "forms/formbinder.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"
#include "widgets/griddatamodel.h"
#include "widgets/gridviewmodel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolBar>
#include <QStyle>
#include <QToolButton>

namespace {
// The order's master row: lines are written first, then this row, in one transaction. An edit
// does not reach an order that another client audited meanwhile.
const QString kInsert = QStringLiteral(
    "Insert into ddDepotM(F_Code,F_MakeDate,F_Maker,F_Auditer,F_Depot,F_TotalPrice,F_EmpName,F_Mem,F_Flag,F_Client,"
    "F_OldCode,F_OperFlag,F_date,F_JHdate,F_Amount) Values(:Code,:MakeDate,:Maker,:Auditer,:Depot,:TotalPrice,:EmpName,"
    ":Mem,1,:Client,:OldCode,1,:date,:JHdate,:Amount)");
// F_Code, F_Flag and F_OperFlag are not in the Set list, so an edit keeps the code and the 1 flags
// from the insert. The delivery date F_JHdate and F_Amount are rewritten with the rest.
const QString kUpdate = QStringLiteral(
    "Update ddDepotM Set F_MakeDate = :MakeDate,F_Maker = :Maker,F_Auditer = :Auditer,F_Depot = :Depot,"
    "F_TotalPrice = :TotalPrice,F_EmpName = :EmpName,F_Mem = :Mem,F_Client = :Client,F_OldCode = :OldCode,"
    "F_date = :date,F_JHdate = :JHdate,F_Amount = :Amount Where F_ID = :ID and coalesce(F_CheckFlag,0) = 0");

// The receipt command whose permission "采购入库" needs.
constexpr int kReceiptCommand = 302;
// The right to close an order's remainder and to reopen it.
const QString kClosingRight = QStringLiteral("310");

// The window's own tool beside the base's.
constexpr int kCopyTool = 100;
} // namespace

// lineRules is static so it can be handed to the base constructor before this object exists.
TFrmInCaigouDdGl::TFrmInCaigouDdGl(QWidget *parent)
    : GoodsDocumentWindow(DocKind::Order, lineRules(), {QStringLiteral("frCaigouInddDept"), QStringLiteral("采购订单")},
                          parent)
{
    setObjectName(QStringLiteral("FrmInCaigouDdGl"));
    buildHeader();
    // fillLists goes through m_header, so it must follow buildHeader.
    fillLists();
    addCopyTool();

    actAdd()->setText(QStringLiteral("增行(&F9)"));
    actDel()->setText(QStringLiteral("删行(&F10)"));
    actBill = new QAction(QStringLiteral("采购入库(&F8)"), this);
    actBill->setObjectName(QStringLiteral("actBill"));
    actBill->setShortcut(QKeySequence(Qt::Key_F8));
    connect(actBill, &QAction::triggered, this, &TFrmInCaigouDdGl::actBillExecute);
    // actBillExecute checks Browse mode and shownAudited itself, so triggering it on an unaudited
    // order does nothing.
    addAuditedAction(actBill);
    addLineButton(actBill);
    addPopupAction(actBill);
    // The call order here sets the order of the popup menu: 采购入库, then the closing actions, then
    // add and delete line.
    addClosingActions();
    addPopupAction(actAdd());
    addPopupAction(actDel());
    addPopupSeparator();
}

TFrmInCaigouDdGl::~TFrmInCaigouDdGl() = default;

// Prices come from earlier orders, and a typed code fills only the goods description. An unknown
// code does not send the cursor to the first column, which differs from the receipt window's
// rules.
GoodsLineEntry::Rules TFrmInCaigouDdGl::lineRules()
{
    GoodsLineEntry::Rules r;
    r.priceSource = LinePrice::Source::Orders;
    r.priceFlag = 1;
    r.typedCodeFills = GoodsLookup::Part::Description;
    r.notFoundGoesToFirstColumn = false;
    r.amountWithRate = true;
    return r;
}

void TFrmInCaigouDdGl::addCopyTool()
{
    // "复制" sits between "修改" and "删除" and is enabled exactly when "新增" is.
    insertTool(int(Tool::Edit), {kCopyTool, "tbCopy", QStringLiteral("复制"), QStringLiteral("edit-copy"), QStyle::SP_FileIcon,
                                 {}, [this] { tbCopyClick(); }, [this] { return tool(Tool::New)->isEnabled(); }});
    // The button is kept so that modeChanged and tbCopyClick can reach it; toolButton finds it by
    // kCopyTool.
    tbCopy = toolButton(kCopyTool);
}

void TFrmInCaigouDdGl::addClosingActions()
{
    // Audited orders only, for operators holding the closing right.
    const bool allowed = Session::instance().hasLimit(kClosingRight);
    // Without the right, each action is still created but hidden, and it is left out of the popup.
    // The mode is captured by value, so each action opens the dialog in its own mode.
    auto add = [&](const char *name, const QString &caption, TDlgOrderClose::Mode mode) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, mode] { closeOrder(mode); });
        addAuditedAction(a);
        a->setVisible(allowed);
        addLineButton(a)->setVisible(allowed);
        if (allowed)
            addPopupAction(a);
        return a;
    };
    actClose = add("actClose", QStringLiteral("结案"), TDlgOrderClose::Mode::Close);
    actReopen = add("actReopen", QStringLiteral("取消结案"), TDlgOrderClose::Mode::Reopen);
}

void TFrmInCaigouDdGl::closeOrder(TDlgOrderClose::Mode mode)
{
    // The order must be browsed and audited, and the operator must still hold the closing right,
    // whichever way the action was triggered.
    if (DocumentWindowBase::mode() != Mode::Browse || !shownAudited() || !Session::instance().hasLimit(kClosingRight))
        return;
    const QString code = shownValue(QStringLiteral("F_Code")).toString();
    // An empty code means no order is shown, so there is nothing to close.
    if (code.isEmpty())
        return;
    TDlgOrderClose dlg(dm(), code, RowVersion::of(shownValue(RowVersion::field())), mode, this);
    // When the dialog could not load the order, no message is shown here and the list is not
    // reloaded.
    if (!dlg.loaded())
        return;
    // hasChoice is false when no line fits the mode: none left open to close, or none closed to
    // reopen. The warning text follows the mode.
    if (!dlg.hasChoice()) {
        ShowMess(mode == TDlgOrderClose::Mode::Close ? QStringLiteral("此订单没有未完成的货品，不需要结案！")
                                                     : QStringLiteral("此订单没有已结案的货品！"),
                 MessWarning, this);
        return;
    }
    // The dialog's result is not checked, because the reload below runs in every case.
    dlg.exec();
    // Accepted or refused by another desk's change: the order is read again either way.
    reloadDayList(CursorTo::Code, code);
}

QString TFrmInCaigouDdGl::unauditRefusal() const
{
    // A negative index means the lines have no F_CloseAmount column, and the loop then ends at
    // once with no refusal. Example: closed amounts 0, 0 and 2.5 return the message at the third
    // row, while all zeros return an empty string.
    const int closed = lines()->fieldIndex(QStringLiteral("F_CloseAmount"));
    for (int r = 0; closed >= 0 && r < lines()->rowCount(); ++r)
        if (lines()->value(r, closed).toDouble() > 0)
            return QStringLiteral("此订单已有结案的货品，请先取消结案再反审！");
    return {};
}

void TFrmInCaigouDdGl::modeChanged()
{
    // The base runs first, so the New tool's enabled state is already final when tbCopy copies it.
    GoodsDocumentWindow::modeChanged();
    // Enabled exactly when 新增 is.
    tbCopy->setEnabled(tool(Tool::New)->isEnabled());
}

void TFrmInCaigouDdGl::buildHeader()
{
    m_header = new StockDocumentHeader(headerBox(), lineGrid(), StockDocumentHeader::orderFields(codeBox()));
    connect(m_header, &StockDocumentHeader::supplierButtonClicked, this, &TFrmInCaigouDdGl::cbeClientButtonClick);
}

void TFrmInCaigouDdGl::fillLists()
{
    m_header->fillLists(dm());
}

QString TFrmInCaigouDdGl::supplierText() const
{
    return m_header->supplier();
}

void TFrmInCaigouDdGl::cbeClientButtonClick()
{
    if (mode() == Mode::Browse)
        return;
    m_header->pickSupplier(this);
}

QList<GridColumn> TFrmInCaigouDdGl::designedLineColumns() const
{
    QList<GridColumn> cols = goodsLineColumns(false);
    // What was closed of a line (结案): kept by the closing only, never typed.
    GridColumn closed(QStringLiteral("F_CloseAmount"), QStringLiteral("结案数量"), 70);
    closed.titleAlignment = Qt::AlignCenter;
    closed.readOnly = true;
    closed.setFooterSum();
    // The closed column goes right after F_TotalPrice; for [F_Price, F_TotalPrice, F_Mem] it lands
    // before F_Mem. If no F_TotalPrice column exists, it is not added at all.
    for (qsizetype i = 0; i < cols.size(); ++i)
        if (cols.at(i).fieldName == QLatin1String("F_TotalPrice")) {
            cols.insert(i + 1, closed);
            break;
        }
    return cols;
}

QWidget *TFrmInCaigouDdGl::firstHeaderField() const
{
    // tbCopyClick also returns focus to this date after copying.
    return m_header->dtpMakeDate;
}

void TFrmInCaigouDdGl::showHeader(const GridDataModel &list, int row)
{
    // The code box sits outside the header form, so it is set separately from m_header->show.
    codeBox()->setText(list.value(row, QStringLiteral("F_Code")).toString());
    m_header->show(list, row);
    showBottom(list, row, true);
}

void TFrmInCaigouDdGl::clearHeader(bool forNew)
{
    // The source number keeps what it showed.
    m_header->clear();
    clearBottom(forNew, false, true);
}

bool TFrmInCaigouDdGl::checkHeader()
{
    return m_header->check(this) && checkEntryDate();
}

QString TFrmInCaigouDdGl::insertStatement() const
{
    return kInsert;
}

QString TFrmInCaigouDdGl::updateStatement() const
{
    return kUpdate;
}

SqlParams TFrmInCaigouDdGl::masterValues() const
{
    // One parameter set is formed from the header's values joined with the bottom part's values.
    return m_header->values() + bottomValues();
}

// ---- copy

void TFrmInCaigouDdGl::tbCopyClick()
{
    // This applies the same mode and enabled test as the button, so calls from elsewhere follow
    // the button's rules.
    if (mode() != Mode::Browse || !tbCopy || !tbCopy->isEnabled())
        return;
    if (listEmpty()) {
        ShowMess(QStringLiteral("此表为空，没有记录能复制！"), MessError, this);
        return;
    }
    // The header as shown and the lines with a goods name; barcode and custom fields stay behind.
    const QVariantMap header = m_header->form()->snapshot();
    // The maker box is not part of the header form, so its text is saved on its own.
    const QString maker = makerBox()->text();
    static const char *const copied[] = {"F_GoodCode", "F_GoodName", "F_Type",  "F_Spec",       "F_Address",
                                         "F_Unit",     "F_Amount",   "F_Price", "F_Rate", "F_TotalPrice", "F_Mem"};
    QList<QVariantMap> source;
    for (int r = 0; r < lines()->rowCount(); ++r) {
        // Rows without a goods name are not copied. Of three rows where the second has no name,
        // two lines reach the new order.
        if (lines()->value(r, QStringLiteral("F_GoodName")).toString().isEmpty())
            continue;
        QVariantMap line;
        for (const char *f : copied)
            line.insert(QLatin1String(f), lines()->value(r, QLatin1String(f)));
        source << line;
    }

    tbNewClick();
    // If tbNewClick leaves the window outside New mode, the copy stops before anything is written
    // into the form.
    if (mode() != Mode::New)
        return;
    m_header->form()->show(header);
    makerBox()->setText(maker);
    // F_Code is not among the copied fields; each line gets the new document's code instead.
    for (QVariantMap line : std::as_const(source)) {
        line.insert(QStringLiteral("F_Code"), currentCode());
        appendGoodsLine(line);
    }
    m_header->dtpMakeDate->setFocus();
}

// ---- a receipt from the order

void TFrmInCaigouDdGl::actBillExecute()
{
    if (DocumentWindowBase::mode() != Mode::Browse || !shownAudited() || listEmpty())
        return;
    // Only for an operator who may enter receipts.
    QAction *command = Mdi::command(kReceiptCommand);
    // A receipt command that is missing or hidden stops the action without a message.
    if (!command || !command->isVisible())
        return;
    // The trimmed order code is written into each receipt line as F_JHcode.
    const QString orderCode = codeBox()->text().trimmed();
    static const char *const taken[] = {"F_GoodCode", "F_GoodName", "F_Type",  "F_Spec", "F_Unit",
                                        "F_Address",  "F_Amount",   "F_Price", "F_Rate", "F_TotalPrice"};
    Prefill receipt;
    receipt.supplier = m_header->cbeClient->text();
    receipt.sourceNumber = m_header->edtOLDcode->text();
    receipt.employee = m_header->cbbEmpName->currentText();
    // The lines in the order the grid shows them.
    GridViewModel *view = lineGrid()->viewModel();
    for (int v = 0; v < view->rowCount(); ++v) {
        const int r = view->sourceRow(v);
        QVariantMap line;
        for (const char *f : taken)
            line.insert(QLatin1String(f), lines()->value(r, QLatin1String(f)));
        line.insert(QStringLiteral("F_JHcode"), orderCode);
        receipt.lines << line;
    }
    // A receipt being edited there gives way to the new one.
    Mdi::openOrActivate<TFrmInCaiGouDeptGl>(Mdi::mainArea())->startNew(receipt);
}
