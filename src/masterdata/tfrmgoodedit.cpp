/*
 * A goods record editor: two field lists become form widgets through FormBinder, and a
 * GridLineModel grid holds the opening stock per depot, its totals recomputed as amounts or prices
 * change. One of openNew, openNewFromDialog or openModify sets the mode and fills the fields, and
 * each ends in prepareFields, which applies the session's captions, rights and formats.
 * Button1Click does the save in one write transaction: recheck the code with the table locked,
 * save the opening stock, insert or update the goods, rename its code elsewhere and write the
 * change log. m_adding, m_fromDialog, m_list and m_loadedCode, set when the dialog opens, decide
 * what the save writes and what happens afterwards.
 */
#include "tfrmgoodedit.h"

#include "autogoodscode.h"
#include "goodsstatements.h"
#include "goodstypepicker.h"
#include "listwindowbase.h"
#include "openingstock.h"
#include "recordconflict.h"

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/pinyinindex.h"
#include "data/rowversion.h"
#include "data/session.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "forms/combolist.h"
#include "forms/editcommit.h"
#include "forms/editorbuttons.h"
#include "forms/fieldevents.h"
#include "forms/fieldvalue.h"
#include "forms/formbinder.h"
#include "forms/keypreview.h"
#include "forms/numberedit.h"
#include "forms/recordnavigator.h"
#include "platform/showmess.h"
#include "widgets/datagrid.h"
#include "widgets/gridlinemodel.h"
#include "widgets/gridservices.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Put in front of the database error's own message when a save fails.
const QString kSaveFailed = QStringLiteral("保存失败，请检测数据库连接！");
// The code given to OpeningStock::load when goods are added from another dialog or after a
// continuous save; openNew passes an empty code instead.
const QString kTempCode = QStringLiteral("tempcode");
using K = FormField::Kind;

// The goods' own fields, two to a row; the remark and the flag close the block.
QList<FormField> goodsFields()
{
    // Names here must match the lookups in buildUi and prepareFields. edtCode has no param:
    // fieldValues sets "Code" itself, because the save may swap in a fresh automatic code.
    // cbbDepot starts without items, and prepareFields fills it.
    return {
        {.name = "edtCode", .caption = QStringLiteral("货品编码："), .column = "F_Code", .required = QStringLiteral("当前货品编号不能为空！"),
         .row = 0, .col = 0},
        {.name = "edtName", .caption = QStringLiteral("货品名称："), .column = "F_Name", .param = "Name", .row = 0, .col = 1, .width = 280},
        {.name = "cbeType", .caption = QStringLiteral("货品类型："), .kind = K::Picker, .column = "F_Type", .param = "Type", .row = 1, .col = 0,
         .pickTip = QStringLiteral("选择货品类型")},
        {.name = "edtSpec", .caption = QStringLiteral("商品规格："), .column = "F_Spec", .param = "Spec", .row = 1, .col = 1},
        {.name = "cbbUnit", .caption = QStringLiteral("计量单位："), .kind = K::Combo, .column = "F_Unit", .param = "Unit", .row = 2, .col = 0,
         .list = {GoodsStatements::unitNames(), {}}},
        {.name = "edtBarCode", .caption = QStringLiteral("货品条码："), .column = "F_BarCode", .param = "BarCode", .row = 2, .col = 1},
        {.name = "ceEnterprice", .caption = QStringLiteral("成 本 价："), .kind = K::Number, .column = "F_EnterPrice", .param = "EnterPrice",
         .row = 3, .col = 0, .decimals = 8},
        {.name = "ceSalePrice", .caption = QStringLiteral("参考售价："), .kind = K::Number, .column = "F_SalePrice", .param = "salePrice",
         .row = 3, .col = 1, .decimals = 8},
        {.name = "rceDeptUp", .caption = QStringLiteral("库存上限："), .kind = K::Number, .column = "F_DeptUp", .param = "deptUp", .row = 4, .col = 0},
        {.name = "rceDeptDown", .caption = QStringLiteral("库存下限："), .kind = K::Number, .column = "F_DeptDown", .param = "deptDown", .row = 4, .col = 1},
        {.name = "cbbDepot", .caption = QStringLiteral("默认仓库："), .kind = K::Combo, .column = "F_Depot", .param = "Depot", .row = 5, .col = 0},
        {.name = "edtAddress", .caption = QStringLiteral("产    地："), .column = "F_Address", .param = "Address", .row = 5, .col = 1},
        {.name = "Mem", .caption = QStringLiteral("备    注："), .kind = K::Memo, .column = "F_Mem", .param = "Mem", .trim = false, .row = 6, .col = 0,
         .span = 2, .height = 48},
        {.name = "cbFlag", .caption = QStringLiteral("停用"), .kind = K::Check, .column = "F_Flag", .param = "Flag", .row = 6, .col = 1},
    };
}

