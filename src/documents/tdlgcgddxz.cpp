#include "tdlgcgddxz.h"

#include "orderpicktarget.h"

#include "data/dberror.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "masterdata/goodstypepicker.h"
#include "platform/showmess.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridservices.h"
#include "widgets/gridviewmodel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kLayout = QStringLiteral("dlgcgddxz");
// The floating "选择(F2)" rides on the current row this far right of the grid's left edge.
constexpr int kChooseButtonX = 300;
} // namespace

TDlgCgddXz::TDlgCgddXz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgCgddXz"));
    setWindowTitle(QStringLiteral("采购订单货品选择"));
    buildUi();
    resize(860, 480);
}

TDlgCgddXz::~TDlgCgddXz() = default;

void TDlgCgddXz::buildUi()
{
    auto field = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtJHcode = field("edtJHcode");
    edtCode = field("edtCode");
    edtName = field("edtName");
    edttype = field("edttype");
    edttype->setReadOnly(true);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("选择货品类型"));
    BitBtn3 = new QPushButton(QStringLiteral("查询"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);
    auto check = [this](const char *name, const char *caption, bool on) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        return c;
    };
    CheckBox1 = check("CheckBox1", "大于零", true);
    CheckBox2 = check("CheckBox2", "等于零", false);
    CheckBox3 = check("CheckBox3", "小于零", false);

    auto *row1 = new QHBoxLayout;
    const std::pair<const char *, QLineEdit *> parts[] = {
        {"计划单号：", edtJHcode}, {"货品编码：", edtCode}, {"货品名称：", edtName}};
    for (const auto &[caption, edit] : parts) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setBuddy(edit);
        row1->addWidget(l);
        row1->addWidget(edit);
    }
    row1->addWidget(BitBtn3);
    auto *row2 = new QHBoxLayout;
    auto *lType = new QLabel(QStringLiteral("货品类型："), this);
    lType->setBuddy(edttype);
    row2->addWidget(lType);
    row2->addWidget(edttype, 1);
    row2->addWidget(SpeedButton1);
    row2->addSpacing(16);
    row2->addWidget(new QLabel(QStringLiteral("待发数量：(包含)"), this));
    row2->addWidget(CheckBox1);
    row2->addWidget(CheckBox2);
    row2->addWidget(CheckBox3);
    row2->addStretch(1);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_model = new GridResultModel(this);
    m_grid->setSourceModel(m_model);
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setTabKeyNavigation(false);
    const struct {
        const char *field;
        const char *caption;
        int width;
    } cols[] = {{"F_oldCode", "计划单号", 90}, {"F_code", "货品编码", 62}, {"F_name", "货品名称", 85},
                {"F_type", "货品类型", 70},    {"F_spec", "规格", 108},     {"F_yinWg", "订货数量", 68},
                {"F_yiWg", "已完成数", 68},    {"F_yiTH", "已退货数", 68},  {"F_weiWg", "未完成数", 68}};
    QList<GridColumn> columns;
    for (const auto &c : cols)
        columns << GridColumn(QLatin1String(c.field), QString::fromUtf8(c.caption), c.width);
    m_grid->setColumns(columns);
    m_grid->enableLayoutMenu(kLayout);

    btnSLT = new QPushButton(QStringLiteral("选择(F2)"), m_grid->viewport());
    btnSLT->setObjectName(QStringLiteral("btnSLT"));
    btnSLT->setAutoDefault(false);
    btnSLT->setFocusPolicy(Qt::NoFocus);
    btnSLT->hide();

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("关闭"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(row1);
    lay->addLayout(row2);
    lay->addWidget(m_grid, 1);
    lay->addLayout(bottom);

    connect(BitBtn3, &QPushButton::clicked, this, [this] { listRows(); });
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3})
        connect(c, &QCheckBox::clicked, this, [this] { listRows(); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TDlgCgddXz::pickType);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSLT, &QPushButton::clicked, this, &TDlgCgddXz::chooseCurrent);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TDlgCgddXz::chooseCurrent);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TDlgCgddXz::placeChooseButton);
    connect(m_grid->viewModel(), &QAbstractItemModel::modelReset, this, &TDlgCgddXz::placeChooseButton);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &TDlgCgddXz::placeChooseButton);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, &TDlgCgddXz::placeChooseButton);
}

