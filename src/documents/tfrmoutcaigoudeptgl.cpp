#include "tfrmoutcaigoudeptgl.h"

#include "documentlinegrid.h"
#include "documentlinemodel.h"
#include "linecursor.h"
#include "tdlgcgddxz.h"

#include "data/depotfilter.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "masterdata/tdlgcltxz.h"
#include "platform/dispformpos.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"
#include "widgets/griddatamodel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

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
const QString kDepots = QStringLiteral("select F_name from t_code Where (F_name <> '' and F_type = 'depot') %1 order by F_ID");
const QString kEmployees = QStringLiteral("select F_name from t_employee where (coalesce(F_Flag,0) = 0) order by F_ID");
// What the supplier was invoiced and paid in all.
const QString kInvoiced = QStringLiteral(
    "select sum(F_TotalPrice) from KPdepotM where F_CLTname = :client and coalesce(F_Flag,0) = -1");
const QString kPaid = QStringLiteral(
    "select sum(F_TotalPrice) from cashPayM where F_Client = :client and coalesce(F_Flag,0) = -1");

// The commands of the invoice and payment windows.
constexpr int kInvoiceCommand = 304;
constexpr int kPaymentCommand = 305;

QDate shownDate(const QVariant &v)
{
    const QDate d = Sql::toDate(v);
    return d.isValid() && d >= QDate(1901, 8, 14) ? d : QDate::currentDate();
}
} // namespace

TFrmOutCaigouDeptGl::TFrmOutCaigouDeptGl(QWidget *parent)
    : GoodsDocumentWindow(DocKind::Return, lineRules(), {QStringLiteral("frCaigouOutDept"), QStringLiteral("采购退货单")},
                          parent)
{
    setObjectName(QStringLiteral("FrmOutCaigouDeptGl"));
    buildHeader();
    fillLists();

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
    r.priceSource = LinePrice::Source::Receipts;
    r.priceFlag = -1;
    r.typedCodeFills = GoodsLookup::Part::Description | GoodsLookup::Part::CustomFields;
    r.notFoundGoesToFirstColumn = true;
    r.amountWithRate = false;
    return r;
}

void TFrmOutCaigouDeptGl::buildHeader()
{
    QGroupBox *box = headerBox();
    dtpMakeDate = new QDateEdit(QDate::currentDate(), box);
    dtpMakeDate->setObjectName(QStringLiteral("dtpMakeDate"));
    dtpMakeDate->setCalendarPopup(true);
    dtpMakeDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto combo = [box](const char *name) {
        auto *c = new QComboBox(box);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    cbbDepot = combo("cbbDepot");
    cbbEmpName = combo("cbbEmpName");
    cbeClient = new QLineEdit(box);
    cbeClient->setObjectName(QStringLiteral("cbeClient"));
    auto *pick = cbeClient->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("cbeClientButton"));
    pick->setToolTip(QStringLiteral("选择供应商"));
    connect(pick, &QAction::triggered, this, &TFrmOutCaigouDeptGl::cbeClientButtonClick);
    edtOLDcode = new QLineEdit(box);
    edtOLDcode->setObjectName(QStringLiteral("edtOLDcode"));
    Mem = new QPlainTextEdit(box);
    Mem->setObjectName(QStringLiteral("Mem"));
    Mem->setTabChangesFocus(true);
    Mem->setFixedHeight(Mem->fontMetrics().height() * 3);

    auto *g = new QGridLayout(box);
    g->setContentsMargins(8, 6, 8, 6);
    auto put = [&](int row, int col, const char *caption, QWidget *w, int span = 1) {
        auto *l = new QLabel(QString::fromUtf8(caption), box);
        l->setBuddy(w);
        g->addWidget(l, row, col * 2);
        g->addWidget(w, row, col * 2 + 1, 1, span);
    };
    put(0, 0, "单据编号：", codeBox());
    put(0, 1, "开单日期：", dtpMakeDate);
    put(0, 2, "采购仓库：", cbbDepot);
    put(1, 0, "经 手 人：", cbbEmpName);
    put(1, 1, "供 应 商：", cbeClient, 3);
    put(2, 0, "原始单号：", edtOLDcode);
    put(2, 1, "备    注：", Mem, 3);
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);
    setTabOrder(dtpMakeDate, cbbDepot);
    setTabOrder(cbbDepot, cbbEmpName);
    setTabOrder(cbbEmpName, cbeClient);
    setTabOrder(cbeClient, edtOLDcode);
    setTabOrder(edtOLDcode, Mem);
    setTabOrder(Mem, lineGrid());
}