// The eleven custom fields, three to a row; their captions come from the settings.
QList<FormField> customFields()
{
    // The three arrays run in parallel, entry for entry, so index i names the same field in each.
    static const char *const names[] = {"edtZF1", "edtZF2", "edtZF3", "edtZF4", "edtZF5", "rceSZ1",
                                        "rceSZ2", "rceSZ3", "dtpRQ1", "dtpRQ2", "dtpRQ3"};
    static const char *const columns[] = {"F_ZF1", "F_ZF2", "F_ZF3", "F_ZF4", "F_ZF5", "F_SZ1",
                                          "F_SZ2", "F_SZ3", "F_RQ1", "F_RQ2", "F_RQ3"};
    static const char *const labels[] = {"lblZF1", "lblZF2", "lblZF3", "lblZF4", "lblZF5", "lblSZ1",
                                         "lblSZ2", "lblSZ3", "lblRQ1", "lblRQ2", "lblRQ3"};
    QList<FormField> out;
    for (int i = 0; i < 11; ++i) {
        // Indexes 0–4 are text, 5–7 numbers and 8–10 optional dates.
        const K kind = i < 5 ? K::Text : i < 8 ? K::Number : K::OptionalDate;
        // columns[i] + 2 skips the "F_" prefix, so "F_SZ1" gets the param "SZ1". Index 7 lands at
        // row 7/3 = 2, column 7%3 = 1.
        out << FormField{.name = names[i], .kind = kind, .column = columns[i], .param = columns[i] + 2, .trim = false,
                         .row = i / 3, .col = i % 3, .decimals = 8, .labelName = labels[i]};
    }
    return out;
}

// A shaded edit takes its own Button colour as background; otherwise it gets the application's
// default Base colour back.
void shade(QLineEdit *e, bool shaded)
{
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, shaded ? e->palette().color(QPalette::Button) : QPalette().color(QPalette::Base));
    e->setPalette(pal);
}
} // namespace

// The type picker defaults to GoodsTypePicker::pick. KeyPreview is installed only after buildUi,
// because keyPressed uses the grid and both buttons.
TFrmGoodEdit::TFrmGoodEdit(QWidget *parent) : QDialog(parent), m_picker(GoodsTypePicker::pick), m_stock(new GridLineModel(this))
{
    setObjectName(QStringLiteral("FrmGoodEdit"));
    setWindowTitle(QStringLiteral("货品信息编辑 - 新增"));
    buildUi();
    m_keys = new KeyPreview(this, [this](QWidget *target, QKeyEvent *e) { return keyPressed(target, e); });
}

TFrmGoodEdit::~TFrmGoodEdit() = default;

