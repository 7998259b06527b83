/*
 * Implements the window part shared by the settlement documents: a header built from a field
 * table, lines that each name one purchase document, and a read-only purchase total kept equal to
 * the sum of the lines. The constructor lays out the header grid and the bottom panel and ties the
 * line model's signals to updateTotal. The concrete window must then call buildHeader, because
 * most methods dereference the date, supplier and amount boxes it looks up. Lines are added only
 * through pickDocuments, which hands this window to the picking dialog as its target. masterValues
 * stores the lines' purchase codes as one quoted list, and the print template depends on whether
 * the current line names a purchase document.
 */
#include "settlementdocumentwindow.h"

#include "documentlinegrid.h"
#include "documentlinemodel.h"
#include "documentreportvalues.h"
#include "linecursor.h"
#include "tdlgcgdxz.h"

#include "data/tdmdata.h"
#include "forms/formbinder.h"
#include "forms/numberedit.h"
#include "masterdata/tdlgcltxz.h"
#include "platform/dispformpos.h"
#include "platform/showmess.h"
#include "widgets/griddatamodel.h"
#include "widgets/gridservices.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace {
// A money box: range ±1e15, no spin buttons, right-aligned, shown in the session's total format.
NumberEdit *amountEdit(QWidget *parent, const char *name)
{
    auto *e = new NumberEdit(parent, 4);
    e->setObjectName(QLatin1String(name));
    e->setRange(-1e15, 1e15);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setDisplayFormat(Session::instance().sTotalFmt);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}
} // namespace

SettlementDocumentWindow::SettlementDocumentWindow(DocKind kind, const Settings &settings, QWidget *parent)
    : DocumentWindowBase(kind, parent), m_settings(settings)
{
    // The header group box gets a grid whose columns 1, 3 and 5 stretch, while the even columns
    // keep their natural width.
    m_grid = new QGridLayout(headerBox());
    m_grid->setContentsMargins(8, 6, 8, 6);
    for (int c : {1, 3, 5})
        m_grid->setColumnStretch(c, 1);
    // The binder stays empty until buildHeader fills it, so the header field pointers stay null
    // until then.
    m_form = new FormBinder(this);

    // Bottom panel: the purchase total on the left; the boxes' captions end in "：".
    m_total = amountEdit(bottomPanel(), "ceTotalPrice");
    m_total->setReadOnly(true);
    m_total->setMinimumWidth(120);
    auto *totalLabel = new QLabel(QStringLiteral("采购金额："), bottomPanel());
    totalLabel->setBuddy(m_total);
    // Positions 0 and 1 put the caption and the total ahead of whatever the bottom layout already
    // holds.
    bottomLayout()->insertWidget(0, totalLabel);
    bottomLayout()->insertWidget(1, m_total);
    setBottomCaptionsWithColon();
    // The auditor shows whatever the audit state.
    setAuditorAlwaysShown(true);

    // The grid's context menu offers the same add and delete actions as the window.
    lineGrid()->popupMenu()->addAction(actAdd());
    lineGrid()->popupMenu()->addAction(actDel());
    // Lines of a negative amount stand out.
    lineGrid()->setRowStyleHook(DataGrid::redWhenNegative(QStringLiteral("F_TotalPrice")));
    connect(lineGrid(), &DataGrid::editButtonClicked, this, &SettlementDocumentWindow::gridButtonClicked);
    // Together with the two connections below, every insert, removal, edit or reset of the lines
    // model recomputes the purchase total, and loading a document counts as one of these.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(lines(), signal, this, &SettlementDocumentWindow::updateTotal);
    connect(lines(), &QAbstractItemModel::dataChanged, this, &SettlementDocumentWindow::updateTotal);
    connect(lines(), &QAbstractItemModel::modelReset, this, &SettlementDocumentWindow::updateTotal);
}

SettlementDocumentWindow::~SettlementDocumentWindow() = default;

// ---- header

void SettlementDocumentWindow::buildHeader(const QList<FormField> &fields)
{
    m_form->build(headerBox(), m_grid, fields);
    // The tab order runs from the last header field into the line grid.
    m_form->chainTo(lineGrid());
    m_makeDate = m_form->field<QDateEdit>("dtpMakeDate");
    m_supplier = m_form->field<QLineEdit>(m_settings.supplierBox);
    m_amount = m_form->field<NumberEdit>(m_settings.amountBox);
    // The field table must hold all three boxes, because later methods use them without null
    // checks.
    Q_ASSERT(m_makeDate && m_supplier && m_amount);
    m_amount->setDisplayFormat(Session::instance().sTotalFmt);
    // Without a pick action for the supplier box, its button is simply not connected.
    if (QAction *pick = m_form->pickAction(m_settings.supplierBox))
        connect(pick, &QAction::triggered, this, &SettlementDocumentWindow::pickSupplier);
}

