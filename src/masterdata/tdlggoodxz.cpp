/*
 * Runs a goods picker dialog in two uses. In AddToDocument it searches t_goods by code, name,
 * specification and the selected type-tree node, leaves out codes already written to the
 * connection's tempCode table, and turns each chosen row into a line on a GoodsLineTarget. In
 * PickCode it lists goods in use and returns the current row's code. prepareAdd or preparePick
 * sets m_use and attempts the first query, then exec shows the dialog, and the first showEvent
 * calls FormShow to load the layout, price formats and type tree. Every query goes through open,
 * which remembers the statement in m_last so reopen can repeat it.
 */
#include "tdlggoodxz.h"

#include "goodslinetarget.h"
#include "tfrmgoodedit.h"
#include "typenoderecord.h"
#include "typetree.h"

#include "data/lookupmatch.h"
#include "data/session.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "platform/dispformpos.h"
#include "widgets/columntable.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridservices.h"
#include "widgets/gridviewmodel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Name under which the grid layout is both loaded in FormShow and offered through the layout menu,
// so the two calls must keep using this one string.
const QString kLayout = QStringLiteral("dlggoodxz");

// The goods columns of the list; a custom date standing for "no date" comes back empty.
QString goodsColumns()
{
    QString cols = QStringLiteral("F_ID,F_Code,F_Name,F_Type,F_Spec,F_Unit,F_Address,F_EnterPrice,F_SalePrice,F_Mem,"
                                  "F_BarCode,F_Flag,F_ZF1,F_ZF2,F_ZF3,F_ZF4,F_ZF5,F_SZ1,F_SZ2,F_SZ3");
    // Each date column is wrapped so that values below the cutoff come back as NULL; %1 appears
    // three times, so one arg fills the test, the result and the alias, e.g. F_RQ1 gives CASE WHEN
    // F_RQ1 < ... ELSE F_RQ1 END AS F_RQ1.
    for (const char *d : {"F_RQ1", "F_RQ2", "F_RQ3"})
        cols += QStringLiteral(",CASE WHEN %1 < '1901-08-14' THEN NULL ELSE %1 END AS %1").arg(QLatin1String(d));
    return cols;
}

// The search: goods not added during this use, narrowed by the filters and the chosen type.
// The code box also finds goods by name and pinyin ("lsd" finds 螺丝钉), the name box by
// pinyin; code matches come first, then name matches, then pinyin matches.
SqlStatement searchStatement(bool leaveOutAdded, const QString &code, const QString &name, const QString &spec,
                             const QString &typePath)
{
    SqlStatement s;
    // (1 = 1) lets every later condition be appended the same way, with a leading " and ".
    s.sql = QStringLiteral("select %1 from t_goods where (1 = 1)").arg(goodsColumns());
    // Only the AddToDocument use leaves out the codes recorded in tempCode; the picker never calls
    // this builder.
    if (leaveOutAdded)
        s.sql += QStringLiteral(" and not (F_Code in (select F_code from tempCode))");
    // The escape clause is added after each LIKE so that the escaping escapeLike applies to the
    // user's text is honoured; the trailing % makes each such filter a prefix match, e.g. spec
    // "M8" matches "M8x20".
    const QString esc = SqlDialect::likeEscape();
    QStringList order;
    if (!code.isEmpty()) {
        // The code box is tested untrimmed, unlike name and spec; each lookup yields a condition
        // and a rank expression, and the ranks are collected in this order so code ranking sorts
        // before name ranking.
        const LookupMatch::Lookup l = LookupMatch::lookup(QString(), LookupMatch::goods(), code, QStringLiteral("code"));
        // The lookup's SQL fragment and its bound parameters are added together, so placeholders
        // and values stay paired.
        s += {QStringLiteral(" and ") + l.condition.sql, l.condition.params};
        order << l.rank;
    }
    if (!name.trimmed().isEmpty()) {
        const LookupMatch::Lookup l = LookupMatch::nameLookup(QString(), LookupMatch::goods(), name, QStringLiteral("name"));
        s += {QStringLiteral(" and ") + l.condition.sql, l.condition.params};
        order << l.rank;
    }
    if (!spec.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" and F_Spec like :spec") + esc;
        s.params.append({QStringLiteral("spec"), SqlDialect::escapeLike(spec.trimmed()) + QLatin1Char('%')});
    }
    // An empty path (root node) puts no type restriction on the list; otherwise any type whose
    // path begins with the node's path matches.
    if (!typePath.isEmpty()) {
        s.sql += QStringLiteral(" and F_Type like :type") + esc;
        s.params.append({QStringLiteral("type"), SqlDialect::escapeLike(typePath) + QLatin1Char('%')});
    }
    // F_Code is always the last sort key, so equally ranked rows come out in code order and the
    // order by clause is never empty.
    order << QStringLiteral("F_Code");
    s.sql += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    return s;
}