void TFrmGoodEdit::buildUi()
{
    auto *top = new QGroupBox(this);
    auto *custom = new QGroupBox(this);
    custom->setObjectName(QStringLiteral("GroupBox2"));
    m_form = new FormBinder(this);
    // The custom block is built after the goods fields, so its 11 widgets are the last in
    // m_form->fields(), which prepareFields relies on.
    m_form->build(top, new QGridLayout(top), goodsFields());
    m_form->build(custom, new QGridLayout(custom), customFields());
    edtCode = m_form->field<QLineEdit>("edtCode");
    edtName = m_form->field<QLineEdit>("edtName");
    cbeType = m_form->field<QLineEdit>("cbeType");
    cbbUnit = m_form->field<QComboBox>("cbbUnit");
    edtBarCode = m_form->field<QLineEdit>("edtBarCode");
    ceEnterprice = m_form->field<NumberEdit>("ceEnterprice");
    cbbDepot = m_form->field<QComboBox>("cbbDepot");
    connect(m_form->pickAction("cbeType"), &QAction::triggered, this, &TFrmGoodEdit::pickType);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSourceModel(m_stock);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setMinimumHeight(130);
    QList<GridColumn> cols;
    // The depot column is read-only and carries the footer caption. Amount and total show footer
    // sums. Only amount and price can be edited, and stockChanged derives total from them.
    GridColumn depot(QStringLiteral("F_Depot"), QStringLiteral("仓    库"), 140);
    depot.readOnly = true;
    depot.setFooterText(QStringLiteral("合    计"));
    GridColumn amount(QStringLiteral("F_Amount"), QStringLiteral("期初数量"), 100);
    amount.setFormat(QStringLiteral(",0.##;-,0.##"));
    amount.setFooterSum();
    GridColumn price(QStringLiteral("F_Price"), QStringLiteral("成本单价"), 100);
    GridColumn total(QStringLiteral("F_totalPrice"), QStringLiteral("金额"), 110);
    total.readOnly = true;
    total.setFooterSum();
    cols << depot << amount << price << total;
    DBGridEh1->setColumns(cols);
    DBGridEh1->setReadOnly(false);
    // Every edit to the stock model goes through stockChanged, which keeps F_totalPrice equal to
    // amount times price.
    connect(m_stock, &QAbstractItemModel::dataChanged, this, &TFrmGoodEdit::stockChanged);

    const EditorButtons buttons = EditorButtons::create(this, true);
    CheckBox1 = buttons.continuous;
    DBNavigator1 = buttons.navigator;
    Button1 = buttons.ok;
    Button2 = buttons.cancel;
    QHBoxLayout *bottom = buttons.layout;

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(top);
    lay->addWidget(custom);
    lay->addWidget(DBGridEh1, 1);
    lay->addLayout(bottom);

    connect(Button1, &QPushButton::clicked, this, &TFrmGoodEdit::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Moving to another record does what openModify does: refill the fields from the list row,
    // then load that code's opening stock.
    connect(DBNavigator1, &RecordNavigator::moved, this, [this] {
        fillFromList();
        loadOpeningStock(m_loadedCode);
    });
    // Leaving the unit combo may offer to add an unknown unit (unitLeft).
    FieldEvents::onLeave(cbbUnit, [this] { unitLeft(); });
}

void TFrmGoodEdit::setMode(bool adding, bool fromDialog)
{
    m_adding = adding;
    m_fromDialog = fromDialog;
    setWindowTitle(adding ? QStringLiteral("货品信息编辑 - 新增") : QStringLiteral("货品信息编辑 - 修改"));
    // "Continuous" adding applies only to adding from the list, and the navigator only to
    // modifying. Saving needs the session's bHPedit right.
    CheckBox1->setVisible(adding && !fromDialog);
    DBNavigator1->setVisible(!adding);
    Button1->setEnabled(Session::instance().bHPedit);
}

// Asks AutoGoodsCode for the next code. Returns false, leaving *code untouched, when there is no
// data module or the query throws; in the second case the error is shown.
bool TFrmGoodEdit::nextAutomaticCode(QString *code)
{
    TdmData *dm = TdmData::instance();
    if (!dm)
        return false;
    try {
        *code = AutoGoodsCode::next(*dm);
    } catch (const DbError &e) {
        ShowMess(e.message(), MessError, this);
        return false;
    }
    return true;
}

// Once an automatic code is taken, m_autoCode stays set and the code edit is locked and shaded.
// openNew and openNewFromDialog then keep that code when they clear the form.
bool TFrmGoodEdit::takeAutomaticCode()
{
    QString code;
    if (!nextAutomaticCode(&code))
        return false;
    m_autoCode = true;
    edtCode->setText(code);
    edtCode->setReadOnly(true);
    shade(edtCode, true);
    return true;
}

void TFrmGoodEdit::openNew(ListWindowBase *list)
{
    m_list = list;
    setMode(true, false);
    // The code is read before clearing so an automatic code can be put back afterwards.
    const QString code = edtCode->text();
    clearFields(m_autoCode);
    if (m_autoCode)
        edtCode->setText(code);
    m_loadedCode.clear();
    // An empty code starts the opening-stock grid for a brand-new goods.
    loadOpeningStock(QString());
    prepareFields();
}

// The same as openNew except that no list is involved: a successful save calls saved with the
// final code and closes the dialog.
void TFrmGoodEdit::openNewFromDialog(std::function<void(const QString &)> saved)
{
    m_list = nullptr;
    m_saved = std::move(saved);
    setMode(true, true);
    const QString code = edtCode->text();
    clearFields(m_autoCode);
    if (m_autoCode)
        edtCode->setText(code);
    m_loadedCode.clear();
    loadOpeningStock(kTempCode);
    prepareFields();
}

void TFrmGoodEdit::openModify(ListWindowBase *list)
{
    m_list = list;
    // The navigator walks this list; its moved signal reloads the fields and the stock.
    DBNavigator1->setList(list);
    setMode(false, false);
    fillFromList();
    loadOpeningStock(m_loadedCode);
    prepareFields();
}

void TFrmGoodEdit::prepareFields()
{
    const Session &s = Session::instance();
    ApplyNumberFormats(DBGridEh1, 1);
    // The last 11 fields are the custom ones, in customFields order.
    const QList<QWidget *> custom = m_form->fields().mid(m_form->fields().size() - 11);
    for (int i = 0; i < 11; ++i) {
        QLabel *label = m_form->label(qPrintable(custom.at(i)->objectName()));
        // Settings are indexed from 1, so field i uses KeyValueText[i + 1]; for example edtZF1 (i
        // = 0) takes KeyValueText[1]. A false flag hides both the label and the field.
        label->setText(s.KeyValueText[i + 1] + QStringLiteral("："));
        const bool shown = s.KeyValueFlag[i + 1];
        label->setVisible(shown);
        custom.at(i)->setVisible(shown);
    }
    // Prices are for operators with the price right only: fields and stock columns alike.
    const bool prices = s.bPrice;
    for (const char *price : {"ceEnterprice", "ceSalePrice"}) {
        m_form->label(price)->setVisible(prices);
        m_form->widget(QLatin1String(price))->setVisible(prices);
    }
    for (const char *f : {"F_Price", "F_totalPrice"}) {
        const int c = DBGridEh1->findColumn(QLatin1String(f));
        if (c >= 0)
            DBGridEh1->setGridColumnVisible(c, prices);
    }
    ceEnterprice->setDisplayFormat(s.sPriceFmt);
    m_form->field<NumberEdit>("ceSalePrice")->setDisplayFormat(s.sPriceFmt);
    m_form->field<NumberEdit>("rceDeptUp")->setDisplayFormat(s.sAmountFmt);
    m_form->field<NumberEdit>("rceDeptDown")->setDisplayFormat(s.sAmountFmt);
    const SqlStatement depots = GoodsStatements::depotNames();
    ComboList::refill(cbbDepot, depots.sql, depots.params);
    // With no depot chosen yet, the first depot in the list becomes the default.
    if (cbbDepot->currentText().trimmed().isEmpty() && cbbDepot->count() > 0)
        cbbDepot->setEditText(cbbDepot->itemText(0));
}

// With keepCodeAndSalePrice, FormBinder::clear leaves those two widgets alone. m_id and m_version
// always go back to 0.
void TFrmGoodEdit::clearFields(bool keepCodeAndSalePrice)
{
    m_id = 0;
    m_version = 0;
    m_form->clear(keepCodeAndSalePrice ? QStringList{QStringLiteral("edtCode"), QStringLiteral("ceSalePrice")} : QStringList());
}

void TFrmGoodEdit::fillFromList()
{
    if (!m_list)
        return;
    auto value = [this](const char *field) { return m_list->currentValue(QLatin1String(field)); };
    auto text = [&](const char *field) { return value(field).toString(); };
    // m_version is the row version read here; the save claims the row against it, which raises
    // RowConflict if another user changed the row meanwhile.
    m_id = value("F_ID").toLongLong();
    m_version = RowVersion::of(value("F_RowVer"));
    m_form->show([&value](const QString &column) { return value(qPrintable(column)); });
    // m_loadedCode is the code as loaded. Saving compares it with the new code to decide whether
    // to rename, and opening stock is looked up by it.
    m_loadedCode = text("F_Code").trimmed();
    DBNavigator1->updateButtons();
}

void TFrmGoodEdit::loadOpeningStock(const QString &code)
{
    TdmData *dm = TdmData::instance();
    if (!dm)
        return;
    // The flag silences stockChanged while the model is refilled, so loaded totals are not
    // recomputed.
    m_recalculating = true;
    OpeningStock::load(*dm, *m_stock, code);
    m_recalculating = false;
}

void TFrmGoodEdit::stockChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_recalculating)
        return;
    const int amountCol = m_stock->fieldIndex(QStringLiteral("F_Amount"));
    const int priceCol = m_stock->fieldIndex(QStringLiteral("F_Price"));
    if (amountCol < 0 || priceCol < 0)
        return;
    // Only a change whose column range covers amount or price leads to a recalculation.
    const bool touches = (amountCol >= topLeft.column() && amountCol <= bottomRight.column())
        || (priceCol >= topLeft.column() && priceCol <= bottomRight.column());
    if (!touches)
        return;
    // setValue below emits dataChanged again; the flag keeps that from re-entering this method.
    m_recalculating = true;
    // Commits any cost price still being typed before it is used as a fallback price.
    ceEnterprice->interpretText();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        double price = FieldValue::number(m_stock->value(row, priceCol));
        // A stored row posted with price 0 takes the cost price.
        if (price == 0 && m_stock->rowState(row) != GridLineModel::RowState::Inserted) {
            price = ceEnterprice->value();
            m_stock->setValue(row, QStringLiteral("F_Price"), price);
        }
        const double amount = FieldValue::number(m_stock->value(row, amountCol));
        m_stock->setValue(row, QStringLiteral("F_totalPrice"), amount * price);
    }
    m_recalculating = false;
}

