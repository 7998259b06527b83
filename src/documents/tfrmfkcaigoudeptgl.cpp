/*
 * Sets up the purchase payment window on the shared settlement document window. The constructor
 * passes the settings to the base: the TDlgCGDXZ::ForPayment dialog kind, the names of the
 * supplier and amount fields, captions, messages and the cashPayM statements. It then builds the
 * header form from paymentFields. Each param in that field list names a placeholder of kInsert and
 * kUpdate. The window's own overrides add a header check and, after the base's prefill, fill in
 * the employee and the source number.
 */
#include "tfrmfkcaigoudeptgl.h"

#include "tdlgcgdxz.h"

#include "forms/combolist.h"
#include "forms/formbinder.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// The payment's master row (F_Flag and F_OperFlag -1). An edit does not reach a payment that
// another client audited meanwhile.
const char kInsert[] =
    "Insert into cashPayM(F_Code,F_MakeDate,F_Maker,F_Auditer,F_Account,F_TotalPrice,F_EmpName,F_Mem,F_Flag,F_Client,"
    "F_OldCode,F_OperFlag,F_PayMode,F_date,F_itemName,F_CGDcode,F_SKprice) Values(:Code,:MakeDate,:Maker,:Auditer,"
    ":Account,:TotalPrice,:EmpName,:Mem,-1,:Client,:OldCode,-1,:PayMode,:date,:itemName,:CGDcode,:SKprice)";
// F_Code, F_Flag and F_OperFlag are not in the Set list, so an edit keeps the code and the -1
// flags that the insert wrote.
const char kUpdate[] =
    "Update cashPayM Set F_MakeDate = :MakeDate,F_Maker = :Maker,F_Auditer = :Auditer,F_Account = :Account,"
    "F_TotalPrice = :TotalPrice,F_EmpName = :EmpName,F_Mem = :Mem,F_Client = :Client,F_OldCode = :OldCode,"
    "F_PayMode = :PayMode,F_date = :date,F_itemName = :itemName,F_CGDcode = :CGDcode,F_SKprice = :SKprice "
    "Where F_ID = :ID and coalesce(F_CheckFlag,0) = 0";
// Blank names are left out, and accounts come in F_ID order rather than by name as the other lists
// are.
const QString kAccounts =
    QStringLiteral("select F_name from t_code Where (F_name <> '' and F_type = 'Account') order by F_ID");
// Only employees whose F_flag is null or 0 are offered, and distinct drops repeated names.
const QString kEmployees =
    QStringLiteral("select distinct F_name from t_employee where (coalesce(F_flag,0) = 0) order by F_name");
const QString kPayModes = QStringLiteral("select distinct F_name from t_code where (F_type = 'paymode') order by F_name");
const QString kItems = QStringLiteral("select distinct F_name from t_code where (F_type = 'itemname') order by F_name");

// A positional aggregate in the member order of SettlementDocumentWindow::Settings. The two field
// names given here equal the names of the supplier and amount fields in paymentFields (cbeClient,
// ceSKprice), so renaming one side means renaming the other.
SettlementDocumentWindow::Settings settings()
{
    return {TDlgCGDXZ::ForPayment, "cbeClient", "ceSKprice",
            "本次付款金额", 135, 113, 349, "采购供应商不能为空，请选择！", "真的要删除当前采购编号为 ", " 付款记录吗？",
            "frFKcaigouDeptGL", kInsert, kUpdate};
}

// edtCode takes the window's existing code box as its widget and has no column or param. Every
// other field names both a column and a placeholder of the master statements, and is placed on the
// header grid at its row and col.
QList<FormField> paymentFields(QLineEdit *codeBox)
{
    using K = FormField::Kind;
    // Builds a Combo field whose list comes from the given select. The caption is read as UTF-8,
    // and there is no required text unless one is passed.
    const auto listed = [](const char *name, const char *caption, const char *column, const char *param, int row, int col,
                           const QString &list, const QString &required = {}) {
        return FormField{.name = name, .caption = QString::fromUtf8(caption), .kind = K::Combo, .column = column, .param = param,
                         .required = required, .row = row, .col = col, .list = {list, {}}};
    };
    return {
        {.name = "edtCode", .caption = QStringLiteral("单据编号："), .row = 0, .col = 0, .widget = codeBox},
        {.name = "dtpMakeDate", .caption = QStringLiteral("付款日期："), .kind = K::Date, .column = "F_MakeDate", .param = "MakeDate", .row = 0, .col = 1},
        listed("cbbAccount", "付款帐户：", "F_Account", "Account", 0, 2, kAccounts, QStringLiteral("收款帐户不能为空！")),
        {.name = "cbeClient", .caption = QStringLiteral("供 应 商："), .kind = K::Picker, .column = "F_Client", .param = "Client",
         .required = QStringLiteral("供应商不能为空！"), .row = 1, .col = 0, .pickTip = QStringLiteral("选择供应商")},
        listed("cbbEmpName", "经 手 人：", "F_EmpName", "EmpName", 1, 1, kEmployees),
        {.name = "edtOldCode", .caption = QStringLiteral("原始单号："), .column = "F_OldCode", .param = "OldCode", .row = 1, .col = 2},
        listed("cbbPaymode", "支付方式：", "F_PayMode", "PayMode", 2, 0, kPayModes),
        listed("cbbItemName", "项    目：", "F_itemName", "itemName", 2, 1, kItems),
        {.name = "ceSKprice", .caption = QStringLiteral("付款金额："), .kind = K::Money, .column = "F_SKprice", .param = "SKprice", .row = 2, .col = 2},
        {.name = "Mem", .caption = QStringLiteral("备    注："), .kind = K::Memo, .column = "F_Mem", .param = "Mem", .trim = false, .row = 3, .col = 0, .span = 5},
    };
}
} // namespace

// The base is built with DocKind::Payment and the settings before the body runs, so codeBox()
// already exists when the field list is made from it.
TfrmFkCaiGouDeptGl::TfrmFkCaiGouDeptGl(QWidget *parent) : SettlementDocumentWindow(DocKind::Payment, settings(), parent)
{
    setObjectName(QStringLiteral("frmFkCaiGouDeptGl"));
    // buildHeader has to come first, because the pay mode combo below is looked up in the form it
    // creates.
    buildHeader(paymentFields(codeBox()));
    // The pay modes are offered from the start.
    auto *payModes = form()->field<QComboBox>("cbbPaymode");
    // Refilling from kPayModes and then clearing the edit text leaves the list loaded with no mode
    // chosen.
    ComboList::refill(payModes, kPayModes);
    payModes->setEditText(QString());
}

TfrmFkCaiGouDeptGl::~TfrmFkCaiGouDeptGl() = default;

bool TfrmFkCaiGouDeptGl::checkHeader()
{
    // The form's own check of required fields runs first; through &&, the entry date is checked
    // only when that check passes.
    return form()->check(this) && checkEntryDate();
}

void TfrmFkCaiGouDeptGl::applyPrefill(const Prefill &values)
{
    // The base applies its part of the prefill first. The employee and the source number then go
    // into this window's own cbbEmpName and edtOldCode fields.
    SettlementDocumentWindow::applyPrefill(values);
    form()->setValue("cbbEmpName", values.employee);
    form()->setValue("edtOldCode", values.sourceNumber);
}
