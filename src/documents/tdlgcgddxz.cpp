/*
 * Implements the dialog that picks goods lines from a supplier's purchase orders. run calls
 * prepare, which fills the connection's working data through OrderPickStatements inside a
 * transaction, rebuilds the exclusion list from the target's lines and lists the rows, and only
 * then shows the dialog modally. When others save orders, receipts or returns, prepare runs again.
 * chooseCurrent appends the current row to the target as a line and reopens the last statement
 * (m_last), so the picked row leaves the list. The filter boxes, the type picker and the three
 * sign checkboxes together form the list's filter.
 */
#include "tdlgcgddxz.h"

#include "orderpicktarget.h"

#include "data/dberror.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "forms/otherschanges.h"
#include "forms/pickfield.h"
#include "masterdata/goodstypepicker.h"
#include "platform/showmess.h"
#include "widgets/columntable.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridservices.h"
#include "widgets/gridviewmodel.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kLayout = QStringLiteral("dlgcgddxz");
} // namespace

TDlgCgddXz::TDlgCgddXz(QWidget *parent) : TDlgCgddXz(TdmData::instance(), parent)
{
}

// The type picker defaults to GoodsTypePicker::pick. With a null m_dm, prepare and open fail and
// run returns Rejected.
TDlgCgddXz::TDlgCgddXz(TdmData *dm, QWidget *parent) : PickDialogBase(parent), m_picker(GoodsTypePicker::pick), m_dm(dm)
{
    setObjectName(QStringLiteral("DlgCgddXz"));
    setWindowTitle(QStringLiteral("采购订单货品选择"));
    buildUi();
    resize(860, 480);
}

TDlgCgddXz::~TDlgCgddXz() = default;

void TDlgCgddXz::buildUi()
{
    edtJHcode = addFilter("edtJHcode", QStringLiteral("计划单号："));
    edtCode = addFilter("edtCode", QStringLiteral("货品编码："));
    edtName = addFilter("edtName", QStringLiteral("货品名称："));

    // The type is only ever picked from the tree: the button inside the box, F4 or Alt+Down.
    edttype = new QLineEdit(this);
    edttype->setObjectName(QStringLiteral("edttype"));
    edttype->setReadOnly(true);
    SpeedButton1 = PickField::addButton(edttype, QStringLiteral("选择货品类型"), QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    auto check = [this](const char *name, const char *caption, bool on) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        return c;
    };
    // By default only goods with a positive outstanding quantity are listed.
    CheckBox1 = check("CheckBox1", "大于零", true);
    CheckBox2 = check("CheckBox2", "等于零", false);
    CheckBox3 = check("CheckBox3", "小于零", false);

    auto *row2 = new QHBoxLayout;
    auto *lType = new QLabel(QStringLiteral("货品类型："), this);
    lType->setBuddy(edttype);
    row2->addWidget(lType);
    row2->addWidget(edttype, 1);
    row2->addSpacing(16);
    row2->addWidget(new QLabel(QStringLiteral("待发数量：(包含)"), this));
    row2->addWidget(CheckBox1);
    row2->addWidget(CheckBox2);
    row2->addWidget(CheckBox3);
    row2->addStretch(1);
    // Below the filter row, above the list.
    if (auto *lay = qobject_cast<QVBoxLayout *>(layout()))
        lay->insertLayout(1, row2);

    grid()->setColumns(ColumnTable::columns({{"F_oldCode", "计划单号", 90}, {"F_code", "货品编码", 62}, {"F_name", "货品名称", 85},
                                             {"F_type", "货品类型", 70},    {"F_spec", "规格", 108},     {"F_yinWg", "订货数量", 68},
                                             {"F_yiWg", "已完成数", 68},    {"F_yiTH", "已退货数", 68},  {"F_weiWg", "未完成数", 68}}));
    grid()->setFooterVisible(false);
    // The layout menu saves under kLayout, the key FormShow loads from.
    grid()->enableLayoutMenu(kLayout);

    BitBtn1 = addBottomButton("BitBtn1", QStringLiteral("确定"));
    BitBtn2 = addBottomButton("BitBtn2", QStringLiteral("关闭"));

    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3})
        connect(c, &QCheckBox::clicked, this, [this] { listRows(); });
    connect(SpeedButton1, &QAction::triggered, this, &TDlgCgddXz::pickType);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TDlgCgddXz::showEvent(QShowEvent *event)
{
    PickDialogBase::showEvent(event);
    // FormShow runs on every show but acts only once, after the grid columns exist.
    FormShow();
}

void TDlgCgddXz::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    LoadGridLayout(grid(), kLayout);
    // Every quantity column (ordered, received, returned, outstanding) takes the quantity format.
    const QString amount = Session::instance().sAmountFmt;
    for (int c = 0; c < grid()->gridColumnCount(); ++c) {
        const QString field = grid()->gridColumn(c).fieldName.toLower();
        // The match uses the lowercased name, so F_yinWg, F_yiWg, F_weiWg and F_yiTH match, and
        // the text columns do not.
        if (field.contains(QLatin1String("wg")) || field.contains(QLatin1String("th")))
            grid()->editColumn(c, [&amount](GridColumn &col) { col.setFormat(amount); });
    }
}

int TDlgCgddXz::run()
{
    // When preparing fails the dialog never shows.
    if (!prepare())
        return QDialog::Rejected;
    // Orders, receipts and returns saved on other desks meanwhile change what is outstanding.
    if (TdmData *dm = m_dm) {
        // The watcher is a child of the dialog and reruns prepare, so the working data, the
        // exclusions and the list are all rebuilt.
        auto *changes = new OthersChanges(this, *dm, [] {
            return QStringList{QStringLiteral("ddDepotM"), QStringLiteral("depotM")};
        });
        changes->setRefresh([this] { prepare(); });
    }
    return exec();
}