// Picking a code starts with the goods in use.
SqlStatement activeGoodsStatement()
{
    // coalesce counts a NULL flag as 0, so goods whose flag was never set are listed as in use.
    return {QStringLiteral("select %1 from t_goods where coalesce(F_Flag,0) = 0 order by F_Code").arg(goodsColumns()), {}};
}

// Both statements act on tempCode: it is cleared at the start of each Add, gets one row per goods
// added, and is read by searchStatement's not-in subquery.
const QString kClearAdded = QStringLiteral("delete from tempCode");
const QString kRememberAdded = QStringLiteral("insert into tempCode (F_code) values (:code)");
} // namespace

TDlgGoodXz::TDlgGoodXz(QWidget *parent) : PickDialogBase(parent)
{
    setObjectName(QStringLiteral("DlgGoodXz"));
    setWindowTitle(QStringLiteral("货品选择"));
    buildUi();
    resize(900, 520);
}

TDlgGoodXz::~TDlgGoodXz() = default;

void TDlgGoodXz::buildUi()
{
    // The type button starts checked because the tree starts visible; its toggled signal drives
    // the tree's visibility directly.
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("类别"));
    SpeedButton2->setToolTip(QStringLiteral("显示或隐藏商品类别"));
    SpeedButton2->setCheckable(true);
    SpeedButton2->setChecked(true);
    filterLayout()->insertWidget(0, SpeedButton2);
    // Only the code box is a live filter and is also wired to textChanged below, so each keystroke
    // in it re-runs search.
    edtCode = addFilter("edtCode", QStringLiteral("货品编码："), FilterKind::LiveFilter);
    edtName = addFilter("edtName", QStringLiteral("货品名称："));
    edtSpec = addFilter("edtSpec", QStringLiteral("货品规格："));

    tvTree = new QTreeWidget(this);
    tvTree->setObjectName(QStringLiteral("tvTree"));
    tvTree->setHeaderHidden(true);

    grid()->setColumns(ColumnTable::columns({{"F_Code", "货品编码", 90}, {"F_Name", "货品名称", 160}, {"F_Type", "类型", 120},
                                             {"F_Spec", "规格", 90},     {"F_Address", "产地", 80},    {"F_Unit", "单位", 50},
                                             {"F_EnterPrice", "成本单价", 80}, {"F_Mem", "备注", 140}}));
    grid()->enableLayoutMenu(kLayout);
    setSidePanel(tvTree, 180);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    bottomLayout()->insertWidget(0, Label2);
    BitBtn4 = addBottomButton("BitBtn4", QStringLiteral("新增商品"));
    BitBtn1 = addBottomButton("BitBtn1", QStringLiteral("确定"));
    BitBtn2 = addBottomButton("BitBtn2", QStringLiteral("关闭"));

    connect(edtCode, &QLineEdit::textChanged, this, [this] { search(); });
    // A click on a goods type lists its goods (as Enter does, see eventFilter).
    connect(tvTree, &QTreeWidget::itemClicked, this, [this] { search(); });
    // The filter lets eventFilter see Enter on the tree before the tree itself handles the key.
    tvTree->installEventFilter(this);
    connect(SpeedButton2, &QToolButton::toggled, tvTree, &QWidget::setVisible);
    connect(BitBtn1, &QPushButton::clicked, this, &TDlgGoodXz::okClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn4, &QPushButton::clicked, this, &TDlgGoodXz::BitBtn4Click);
}

void TDlgGoodXz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown keeps a later show from reloading the layout and tree; FormShow also sets the flag,
    // so a direct earlier call is not repeated here.
    if (!m_shown)
        FormShow();
}