void TDlgCgddXz::keyPressEvent(QKeyEvent *event)
{
    // F2 picks while the floating button shows; the grid and the filter boxes leave the key to
    // the dialog.
    if (event->key() == Qt::Key_F2 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (btnSLT->isVisible())
            chooseCurrent();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDlgCgddXz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TDlgCgddXz::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    LoadGridLayout(m_grid, kLayout);
    // Every quantity column (ordered, received, returned, outstanding) takes the quantity format.
    const QString amount = Session::instance().sAmountFmt;
    for (int c = 0; c < m_grid->gridColumnCount(); ++c) {
        const QString field = m_grid->gridColumn(c).fieldName.toLower();
        if (field.contains(QLatin1String("wg")) || field.contains(QLatin1String("th")))
            m_grid->editColumn(c, [&amount](GridColumn &col) { col.setFormat(amount); });
    }
    placeChooseButton();
}

void TDlgCgddXz::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeChooseButton();
}

int TDlgCgddXz::run()
{
    if (!prepare())
        return QDialog::Rejected;
    return exec();
}

bool TDlgCgddXz::prepare()
{
    TdmData *dm = TdmData::instance();
    if (!dm)
        return false;
    try {
        DbTransaction tx(*dm);
        for (const SqlStatement &s : OrderPickStatements::build(m_supplier, m_mode))
            dm->exec(s.sql, s.params);
        tx.commit();
    } catch (const DbError &e) {
        qWarning("order picking: %s", qPrintable(e.message()));
        ShowMess(TdmData::MsgOperationFailed, MessError, parentWidget() ? parentWidget() : this);
        return false;
    }
    rebuildExclusions();
    listRows();
    return true;
}

void TDlgCgddXz::rebuildExclusions()
{
    TdmData *dm = TdmData::instance();
    if (!dm)
        return;
    const SqlStatement clear = OrderPickStatements::clearExclusions();
    if (!dm->ExecCommand(clear.sql, clear.params) || !m_target)
        return;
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
    TdmData *dm = TdmData::instance();
    if (!dm)
        return false;
    m_last = statement;
    if (!m_model->load(*dm, statement.sql, statement.params)) {
        m_model->close();
        placeChooseButton();
        return false;
    }
    if (rowCount() > 0)
        m_grid->setCurrentRow(0);
    placeChooseButton();
    return true;
}

int TDlgCgddXz::rowCount() const
{
    return m_model->rowCount();
}

bool TDlgCgddXz::locate(const QString &orderCode, const QString &goodsCode)
{
    const int oc = m_model->fieldIndex(QStringLiteral("F_OLDcode"));
    const int gc = m_model->fieldIndex(QStringLiteral("F_code"));
    for (int view = 0; oc >= 0 && gc >= 0 && view < m_grid->viewModel()->rowCount(); ++view) {
        const int row = m_grid->viewModel()->sourceRow(view);
        if (m_model->value(row, oc).toString().compare(orderCode, Qt::CaseInsensitive) == 0
            && m_model->value(row, gc).toString().compare(goodsCode, Qt::CaseInsensitive) == 0) {
            m_grid->setCurrentRow(view);
            return true;
        }
    }
    return false;
}

void TDlgCgddXz::pickType()
{
    edttype->setText(GoodsTypePicker::pick(this, edttype->text()));
}

void TDlgCgddXz::chooseCurrent()
{
    const int row = m_grid->currentSourceRow();
    if (!m_target || rowCount() == 0 || row < 0)
        return;
    auto value = [&](const char *field) { return m_model->value(row, QLatin1String(field)); };
    double quantity = value("F_weiWg").toDouble();
    if (m_mode == ToReturn) {
        quantity = value("F_yiWg").toDouble() - value("F_yiTH").toDouble();
        if (!(quantity > 0)) {
            ShowMess(QStringLiteral("此订单没有需要退货的当前货品！"), MessWarning, this);
            return;
        }
    }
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
    const int view = m_grid->currentRow();
    rebuildExclusions();
    if (!m_last.sql.isEmpty() && open(m_last) && view >= 0 && m_grid->viewModel()->rowCount() > 0)
        m_grid->setCurrentRow(std::min(view, m_grid->viewModel()->rowCount() - 1));
}

void TDlgCgddXz::placeChooseButton()
{
    const QModelIndex cur = m_grid->currentIndex();
    if (!cur.isValid() || m_grid->viewModel()->rowCount() == 0) {
        btnSLT->hide();
        return;
    }
    const QRect r = m_grid->visualRect(m_grid->viewModel()->index(cur.row(), 0));
    if (r.height() <= 0) {
        btnSLT->hide();
        return;
    }
    // The viewport starts right of the row header: the grid's left edge is further left.
    const int x = kChooseButtonX - m_grid->viewport()->x();
    btnSLT->setGeometry(x, r.top() - 2, btnSLT->sizeHint().width(), r.height() + 4);
    btnSLT->show();
    btnSLT->raise();
}
