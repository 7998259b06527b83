/*
 * Runs the purchase receipt window on the shared goods document window, with a StockDocumentHeader
 * holding the receipt fields. Besides the header hooks the base calls (show, clear, check,
 * statements and values), it offers 采购订单. That command fills lines from the supplier's orders
 * through the header's order picker, with this window acting as the OrderPickTarget. 采购开票 and 采购付款
 * go through settle, which starts an invoice or payment window for the part of an audited receipt
 * not yet settled. applyPrefill takes the supplier, source number and employee when a receipt is
 * started from an order.
 */
#include "tfrmincaigoudeptgl.h"

#include "documentlinegrid.h"
#include "documentlinemodel.h"
#include "stockdocumentheader.h"
#include "tdlgcgddxz.h"
#include "tfrmfkcaigoudeptgl.h"
#include "tfrmkpcaigoudeptgl.h"

#include "data/session.h"
#include "data/tdmdata.h"
#include "platform/showmess.h"
#include "widgets/griddatamodel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {
// The receipt's master row: lines are written first, then this row, in one transaction. An
// edit does not reach a receipt that another client audited meanwhile.
const QString kInsert = QStringLiteral(
    "Insert into depotM(F_Code,F_MakeDate,F_Maker,F_Auditer,F_Depot,F_TotalPrice,F_EmpName,F_Mem,F_Flag,F_Client,"
    "F_OldCode,F_OperFlag,F_date,F_Amount) Values(:Code,:MakeDate,:Maker,:Auditer,:Depot,:TotalPrice,:EmpName,"
    ":Mem,1,:Client,:OldCode,1,:date,:Amount)");
// F_Code, F_Flag and F_OperFlag are not in the Set list, so an edit keeps the code and the 1 flags
// from the insert.
const QString kUpdate = QStringLiteral(
    "Update depotM Set F_MakeDate = :MakeDate,F_Maker = :Maker,F_Auditer = :Auditer,F_Depot = :Depot,"
    "F_TotalPrice = :TotalPrice,F_EmpName = :EmpName,F_Mem = :Mem,F_Client = :Client,F_OldCode = :OldCode,"
    "F_date = :date,F_Amount = :Amount Where F_ID = :ID and coalesce(F_CheckFlag,0) = 0");
// What of a receipt is invoiced and paid already.
const QString kInvoiced = QStringLiteral("select sum(F_TotalPrice) from KPdepotD where F_CGDcode = :code");
// Both sums run over the settlement lines whose F_CGDcode is this receipt's code. settle writes
// that code into the line of each invoice or payment it starts.
const QString kPaid = QStringLiteral("select sum(F_TotalPrice) from cashPayD where F_CGDcode = :code");
} // namespace