bool TDlgGoodXz::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tvTree && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // Only bare Enter or Return counts: the keypad modifier is masked out so the numeric-pad
        // Enter works too, while Shift or Ctrl with Enter go on to the base filter; returning true
        // consumes the key.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            search();
            return true;
        }
    }
    return PickDialogBase::eventFilter(watched, event);
}

void TDlgGoodXz::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    // The saved layout is loaded before custom field columns and formats are applied, so those
    // adjustments act on the restored columns.
    LoadGridLayout(grid(), kLayout);
    ApplyCustomFieldColumns(grid());
    const QString amount = Session::instance().sTotalFmt;
    // Both price columns take the session's amount format; a column absent from the grid
    // (findColumn gives -1) is skipped.
    for (const char *f : {"F_EnterPrice", "F_SalePrice"}) {
        const int c = grid()->findColumn(QLatin1String(f));
        if (c >= 0)
            grid()->editColumn(c, [&amount](GridColumn &col) { col.setFormat(amount); });
    }
    // The tree is loaded only here; search needs a current tree node, so a search before the first
    // show returns false without querying.
    TypeTree::LoadTypeTree(tvTree, QStringLiteral("商品类别"), TypeTree::GoodsKind());
    if (QTreeWidgetItem *root = tvTree->topLevelItem(0))
        root->setExpanded(true);
    tvTree->setFocus();
}

QString TDlgGoodXz::currentGoodsCode() const
{
    // currentSourceRow maps the grid's view row to the model row; -1 (no current row) yields an
    // empty code.
    const int row = grid()->currentSourceRow();
    return row < 0 ? QString() : model()->value(row, QStringLiteral("F_Code")).toString();
}

bool TDlgGoodXz::locate(const QString &code)
{
    const int c = model()->fieldIndex(QStringLiteral("F_Code"));
    // Rows are scanned in view order, so the first visible match wins, and the code compare
    // ignores case, e.g. "ab01" finds "AB01"; a missing F_Code column (c < 0) ends the loop at
    // once with false.
    for (int view = 0; c >= 0 && view < grid()->viewModel()->rowCount(); ++view) {
        const int row = grid()->viewModel()->sourceRow(view);
        if (model()->value(row, c).toString().compare(code, Qt::CaseInsensitive) == 0) {
            grid()->setCurrentRow(view);
            return true;
        }
    }
    return false;
}

void TDlgGoodXz::updateCount()
{
    Label2->setText(QStringLiteral("当前货品数量： %1 个").arg(rowCount()));
}

bool TDlgGoodXz::open(const SqlStatement &statement)
{
    TdmData *dm = TdmData::instance();
    // Without a data module nothing is loaded and m_last is left unchanged.
    if (!dm)
        return false;
    // The statement is remembered before loading, so reopen repeats it even when this load fails.
    m_last = statement;
    // A failed load closes the model, leaving the grid empty, and the count label is still
    // refreshed.
    if (!model()->load(*dm, statement.sql, statement.params)) {
        model()->close();
        updateCount();
        return false;
    }
    // The first row becomes current so OK or F2 acts on it without a click.
    if (rowCount() > 0)
        grid()->setCurrentRow(0);
    updateCount();
    return true;
}

bool TDlgGoodXz::search()
{
    const QTreeWidgetItem *node = tvTree->currentItem();
    if (!node)
        return false;
    // The root node stands for all types and gives an empty path, i.e. no type filter.
    const QString path = TypeTree::isRoot(node) ? QString() : TypeNodeRecord::of(node).path;
    return open(searchStatement(m_use == Use::AddToDocument, edtCode->text(), edtName->text(), edtSpec->text(), path));
}

bool TDlgGoodXz::reopen()
{
    // Before any open m_last is empty, so nothing runs and the result is false.
    return !m_last.sql.isEmpty() && open(m_last);
}

void TDlgGoodXz::prepareAdd(GoodsLineTarget *target)
{
    m_use = Use::AddToDocument;
    m_target = target;
    // Clearing tempCode first means goods added during an earlier Add on this connection are
    // listed again.
    if (TdmData *dm = TdmData::instance())
        dm->ExecCommand(kClearAdded);
    search();
}

void TDlgGoodXz::Add(GoodsLineTarget *target)
{
    prepareAdd(target);
    exec();
}

