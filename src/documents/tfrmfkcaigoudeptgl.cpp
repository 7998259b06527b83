#include "tfrmfkcaigoudeptgl.h"

#include "tdlgcgdxz.h"

#include "forms/combolist.h"
#include "forms/numberedit.h"
#include "platform/showmess.h"
#include "widgets/griddatamodel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// The payment's master row (F_Flag and F_OperFlag -1). An edit does not reach a payment that
// another client audited meanwhile.
const char kInsert[] =
    "Insert into cashPayM(F_Code,F_MakeDate,F_Maker,F_Auditer,F_Account,F_TotalPrice,F_EmpName,F_Mem,F_Flag,F_Client,"
    "F_OldCode,F_OperFlag,F_PayMode,F_date,F_itemName,F_CGDcode,F_SKprice) Values(:Code,:MakeDate,:Maker,:Auditer,"
    ":Account,:TotalPrice,:EmpName,:Mem,-1,:Client,:OldCode,-1,:PayMode,:date,:itemName,:CGDcode,:SKprice)";
const char kUpdate[] =
    "Update cashPayM Set F_MakeDate = :MakeDate,F_Maker = :Maker,F_Auditer = :Auditer,F_Account = :Account,"
    "F_TotalPrice = :TotalPrice,F_EmpName = :EmpName,F_Mem = :Mem,F_Client = :Client,F_OldCode = :OldCode,"
    "F_PayMode = :PayMode,F_date = :date,F_itemName = :itemName,F_CGDcode = :CGDcode,F_SKprice = :SKprice "
    "Where F_ID = :ID and coalesce(F_CheckFlag,0) = 0";
const QString kAccounts =
    QStringLiteral("select F_name from t_code Where (F_name <> '' and F_type = 'Account') order by F_ID");
const QString kEmployees =
    QStringLiteral("select distinct F_name from t_employee where (coalesce(F_flag,0) = 0) order by F_name");
const QString kPayModes = QStringLiteral("select distinct F_name from t_code where (F_type = 'paymode') order by F_name");
const QString kItems = QStringLiteral("select distinct F_name from t_code where (F_type = 'itemname') order by F_name");

SettlementDocumentWindow::Settings settings()
{
    return {TDlgCGDXZ::ForPayment, "cbeClient", "F_Client", "ceSKprice", "F_SKprice",
            "本次付款金额", 135, 113, 349, "采购供应商不能为空，请选择！", "真的要删除当前采购编号为 ", " 付款记录吗？",
            "frFKcaigouDeptGL", kInsert, kUpdate};
}
} // namespace

TfrmFkCaiGouDeptGl::TfrmFkCaiGouDeptGl(QWidget *parent) : SettlementDocumentWindow(DocKind::Payment, settings(), parent)
{
    setObjectName(QStringLiteral("frmFkCaiGouDeptGl"));
    cbbAccount = makeRefilledCombo("cbbAccount", kAccounts);
    cbbEmpName = makeRefilledCombo("cbbEmpName", kEmployees);
    edtOldCode = makeLineEdit("edtOldCode");
    cbbPaymode = makeRefilledCombo("cbbPaymode", kPayModes);
    cbbItemName = makeRefilledCombo("cbbItemName", kItems);
    Mem = makeMemo("Mem");
    // The pay modes are offered from the start.
    ComboList::refill(cbbPaymode, kPayModes);
    cbbPaymode->setEditText(QString());

    putField(0, 0, QStringLiteral("单据编号："), codeBox());
    putField(0, 1, QStringLiteral("付款日期："), makeDateBox());
    putField(0, 2, QStringLiteral("付款帐户："), cbbAccount);
    putField(1, 0, QStringLiteral("供 应 商："), supplierBox());
    putField(1, 1, QStringLiteral("经 手 人："), cbbEmpName);
    putField(1, 2, QStringLiteral("原始单号："), edtOldCode);
    putField(2, 0, QStringLiteral("支付方式："), cbbPaymode);
    putField(2, 1, QStringLiteral("项    目："), cbbItemName);
    putField(2, 2, QStringLiteral("付款金额："), amountBox());
    putField(3, 0, QStringLiteral("备    注："), Mem, 3);
    setTabOrderThrough({cbbAccount, supplierBox(), cbbEmpName, edtOldCode, cbbPaymode, cbbItemName, amountBox(), Mem});
}

TfrmFkCaiGouDeptGl::~TfrmFkCaiGouDeptGl() = default;

void TfrmFkCaiGouDeptGl::showHeader(const GridDataModel &list, int row)
{
    showSharedHeader(list, row);
    cbbAccount->setEditText(list.value(row, QStringLiteral("F_Account")).toString());
    cbbEmpName->setEditText(list.value(row, QStringLiteral("F_EmpName")).toString());
    edtOldCode->setText(list.value(row, QStringLiteral("F_OldCode")).toString());
    cbbPaymode->setEditText(list.value(row, QStringLiteral("F_PayMode")).toString());
    cbbItemName->setEditText(list.value(row, QStringLiteral("F_itemName")).toString());
    Mem->setPlainText(list.value(row, QStringLiteral("F_Mem")).toString());
}

void TfrmFkCaiGouDeptGl::clearHeader(bool)
{
    clearSharedHeader();
    for (QComboBox *c : {cbbAccount, cbbEmpName, cbbPaymode, cbbItemName})
        c->setEditText(QString());
    edtOldCode->clear();
    Mem->clear();
}

bool TfrmFkCaiGouDeptGl::checkHeader()
{
    if (cbbAccount->currentText().trimmed().isEmpty()) {
        ShowMess(QStringLiteral("收款帐户不能为空！"), MessNotice, this);
        cbbAccount->setFocus();
        return false;
    }
    if (!checkSupplier(QStringLiteral("供应商不能为空！")))
        return false;
    return checkEntryDate();
}

SqlParams TfrmFkCaiGouDeptGl::masterValues() const
{
    return sharedValues("Client", "SKprice")
           + SqlParams{{QStringLiteral("Account"), cbbAccount->currentText().trimmed()},
                       {QStringLiteral("EmpName"), cbbEmpName->currentText().trimmed()},
                       {QStringLiteral("OldCode"), edtOldCode->text().trimmed()},
                       {QStringLiteral("PayMode"), cbbPaymode->currentText().trimmed()},
                       {QStringLiteral("itemName"), cbbItemName->currentText().trimmed()},
                       {QStringLiteral("Mem"), Mem->toPlainText()}};
}

void TfrmFkCaiGouDeptGl::applyPrefill(const Prefill &values)
{
    SettlementDocumentWindow::applyPrefill(values);
    cbbEmpName->setEditText(values.employee);
    edtOldCode->setText(values.sourceNumber);
}
