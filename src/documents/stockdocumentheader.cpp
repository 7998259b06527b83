/*
 * Builds and runs the header of stock documents from a field table: the receipt/return table or
 * the order table. The constructor lays the fields into the group box through a FormBinder, and
 * then looks up the widgets into the public pointers that the other methods use. fillLists loads
 * the depot and employee combos from the database. show, clear, check and values pass straight to
 * the binder. The supplier button only emits supplierButtonClicked, and the order picking dialog
 * runs from pickOrders once a supplier is set.
 */
#include "stockdocumentheader.h"

#include "tdlgcgddxz.h"

#include "data/depotfilter.h"
#include "data/tdmdata.h"
#include "forms/formbinder.h"
#include "masterdata/tdlgcltxz.h"
#include "platform/dispformpos.h"
#include "platform/showmess.h"
#include "widgets/griddatamodel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// %1 takes the session's depot-name condition, so the list offers only the operator's depots.
const QString kDepots = QStringLiteral("select F_name from t_code Where (F_name <> '' and F_type = 'depot') %1 order by F_ID");
// Only employees whose flag is 0 or null are listed.
const QString kEmployees = QStringLiteral("select F_name from t_employee where (coalesce(F_Flag,0) = 0) order by F_ID");
const QString kSupplierTip = QStringLiteral("选择供应商");
const QString kNoSupplier = QStringLiteral("采购供应商不能为空！");
using K = FormField::Kind;
} // namespace

QList<FormField> StockDocumentHeader::receiptFields(QLineEdit *codeBox)
{
    // The code box is the window's own widget placed into the table. The depot keeps its choice
    // across clear, and the employee name is stored untrimmed.
    return {
        {.name = "edtCode", .caption = QStringLiteral("单据编号："), .row = 0, .col = 0, .widget = codeBox},
        {.name = "dtpMakeDate", .caption = QStringLiteral("开单日期："), .kind = K::Date, .column = "F_MakeDate", .param = "MakeDate", .row = 0, .col = 1},
        {.name = "cbbDepot", .caption = QStringLiteral("采购仓库："), .kind = K::Combo, .column = "F_Depot", .param = "Depot",
         .required = QStringLiteral("进货仓库不能为空！"), .row = 0, .col = 2, .keepOnClear = true},
        {.name = "cbbEmpName", .caption = QStringLiteral("经 手 人："), .kind = K::Combo, .column = "F_EmpName", .param = "EmpName", .trim = false, .row = 1, .col = 0},
        {.name = "cbeClient", .caption = QStringLiteral("供 应 商："), .kind = K::Picker, .column = "F_Client", .param = "Client",
         .required = kNoSupplier, .row = 1, .col = 1, .span = 3, .pickTip = kSupplierTip},
        {.name = "edtOLDcode", .caption = QStringLiteral("原始单号："), .column = "F_OldCode", .param = "OldCode", .row = 2, .col = 0},
        {.name = "Mem", .caption = QStringLiteral("备    注："), .kind = K::Memo, .column = "F_Mem", .param = "Mem", .trim = false, .row = 2, .col = 1, .span = 3},
    };
}

// Here the source-number field is named edtOldCode, unlike edtOLDcode in the receipt table. The
// delivery date is saved as a zero date when it is missing, and the depot is optional.
QList<FormField> StockDocumentHeader::orderFields(QLineEdit *codeBox)
{
    return {
        {.name = "edtCode", .caption = QStringLiteral("单据编号："), .row = 0, .col = 0, .widget = codeBox},
        {.name = "dtpMakeDate", .caption = QStringLiteral("订货日期："), .kind = K::Date, .column = "F_MakeDate", .param = "MakeDate", .row = 0, .col = 1},
        {.name = "dtpJHdate", .caption = QStringLiteral("交货日期："), .kind = K::Date, .column = "F_JHdate", .param = "JHdate", .row = 0, .col = 2,
         .missingDate = FormField::MissingDate::ZeroDate},
        {.name = "cbbDepot", .caption = QStringLiteral("采购仓库："), .kind = K::Combo, .column = "F_Depot", .param = "Depot", .row = 1, .col = 0},
        {.name = "cbbEmpName", .caption = QStringLiteral("业 务 员："), .kind = K::Combo, .column = "F_EmpName", .param = "EmpName", .trim = false, .row = 1, .col = 1},
        {.name = "cbeClient", .caption = QStringLiteral("供 应 商："), .kind = K::Picker, .column = "F_Client", .param = "Client",
         .required = kNoSupplier, .row = 1, .col = 2, .pickTip = kSupplierTip},
        {.name = "edtOldCode", .caption = QStringLiteral("原始单号："), .column = "F_OldCode", .param = "OldCode", .row = 2, .col = 0, .keepOnClear = true},
        {.name = "Mem", .caption = QStringLiteral("备    注："), .kind = K::Memo, .column = "F_Mem", .param = "Mem", .trim = false, .row = 2, .col = 1, .span = 3},
    };
}