QVariantMap TFrmGoodEdit::fieldValues(const QString &code, double begAmount) const
{
    // Starts from the form's values; "Code" and "begAmount" then replace anything the form
    // supplied under those keys.
    QVariantMap v = m_form->valueMap();
    v[QStringLiteral("Code")] = code;
    v[QStringLiteral("begAmount")] = begAmount;
    return v;
}

void TFrmGoodEdit::Button1Click()
{
    // Ctrl+S reaches here through click(), but the check also covers direct calls while saving is
    // disabled.
    if (!Button1->isEnabled())
        return;
    TdmData *dm = TdmData::instance();
    if (!dm)
        return;
    // A cell or number still being typed counts.
    EditCommit::commitFocused(this);

    if (!m_form->check(this))
        return;
    QString code = edtCode->text().trimmed();
    const qint64 ownId = m_adding ? 0 : m_id;
    const bool autoCode = Session::instance().bAutoGoodCode;
    // The first duplicate check runs outside the transaction so the operator gets quick feedback.
    // With automatic codes on, a taken code is silently replaced by the next free one.
    SqlStatement dup = GoodsStatements::duplicateStatement(code, ownId);
    if (dm->QueryInt(dup.sql, dup.params) > 0) {
        if (!autoCode) {
            ShowMess(QStringLiteral("货品编号重复，请重新输入！"), MessNotice, this);
            edtCode->setFocus();
            return;
        }
        if (!nextAutomaticCode(&code))
            return;
        edtCode->setText(code);
    }

    const QList<OpeningStock::Row> rows = OpeningStock::rows(*m_stock);
    const double cost = ceEnterprice->value();
    bool duplicate = false;
    try {
        DbTransaction t(*dm, DbTransaction::Mode::Write);
        // Two clients adding goods at once: the table is locked for writing and the code
        // checked again, so each save keeps a code of its own.
        dm->exec(SqlDialect::lockTableForWrite(dm->backend(), QStringLiteral("t_goods")));
        // Repeats until the code is free. With automatic codes a new one is drawn each time;
        // otherwise the loop stops with duplicate set and the transaction is left without commit.
        for (;;) {
            dup = GoodsStatements::duplicateStatement(code, ownId);
            QSqlQuery check(dm->db());
            dm->exec(check, dup.sql, dup.params);
            const bool taken = check.next() && check.value(0).toLongLong() > 0;
            check.finish();
            if (!taken)
                break;
            if (!autoCode) {
                duplicate = true;
                break;
            }
            code = AutoGoodsCode::next(*dm);
        }
        if (!duplicate) {
            RecordChangeLog log(*dm, QStringLiteral("t_goods"), QStringLiteral("货品资料管理"));
            if (!m_adding) {
                // When modifying, the row is claimed against the loaded version, and the old
                // values are read for the change log, before anything is written.
                RowVersion::claim(*dm, {QStringLiteral("t_goods"), QStringLiteral("F_ID"), m_id, m_loadedCode}, m_version);
                log.readBefore(m_id);
            }
            // Opening stock the grid does not show is added back in. For example, grid rows saved
            // for 10 plus a hidden 2 give begAmount 12. New goods have nothing hidden.
            const double hidden = m_adding ? 0.0 : OpeningStock::hiddenQuantity(*dm, m_loadedCode);
            const double total = OpeningStock::save(*dm, rows, code, cost) + hidden;
            const QVariantMap values = fieldValues(code, total);
            const SqlStatement s = m_adding ? GoodsStatements::insertStatement(values) : GoodsStatements::updateStatement(m_id, values);
            dm->exec(dm->QryPub(), s.sql, s.params);
            PinyinIndex::refresh(*dm, QStringLiteral("t_goods"), values.value(QStringLiteral("Name")).toString());
            // When the code changed, the rename statements carry the old code over to the new one.
            if (!m_adding && code != m_loadedCode) {
                for (const SqlStatement &r : GoodsStatements::renameStatements(m_loadedCode, code))
                    dm->exec(r.sql, r.params);
            }
            if (!m_adding) {
                // When modifying, the current name, type, spec, unit and address are written onto
                // the goods' lines through describeLines.
                const SqlStatement d = GoodsStatements::describeLines(code, values.value(QStringLiteral("Name")).toString(),
                                                                      values.value(QStringLiteral("Type")).toString(),
                                                                      values.value(QStringLiteral("Spec")).toString(),
                                                                      values.value(QStringLiteral("Unit")).toString(),
                                                                      values.value(QStringLiteral("Address")).toString());
                dm->exec(dm->QryTemp(), d.sql, d.params);
            }
            log.write(m_id, code);
            t.commit();
        }
    } catch (const RowConflict &e) {
        // On a version conflict the operator may reload; the list is reopened at this id and the
        // fields refilled. Nothing was saved.
        if (RecordConflict::askReload(e, this) && m_list && m_list->reopenAt(m_id))
            fillFromList();
        return;
    } catch (const DbError &e) {
        qWarning("goods save: %s", qPrintable(e.message()));
        ShowMess(kSaveFailed + QLatin1Char('\n') + e.message(), MessError, this);
        return;
    }
    if (duplicate) {
        ShowMess(QStringLiteral("货品编号重复，请重新输入！"), MessNotice, this);
        edtCode->setFocus();
        return;
    }
    // The code may differ from what was typed if an automatic code replaced a taken one.
    edtCode->setText(code);
    if (!m_adding)
        m_loadedCode = code;

    if (m_fromDialog) {
        if (m_saved)
            m_saved(code);
        accept();
        return;
    }
    // The list is refreshed and its cursor moved to the saved goods.
    if (m_list) {
        m_list->reopen();
        m_list->locate(QStringLiteral("F_Code"), code);
    }
    // The dialog stays open only for continuous adding; modifying and normal adding close it.
    if (!m_adding || !CheckBox1->isChecked()) {
        accept();
        return;
    }
    // The next goods: code and sale price stay, the rest starts empty.
    clearFields(true);
    if (autoCode || m_autoCode) {
        QString next;
        if (nextAutomaticCode(&next))
            edtCode->setText(next);
    }
    if (cbbDepot->count() > 0)
        cbbDepot->setEditText(cbbDepot->itemText(0));
    // The grid starts again under the temporary code for the next goods.
    loadOpeningStock(kTempCode);
    edtName->setFocus();
}

