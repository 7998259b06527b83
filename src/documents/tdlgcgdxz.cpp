/*
 * Implements the purchase-document picking dialog for payments and invoices. The constructor lays
 * out the filters and the grid columns. prepare() fills the depot and employee lists, resets the
 * dates, applies the mode's captions and calls buildRows(). buildRows() runs the statements of
 * SettlementPickStatements::build in one transaction, rebuilds the exclusion list from the target
 * and lists the rows. listRows() turns the filter widgets into a ListFilter, and open() loads it
 * into the grid model, remembering the statement in m_last so chooseCurrent() can reload the same
 * list after each pick. With no data module, every database step returns early.
 */
#include "tdlgcgdxz.h"

#include "settlementpicktarget.h"

#include "data/dberror.h"
#include "data/depotfilter.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "forms/checkeddateedit.h"
#include "forms/floatingpickbutton.h"
#include "forms/otherschanges.h"
#include "platform/showmess.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridviewmodel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kDepots = QStringLiteral("select F_name from t_code Where (F_name <> '' and F_type = 'depot') %1 order by F_ID");
const QString kEmployees = QStringLiteral("select F_name from t_employee where (coalesce(F_flag,0) = 0) order by F_ID");

// Captions that differ between the modes: window, settled column, outstanding column.
struct ModeTexts {
    const char *caption;
    const char *settled;
    const char *outstanding;
};
// Any mode other than ForInvoice, unknown values included, gets the payment captions.
ModeTexts textsOf(int mode)
{
    if (mode == TDlgCGDXZ::ForInvoice)
        return {"采购开票选择", "已开票额", "未开票额"};
    return {"采购付款选择", "已付金额", "未付金额"};
}
} // namespace

TDlgCGDXZ::TDlgCGDXZ(QWidget *parent) : TDlgCGDXZ(TdmData::instance(), parent)
{
}

TDlgCGDXZ::TDlgCGDXZ(TdmData *dm, QWidget *parent) : PickDialogBase(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("DlgCGDXZ"));
    buildUi();
    // The default mode's captions are applied now; prepare() applies them again, because setMode()
    // may change m_mode after construction.
    applyModeTexts();
    resize(900, 500);
}

TDlgCGDXZ::~TDlgCGDXZ() = default;