bool TDlgCgddXz::prepare()
{
    TdmData *dm = m_dm;
    if (!dm)
        return false;
    try {
        // The statements are committed together only after all of them have run. On a DbError the
        // failure is logged and shown over the parent window, and false is returned.
        DbTransaction tx(*dm);
        for (const SqlStatement &s : OrderPickStatements::build(m_supplier, m_mode))
            dm->exec(s.sql, s.params);
        tx.commit();
    } catch (const DbError &e) {
        qWarning("order picking: %s", qPrintable(e.message()));
        dm->showFailure(e.message(), TdmData::MsgOperationFailed, parentWidget() ? parentWidget() : this);
        return false;
    }
    // The exclusions and the listing run after the commit, outside the transaction.
    rebuildExclusions();
    listRows();
    return true;
}

void TDlgCgddXz::rebuildExclusions()
{
    TdmData *dm = m_dm;
    if (!dm)
        return;
    const SqlStatement clear = OrderPickStatements::clearExclusions();
    // Without a target the exclusion list stays empty, and a failed clear stops everything here.
    if (!dm->ExecCommand(clear.sql, clear.params) || !m_target)
        return;
    // The first failing insert ends the rebuild, so later chunks are skipped.
    for (const SqlStatement &s : OrderPickStatements::addExclusions(m_target->orderPickLines()))
        if (!dm->ExecCommand(s.sql, s.params))
            return;
}

bool TDlgCgddXz::listRows()
{
    OrderPickStatements::ListFilter f;
    f.orderCode = edtJHcode->text();
    f.goodsCode = edtCode->text();
    f.goodsName = edtName->text();
    f.goodsType = edttype->text();
    f.above = CheckBox1->isChecked();
    f.zero = CheckBox2->isChecked();
    f.below = CheckBox3->isChecked();
    return open(OrderPickStatements::list(f));
}

bool TDlgCgddXz::open(const SqlStatement &statement)
{
    TdmData *dm = m_dm;
    if (!dm)
        return false;
    // The statement is kept even when loading fails, so chooseCurrent reopens whatever was last
    // asked for.
    m_last = statement;
    if (!model()->load(*dm, statement.sql, statement.params)) {
        model()->close();
        return false;
    }
    // A non-empty list starts on its first row.
    if (rowCount() > 0)
        grid()->setCurrentRow(0);
    return true;
}

bool TDlgCgddXz::locate(const QString &orderCode, const QString &goodsCode)
{
    const int oc = model()->fieldIndex(QStringLiteral("F_OLDcode"));
    const int gc = model()->fieldIndex(QStringLiteral("F_code"));
    // Walks the rows in view order and maps each to its source row. Both codes must match,
    // ignoring case, and false comes back when either field is absent.
    for (int view = 0; oc >= 0 && gc >= 0 && view < grid()->viewModel()->rowCount(); ++view) {
        const int row = grid()->viewModel()->sourceRow(view);
        if (model()->value(row, oc).toString().compare(orderCode, Qt::CaseInsensitive) == 0
            && model()->value(row, gc).toString().compare(goodsCode, Qt::CaseInsensitive) == 0) {
            grid()->setCurrentRow(view);
            return true;
        }
    }
    return false;
}

void TDlgCgddXz::pickType()
{
    if (m_picker)
        edttype->setText(m_picker(this, edttype->text()));
}

void TDlgCgddXz::chooseCurrent()
{
    const int row = grid()->currentSourceRow();
    // Without a target, without rows, or without a current row, nothing is appended.
    if (!m_target || rowCount() == 0 || row < 0)
        return;
    auto value = [&](const char *field) { return model()->value(row, QLatin1String(field)); };
    double quantity = value("F_weiWg").toDouble();
    // For a return the quantity is received minus returned, e.g. 10 and 3 give 7. A result of 0, a
    // negative one or NaN is refused with a warning, while other modes take F_weiWg as it is.
    if (m_mode == ToReturn) {
        quantity = value("F_yiWg").toDouble() - value("F_yiTH").toDouble();
        if (!(quantity > 0)) {
            ShowMess(QStringLiteral("此订单没有需要退货的当前货品！"), MessWarning, this);
            return;
        }
    }
    // The line takes the rate 1.0 and the target's code, so it joins the document being edited.
    m_target->appendOrderLine({{QStringLiteral("F_JHcode"), value("F_OLDcode")},
                               {QStringLiteral("F_GoodCode"), value("F_code")},
                               {QStringLiteral("F_GoodName"), value("F_name")},
                               {QStringLiteral("F_Type"), value("F_type")},
                               {QStringLiteral("F_Spec"), value("F_spec")},
                               {QStringLiteral("F_Unit"), value("F_unit")},
                               {QStringLiteral("F_Price"), value("F_price")},
                               {QStringLiteral("F_Amount"), quantity},
                               {QStringLiteral("F_Rate"), 1.0},
                               {QStringLiteral("F_Code"), m_target->orderPickCode()}});
    // The picked row leaves the list; the cursor stays where it was.
    const int view = grid()->currentRow();
    rebuildExclusions();
    // The reopened list is shorter, so the old position is clamped: row 5 of a list now holding 5
    // rows becomes row 4.
    if (!m_last.sql.isEmpty() && open(m_last) && view >= 0 && grid()->viewModel()->rowCount() > 0)
        grid()->setCurrentRow(std::min(view, grid()->viewModel()->rowCount() - 1));
}
