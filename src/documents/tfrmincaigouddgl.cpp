#include "tfrmincaigouddgl.h"

#include "documentlinegrid.h"
#include "documentlinemodel.h"
#include "tdlgorderclose.h"
#include "tfrmincaigoudeptgl.h"

#include "data/depotfilter.h"
#include "data/rowversion.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "forms/pickfield.h"
#include "masterdata/tdlgcltxz.h"
#include "platform/dispformpos.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"
#include "widgets/griddatamodel.h"
#include "widgets/gridviewmodel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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
const QString kUpdate = QStringLiteral(
    "Update ddDepotM Set F_MakeDate = :MakeDate,F_Maker = :Maker,F_Auditer = :Auditer,F_Depot = :Depot,"
    "F_TotalPrice = :TotalPrice,F_EmpName = :EmpName,F_Mem = :Mem,F_Client = :Client,F_OldCode = :OldCode,"
    "F_date = :date,F_JHdate = :JHdate,F_Amount = :Amount Where F_ID = :ID and coalesce(F_CheckFlag,0) = 0");
const QString kDepots = QStringLiteral("select F_name from t_code Where (F_name <> '' and F_type = 'depot') %1 order by F_ID");
const QString kEmployees = QStringLiteral("select F_name from t_employee where (coalesce(F_Flag,0) = 0) order by F_ID");

// The receipt command whose permission "采购入库" needs.
constexpr int kReceiptCommand = 302;
// The right to close an order's remainder and to reopen it.
const QString kClosingRight = QStringLiteral("310");

QDate shownDate(const QVariant &v)
{
    const QDate d = Sql::toDate(v);
    return d.isValid() && d >= QDate(1901, 8, 14) ? d : QDate::currentDate();
}

// The delivery date as stored; a missing one shows the zero date of the date fields.
QDate storedDate(const QVariant &v)
{
    const QDate d = Sql::toDate(v);
    return d.isValid() ? d : QDate(1899, 12, 30);
}
// The window's own tool beside the base's.
constexpr int kCopyTool = 100;
} // namespace

TFrmInCaigouDdGl::TFrmInCaigouDdGl(QWidget *parent)
    : GoodsDocumentWindow(DocKind::Order, lineRules(), {QStringLiteral("frCaigouInddDept"), QStringLiteral("采购订单")},
                          parent)
{
    setObjectName(QStringLiteral("FrmInCaigouDdGl"));
    buildHeader();
    fillLists();
    addCopyTool();

    actAdd()->setText(QStringLiteral("增行(&F9)"));
    actDel()->setText(QStringLiteral("删行(&F10)"));
    actBill = new QAction(QStringLiteral("采购入库(&F8)"), this);
    actBill->setObjectName(QStringLiteral("actBill"));
    actBill->setShortcut(QKeySequence(Qt::Key_F8));
    connect(actBill, &QAction::triggered, this, &TFrmInCaigouDdGl::actBillExecute);
    addAuditedAction(actBill);
    addLineButton(actBill);
    addPopupAction(actBill);
    addClosingActions();
    addPopupAction(actAdd());
    addPopupAction(actDel());
    addPopupSeparator();
}

TFrmInCaigouDdGl::~TFrmInCaigouDdGl() = default;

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
    tbCopy = toolButton(kCopyTool);
}

void TFrmInCaigouDdGl::addClosingActions()
{
    // Audited orders only, for operators holding the closing right.
    const bool allowed = Session::instance().hasLimit(kClosingRight);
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
    if (DocumentWindowBase::mode() != Mode::Browse || !shownAudited() || !Session::instance().hasLimit(kClosingRight))
        return;
    const QString code = shownValue(QStringLiteral("F_Code")).toString();
    if (code.isEmpty())
        return;
    TDlgOrderClose dlg(dm(), code, RowVersion::of(shownValue(RowVersion::field())), mode, this);
    if (!dlg.loaded())
        return;
    if (!dlg.hasChoice()) {
        ShowMess(mode == TDlgOrderClose::Mode::Close ? QStringLiteral("此订单没有未完成的货品，不需要结案！")
                                                     : QStringLiteral("此订单没有已结案的货品！"),
                 MessWarning, this);
        return;
    }
    dlg.exec();
    // Accepted or refused by another desk's change: the order is read again either way.
    reloadDayList(CursorTo::Code, code);
}

