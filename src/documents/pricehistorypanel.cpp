/*
 * Dialog that shows the price history of one goods and hands back a chosen row's price and
 * discount. The constructor sets up the read-only single-row grid and routes double-clicks and
 * Enter to takeCurrent. load must run before showing: it reads PriceHistory's statement with the
 * trimmed goods and supplier, sets the note above the grid and selects the first row. takeCurrent
 * emits priceChosen and then closes the dialog with accept.
 */
#include "pricehistorypanel.h"

#include "pricehistory.h"

#include "data/session.h"
#include "widgets/columntable.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString kNoHistory = QStringLiteral("该货品没有历史价格");

// A row's own-supplier mark as the list shows it.
std::optional<QString> ownText(const QVariant &v, const QString &)
{
    // Any nonzero F_Own counts as this supplier. The second argument is not used.
    return v.toInt() != 0 ? QStringLiteral("本供应商") : QStringLiteral("其他");
}
} // namespace

PriceHistoryPanel::PriceHistoryPanel(TdmData &dm, const QString &goodsCode, const QString &goodsName,
                                     const QString &supplier, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_goods(goodsCode.trimmed()), m_supplier(supplier.trimmed()),
      m_rows(new GridResultModel(this)), m_grid(new DataGrid(this)), m_note(new QLabel(this))
{
    setObjectName(QStringLiteral("PriceHistoryPanel"));
    setWindowTitle(QStringLiteral("历史价格 - %1 %2").arg(m_goods, goodsName.trimmed()));
    m_note->setObjectName(QStringLiteral("lblPriceHistory"));
    m_grid->setObjectName(QStringLiteral("gridPriceHistory"));

    const Session &s = Session::instance();
    QList<GridColumn> cols = ColumnTable::columns({{"F_Own", "供应商范围", 72},  {"F_date", "日期", 86},
                                                   {"F_Client", "供应商", 150},  {"F_Price", "单价", 80},
                                                   {"F_Rate", "折扣", 60},       {"F_Amount", "数量", 80},
                                                   {"F_Code", "单据编号", 120},  {"F_Kind", "单据类型", 80}});
    ColumnTable::find(cols, "F_Price")->displayFormat = s.sPriceFmt;
    ColumnTable::find(cols, "F_Amount")->displayFormat = s.sAmountFmt;
    ColumnTable::find(cols, "F_Own")->valueText = ownText;
    m_grid->setColumns(cols);
    m_grid->setSourceModel(m_rows);
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setMultiSelect(false);
    // The panel sees the grid's key presses first, so Enter is handled here instead of by the
    // grid.
    m_grid->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { takeCurrent(); });

    auto *hint = new QLabel(QStringLiteral("↑↓ 选择，回车 取此单价，Esc 关闭"), this);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_note);
    lay->addWidget(m_grid, 1);
    lay->addWidget(hint);
    resize(760, 360);
}

bool PriceHistoryPanel::load()
{
    // On failure the grid and note stay as they were and false is returned.
    if (!m_rows->load(m_dm, PriceHistory::statement(), PriceHistory::params(m_goods, m_supplier)))
        return false;
    const int n = m_rows->rowCount();
    if (n == 0) {
        m_note->setText(kNoHistory);
    } else {
        // For example, 35 rows of which 20 have F_Own set give a note of 20 for this supplier and
        // 15 for the others. With no supplier, only the total is shown.
        int own = 0;
        for (int r = 0; r < n; ++r)
            own += m_rows->value(r, QStringLiteral("F_Own")).toInt() != 0 ? 1 : 0;
        m_note->setText(m_supplier.isEmpty() ? QStringLiteral("尚未选择供应商，各供应商的价格 %1 条").arg(n)
                                             : QStringLiteral("供应商“%1”的价格 %2 条，其他供应商 %3 条").arg(m_supplier).arg(own).arg(n - own));
        // Because of the statement's ordering, row 0 is the newest line of this supplier, so Enter
        // takes it at once.
        m_grid->setCurrentRow(0);
    }
    m_grid->setFocus();
    return true;
}

int PriceHistoryPanel::rowCount() const
{
    return m_rows->rowCount();
}

QString PriceHistoryPanel::noteText() const
{
    return m_note->text();
}

bool PriceHistoryPanel::takeCurrent()
{
    // A row of -1, as when nothing is current, fails the range check.
    const int row = m_grid->currentSourceRow();
    if (row < 0 || row >= m_rows->rowCount())
        return false;
    bool ok = false;
    // A price that is not a number emits nothing and leaves the dialog open.
    const double price = m_rows->number(row, m_rows->fieldIndex(QStringLiteral("F_Price")), &ok);
    if (!ok)
        return false;
    // A line stored without a discount was entered at the full price.
    bool rateOk = false;
    double rate = m_rows->number(row, m_rows->fieldIndex(QStringLiteral("F_Rate")), &rateOk);
    if (!rateOk)
        rate = 1.0;
    // The signal goes out before accept, so receivers get the values while the dialog is still
    // open.
    emit priceChosen(price, rate);
    accept();
    return true;
}

bool PriceHistoryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // A keypad Enter carries KeypadModifier, which is allowed here, while any other modifier
        // passes the key on. The key is consumed even when takeCurrent finds no row, so it never
        // reaches the grid.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            takeCurrent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
