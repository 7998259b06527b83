#include "tfrmincaigoudeptgl.h"

#include "documentlinegrid.h"
#include "documentlinemodel.h"
#include "stockdocumentheader.h"
#include "tdlgcgddxz.h"

#include "data/session.h"
#include "data/tdmdata.h"
#include "platform/dispformpos.h"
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
const QString kUpdate = QStringLiteral(
    "Update depotM Set F_MakeDate = :MakeDate,F_Maker = :Maker,F_Auditer = :Auditer,F_Depot = :Depot,"
    "F_TotalPrice = :TotalPrice,F_EmpName = :EmpName,F_Mem = :Mem,F_Client = :Client,F_OldCode = :OldCode,"
    "F_date = :date,F_Amount = :Amount Where F_ID = :ID and coalesce(F_CheckFlag,0) = 0");
} // namespace

TFrmInCaiGouDeptGl::TFrmInCaiGouDeptGl(QWidget *parent)
    : GoodsDocumentWindow(DocKind::Receipt, lineRules(), {QStringLiteral("frCaigouInDept"), QStringLiteral("采购入库单")},
                          parent)
{
    setObjectName(QStringLiteral("FrmInCaiGouDeptGl"));
    m_header = new StockDocumentHeader(headerBox(), codeBox(), lineGrid());
    m_header->fillLists(dm());
    connect(m_header, &StockDocumentHeader::supplierButtonClicked, this, &TFrmInCaiGouDeptGl::cbeClientButtonClick);

    auto *goods = new QAction(QStringLiteral("货品资料"), this);
    goods->setObjectName(QStringLiteral("actGoods"));
    connect(goods, &QAction::triggered, this, &TFrmInCaiGouDeptGl::openGoodsDialog);
    addEditModeAction(goods);
    actCgd = new QAction(QStringLiteral("采购订单"), this);
    actCgd->setObjectName(QStringLiteral("actCgd"));
    actCgd->setShortcut(QKeySequence(Qt::Key_F6));
    connect(actCgd, &QAction::triggered, this, &TFrmInCaiGouDeptGl::actCgdExecute);
    addEditModeAction(actCgd);
    addLineButton(actCgd);

    addPopupAction(goods);
    addPopupAction(actCgd);
    addPopupAction(actAdd());
    addPopupAction(actDel());
    addPopupSeparator();
}

TFrmInCaiGouDeptGl::~TFrmInCaiGouDeptGl() = default;

GoodsLineEntry::Rules TFrmInCaiGouDeptGl::lineRules()
{
    GoodsLineEntry::Rules r;
    r.priceSource = LinePrice::Source::Receipts;
    r.priceFlag = 1;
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
    lineGrid()->commitEdit();
    if (!m_header->supplierForOrders(this))
        return;
    TDlgCgddXz dlg(this);
    dlg.setSupplier(m_header->supplier());
    dlg.setMode(TDlgCgddXz::ToReceipt);
    dlg.setTarget(this);
    DispFormPos(&dlg, 1);
    dlg.run();
}

QList<std::pair<QString, QString>> TFrmInCaiGouDeptGl::orderPickLines() const
{
    return OrderPickTarget::linesOf(*lines());
}

void TFrmInCaiGouDeptGl::fillFromOrder(const QString &supplier, const QString &oldCode, const QString &employee)
{
    if (mode() == Mode::Browse)
        return;
    m_header->cbeClient->setText(supplier);
    m_header->edtOLDcode->setText(oldCode);
    m_header->cbbEmpName->setEditText(employee);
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
