#include "tfrmkpcaigoudeptgl.h"

#include "tdlgcgdxz.h"

#include "forms/numberedit.h"
#include "platform/showmess.h"
#include "widgets/griddatamodel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// The invoice's master row. An edit does not reach an invoice that another client audited
// meanwhile.
const char kInsert[] =
    "Insert into KPdepotM(F_Code,F_MakeDate,F_Maker,F_Auditer,F_TotalPrice,F_Flag,F_date,F_KPemp,F_CLTname,F_KPtype,"
    "F_KPcode,F_KPname,F_KPprice,F_memo1,F_CGDcode) Values(:Code,:MakeDate,:Maker,:Auditer,:TotalPrice,-1,:date,:KPemp,"
    ":CLTname,:KPtype,:KPcode,:KPname,:KPprice,:memo1,:CGDcode)";
const char kUpdate[] =
    "Update KPdepotM Set F_MakeDate = :MakeDate,F_Maker = :Maker,F_Auditer = :Auditer,F_TotalPrice = :TotalPrice,"
    "F_date = :date,F_KPemp = :KPemp,F_CLTname = :CLTname,F_KPtype = :KPtype,F_KPcode = :KPcode,F_KPname = :KPname,"
    "F_KPprice = :KPprice,F_memo1 = :memo1,F_CGDcode = :CGDcode Where F_ID = :ID and coalesce(F_CheckFlag,0) = 0";
const QString kEmployees =
    QStringLiteral("select distinct F_name from t_employee where (coalesce(F_flag,0) = 0) order by F_name");
const QString kInvoiceTypes =
    QStringLiteral("select distinct F_name from t_code where F_name <> '' and F_type = 'kptype' order by F_name");

SettlementDocumentWindow::Settings settings()
{
    return {TDlgCGDXZ::ForInvoice, "cbeCLTname", "F_CLTname", "ceKPprice", "F_KPprice",
            "本次开票金额", 119, 101, 291, "供应商不能为空，请选择！", "真的要删除当前采购开票编号为 ", " 开票记录吗？",
            "frKPcaigouDeptGL", kInsert, kUpdate};
}
} // namespace

TfrmKPcaigouDeptGL::TfrmKPcaigouDeptGL(QWidget *parent) : SettlementDocumentWindow(DocKind::Invoice, settings(), parent)
{
    setObjectName(QStringLiteral("frmKPcaigouDeptGL"));
    cbbKPemp = makeRefilledCombo("cbbKPemp", kEmployees);
    cbbKPtype = makeRefilledCombo("cbbKPtype", kInvoiceTypes);
    edtKPname = makeLineEdit("edtKPname");
    edtKPcode = makeLineEdit("edtKPcode");
    Memo1 = makeMemo("Memo1");

    putField(0, 0, QStringLiteral("单据编号："), codeBox());
    putField(0, 1, QStringLiteral("开票日期："), makeDateBox());
    putField(0, 2, QStringLiteral("经 手 人："), cbbKPemp);
    putField(1, 0, QStringLiteral("供 应 商："), supplierBox(), 2);
    putField(1, 2, QStringLiteral("票据类型："), cbbKPtype);
    putField(2, 0, QStringLiteral("开票名称："), edtKPname);
    putField(2, 1, QStringLiteral("票据单号："), edtKPcode);
    putField(2, 2, QStringLiteral("开票金额："), amountBox());
    putField(3, 0, QStringLiteral("备    注："), Memo1, 3);
    setTabOrderThrough({cbbKPemp, supplierBox(), cbbKPtype, edtKPname, edtKPcode, amountBox(), Memo1});
}

TfrmKPcaigouDeptGL::~TfrmKPcaigouDeptGL() = default;

void TfrmKPcaigouDeptGL::showHeader(const GridDataModel &list, int row)
{
    showSharedHeader(list, row);
    cbbKPemp->setEditText(list.value(row, QStringLiteral("F_KPemp")).toString());
    cbbKPtype->setEditText(list.value(row, QStringLiteral("F_KPtype")).toString());
    edtKPname->setText(list.value(row, QStringLiteral("F_KPname")).toString());
    edtKPcode->setText(list.value(row, QStringLiteral("F_KPcode")).toString());
    Memo1->setPlainText(list.value(row, QStringLiteral("F_memo1")).toString());
}

void TfrmKPcaigouDeptGL::clearHeader(bool)
{
    clearSharedHeader();
    cbbKPemp->setEditText(QString());
    cbbKPtype->setEditText(QString());
    edtKPname->clear();
    edtKPcode->clear();
    Memo1->clear();
}

bool TfrmKPcaigouDeptGL::checkHeader()
{
    if (!checkSupplier(QStringLiteral("供应商名称不能为空！")))
        return false;
    if (Sql::roundMoney(amount()) == 0) {
        ShowMess(QStringLiteral("开票金额不能为零！"), MessNotice, this);
        amountBox()->setFocus();
        return false;
    }
    return checkEntryDate();
}

SqlParams TfrmKPcaigouDeptGL::masterValues() const
{
    return sharedValues("CLTname", "KPprice")
           + SqlParams{{QStringLiteral("KPemp"), cbbKPemp->currentText().trimmed()},
                       {QStringLiteral("KPtype"), cbbKPtype->currentText().trimmed()},
                       {QStringLiteral("KPcode"), edtKPcode->text().trimmed()},
                       {QStringLiteral("KPname"), edtKPname->text().trimmed()},
                       {QStringLiteral("memo1"), Memo1->toPlainText().trimmed()}};
}

void TfrmKPcaigouDeptGL::applyPrefill(const Prefill &values)
{
    SettlementDocumentWindow::applyPrefill(values);
    cbbKPemp->setEditText(values.employee);
    edtKPcode->setText(values.sourceNumber);
}