void TFrmOutCaigouDeptGl::fillLists()
{
    const SqlFragment own = DepotFilter::fromSession().nameCond(QStringLiteral("F_name"));
    dm().FillComboList(kDepots.arg(own.text), cbbDepot, own.params);
    if (cbbDepot->count() > 0)
        cbbDepot->setCurrentIndex(0);
    dm().FillComboList(kEmployees, cbbEmpName);
    cbbEmpName->setCurrentIndex(-1);
    cbbEmpName->setEditText(QString());
}

QString TFrmOutCaigouDeptGl::supplierText() const
{
    return cbeClient->text().trimmed();
}

void TFrmOutCaigouDeptGl::cbeClientButtonClick()
{
    if (mode() == Mode::Browse)
        return;
    TDlgCltXz dlg(this);
    dlg.setKind(0);
    DispFormPos(&dlg, 1);
    cbeClient->setText(dlg.Select(cbeClient->text()));
}

QList<GridColumn> TFrmOutCaigouDeptGl::designedLineColumns() const
{
    return goodsLineColumns(true);
}

QWidget *TFrmOutCaigouDeptGl::firstHeaderField() const
{
    return dtpMakeDate;
}

void TFrmOutCaigouDeptGl::showHeader(const GridDataModel &list, int row)
{
    codeBox()->setText(list.value(row, QStringLiteral("F_Code")).toString());
    dtpMakeDate->setDate(shownDate(list.value(row, QStringLiteral("F_MakeDate"))));
    cbbDepot->setEditText(list.value(row, QStringLiteral("F_Depot")).toString());
    cbbEmpName->setEditText(list.value(row, QStringLiteral("F_EmpName")).toString());
    cbeClient->setText(list.value(row, QStringLiteral("F_Client")).toString());
    edtOLDcode->setText(list.value(row, QStringLiteral("F_OldCode")).toString());
    Mem->setPlainText(list.value(row, QStringLiteral("F_Mem")).toString());
    // A missing entry date stays blank.
    showBottom(list, row, false);
}

void TFrmOutCaigouDeptGl::clearHeader(bool forNew)
{
    // The depot keeps its choice; a new return names its maker only when saved.
    dtpMakeDate->setDate(QDate::currentDate());
    cbeClient->clear();
    cbbEmpName->setEditText(QString());
    edtOLDcode->clear();
    Mem->clear();
    clearBottom(forNew, true, false);
}

bool TFrmOutCaigouDeptGl::checkHeader()
{
    if (cbbDepot->currentText().trimmed().isEmpty()) {
        ShowMess(QStringLiteral("进货仓库不能为空！"), MessNotice, this);
        cbbDepot->setFocus();
        return false;
    }
    if (cbeClient->text().trimmed().isEmpty()) {
        ShowMess(QStringLiteral("采购供应商不能为空！"), MessNotice, this);
        cbeClient->setFocus();
        return false;
    }
    const QString entry = entryDateBox()->text().trimmed();
    if (!QDate::fromString(entry, QStringLiteral("yyyy-MM-dd")).isValid()) {
        ShowMess(QStringLiteral("制单日期不正确，请按“年-月-日”输入！"), MessNotice, this);
        entryDateBox()->setFocus();
        return false;
    }
    return true;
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
    return {{QStringLiteral("MakeDate"), Sql::date(dtpMakeDate->date())},
            {QStringLiteral("Maker"), Session::instance().sOperName},
            {QStringLiteral("Auditer"), auditerBox()->text()},
            {QStringLiteral("Depot"), cbbDepot->currentText().trimmed()},
            {QStringLiteral("TotalPrice"), Sql::roundMoney(lineSum(QStringLiteral("F_TotalPrice")))},
            {QStringLiteral("EmpName"), cbbEmpName->currentText()},
            {QStringLiteral("Mem"), Mem->toPlainText()},
            {QStringLiteral("Client"), cbeClient->text().trimmed()},
            {QStringLiteral("OldCode"), edtOLDcode->text().trimmed()},
            {QStringLiteral("date"), entryDateBox()->text().trimmed()},
            {QStringLiteral("Amount"), Sql::roundTo(lineSum(QStringLiteral("F_Amount")), 8)}};
}