QString TFrmInCaigouDdGl::unauditRefusal() const
{
    const int closed = lines()->fieldIndex(QStringLiteral("F_CloseAmount"));
    for (int r = 0; closed >= 0 && r < lines()->rowCount(); ++r)
        if (lines()->value(r, closed).toDouble() > 0)
            return QStringLiteral("此订单已有结案的货品，请先取消结案再反审！");
    return {};
}

void TFrmInCaigouDdGl::modeChanged()
{
    GoodsDocumentWindow::modeChanged();
    // Enabled exactly when 新增 is.
    tbCopy->setEnabled(tool(Tool::New)->isEnabled());
}

void TFrmInCaigouDdGl::buildHeader()
{
    QGroupBox *box = headerBox();
    auto dateEdit = [box](const char *name) {
        auto *d = new QDateEdit(QDate::currentDate(), box);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setMinimumDate(QDate(1899, 12, 30));
        return d;
    };
    dtpMakeDate = dateEdit("dtpMakeDate");
    dtpJHdate = dateEdit("dtpJHdate");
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
    connect(PickField::addButton(cbeClient, QStringLiteral("选择供应商")), &QAction::triggered, this,
            &TFrmInCaigouDdGl::cbeClientButtonClick);
    edtOldCode = new QLineEdit(box);
    edtOldCode->setObjectName(QStringLiteral("edtOldCode"));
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
    put(0, 1, "订货日期：", dtpMakeDate);
    put(0, 2, "交货日期：", dtpJHdate);
    put(1, 0, "采购仓库：", cbbDepot);
    put(1, 1, "业 务 员：", cbbEmpName);
    put(1, 2, "供 应 商：", cbeClient);
    put(2, 0, "原始单号：", edtOldCode);
    put(2, 1, "备    注：", Mem, 3);
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);
    setTabOrder(dtpMakeDate, dtpJHdate);
    setTabOrder(dtpJHdate, cbbDepot);
    setTabOrder(cbbDepot, cbbEmpName);
    setTabOrder(cbbEmpName, cbeClient);
    setTabOrder(cbeClient, edtOldCode);
    setTabOrder(edtOldCode, Mem);
    setTabOrder(Mem, lineGrid());
}

void TFrmInCaigouDdGl::fillLists()
{
    const SqlStatement own = DepotFilter::fromSession().nameCond(QStringLiteral("F_name"));
    dm().FillComboList(kDepots.arg(own.sql), cbbDepot, own.params);
    if (cbbDepot->count() > 0)
        cbbDepot->setCurrentIndex(0);
    dm().FillComboList(kEmployees, cbbEmpName);
    cbbEmpName->setCurrentIndex(-1);
    cbbEmpName->setEditText(QString());
}

QString TFrmInCaigouDdGl::supplierText() const
{
    return cbeClient->text().trimmed();
}

void TFrmInCaigouDdGl::cbeClientButtonClick()
{
    if (mode() == Mode::Browse)
        return;
    TDlgCltXz dlg(this);
    dlg.setKind(0);
    DispFormPos(&dlg, 1);
    cbeClient->setText(dlg.Select(cbeClient->text()));
}

QList<GridColumn> TFrmInCaigouDdGl::designedLineColumns() const
{
    QList<GridColumn> cols = goodsLineColumns(false);
    // What was closed of a line (结案): kept by the closing only, never typed.
    GridColumn closed(QStringLiteral("F_CloseAmount"), QStringLiteral("结案数量"), 70);
    closed.titleAlignment = Qt::AlignCenter;
    closed.readOnly = true;
    closed.setFooterSum();
    for (qsizetype i = 0; i < cols.size(); ++i)
        if (cols.at(i).fieldName == QLatin1String("F_TotalPrice")) {
            cols.insert(i + 1, closed);
            break;
        }
    return cols;
}

QWidget *TFrmInCaigouDdGl::firstHeaderField() const
{
    return dtpMakeDate;
}

void TFrmInCaigouDdGl::showHeader(const GridDataModel &list, int row)
{
    codeBox()->setText(list.value(row, QStringLiteral("F_Code")).toString());
    dtpMakeDate->setDate(shownDate(list.value(row, QStringLiteral("F_MakeDate"))));
    dtpJHdate->setDate(storedDate(list.value(row, QStringLiteral("F_JHdate"))));
    cbbDepot->setEditText(list.value(row, QStringLiteral("F_Depot")).toString());
    cbbEmpName->setEditText(list.value(row, QStringLiteral("F_EmpName")).toString());
    cbeClient->setText(list.value(row, QStringLiteral("F_Client")).toString());
    edtOldCode->setText(list.value(row, QStringLiteral("F_OldCode")).toString());
    Mem->setPlainText(list.value(row, QStringLiteral("F_Mem")).toString());
    showBottom(list, row, true);
}