void TDlgCGDXZ::buildUi()
{
    edtCGDCode = addFilter("edtCGDCode", QStringLiteral("采购单号："));
    // The boxes are editable so a name can be typed; NoInsert keeps typed text from being added to
    // the list as an item.
    auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(100);
        return c;
    };
    cbbDepot = combo("cbbDepot");
    cbbEmpName = combo("cbbEmpName");
    edtOLDcode = addFilter("edtOLDcode", QStringLiteral("原始单号："));
    // Depot and employee stand between the purchase code and the original number.
    QHBoxLayout *filters = filterLayout();
    // Each label/box pair goes right after the code box. For example, if the code box sits at
    // index 1, the depot label lands at 2, its box at 3, the employee label at 4 and its box at 5.
    // If the code box is not in this layout, indexOf gives -1 and the pairs go to the front.
    int at = filters->indexOf(edtCGDCode) + 1;
    const std::pair<const char *, QWidget *> choices[] = {{"采购仓库：", cbbDepot}, {"经 手 人：", cbbEmpName}};
    for (const auto &[caption, box] : choices) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setBuddy(box);
        filters->insertWidget(at++, l);
        filters->insertWidget(at++, box);
    }

    // The date bounds on a row of their own, each switched on by its check box.
    dtpFromDate = new CheckedDateEdit(this);
    dtpFromDate->setObjectName(QStringLiteral("dtpFromDate"));
    dtpToDate = new CheckedDateEdit(this);
    dtpToDate->setObjectName(QStringLiteral("dtpToDate"));
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("采购日期："), this));
    dates->addWidget(new QLabel(QStringLiteral("自"), this));
    dates->addWidget(dtpFromDate);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dtpToDate);
    dates->addStretch(1);
    // The date row is added only when the dialog's top layout is a QVBoxLayout, and it becomes
    // that layout's second item.
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertLayout(1, dates);

    // Money columns use the session's total format and sum into the footer; the first column's
    // footer carries the total caption instead.
    const QString total = Session::instance().sTotalFmt;
    const struct {
        const char *field;
        int width;
        bool money;
    } cols[] = {{"F_code", 130, false},    {"F_totalprice", 100, true}, {"F_yishou", 100, true},
                {"F_yinShou", 100, true},  {"F_makeDate", 85, false},   {"F_empname", 70, false},
                {"F_depot", 90, false},    {"F_oldcode", 100, false}};
    QList<GridColumn> columns;
    for (const auto &c : cols) {
        // Captions stay empty here; applyModeTexts fills them by field name, since the settled and
        // outstanding titles depend on the mode.
        GridColumn g(QLatin1String(c.field), QString(), c.width);
        if (c.money) {
            g.setFormat(total);
            g.setFooterSum();
        }
        columns << g;
    }
    columns.first().setFooterText(QStringLiteral("合  计"));
    grid()->setColumns(columns);

    lblCGnum = new QLabel(this);
    lblCGnum->setObjectName(QStringLiteral("lblCGnum"));
    bottomLayout()->insertWidget(0, lblCGnum);
    // "确定" closes the dialog like "关闭": the picks are already on the calling document.
    BitBtn1 = addBottomButton("BitBtn1", QStringLiteral("确定"));
    BitBtn2 = addBottomButton("BitBtn2", QStringLiteral("关闭"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The count label shows the row count from the start, before anything is loaded.
    showCount();
}

void TDlgCGDXZ::applyModeTexts()
{
    const ModeTexts t = textsOf(m_mode);
    setWindowTitle(QString::fromUtf8(t.caption));
    const std::pair<const char *, QString> titles[] = {
        {"F_code", QStringLiteral("采购单号")},        {"F_totalprice", QStringLiteral("采购金额")},
        {"F_yishou", QString::fromUtf8(t.settled)},   {"F_yinShou", QString::fromUtf8(t.outstanding)},
        {"F_makeDate", QStringLiteral("采购日期")},    {"F_empname", QStringLiteral("经手人")},
        {"F_depot", QStringLiteral("采购仓库")},       {"F_oldcode", QStringLiteral("原始单号")}};
    for (const auto &[field, title] : titles) {
        // A field with no column in the grid makes findColumn return a negative index, and that
        // title is skipped.
        const int c = grid()->findColumn(QLatin1String(field));
        if (c >= 0)
            grid()->editColumn(c, [&title](GridColumn &col) { col.caption = title; });
    }
}

void TDlgCGDXZ::fillLists()
{
    TdmData *dm = m_dm;
    if (!dm)
        return;
    // Only the operator's own depots are offered; the documents counted are not restricted.
    const SqlStatement own = DepotFilter::fromSession().nameCond(QStringLiteral("F_name"));
    // The depot condition's SQL fills the %1 slot after the parenthesised base condition, so a
    // non-empty condition has to read as a continuation of that where clause; its parameters are
    // bound with it.
    dm->FillComboList(kDepots.arg(own.sql), cbbDepot, own.params);
    dm->FillComboList(kEmployees, cbbEmpName);
    // Clearing both the index and the edit text leaves the boxes blank, so listRows sends empty
    // depot and employee texts until the operator picks one.
    for (QComboBox *c : {cbbDepot, cbbEmpName}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    const QDate today = QDate::currentDate();
    // From defaults to the first of this month and to defaults to today, both unchecked so
    // listRows ignores them until ticked; on 17 March, for example, the boxes show 1 March and 17
    // March.
    dtpFromDate->setDate(QDate(today.year(), today.month(), 1));
    dtpFromDate->setChecked(false);
    dtpToDate->setDate(today);
    dtpToDate->setChecked(false);
}

int TDlgCGDXZ::run()
{
    // A failed prepare returns Rejected without ever showing the dialog.
    if (!prepare())
        return QDialog::Rejected;
    // Receipts, returns, invoices and payments saved on other desks change what is outstanding.
    if (TdmData *dm = m_dm) {
        // The changes watcher gets the dialog, the data module and the names listed; its refresh
        // reruns buildRows, which recomputes the figures and relists with whatever filters are set
        // at that moment.
        auto *changes = new OthersChanges(this, *dm, [] {
            return QStringList{QStringLiteral("depotM"), QStringLiteral("KPdepotM"), QStringLiteral("cashPayM")};
        });
        changes->setRefresh([this] { buildRows(); });
    }
    return exec();
}

bool TDlgCGDXZ::prepare()
{
    TdmData *dm = m_dm;
    if (!dm)
        return false;
    // The lists and dates are reset before buildRows, because buildRows ends in listRows, which
    // reads these widgets.
    fillLists();
    applyModeTexts();
    return buildRows();
}

bool TDlgCGDXZ::buildRows()
{
    TdmData *dm = m_dm;
    if (!dm)
        return false;
    // All statements from build run in one transaction, and commit is reached only when none
    // throws. On a DbError the failure is logged and shown over the parent widget when there is
    // one, and the exclusions and list are left as they were.
    try {
        DbTransaction tx(*dm);
        for (const SqlStatement &s : SettlementPickStatements::build(m_supplier, m_mode))
            dm->exec(s.sql, s.params);
        tx.commit();
    } catch (const DbError &e) {
        qWarning("purchase-document picking: %s", qPrintable(e.message()));
        dm->showFailure(e.message(), TdmData::MsgOperationFailed, parentWidget() ? parentWidget() : this);
        return false;
    }
    rebuildExclusions();
    listRows();
    return true;
}

void TDlgCGDXZ::rebuildExclusions()
{
    TdmData *dm = m_dm;
    if (!dm)
        return;
    const SqlStatement clear = SettlementPickStatements::clearExclusions();
    // The clear runs even without a target, so with no target nothing is excluded. A failed clear
    // or add stops silently, and the exclusions stay as far as they got.
    if (!dm->ExecCommand(clear.sql, clear.params) || !m_target)
        return;
    for (const SqlStatement &s : SettlementPickStatements::addExclusions(m_target->settlementPickDocuments()))
        if (!dm->ExecCommand(s.sql, s.params))
            return;
}

bool TDlgCGDXZ::listRows()
{
    SettlementPickStatements::ListFilter f;
    f.documentCode = edtCGDCode->text();
    f.depot = cbbDepot->currentText();
    f.employee = cbbEmpName->currentText();
    f.sourceNumber = edtOLDcode->text();
    // An unchecked date box leaves that bound unset in the filter.
    if (dtpFromDate->isChecked())
        f.from = dtpFromDate->date();
    if (dtpToDate->isChecked())
        f.to = dtpToDate->date();
    return open(SettlementPickStatements::list(f));
}

bool TDlgCGDXZ::open(const SqlStatement &statement)
{
    TdmData *dm = m_dm;
    if (!dm)
        return false;
    // m_last is stored before loading, so a statement that fails to load is still the one
    // chooseCurrent reopens.
    m_last = statement;
    const bool ok = model()->load(*dm, statement.sql, statement.params);
    // A failing list leaves nothing to pick.
    if (!ok)
        model()->close();
    else if (rowCount() > 0)
        grid()->setCurrentRow(0);
    showCount();
    // The floating choose button is re-placed after every reload, because the rows under it have
    // changed.
    chooseButton()->place();
    return ok;
}

void TDlgCGDXZ::showCount()
{
    lblCGnum->setText(QStringLiteral("记录条数： %1 条").arg(rowCount()));
}

bool TDlgCGDXZ::locate(const QString &documentCode)
{
    const int col = model()->fieldIndex(QStringLiteral("F_code"));
    GridViewModel *view = grid()->viewModel();
    // Walks view rows and maps each to its source row, so only rows the current view shows can be
    // found. The F_code match ignores case, and a model without an F_code column gives false at
    // once.
    for (int row = 0; col >= 0 && row < view->rowCount(); ++row) {
        if (model()->value(view->sourceRow(row), col).toString().compare(documentCode, Qt::CaseInsensitive) == 0) {
            grid()->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

void TDlgCGDXZ::chooseCurrent()
{
    const int row = grid()->currentSourceRow();
    // The target, a non-empty list and a valid current source row are all required; otherwise the
    // pick is ignored.
    if (!m_target || rowCount() == 0 || row < 0)
        return;
    const QString code = model()->value(row, QStringLiteral("F_code")).toString();
    // The outstanding amount is rounded with Sql::roundMoney and sent as the line's total,
    // together with the purchase code and the target's own code.
    const double outstanding = Sql::roundMoney(model()->value(row, QStringLiteral("F_yinShou")).toDouble());
    m_target->appendSettlementLine({{QStringLiteral("F_CGDcode"), code},
                                    {QStringLiteral("F_TotalPrice"), outstanding},
                                    {QStringLiteral("F_Code"), m_target->settlementPickCode()}});
    // The picked row leaves the list; the row after it becomes current (the first when the
    // picked row was the last).
    const int view = grid()->currentRow();
    // The next row's code is read before the reload, because rebuilding exclusions and reopening
    // replace the rows. Picking view row 2 of 5, for example, remembers row 3's code, which after
    // the reload sits at row 2 and is found by locate. When the last row was picked, next stays
    // empty and row 0 becomes current.
    QString next;
    if (view >= 0 && view + 1 < grid()->viewModel()->rowCount())
        next = model()->value(grid()->viewModel()->sourceRow(view + 1), QStringLiteral("F_code")).toString();
    rebuildExclusions();
    // With no earlier statement, a failed reload or an empty list, the current row is left as open
    // set it.
    if (m_last.sql.isEmpty() || !open(m_last) || rowCount() == 0)
        return;
    if (next.isEmpty() || !locate(next))
        grid()->setCurrentRow(0);
    chooseButton()->place();
}
