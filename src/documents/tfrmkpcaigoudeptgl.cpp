/*
 * Sets up the purchase invoice window on the shared settlement document window. The settings go to
 * the base: the TDlgCGDXZ::ForInvoice dialog kind, the names of the supplier and amount fields,
 * and the KPdepotM statements. The header form is then built from invoiceFields. The header check
 * adds a rule of its own that refuses an invoice amount which rounds to zero. The prefill puts the
 * employee and the source number into the handler and invoice number fields.
 */
#include "tfrmkpcaigoudeptgl.h"

#include "tdlgcgdxz.h"

#include "forms/formbinder.h"
#include "forms/numberedit.h"
#include "platform/showmess.h"

#include <QLineEdit>

namespace {
// The invoice's master row. An edit does not reach an invoice that another client audited
// meanwhile.
const char kInsert[] =
    "Insert into KPdepotM(F_Code,F_MakeDate,F_Maker,F_Auditer,F_TotalPrice,F_Flag,F_date,F_KPemp,F_CLTname,F_KPtype,"
    "F_KPcode,F_KPname,F_KPprice,F_memo1,F_CGDcode) Values(:Code,:MakeDate,:Maker,:Auditer,:TotalPrice,-1,:date,:KPemp,"
    ":CLTname,:KPtype,:KPcode,:KPname,:KPprice,:memo1,:CGDcode)";
// F_Code and F_Flag are not in the Set list, so an edit keeps the code and the -1 flag from the
// insert.
const char kUpdate[] =
    "Update KPdepotM Set F_MakeDate = :MakeDate,F_Maker = :Maker,F_Auditer = :Auditer,F_TotalPrice = :TotalPrice,"
    "F_date = :date,F_KPemp = :KPemp,F_CLTname = :CLTname,F_KPtype = :KPtype,F_KPcode = :KPcode,F_KPname = :KPname,"
    "F_KPprice = :KPprice,F_memo1 = :memo1,F_CGDcode = :CGDcode Where F_ID = :ID and coalesce(F_CheckFlag,0) = 0";
const QString kEmployees =
    QStringLiteral("select distinct F_name from t_employee where (coalesce(F_flag,0) = 0) order by F_name");
// Blank type names are left out, and distinct drops repeated ones.
const QString kInvoiceTypes =
    QStringLiteral("select distinct F_name from t_code where F_name <> '' and F_type = 'kptype' order by F_name");

// The two field names equal the names of the supplier and amount fields in invoiceFields
// (cbeCLTname, ceKPprice), so renaming one side means renaming the other.
SettlementDocumentWindow::Settings settings()
{
    return {TDlgCGDXZ::ForInvoice, "cbeCLTname", "ceKPprice",
            "本次开票金额", 119, 101, 291, "供应商不能为空，请选择！", "真的要删除当前采购开票编号为 ", " 开票记录吗？",
            "frKPcaigouDeptGL", kInsert, kUpdate};
}

// edtCode reuses the window's code box and has no column or param. The supplier is the only field
// with a required text.
QList<FormField> invoiceFields(QLineEdit *codeBox)
{
    using K = FormField::Kind;
    return {
        {.name = "edtCode", .caption = QStringLiteral("单据编号："), .row = 0, .col = 0, .widget = codeBox},
        {.name = "dtpMakeDate", .caption = QStringLiteral("开票日期："), .kind = K::Date, .column = "F_MakeDate", .param = "MakeDate", .row = 0, .col = 1},
        {.name = "cbbKPemp", .caption = QStringLiteral("经 手 人："), .kind = K::Combo, .column = "F_KPemp", .param = "KPemp", .row = 0, .col = 2,
         .list = {kEmployees, {}}},
        {.name = "cbeCLTname", .caption = QStringLiteral("供 应 商："), .kind = K::Picker, .column = "F_CLTname", .param = "CLTname",
         .required = QStringLiteral("供应商名称不能为空！"), .row = 1, .col = 0, .span = 3, .pickTip = QStringLiteral("选择供应商")},
        {.name = "cbbKPtype", .caption = QStringLiteral("票据类型："), .kind = K::Combo, .column = "F_KPtype", .param = "KPtype", .row = 1, .col = 2,
         .list = {kInvoiceTypes, {}}},
        {.name = "edtKPname", .caption = QStringLiteral("开票名称："), .column = "F_KPname", .param = "KPname", .row = 2, .col = 0},
        {.name = "edtKPcode", .caption = QStringLiteral("票据单号："), .column = "F_KPcode", .param = "KPcode", .row = 2, .col = 1},
        {.name = "ceKPprice", .caption = QStringLiteral("开票金额："), .kind = K::Money, .column = "F_KPprice", .param = "KPprice", .row = 2, .col = 2},
        {.name = "Memo1", .caption = QStringLiteral("备    注："), .kind = K::Memo, .column = "F_memo1", .param = "memo1", .row = 3, .col = 0, .span = 5},
    };
}
} // namespace

TfrmKPcaigouDeptGL::TfrmKPcaigouDeptGL(QWidget *parent) : SettlementDocumentWindow(DocKind::Invoice, settings(), parent)
{
    setObjectName(QStringLiteral("frmKPcaigouDeptGL"));
    // The header form is built from the window's code box, which the base has already created.
    buildHeader(invoiceFields(codeBox()));
}

TfrmKPcaigouDeptGL::~TfrmKPcaigouDeptGL() = default;

bool TfrmKPcaigouDeptGL::checkHeader()
{
    if (!form()->check(this))
        return false;
    // The amount is rounded before the test, so a value that rounds to zero is refused like zero
    // itself, and focus moves to the amount box. The date is checked only after the field and
    // amount checks pass.
    if (Sql::roundMoney(amount()) == 0) {
        ShowMess(QStringLiteral("开票金额不能为零！"), MessNotice, this);
        amountBox()->setFocus();
        return false;
    }
    return checkEntryDate();
}

void TfrmKPcaigouDeptGL::applyPrefill(const Prefill &values)
{
    SettlementDocumentWindow::applyPrefill(values);
    // The source number goes into the invoice number field edtKPcode.
    form()->setValue("cbbKPemp", values.employee);
    form()->setValue("edtKPcode", values.sourceNumber);
}