TFrmInCaiGouDeptGl::TFrmInCaiGouDeptGl(QWidget *parent)
    : GoodsDocumentWindow(DocKind::Receipt, lineRules(), {QStringLiteral("frCaigouInDept"), QStringLiteral("采购入库单")},
                          parent)
{
    setObjectName(QStringLiteral("FrmInCaiGouDeptGl"));
    // The header is built and its lists are filled before any action is created.
    m_header = new StockDocumentHeader(headerBox(), lineGrid(), StockDocumentHeader::receiptFields(codeBox()));
    m_header->fillLists(dm());
    connect(m_header, &StockDocumentHeader::supplierButtonClicked, this, &TFrmInCaiGouDeptGl::cbeClientButtonClick);

    auto *goods = new QAction(QStringLiteral("货品资料"), this);
    goods->setObjectName(QStringLiteral("actGoods"));
    connect(goods, &QAction::triggered, this, &TFrmInCaiGouDeptGl::openGoodsDialog);
    // These two are edit-mode actions, and actCgdExecute still returns when the window is
    // browsing.
    addEditModeAction(goods);
    actCgd = new QAction(QStringLiteral("采购订单"), this);
    actCgd->setObjectName(QStringLiteral("actCgd"));
    actCgd->setShortcut(QKeySequence(Qt::Key_F6));
    connect(actCgd, &QAction::triggered, this, &TFrmInCaiGouDeptGl::actCgdExecute);
    addEditModeAction(actCgd);
    addLineButton(actCgd);
    Action1 = new QAction(QStringLiteral("采购开票"), this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setShortcut(QKeySequence(Qt::Key_F7));
    connect(Action1, &QAction::triggered, this, &TFrmInCaiGouDeptGl::Action1Execute);
    Action2 = new QAction(QStringLiteral("采购付款"), this);
    Action2->setObjectName(QStringLiteral("Action2"));
    Action2->setShortcut(QKeySequence(Qt::Key_F8));
    connect(Action2, &QAction::triggered, this, &TFrmInCaiGouDeptGl::Action2Execute);
    // 开票 and 付款 belong to audited receipts; settle checks for an audited receipt again itself.
    for (QAction *a : {Action1, Action2}) {
        addAuditedAction(a);
        addLineButton(a);
    }

    for (QAction *a : {goods, actCgd, Action1, Action2, actAdd()})
        addPopupAction(a);
    addPopupAction(actDel());
    addPopupSeparator();
}

TFrmInCaiGouDeptGl::~TFrmInCaiGouDeptGl() = default;

GoodsLineEntry::Rules TFrmInCaiGouDeptGl::lineRules()
{
    GoodsLineEntry::Rules r;
    r.priceSource = LinePrice::Source::Receipts;
    r.priceFlag = 1;
    // A typed code fills every goods part, and an unknown code sends the cursor to the first
    // column. Prices come from earlier receipts.
    r.typedCodeFills = GoodsLookup::allParts();
    r.notFoundGoesToFirstColumn = true;
    r.amountWithRate = true;
    return r;
}

QString TFrmInCaiGouDeptGl::supplierText() const
{
    return m_header->supplier();
}

void TFrmInCaiGouDeptGl::cbeClientButtonClick()
{
    if (mode() == Mode::Browse)
        return;
    m_header->pickSupplier(this);
}

void TFrmInCaiGouDeptGl::actCgdExecute()
{
    if (mode() == Mode::Browse)
        return;
    // The cell being typed is committed first, so that the lines the picker reads through
    // orderPickLines include it.
    lineGrid()->commitEdit();
    // this is passed twice: once as the parent widget and once as the OrderPickTarget. The picker
    // reads the code and lines through that target and appends the chosen order lines through it.
    m_header->pickOrders(this, this, TDlgCgddXz::ToReceipt);
}

QList<std::pair<QString, QString>> TFrmInCaiGouDeptGl::orderPickLines() const
{
    return OrderPickTarget::linesOf(*lines());
}

void TFrmInCaiGouDeptGl::Action1Execute()
{
    settle<TfrmKPcaigouDeptGL>(kInvoiced, QStringLiteral("当前单据金额为0，不能开票！"), QStringLiteral("当前采购单据已经开完票！"));
}

void TFrmInCaiGouDeptGl::Action2Execute()
{
    settle<TfrmFkCaiGouDeptGl>(kPaid, QStringLiteral("当前单据金额为0，不能付款！"), QStringLiteral("当前采购单据已经付完款！"));
}

template <class W>
void TFrmInCaiGouDeptGl::settle(const QString &settledSelect, const QString &nothingText, const QString &doneText)
{
    // Only a browsed, audited receipt in a non-empty list can be settled.
    if (mode() != Mode::Browse || !shownAudited() || listEmpty())
        return;
    const QString code = codeBox()->text().trimmed();
    const double settled = dm().QueryFloat(settledSelect, {{QStringLiteral("code"), code}});
    // A failing select was shown; nothing is started on a figure that could not be read.
    if (!dm().lastError().isEmpty())
        return;
    // Both sides are rounded before comparing. Total 1000 with 400 settled gives a rest of 600:
    // the new window starts with amount 600 and one line of 600 against this code. With 1000 or
    // more settled, doneText is shown; with a total of 0, nothingText is shown.
    const double total = Sql::roundMoney(shownValue(QStringLiteral("F_TotalPrice")).toDouble());
    if (total == 0) {
        ShowMess(nothingText, MessNotice, this);
        return;
    }
    if (total <= Sql::roundMoney(settled)) {
        ShowMess(doneText, MessNotice, this);
        return;
    }
    const double rest = Sql::roundMoney(total - settled);
    Prefill values;
    values.supplier = m_header->cbeClient->text();
    values.employee = m_header->cbbEmpName->currentText();
    values.sourceNumber = m_header->edtOLDcode->text();
    values.amount = rest;
    values.lines << QVariantMap{{QStringLiteral("F_CGDcode"), code}, {QStringLiteral("F_TotalPrice"), rest}};
    // W is the window type that is started, the invoice or the payment window, and it receives the
    // prefill.
    SettlementDocumentWindow::startFromDocument<W>(values);
}

void TFrmInCaiGouDeptGl::applyPrefill(const Prefill &values)
{
    // Only supplier, source number and employee are set here; this method does not read the
    // Prefill's amount or lines.
    m_header->cbeClient->setText(values.supplier);
    m_header->edtOLDcode->setText(values.sourceNumber);
    m_header->cbbEmpName->setEditText(values.employee);
}

QList<GridColumn> TFrmInCaiGouDeptGl::designedLineColumns() const
{
    return goodsLineColumns(true);
}

QWidget *TFrmInCaiGouDeptGl::firstHeaderField() const
{
    return m_header->dtpMakeDate;
}

void TFrmInCaiGouDeptGl::showHeader(const GridDataModel &list, int row)
{
    codeBox()->setText(list.value(row, QStringLiteral("F_Code")).toString());
    m_header->show(list, row);
    showBottom(list, row, true);
}

void TFrmInCaiGouDeptGl::clearHeader(bool forNew)
{
    m_header->clear();
    clearBottom(forNew, false, true);
}

bool TFrmInCaiGouDeptGl::checkHeader()
{
    // The date is checked only after the header's own check passes.
    if (!m_header->check(this))
        return false;
    return checkEntryDate();
}

QString TFrmInCaiGouDeptGl::insertStatement() const
{
    return kInsert;
}

QString TFrmInCaiGouDeptGl::updateStatement() const
{
    return kUpdate;
}

SqlParams TFrmInCaiGouDeptGl::masterValues() const
{
    return m_header->values() + bottomValues();
}
