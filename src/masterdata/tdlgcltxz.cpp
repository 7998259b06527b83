/*
 * A modal partner picker. Three filter fields and a side list of partner types or salesmen feed a
 * pick statement that is stored in m_last and loaded into the grid. Every filter edit or side
 * choice rebuilds and reloads the list. Select runs prepare, then exec, then result, and gives
 * back either the chosen row's F_Name or the text the caller passed in. "新增单位" opens the partner
 * editor and, after a save, reopens the list and moves to the new code.
 */
#include "tdlgcltxz.h"

#include "clientstatements.h"
#include "partnertexts.h"
#include "sidevaluelist.h"
#include "tfrmcltedit.h"

#include "data/tdmdata.h"
#include "forms/combolist.h"
#include "platform/dispformpos.h"
#include "widgets/columntable.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridviewmodel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TDlgCltXz::TDlgCltXz(QWidget *parent) : PickDialogBase(parent)
{
    setObjectName(QStringLiteral("DlgCltXz"));
    // The caption starts as the supplier one because m_kind defaults to 0; prepare() sets it again
    // once setKind has run.
    setWindowTitle(PartnerTexts::selectCaption(0));
    buildUi();
    resize(820, 480);
}

TDlgCltXz::~TDlgCltXz() = default;

void TDlgCltXz::buildUi()
{
    // Live filters: every change narrows the list, Enter takes the row ("确定" is the default).
    edtCode = addFilter("edtCode", QStringLiteral("编    号："), FilterKind::LiveFilter);
    edtName = addFilter("edtName", QStringLiteral("名    称："), FilterKind::LiveFilter);
    edtphone = addFilter("edtphone", QStringLiteral("电    话："), FilterKind::LiveFilter);

    m_side = new SideValueList(this);
    QList<GridColumn> columns = ColumnTable::columns(
        {{"F_Code", "编号", 80},     {"F_Name", "名称", 180},     {"F_Address", "地址", 160},
         {"F_LinkMan", "联系人", 70}, {"F_HandPhone", "手机", 100}, {"F_Fax", "传真", 100},
         {"F_Phone", "电话", 100},   {"F_type", "类型", 80},      {"F_EmpName", "业务员", 70},
         {"F_Mem", "备注", 150}});
    ColumnTable::find(columns, "F_Code")->setFooterText(QStringLiteral("合  计"));
    grid()->setColumns(columns);
    setSidePanel(m_side, 160);

    BitBtn4 = addBottomButton("BitBtn4", QStringLiteral("新增单位"));
    // The unit button stands at the left end, before the stretch.
    bottomLayout()->insertWidget(0, BitBtn4);
    BitBtn1 = addBottomButton("BitBtn1", QStringLiteral("确定"));
    // As the default button, Enter in a filter field accepts the dialog with the current row.
    BitBtn1->setDefault(true);
    BitBtn2 = addBottomButton("BitBtn2", QStringLiteral("取消"));

    // Every change of a filter text narrows the list at once.
    for (QLineEdit *e : {edtCode, edtName, edtphone})
        connect(e, &QLineEdit::textChanged, this, [this] { reload(); });
    // Choosing a value in the side list narrows the grid through the same statement builder as the
    // text filters.
    connect(m_side, &SideValueList::valueChosen, this, [this] { reload(); });
    // When the side list switches between types and salesmen, its values are refilled and the list
    // reloads.
    connect(m_side, &SideValueList::listTypeChanged, this, [this] { fillSideList(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn4, &QPushButton::clicked, this, &TDlgCltXz::BitBtn4Click);
}

QString TDlgCltXz::currentName() const
{
    // The grid's current row is mapped to the model's source row, so the name is right after a
    // sort. It is -1 when there is no current row.
    const int row = grid()->currentSourceRow();
    if (row < 0)
        return QString();
    return model()->value(row, QStringLiteral("F_Name")).toString();
}

bool TDlgCltXz::reload()
{
    ClientStatements::PickFilter f;
    f.kind = m_kind;
    f.code = edtCode->text();
    f.name = edtName->text();
    f.phone = edtphone->text();
    // The side list's current value filters on partner type when the side shows types; otherwise
    // it filters on salesman.
    f.sideFilter = m_side->listType() == SideValueList::Types ? ClientStatements::SideType : ClientStatements::SideEmployee;
    f.sideValue = m_side->currentValue();
    // The statement is kept so that reopen() and the new-partner callback can run it again without
    // rebuilding it from the fields.
    m_last = ClientStatements::pickStatement(f);
    return reopen();
}

bool TDlgCltXz::reopen()
{
    TdmData *dm = TdmData::instance();
    // Before the first reload there is no statement, so reopen() returns false and loads nothing.
    if (!dm || m_last.sql.isEmpty())
        return false;
    if (!model()->load(*dm, m_last.sql, m_last.params)) {
        // A failing list leaves nothing to choose.
        model()->close();
        return false;
    }
    // After each load the first row becomes current, so Enter or "确定" always has a row to take
    // from a non-empty list.
    if (rowCount() > 0)
        grid()->setCurrentRow(0);
    return true;
}

void TDlgCltXz::fillSideList()
{
    // The types offered are the partner types the editor offers (the clttype list).
    const bool types = m_side->listType() == SideValueList::Types;
    const QStringList values = ComboList::values(types ? ClientStatements::partnerTypes() : ClientStatements::employeeNames());
    // The side list is reset and the grid reloaded before the new values are added, so the reload
    // uses the side value left after the reset.
    m_side->reset();
    reload();
    m_side->addValues(SideValueList::titleOf(m_side->listType()), values);
}

void TDlgCltXz::prepare(const QString &current)
{
    m_current = current;
    setWindowTitle(PartnerTexts::selectCaption(m_kind));
    fillSideList();
}

QString TDlgCltXz::result(bool accepted) const
{
    // A cancel, an empty list or no current row all return the text the caller passed in. For
    // example, Select("A") followed by 取消 returns "A".
    if (accepted && rowCount() > 0 && grid()->currentSourceRow() >= 0)
        return currentName();
    return m_current;
}

QString TDlgCltXz::Select(const QString &current)
{
    prepare(current);
    const bool ok = exec() == QDialog::Accepted;
    return result(ok);
}

void TDlgCltXz::BitBtn4Click()
{
    TfrmCltEdit editor(m_kind, this);
    // The callback runs the stored statement again, so the current filters still apply and a new
    // partner they exclude is not shown.
    editor.openNewFromDialog([this](const QString &code) {
        reopen();
        // The new partner becomes the current row when the filters let it through.
        const int col = model()->fieldIndex(QStringLiteral("F_Code"));
        // Rows are scanned in view order and each is mapped to its source row. The code is
        // compared after trimming and without regard to case. If the model has no F_Code column,
        // col is -1 and the loop does not run.
        for (int row = 0; col >= 0 && row < rowCount(); ++row) {
            if (model()->value(grid()->viewModel()->sourceRow(row), col).toString().trimmed().compare(code, Qt::CaseInsensitive) == 0) {
                grid()->setCurrentRow(row);
                break;
            }
        }
    });
    // The editor is positioned relative to the dialog, runs modally, and is destroyed when this
    // method returns.
    DispFormPos(&editor, 1);
    editor.exec();
}