void TFrmOutCaigouDeptGl::dropEmptyLinesAtSave()
{
    GoodsDocumentWindow::dropEmptyLinesAtSave();
    // Every other line without a goods code goes too, from the last one up.
    DocumentLineModel *model = lines();
    for (int r = model->rowCount() - 1; r >= 0; --r) {
        if (r >= model->rowCount() || !model->value(r, QStringLiteral("F_GoodCode")).toString().trimmed().isEmpty())
            continue;
        lineGrid()->setCurrentCell(r, qMax(0, lineGrid()->firstVisibleColumn()));
        if (lineGrid()->currentSourceRow() == r)
            lineCursor()->deleteCurrentLine();
    }
}

bool TFrmOutCaigouDeptGl::confirmLineDelete()
{
    const int row = lineCursor()->row();
    if (row < 0 || lines()->rowCount() == 0)
        return false;
    const QString name = lines()->value(row, QStringLiteral("F_GoodName")).toString();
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
    lineGrid()->commitEdit();
    const QString supplier = cbeClient->text().trimmed();
    if (supplier.isEmpty()) {
        ShowMess(QStringLiteral("采购供应商不能为空，请选择！"), MessNotice, this);
        cbeClient->setFocus();
        return;
    }
    TDlgCgddXz dlg(this);
    dlg.setSupplier(supplier);
    dlg.setMode(TDlgCgddXz::ToReturn);
    dlg.setTarget(this);
    DispFormPos(&dlg, 1);
    dlg.run();
}

void TFrmOutCaigouDeptGl::Action1Execute()
{
    negativeSettlement(DocKind::Invoice);
}

void TFrmOutCaigouDeptGl::Action2Execute()
{
    negativeSettlement(DocKind::Payment);
}

void TFrmOutCaigouDeptGl::negativeSettlement(DocKind kind)
{
    if (mode() != Mode::Browse || !shownAudited())
        return;
    const bool invoice = kind == DocKind::Invoice;
    const QString supplier = cbeClient->text().trimmed();
    const double settled = dm().QueryFloat(invoice ? kInvoiced : kPaid, {{QStringLiteral("client"), supplier}});
    if (!dm().lastError().isEmpty())
        return;
    const double total = shownValue(QStringLiteral("F_TotalPrice")).toDouble();
    if (total == 0) {
        ShowMess(invoice ? QStringLiteral("当前单据金额为0，不能退票！") : QStringLiteral("当前单据金额为0，不能退款！"),
                 MessQuestion, this);
        return;
    }
    if (!(settled > 0)) {
        ShowMess(invoice ? QStringLiteral("当前采购单据并没有开票，不用退票！")
                         : QStringLiteral("当前采购单据并没有付款，不用退款！"),
                 MessQuestion, this);
        return;
    }
    // Only for an operator who holds the window's command and may create documents.
    QAction *command = Mdi::command(invoice ? kInvoiceCommand : kPaymentCommand);
    if (!command || !command->isVisible() || !Session::instance().bNew)
        return;
    emit negativeSettlementRequested(kind, cbeClient->text(), cbbEmpName->currentText(), edtOLDcode->text(), -total);
}