void TFrmGoodEdit::pickType()
{
    if (!m_picker)
        return;
    // The picker gets the current type as its starting point, and whatever it returns replaces the
    // field.
    cbeType->setText(m_picker(this, cbeType->text()));
}

void TFrmGoodEdit::unitLeft()
{
    TdmData *dm = TdmData::instance();
    const QString unit = cbbUnit->currentText();
    // An empty unit is never checked or offered for adding.
    if (!dm || unit.trimmed().isEmpty())
        return;
    const SqlStatement count = GoodsStatements::unitCount(unit);
    if (dm->QueryInt(count.sql, count.params) > 0)
        return;
    if (!Confirm(QStringLiteral("此货品计量单位不存在，真的要新增此单位吗？"), this)) {
        cbbUnit->setEditText(QString());
        // Focus is put back only after the leave event has finished; otherwise the focus change
        // already under way would win.
        QTimer::singleShot(0, cbbUnit, [this] { cbbUnit->setFocus(); });
        return;
    }
    const SqlStatement add = GoodsStatements::addUnit(unit);
    bool added = false;
    try {
        // The unit and its change-log entry go together.
        DbTransaction t(*dm, DbTransaction::Mode::Write);
        // The change-log entry is written and the transaction committed only if the insert reports
        // success.
        added = dm->ExecCommand(add.sql, add.params);
        if (added) {
            ChangeLogEntry entry(QStringLiteral("t_code"), QStringLiteral("选项设置"), QStringLiteral("goodunit"),
                                 ChangeLogEntry::Action::Edit);
            entry.addChange(QStringLiteral("增行"), QString(), QStringLiteral("F_name=") + unit, unit);
            entry.write(*dm);
            t.commit();
        }
    } catch (const DbError &e) {
        ShowMess(TdmData::MsgOperationFailed + e.message(), MessError, this);
        added = false;
    }
    if (added) {
        // After a unit is added, focus moves on to the barcode with its text selected.
        QTimer::singleShot(0, edtBarCode, [this] {
            edtBarCode->setFocus();
            edtBarCode->selectAll();
        });
    }
}

bool TFrmGoodEdit::keyPressed(QWidget *target, QKeyEvent *e)
{
    // Ctrl+S is consumed even when saving is disabled, so it reaches nothing else.
    if (KeyPreview::isCtrl(e, Qt::Key_S)) {
        if (Button1->isEnabled())
            Button1->click();
        return true;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Esc inside a cell being edited cancels the cell only.
        if (target != DBGridEh1 && DBGridEh1->isAncestorOf(target))
            return false;
        // Esc anywhere else rejects the dialog through the cancel button.
        Button2->click();
        return true;
    }
    // The opening-stock grid keeps Enter for its cells; on the grid itself it does nothing (it
    // must not reach the dialog's default "确定").
    if (target == DBGridEh1)
        return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (DBGridEh1->isAncestorOf(target))
        return false;
    return KeyPreview::enterMovesFocus(target, e);
}
