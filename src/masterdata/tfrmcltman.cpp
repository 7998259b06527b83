/*
 * Lists trading partners of one kind inside the shared list window, passing that kind to every
 * PartnerTexts and ClientStatements call, with a side list of partner types or employee names
 * narrowing the rows. buildStatement gathers the query field, search text, disabled check box and
 * side selection into a ClientStatements filter that reload runs. Choosing a side value reloads
 * the rows, switching the side list's type refills it, and openEditor runs TfrmCltEdit for a new
 * or the current partner.
 */
#include "tfrmcltman.h"

#include "clientstatements.h"
#include "partnertexts.h"
#include "sidevaluelist.h"
#include "tfrmcltedit.h"

#include "data/session.h"
#include "forms/combolist.h"
#include "platform/dispformpos.h"
#include "widgets/columntable.h"
#include "widgets/datagrid.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>

TfrmCltMan::TfrmCltMan(int kind, QWidget *parent) : ListWindowBase(parent), m_kind(kind), m_side(new SideValueList(this))
{
    setObjectName(QStringLiteral("frmCltMan"));
    setWindowTitle(PartnerTexts::listCaption(kind));
    queryType()->addItems({QStringLiteral("编  号"), QStringLiteral("名  称"), QStringLiteral("联系人"),
                           QStringLiteral("地  址"), QStringLiteral("备  注")});
    // No query field is selected at start; the -1 index is passed as queryType to the filter
    // unchanged.
    queryType()->setCurrentIndex(-1);
    setSidePanel(m_side, 170);
    connect(m_side, &SideValueList::valueChosen, this, [this] { reload(); });
    connect(m_side, &SideValueList::listTypeChanged, this, [this] { fillSideList(); });
}

bool TfrmCltMan::canChange() const
{
    // The same session flag that enables OK in TfrmCltEdit.
    return Session::instance().bKHedit;
}

QString TfrmCltMan::layoutName() const
{
    return PartnerTexts::layoutName(m_kind);
}

QString TfrmCltMan::reportTemplate() const
{
    return PartnerTexts::reportName(m_kind);
}

QString TfrmCltMan::exportName() const
{
    return PartnerTexts::exportName(m_kind);
}

QString TfrmCltMan::deleteQuestion(int row) const
{
    return PartnerTexts::deleteQuestion(m_kind, rowValue(row, QStringLiteral("F_Name")).toString());
}

ListWindowBase::Statement TfrmCltMan::buildStatement() const
{
    ClientStatements::ListFilter f;
    f.kind = m_kind;
    f.queryType = queryType()->currentIndex();
    f.text = queryText()->text();
    f.includeDisabled = includeDisabled()->isChecked();
    // The side list's mode picks which column its chosen value filters, type or employee.
    f.sideFilter = m_side->listType() == SideValueList::Types ? ClientStatements::SideType : ClientStatements::SideEmployee;
    f.sideValue = m_side->currentValue();
    return ClientStatements::listStatement(f);
}

QList<GridColumn> TfrmCltMan::designedColumns() const
{
    QList<GridColumn> out = ColumnTable::columns(
        {{"F_Code", "编号", 80},      {"F_Name", "名称", 180},      {"F_EmpName", "业务员", 70},
         {"F_Address", "地址", 180},  {"F_LinkMan", "联系人", 70},  {"F_HandPhone", "手机", 100},
         {"F_Fax", "传真", 100},      {"F_PostCode", "邮编", 60},   {"F_Phone", "电话", 100},
         {"F_BegPrice", "期初欠款", 90}, {"F_type", "类型", 80},    {"F_Bank", "开户银行", 120},
         {"F_Account", "银行帐号", 120}, {"F_Ratecode", "纳税号", 120}, {"F_Homepage", "公司主页", 120},
         {"F_Email", "电子邮箱", 120}, {"F_Enrol", "公司法人", 70}, {"F_Mem", "备注", 160}});
    // Both columns are found by field name: the code column's footer carries the total caption and
    // the opening-debt column sums its values in the footer.
    ColumnTable::find(out, "F_Code")->setFooterText(QStringLiteral("合  计"));
    GridColumn *debt = ColumnTable::find(out, "F_BegPrice");
    debt->setFormat(Session::instance().sTotalFmt);
    debt->setFooterSum();
    return out;
}

void TfrmCltMan::setupWindow()
{
    ListWindowBase::setupWindow();
    fillSideList();
}

void TfrmCltMan::prepareGrid()
{
    // The opening amount and its footer in the amount format.
    const int c = grid()->findColumn(QStringLiteral("F_BegPrice"));
    // A layout that dropped the column leaves c at -1 and nothing is changed.
    if (c >= 0)
        grid()->editColumn(c, [](GridColumn &g) { g.setFormat(Session::instance().sTotalFmt); });
}

void TfrmCltMan::fillSideList()
{
    const bool types = m_side->listType() == SideValueList::Types;
    const QStringList values = ComboList::values(types ? ClientStatements::partnerTypes() : ClientStatements::employeeNames());
    // The reset comes before reload, so the rows are read with the reset side list's selection,
    // and only then are the values of the current type added under its title.
    m_side->reset();
    reload();
    m_side->addValues(SideValueList::titleOf(m_side->listType()), values);
}

void TfrmCltMan::openEditor(bool adding)
{
    TfrmCltEdit editor(m_kind, this);
    if (adding)
        editor.openNew(this);
    else
        editor.openModify(this);
    // The editor lives on the stack and is destroyed when exec returns.
    DispFormPos(&editor, 1);
    editor.exec();
}
