/*
 * The purchase-return window. It builds on GoodsDocumentWindow and keeps its header fields in a
 * StockDocumentHeader. The base class calls the overrides here to show, clear, check and save the
 * depotM master row, through kInsert or kUpdate with the values from masterValues. As an
 * OrderPickTarget it lets the order pick dialog read the return's lines and append new ones. On an
 * audited return in browse mode, F7 and F8 open an invoice or payment window prefilled with the
 * return's total as a negative amount.
 */
#include "tfrmoutcaigoudeptgl.h"

#include "documentlinegrid.h"
#include "documentlinemodel.h"
#include "linecursor.h"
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
// The return's master row (F_Flag and F_OperFlag -1). An edit does not reach a return that
// another client audited meanwhile.
const QString kInsert = QStringLiteral(
    "Insert into depotM(F_Code,F_MakeDate,F_Maker,F_Auditer,F_Depot,F_TotalPrice,F_EmpName,F_Mem,F_Flag,F_Client,"
    "F_OldCode,F_OperFlag,F_date,F_Amount) Values(:Code,:MakeDate,:Maker,:Auditer,:Depot,:TotalPrice,:EmpName,"
    ":Mem,-1,:Client,:OldCode,-1,:date,:Amount)");
const QString kUpdate = QStringLiteral(
    "Update depotM Set F_MakeDate = :MakeDate,F_Maker = :Maker,F_Auditer = :Auditer,F_Depot = :Depot,"
    "F_TotalPrice = :TotalPrice,F_EmpName = :EmpName,F_Mem = :Mem,F_Client = :Client,F_OldCode = :OldCode,"
    "F_date = :date,F_Amount = :Amount Where F_ID = :ID and coalesce(F_CheckFlag,0) = 0");
// What the supplier was invoiced and paid in all.
const QString kInvoiced = QStringLiteral(
    "select sum(F_TotalPrice) from KPdepotM where F_CLTname = :client and coalesce(F_Flag,0) = -1");
const QString kPaid = QStringLiteral(
    "select sum(F_TotalPrice) from cashPayM where F_Client = :client and coalesce(F_Flag,0) = -1");
} // namespace