StockDocumentHeader::StockDocumentHeader(QGroupBox *box, QWidget *next, const QList<FormField> &fields)
    : QObject(box), m_form(new FormBinder(this))
{
    auto *g = new QGridLayout(box);
    g->setContentsMargins(8, 6, 8, 6);
    m_form->build(box, g, fields);
    // Columns 1, 3 and 5 stretch, as in the settlement header.
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);
    m_form->chainTo(next);
    dtpMakeDate = m_form->field<QDateEdit>("dtpMakeDate");
    cbbDepot = m_form->field<QComboBox>("cbbDepot");
    cbbEmpName = m_form->field<QComboBox>("cbbEmpName");
    cbeClient = m_form->field<QLineEdit>("cbeClient");
    // The lookup goes by the OldCode parameter because the widget's name differs between the two
    // tables.
    edtOLDcode = qobject_cast<QLineEdit *>(m_form->widgetForParam(QStringLiteral("OldCode")));
    Mem = m_form->field<QPlainTextEdit>("Mem");
    // Both tables define cbeClient as a picker, and its button only emits the signal.
    connect(m_form->pickAction("cbeClient"), &QAction::triggered, this, &StockDocumentHeader::supplierButtonClicked);
}

void StockDocumentHeader::fillLists(TdmData &dm)
{
    const SqlStatement own = DepotFilter::fromSession().nameCond(QStringLiteral("F_name"));
    // The depot condition brings its own parameters, which are bound with the query.
    dm.FillComboList(kDepots.arg(own.sql), cbbDepot, own.params);
    // The first depot is preselected when there is any.
    if (cbbDepot->count() > 0)
        cbbDepot->setCurrentIndex(0);
    dm.FillComboList(kEmployees, cbbEmpName);
    // The employee starts empty: there is no current index and no edit text.
    cbbEmpName->setCurrentIndex(-1);
    cbbEmpName->setEditText(QString());
}

void StockDocumentHeader::show(const GridDataModel &list, int row)
{
    m_form->show([&list, row](const QString &column) { return list.value(row, column); });
}

void StockDocumentHeader::clear()
{
    m_form->clear();
}

bool StockDocumentHeader::check(QWidget *messageParent) const
{
    return m_form->check(messageParent);
}

SqlParams StockDocumentHeader::values() const
{
    return m_form->values();
}

QString StockDocumentHeader::supplier() const
{
    return cbeClient->text().trimmed();
}

void StockDocumentHeader::pickSupplier(QWidget *parent)
{
    TDlgCltXz dlg(parent);
    dlg.setKind(0);
    DispFormPos(&dlg, 1);
    // Unlike the settlement window's picker, this one does not check the window's mode.
    cbeClient->setText(dlg.Select(cbeClient->text()));
}

void StockDocumentHeader::pickOrders(QWidget *window, OrderPickTarget *target, int mode) const
{
    // Without a supplier, only a notice appears and the focus moves to the supplier box; the
    // dialog does not open.
    if (supplier().isEmpty()) {
        ShowMess(QStringLiteral("采购供应商不能为空，请选择！"), MessNotice, window);
        cbeClient->setFocus();
        return;
    }
    // This constructor takes the shared TdmData instance.
    TDlgCgddXz dlg(window);
    dlg.setSupplier(supplier());
    dlg.setMode(mode);
    dlg.setTarget(target);
    DispFormPos(&dlg, 1);
    dlg.run();
}