QString SettlementDocumentWindow::supplierText() const
{
    return m_supplier->text().trimmed();
}

double SettlementDocumentWindow::amount() const
{
    return m_amount->value();
}

double SettlementDocumentWindow::purchaseTotal() const
{
    return m_total->value();
}

void SettlementDocumentWindow::pickSupplier()
{
    // In browse mode the button does nothing, so a shown document keeps its supplier.
    if (mode() == Mode::Browse)
        return;
    TDlgCltXz dlg(this);
    dlg.setKind(0);
    DispFormPos(&dlg, 1);
    m_supplier->setText(dlg.Select(m_supplier->text()));
}

void SettlementDocumentWindow::showHeader(const GridDataModel &list, int row)
{
    codeBox()->setText(list.value(row, QStringLiteral("F_Code")).toString());
    // The binder asks for each column by name, and the lambda answers from the given row of the
    // day's list.
    m_form->show([&list, row](const QString &column) { return list.value(row, column); });
    // A missing entry date stays blank.
    showBottom(list, row, false);
}

void SettlementDocumentWindow::clearHeader(bool)
{
    m_form->clear();
    // Reset to 0 here; the line model's reset or row signals recompute it from the new lines.
    m_total->setValue(0);
    // The maker is named when the document is saved.
    clearBottom(true, true, true);
}

// Succeeds when the trimmed supplier text is not empty; otherwise it shows the given notice,
// focuses the supplier box and returns false.
bool SettlementDocumentWindow::checkSupplier(const QString &message)
{
    if (!supplierText().isEmpty())
        return true;
    ShowMess(message, MessNotice, this);
    m_supplier->setFocus();
    return false;
}