void TFrmInCaigouDdGl::clearHeader(bool forNew)
{
    // The source number keeps what it showed.
    dtpMakeDate->setDate(QDate::currentDate());
    dtpJHdate->setDate(QDate::currentDate());
    cbeClient->clear();
    cbbEmpName->setEditText(QString());
    cbbDepot->setEditText(QString());
    Mem->clear();
    clearBottom(forNew, false, true);
}

bool TFrmInCaigouDdGl::checkHeader()
{
    if (cbeClient->text().trimmed().isEmpty()) {
        ShowMess(QStringLiteral("采购供应商不能为空！"), MessNotice, this);
        cbeClient->setFocus();
        return false;
    }
    return checkEntryDate();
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
    return SqlParams{{QStringLiteral("MakeDate"), Sql::date(dtpMakeDate->date())},
                     {QStringLiteral("Depot"), cbbDepot->currentText().trimmed()},
                     {QStringLiteral("EmpName"), cbbEmpName->currentText()},
                     {QStringLiteral("Mem"), Mem->toPlainText()},
                     {QStringLiteral("Client"), cbeClient->text().trimmed()},
                     {QStringLiteral("OldCode"), edtOldCode->text().trimmed()},
                     {QStringLiteral("JHdate"), Sql::date(dtpJHdate->date())}}
           + bottomValues();
}

// ---- copy

void TFrmInCaigouDdGl::tbCopyClick()
{
    if (mode() != Mode::Browse || !tbCopy || !tbCopy->isEnabled())
        return;
    if (listEmpty()) {
        ShowMess(QStringLiteral("此表为空，没有记录能复制！"), MessError, this);
        return;
    }
    // The header as shown and the lines with a goods name; barcode and custom fields stay behind.
    const QString supplier = cbeClient->text();
    const QString depot = cbbDepot->currentText();
    const QString employee = cbbEmpName->currentText();
    const QDate orderDate = dtpMakeDate->date();
    const QDate deliveryDate = dtpJHdate->date();
    const QString oldCode = edtOldCode->text();
    const QString remark = Mem->toPlainText();
    const QString maker = makerBox()->text();
    static const char *const copied[] = {"F_GoodCode", "F_GoodName", "F_Type",  "F_Spec",       "F_Address",
                                         "F_Unit",     "F_Amount",   "F_Price", "F_Rate", "F_TotalPrice", "F_Mem"};
    QList<QVariantMap> source;
    for (int r = 0; r < lines()->rowCount(); ++r) {
        if (lines()->value(r, QStringLiteral("F_GoodName")).toString().isEmpty())
            continue;
        QVariantMap line;
        for (const char *f : copied)
            line.insert(QLatin1String(f), lines()->value(r, QLatin1String(f)));
        source << line;
    }

    tbNewClick();
    if (mode() != Mode::New)
        return;
    cbeClient->setText(supplier);
    cbbDepot->setEditText(depot);
    cbbEmpName->setEditText(employee);
    dtpMakeDate->setDate(orderDate);
    dtpJHdate->setDate(deliveryDate);
    edtOldCode->setText(oldCode);
    Mem->setPlainText(remark);
    makerBox()->setText(maker);
    for (QVariantMap line : std::as_const(source)) {
        line.insert(QStringLiteral("F_Code"), currentCode());
        appendGoodsLine(line);
    }
    dtpMakeDate->setFocus();
}

// ---- a receipt from the order

void TFrmInCaigouDdGl::actBillExecute()
{
    if (DocumentWindowBase::mode() != Mode::Browse || !shownAudited() || listEmpty())
        return;
    // Only for an operator who may enter receipts.
    QAction *command = Mdi::command(kReceiptCommand);
    if (!command || !command->isVisible())
        return;
    const QString orderCode = codeBox()->text().trimmed();
    static const char *const taken[] = {"F_GoodCode", "F_GoodName", "F_Type",  "F_Spec", "F_Unit",
                                        "F_Address",  "F_Amount",   "F_Price", "F_Rate", "F_TotalPrice"};
    Prefill receipt;
    receipt.supplier = cbeClient->text();
    receipt.sourceNumber = edtOldCode->text();
    receipt.employee = cbbEmpName->currentText();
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