void TDlgGoodXz::preparePick(const QString &current)
{
    m_use = Use::PickCode;
    m_target = nullptr;
    m_current = current;
    // The picker ignores the filters and tree and lists goods in use; m_target is cleared, so
    // chooseCurrent does nothing in this use.
    open(activeGoodsStatement());
}

QString TDlgGoodXz::pickResult(bool accepted) const
{
    // Falls back to the caller's code when cancelled, when the list is empty or when no row is
    // current, e.g. PickCode("A1") cancelled returns "A1".
    if (accepted && rowCount() > 0 && grid()->currentSourceRow() >= 0)
        return currentGoodsCode();
    return m_current;
}

QString TDlgGoodXz::PickCode(const QString &current)
{
    preparePick(current);
    const bool ok = exec() == QDialog::Accepted;
    return pickResult(ok);
}

void TDlgGoodXz::choose()
{
    // In PickCode use the choice ends the dialog; in AddToDocument the dialog stays open for the
    // next goods.
    if (m_use == Use::PickCode)
        accept();
    else
        chooseCurrent();
}

void TDlgGoodXz::okClicked()
{
    // OK in AddToDocument adds the current goods before closing; in PickCode accept alone lets
    // pickResult read the current row.
    if (m_use == Use::AddToDocument)
        chooseCurrent();
    accept();
}

void TDlgGoodXz::chooseCurrent()
{
    const int row = grid()->currentSourceRow();
    if (!m_target || row < 0 || rowCount() == 0)
        return;
    TdmData *dm = TdmData::instance();
    if (!dm)
        return;
    auto value = [&](const char *field) { return model()->value(row, QLatin1String(field)); };
    const QString code = value("F_Code").toString();
    double price = 0;
    // The target supplies the unit price for the code; when it declines, no line is added and
    // tempCode is not touched.
    if (!m_target->defaultUnitPrice(code, &price))
        return;
    // The line carries the goods fields, the target's current document code in F_Code, and a
    // starting rate and amount of 1.
    const QVariantMap line{{QStringLiteral("F_GoodCode"), code},
                           {QStringLiteral("F_GoodName"), value("F_Name")},
                           {QStringLiteral("F_Type"), value("F_Type")},
                           {QStringLiteral("F_Spec"), value("F_Spec")},
                           {QStringLiteral("F_Address"), value("F_Address")},
                           {QStringLiteral("F_Unit"), value("F_Unit")},
                           {QStringLiteral("F_Price"), price},
                           {QStringLiteral("F_Code"), m_target->currentCode()},
                           {QStringLiteral("F_Rate"), 1.0},
                           {QStringLiteral("F_Amount"), 1.0}};
    m_target->appendGoodsLine(line);
    // Recording the code after appending is what makes the following search leave it out.
    dm->ExecCommand(kRememberAdded, {{QStringLiteral("code"), code}});

    // The list moves on to the next goods and stays there after the added one drops out.
    const int view = grid()->currentRow();
    const int rows = grid()->viewModel()->rowCount();
    // The neighbour is taken before the list refreshes: the next row, or the previous one if this
    // was the last, e.g. 3 rows with view row 2 current gives next 1; with a single row next is -1
    // and no row is sought.
    const int next = view + 1 < rows ? view + 1 : view - 1;
    const QString nextCode = next >= 0 ? model()->value(grid()->viewModel()->sourceRow(next), QStringLiteral("F_Code")).toString()
                                       : QString();
    // search reruns the filters, dropping the added code, and locate then moves to the remembered
    // neighbour; if it is not found the first row stays current.
    search();
    if (!nextCode.isEmpty())
        locate(nextCode);
}

void TDlgGoodXz::BitBtn4Click()
{
    TFrmGoodEdit editor(this);
    // With automatic goods codes on, the editor must obtain a code first; if it cannot, the editor
    // is never shown.
    if (Session::instance().bAutoGoodCode && !editor.takeAutomaticCode())
        return;
    // After the editor saves, the callback repeats the last query and selects the new goods; its
    // code is not in tempCode, so it shows whenever it meets the filters.
    editor.openNewFromDialog([this](const QString &code) {
        reopen();
        locate(code);
    });
    DispFormPos(&editor, 1);
    editor.exec();
}