// Codes are trimmed and blank ones are skipped, e.g. lines "CGD1", " ", " CTD2 " give
// 'CGD1','CTD2'; no lines, or only blank ones, give an empty string.
QString SettlementDocumentWindow::purchaseCodeList() const
{
    QStringList quoted;
    for (const QString &code : settlementPickDocuments())
        if (!code.trimmed().isEmpty())
            quoted << QLatin1Char('\'') + code.trimmed() + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

SqlParams SettlementDocumentWindow::masterValues() const
{
    // The header values come first, then CGDcode, then the bottom panel's values.
    return m_form->values() + SqlParams{{QStringLiteral("CGDcode"), purchaseCodeList()}} + bottomValues();
}

void SettlementDocumentWindow::applyPrefill(const Prefill &values)
{
    m_supplier->setText(values.supplier);
    // Without an amount both boxes get 0, and the total takes the amount until the next change of
    // the lines recomputes it.
    const double a = values.amount.value_or(0);
    m_amount->setValue(a);
    m_total->setValue(a);
}

QWidget *SettlementDocumentWindow::firstHeaderField() const
{
    // The date box receives the focus first.
    return m_makeDate;
}

void SettlementDocumentWindow::documentShown()
{
    updateTotal();
}

void SettlementDocumentWindow::updateTotal()
{
    // Sums F_TotalPrice over the lines and rounds the result as money before showing it.
    m_total->setValue(Sql::roundMoney(lineSum(QStringLiteral("F_TotalPrice"))));
}

// ---- lines

QList<GridColumn> SettlementDocumentWindow::designedLineColumns() const
{
    // Only three columns: the code column carries the footer caption, and the amount column's
    // footer shows the sum.
    GridColumn code(QStringLiteral("F_CGDcode"), QStringLiteral("采购单编号"), m_settings.codeWidth);
    code.setFooterText(QStringLiteral("合  计"));
    // The title in the settings is a UTF-8 C string.
    GridColumn amount(QStringLiteral("F_TotalPrice"), QString::fromUtf8(m_settings.lineAmountTitle), m_settings.amountWidth);
    amount.setFormat(Session::instance().sTotalFmt);
    amount.setFooterSum();
    GridColumn mem(QStringLiteral("F_Mem"), QStringLiteral("备注"), m_settings.memWidth);
    QList<GridColumn> cols{code, amount, mem};
    for (GridColumn &c : cols)
        c.titleAlignment = Qt::AlignCenter;
    return cols;
}

void SettlementDocumentWindow::prepareGridForEdit()
{
    PrepareLineGridForEdit(lineGrid());
    // The purchase-code column carries its button, shown at all times.
    const int code = lineGrid()->findColumn(QStringLiteral("F_CGDcode"));
    // findColumn returns a negative index when the grid lacks the column, and then no button is
    // added.
    if (code >= 0)
        lineGrid()->editColumn(code, [](GridColumn &c) {
            c.editButton = true;
            c.editButtonAlways = true;
        });
}

void SettlementDocumentWindow::gridButtonClicked(const QString &, int)
{
    // Only a button in the purchase-code column opens the picking dialog; the field and row
    // arguments are ignored.
    if (lineGrid()->currentFieldName().compare(QLatin1String("F_CGDcode"), Qt::CaseInsensitive) == 0)
        pickDocuments();
}

void SettlementDocumentWindow::pickDocuments()
{
    if (mode() == Mode::Browse)
        return;
    // A pending cell edit is committed first, so the dialog's exclusion list sees every line as it
    // stands.
    lineGrid()->commitEdit();
    if (!checkSupplier(QString::fromUtf8(m_settings.noSupplierForLines)))
        return;
    // The dialog gets this window as its target: it reads settlementPickDocuments to leave out
    // documents already on the lines and calls appendSettlementLine for each one picked.
    TDlgCGDXZ dlg(&dm(), this);
    dlg.setMode(m_settings.pickMode);
    dlg.setSupplier(m_supplier->text());
    dlg.setTarget(this);
    DispFormPos(&dlg, 1);
    dlg.run();
}

QStringList SettlementDocumentWindow::settlementPickDocuments() const
{
    return SettlementPickTarget::documentsOf(*lines());
}

bool SettlementDocumentWindow::confirmLineDelete()
{
    // An audited document keeps its lines.
    if (shownAudited()) {
        ShowMess(QStringLiteral("此单据已经审核，不能再修改！"), MessWarning, this);
        return false;
    }
    const int row = lineCursor()->row();
    // Without a current row or without lines, nothing is deleted and no question is asked.
    if (row < 0 || lines()->rowCount() == 0)
        return false;
    const QString code = lines()->value(row, QStringLiteral("F_CGDcode")).toString();
    // The question reads the settings' question, then the quoted purchase code, then the record
    // text. The deletion goes ahead for every answer except a return value of 2.
    return ShowMess(QString::fromUtf8(m_settings.lineDeleteQuestion) + QStringLiteral("\"%1\"").arg(code)
                        + QString::fromUtf8(m_settings.lineDeleteRecord),
                    MessQuestion, this)
           != 2;
}

void SettlementDocumentWindow::gridEnter()
{
    // The next column of the line; from the last one back to the first.
    DocumentLineGrid *grid = lineGrid();
    grid->commitEdit();
    const int current = grid->currentColumn();
    int next = -1;
    // Searches right of the current column for the next visible one. For example, with column 2
    // hidden, column 1 moves to 3, and from the last column the search finds nothing, so the
    // cursor returns to the first visible column.
    for (int c = current + 1; c < grid->gridColumnCount(); ++c)
        if (grid->gridColumn(c).visible) {
            next = c;
            break;
        }
    grid->setCurrentColumn(next >= 0 ? next : grid->firstVisibleColumn());
}

// ---- printing

QString SettlementDocumentWindow::documentTemplate() const
{
    // A row out of range, or one with a blank F_CGDcode, selects the alternate template: with a
    // template name T, a line naming a document prints with T and any other with T1.
    const int row = lineGrid()->currentSourceRow();
    const bool namesDocument = row >= 0 && row < lines()->rowCount()
                               && !lines()->value(row, QStringLiteral("F_CGDcode")).toString().trimmed().isEmpty();
    const QString name = QString::fromUtf8(m_settings.templateName);
    return namesDocument ? name : name + QLatin1Char('1');
}

ReportValueHandler SettlementDocumentWindow::reportValues() const
{
    // The handler may run after the window is gone; the QPointer then makes it return 0.0 instead
    // of touching a deleted window.
    QPointer<const SettlementDocumentWindow> self(this);
    return DocumentReportValues::settlementHandler([self] { return self ? self->lineSum(QStringLiteral("F_TotalPrice")) : 0.0; });
}