TFrmOutCaigouDeptGl::TFrmOutCaigouDeptGl(QWidget *parent)
    : GoodsDocumentWindow(DocKind::Return, lineRules(), {QStringLiteral("frCaigouOutDept"), QStringLiteral("采购退货单")},
                          parent)
{
    setObjectName(QStringLiteral("FrmOutCaigouDeptGl"));
    // The header is given the line grid and the code box, so it works on the same widgets the base
    // window saves and shows.
    m_header = new StockDocumentHeader(headerBox(), lineGrid(), StockDocumentHeader::receiptFields(codeBox()));
    m_header->fillLists(dm());
    connect(m_header, &StockDocumentHeader::supplierButtonClicked, this, &TFrmOutCaigouDeptGl::cbeClientButtonClick);

    // actBill is registered as an edit-mode action, while Action1 and Action2 are registered as
    // audited actions; the base window enables each group in its own state.
    actBill = new QAction(QStringLiteral("采购退货"), this);
    actBill->setObjectName(QStringLiteral("actBill"));
    actBill->setShortcut(QKeySequence(Qt::Key_F6));
    connect(actBill, &QAction::triggered, this, &TFrmOutCaigouDeptGl::actBillExecute);
    addEditModeAction(actBill);
    addLineButton(actBill);
    Action1 = new QAction(QStringLiteral("采购退票"), this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setShortcut(QKeySequence(Qt::Key_F7));
    connect(Action1, &QAction::triggered, this, &TFrmOutCaigouDeptGl::Action1Execute);
    addAuditedAction(Action1);
    addLineButton(Action1);
    Action2 = new QAction(QStringLiteral("采购退款"), this);
    Action2->setObjectName(QStringLiteral("Action2"));
    Action2->setShortcut(QKeySequence(Qt::Key_F8));
    connect(Action2, &QAction::triggered, this, &TFrmOutCaigouDeptGl::Action2Execute);
    addAuditedAction(Action2);
    addLineButton(Action2);

    for (QAction *a : {actAdd(), actDel(), actBill, Action1, Action2})
        addPopupAction(a);
    addPopupSeparator();
}

TFrmOutCaigouDeptGl::~TFrmOutCaigouDeptGl() = default;

GoodsLineEntry::Rules TFrmOutCaigouDeptGl::lineRules()
{
    GoodsLineEntry::Rules r;
    // Prices come from receipts with flag -1, the same F_Flag value kInsert writes for a return.
    r.priceSource = LinePrice::Source::Receipts;
    r.priceFlag = -1;
    r.typedCodeFills = GoodsLookup::Part::Description | GoodsLookup::Part::CustomFields;
    r.notFoundGoesToFirstColumn = true;
    r.amountWithRate = false;
    return r;
}

QString TFrmOutCaigouDeptGl::supplierText() const
{
    return m_header->supplier();
}

void TFrmOutCaigouDeptGl::cbeClientButtonClick()
{
    // In browse mode the supplier stays as saved.
    if (mode() == Mode::Browse)
        return;
    m_header->pickSupplier(this);
}

QList<GridColumn> TFrmOutCaigouDeptGl::designedLineColumns() const
{
    return goodsLineColumns(true);
}

QWidget *TFrmOutCaigouDeptGl::firstHeaderField() const
{
    return m_header->dtpMakeDate;
}

void TFrmOutCaigouDeptGl::showHeader(const GridDataModel &list, int row)
{
    codeBox()->setText(list.value(row, QStringLiteral("F_Code")).toString());
    m_header->show(list, row);
    // A missing entry date stays blank.
    showBottom(list, row, false);
}

void TFrmOutCaigouDeptGl::clearHeader(bool forNew)
{
    // A new return names its maker only when saved.
    m_header->clear();
    clearBottom(forNew, true, false);
}

bool TFrmOutCaigouDeptGl::checkHeader()
{
    // The entry date is only checked once the header fields pass, so the operator sees one message
    // at a time.
    if (!m_header->check(this))
        return false;
    return checkEntryDate();
}

QString TFrmOutCaigouDeptGl::insertStatement() const
{
    return kInsert;
}

QString TFrmOutCaigouDeptGl::updateStatement() const
{
    return kUpdate;
}

SqlParams TFrmOutCaigouDeptGl::masterValues() const
{
    // The names in both parameter sets must match the placeholders of kInsert and kUpdate.
    return m_header->values() + bottomValues();
}

void TFrmOutCaigouDeptGl::dropEmptyLinesAtSave()
{
    GoodsDocumentWindow::dropEmptyLinesAtSave();
    // Every other line without a goods code goes too, from the last one up.
    DocumentLineModel *model = lines();
    // Walks from the last row up, so deleting a row does not move the rows still to be visited.
    // The row-count guard skips an index the base cleanup or an earlier delete has already
    // removed.
    for (int r = model->rowCount() - 1; r >= 0; --r) {
        if (r >= model->rowCount() || !model->value(r, QStringLiteral("F_GoodCode")).toString().trimmed().isEmpty())
            continue;
        // The delete acts on the current line, so the grid is first moved onto row r. It only
        // deletes when the grid actually landed on that source row.
        lineGrid()->setCurrentCell(r, qMax(0, lineGrid()->firstVisibleColumn()));
        if (lineGrid()->currentSourceRow() == r)
            lineCursor()->deleteCurrentLine();
    }
}

bool TFrmOutCaigouDeptGl::confirmLineDelete()
{
    const int row = lineCursor()->row();
    // With no current line or no lines at all, nothing is offered for deletion.
    if (row < 0 || lines()->rowCount() == 0)
        return false;
    const QString name = lines()->value(row, QStringLiteral("F_GoodName")).toString();
    // The delete goes ahead for any answer other than 2.
    return ShowMess(QStringLiteral("真的要删除当前商品 \"%1\" 吗？").arg(name), MessQuestion, this) != 2;
}

QList<std::pair<QString, QString>> TFrmOutCaigouDeptGl::orderPickLines() const
{
    return OrderPickTarget::linesOf(*lines());
}

void TFrmOutCaigouDeptGl::actBillExecute()
{
    if (mode() == Mode::Browse)
        return;
    // A cell still being typed is committed first, so the order pick sees it among the lines read
    // through orderPickLines.
    lineGrid()->commitEdit();
    m_header->pickOrders(this, this, TDlgCgddXz::ToReturn);
}

void TFrmOutCaigouDeptGl::Action1Execute()
{
    negativeSettlement<TfrmKPcaigouDeptGL>(kInvoiced, QStringLiteral("当前单据金额为0，不能退票！"),
                                           QStringLiteral("当前采购单据并没有开票，不用退票！"));
}

void TFrmOutCaigouDeptGl::Action2Execute()
{
    negativeSettlement<TfrmFkCaiGouDeptGl>(kPaid, QStringLiteral("当前单据金额为0，不能退款！"),
                                           QStringLiteral("当前采购单据并没有付款，不用退款！"));
}

template <class W>
void TFrmOutCaigouDeptGl::negativeSettlement(const QString &settledSelect, const QString &nothingText,
                                             const QString &notSettledText)
{
    // Only a saved, audited return is set off; while it is being edited, the keys do nothing.
    if (mode() != Mode::Browse || !shownAudited())
        return;
    // The sum covers every invoice or payment of the supplier, not just those tied to this return.
    // If the query fails, the method returns without a message of its own.
    const double settled = dm().QueryFloat(settledSelect, {{QStringLiteral("client"), m_header->supplier()}});
    if (!dm().lastError().isEmpty())
        return;
    const double total = shownValue(QStringLiteral("F_TotalPrice")).toDouble();
    // A zero total is reported before the settled check. For example, total 0 with 300 settled
    // gives the "amount is 0" message.
    if (total == 0) {
        ShowMess(nothingText, MessNotice, this);
        return;
    }
    // This also catches an empty sum, which is not greater than 0.
    if (!(settled > 0)) {
        ShowMess(notSettledText, MessNotice, this);
        return;
    }
    // A negative document of minus the return's total, without lines.
    Prefill values;
    values.supplier = m_header->cbeClient->text();
    values.employee = m_header->cbbEmpName->currentText();
    values.sourceNumber = m_header->edtOLDcode->text();
    // For example, a return of 500 opens the window W with amount -500, prefilled with the
    // header's supplier, employee and source number.
    values.amount = -total;
    SettlementDocumentWindow::startFromDocument<W>(values);
}
