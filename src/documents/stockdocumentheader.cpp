#include "stockdocumentheader.h"

#include "tdlgcgddxz.h"

#include "data/depotfilter.h"
#include "data/tdmdata.h"
#include "forms/pickfield.h"
#include "masterdata/tdlgcltxz.h"
#include "platform/dispformpos.h"
#include "platform/showmess.h"
#include "widgets/griddatamodel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

namespace {
const QString kDepots = QStringLiteral("select F_name from t_code Where (F_name <> '' and F_type = 'depot') %1 order by F_ID");
const QString kEmployees = QStringLiteral("select F_name from t_employee where (coalesce(F_Flag,0) = 0) order by F_ID");

// A document date before 1901-08-14 (or none) shows today.
QDate shownDate(const QVariant &v)
{
    const QDate d = Sql::toDate(v);
    return d.isValid() && d >= QDate(1901, 8, 14) ? d : QDate::currentDate();
}
} // namespace

StockDocumentHeader::StockDocumentHeader(QGroupBox *box, QLineEdit *codeBox, QWidget *next) : QObject(box)
{
    dtpMakeDate = new QDateEdit(QDate::currentDate(), box);
    dtpMakeDate->setObjectName(QStringLiteral("dtpMakeDate"));
    dtpMakeDate->setCalendarPopup(true);
    dtpMakeDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto combo = [box](const char *name) {
        auto *c = new QComboBox(box);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    cbbDepot = combo("cbbDepot");
    cbbEmpName = combo("cbbEmpName");
    cbeClient = new QLineEdit(box);
    cbeClient->setObjectName(QStringLiteral("cbeClient"));
    connect(PickField::addButton(cbeClient, QStringLiteral("选择供应商")), &QAction::triggered, this,
            &StockDocumentHeader::supplierButtonClicked);
    edtOLDcode = new QLineEdit(box);
    edtOLDcode->setObjectName(QStringLiteral("edtOLDcode"));
    Mem = new QPlainTextEdit(box);
    Mem->setObjectName(QStringLiteral("Mem"));
    Mem->setTabChangesFocus(true);
    Mem->setFixedHeight(Mem->fontMetrics().height() * 3);

    auto *g = new QGridLayout(box);
    g->setContentsMargins(8, 6, 8, 6);
    auto put = [&](int row, int col, const char *caption, QWidget *w, int span = 1) {
        auto *l = new QLabel(QString::fromUtf8(caption), box);
        l->setBuddy(w);
        g->addWidget(l, row, col * 2);
        g->addWidget(w, row, col * 2 + 1, 1, span);
    };
    put(0, 0, "单据编号：", codeBox);
    put(0, 1, "开单日期：", dtpMakeDate);
    put(0, 2, "采购仓库：", cbbDepot);
    put(1, 0, "经 手 人：", cbbEmpName);
    put(1, 1, "供 应 商：", cbeClient, 3);
    put(2, 0, "原始单号：", edtOLDcode);
    put(2, 1, "备    注：", Mem, 3);
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);
    // Enter and Tab go through the header in reading order.
    QWidget::setTabOrder(dtpMakeDate, cbbDepot);
    QWidget::setTabOrder(cbbDepot, cbbEmpName);
    QWidget::setTabOrder(cbbEmpName, cbeClient);
    QWidget::setTabOrder(cbeClient, edtOLDcode);
    QWidget::setTabOrder(edtOLDcode, Mem);
    if (next)
        QWidget::setTabOrder(Mem, next);
}

void StockDocumentHeader::fillLists(TdmData &dm)
{
    const SqlStatement own = DepotFilter::fromSession().nameCond(QStringLiteral("F_name"));
    dm.FillComboList(kDepots.arg(own.sql), cbbDepot, own.params);
    if (cbbDepot->count() > 0)
        cbbDepot->setCurrentIndex(0);
    dm.FillComboList(kEmployees, cbbEmpName);
    cbbEmpName->setCurrentIndex(-1);
    cbbEmpName->setEditText(QString());
}

void StockDocumentHeader::show(const GridDataModel &list, int row)
{
    dtpMakeDate->setDate(shownDate(list.value(row, QStringLiteral("F_MakeDate"))));
    cbbDepot->setEditText(list.value(row, QStringLiteral("F_Depot")).toString());
    cbbEmpName->setEditText(list.value(row, QStringLiteral("F_EmpName")).toString());
    cbeClient->setText(list.value(row, QStringLiteral("F_Client")).toString());
    edtOLDcode->setText(list.value(row, QStringLiteral("F_OldCode")).toString());
    Mem->setPlainText(list.value(row, QStringLiteral("F_Mem")).toString());
}

void StockDocumentHeader::clear()
{
    dtpMakeDate->setDate(QDate::currentDate());
    cbeClient->clear();
    cbbEmpName->setEditText(QString());
    edtOLDcode->clear();
    Mem->clear();
}

bool StockDocumentHeader::check(QWidget *messageParent) const
{
    if (cbbDepot->currentText().trimmed().isEmpty()) {
        ShowMess(QStringLiteral("进货仓库不能为空！"), MessNotice, messageParent);
        cbbDepot->setFocus();
        return false;
    }
    if (cbeClient->text().trimmed().isEmpty()) {
        ShowMess(QStringLiteral("采购供应商不能为空！"), MessNotice, messageParent);
        cbeClient->setFocus();
        return false;
    }
    return true;
}

SqlParams StockDocumentHeader::values() const
{
    return {{QStringLiteral("MakeDate"), Sql::date(dtpMakeDate->date())},
            {QStringLiteral("Depot"), cbbDepot->currentText().trimmed()},
            {QStringLiteral("EmpName"), cbbEmpName->currentText()},
            {QStringLiteral("Mem"), Mem->toPlainText()},
            {QStringLiteral("Client"), cbeClient->text().trimmed()},
            {QStringLiteral("OldCode"), edtOLDcode->text().trimmed()}};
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
    cbeClient->setText(dlg.Select(cbeClient->text()));
}

void StockDocumentHeader::pickOrders(QWidget *window, OrderPickTarget *target, int mode) const
{
    if (supplier().isEmpty()) {
        ShowMess(QStringLiteral("采购供应商不能为空，请选择！"), MessNotice, window);
        cbeClient->setFocus();
        return;
    }
    TDlgCgddXz dlg(window);
    dlg.setSupplier(supplier());
    dlg.setMode(mode);
    dlg.setTarget(target);
    DispFormPos(&dlg, 1);
    dlg.run();
}
