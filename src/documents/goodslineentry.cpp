/*
 * Drives goods line entry on a document grid. A code or key typed into the code cell is resolved
 * through GoodsLookup, priced from the supplier's last prices and written into the current line. A
 * scanned barcode instead appends a whole new line with the given quantity. Separately, the
 * model's dataChanged signal keeps F_TotalPrice equal to quantity times price, and times rate when
 * the rules ask for it. The supplier and the document code come through callables that are read
 * again at each use, so header edits made after construction are seen.
 */
#include "goodslineentry.h"

#include "documentlinegrid.h"
#include "documentlinemodel.h"
#include "linecursor.h"

#include "data/tdmdata.h"
#include "platform/showmess.h"

#include <QLineEdit>

namespace {
const QString kGoodCode = QStringLiteral("F_GoodCode");
const QString kAmount = QStringLiteral("F_Amount");
const QString kPrice = QStringLiteral("F_Price");
const QString kRate = QStringLiteral("F_Rate");
const QString kTotal = QStringLiteral("F_TotalPrice");
} // namespace

GoodsLineEntry::GoodsLineEntry(TdmData &dm, DocumentLineGrid *grid, DocumentLineModel *lines, LineCursor *cursor,
                               const Rules &rules, Text supplier, Text currentCode, QObject *parent)
    : QObject(parent), m_dm(dm), m_grid(grid), m_lines(lines), m_cursor(cursor), m_rules(rules),
      m_supplier(std::move(supplier)), m_currentCode(std::move(currentCode))
{
    // Every change of the lines reaches linesChanged, including the writes this class makes itself
    // through setValue, which is why linesChanged guards against re-entry.
    connect(m_lines, &QAbstractItemModel::dataChanged, this, &GoodsLineEntry::linesChanged);
}

double GoodsLineEntry::amountOf(int row) const
{
    // A field the model does not have, or a cell that is not a number, counts as 0; for example,
    // quantity 3 with an empty price gives a total of 0.
    auto factor = [&](const QString &field) {
        const int c = m_lines->fieldIndex(field);
        bool ok = false;
        const double v = c < 0 ? 0 : m_lines->number(row, c, &ok);
        return ok ? v : 0.0;
    };
    // Example: quantity 2, price 1.5 and rate 0.8 give 2.4 when amountWithRate is set; without
    // that rule the rate is ignored and the result is 3.
    double amount = factor(kAmount) * factor(kPrice);
    if (m_rules.amountWithRate)
        amount *= factor(kRate);
    return Sql::roundMoney(amount);
}

void GoodsLineEntry::linesChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // m_recomputing is set while totals are written below, so the dataChanged those writes emit
    // returns here at once instead of recursing.
    if (m_recomputing || !topLeft.isValid())
        return;
    const int total = m_lines->fieldIndex(kTotal);
    // A model without a total column has nothing to keep in step.
    if (total < 0)
        return;
    QList<int> factors{m_lines->fieldIndex(kAmount), m_lines->fieldIndex(kPrice)};
    if (m_rules.amountWithRate)
        factors << m_lines->fieldIndex(kRate);
    bool touched = false;
    // Recomputing happens only when the changed column span covers a factor column; edits of names
    // or of the total itself leave the totals alone.
    for (int c : std::as_const(factors))
        touched = touched || (c >= topLeft.column() && c <= bottomRight.column());
    if (!touched)
        return;
    m_recomputing = true;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const double amount = amountOf(row);
        const QVariant now = m_lines->GridLineModel::value(row, total);
        // Writing only when the total is null or differs avoids emitting another dataChanged for
        // an unchanged value.
        if (now.isNull() || now.toDouble() != amount)
            m_lines->setValue(row, kTotal, amount);
    }
    m_recomputing = false;
}

bool GoodsLineEntry::defaultPrice(const QString &goodsCode, double *price) const
{
    // With no supplier callable the price is looked up with an empty supplier.
    const QString supplier = m_supplier ? m_supplier().trimmed() : QString();
    const double p = m_rules.priceSource == LinePrice::Source::Orders
                         ? LinePrice::LastOrderPrice(m_dm, goodsCode, supplier, m_rules.priceFlag)
                         : LinePrice::LastPrice(m_dm, goodsCode, supplier, m_rules.priceFlag);
    // Failure is judged by the data module's last error, not by the price, so a price of 0 with no
    // error is still a valid default.
    if (!m_dm.lastError().isEmpty())
        return false;
    *price = p;
    return true;
}

void GoodsLineEntry::setValues(int row, const QVariantMap &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        m_lines->setValue(row, it.key(), it.value());
}

void GoodsLineEntry::gridEnter()
{
    // The open cell editor is committed first so the text just typed is in the model before the
    // code is read from it.
    m_grid->commitEdit();
    const int row = m_cursor->row();
    if (row < 0)
        return;
    if (m_cursor->isEditing())
        m_cursor->post();
    const QString code = m_lines->value(row, kGoodCode).toString().trimmed();
    if (code.isEmpty())
        return;
    const int first = m_grid->firstVisibleColumn();
    const int column = m_grid->currentColumn();
    // Lower-casing the field name makes the comparisons below independent of how the column's
    // field is spelled.
    const QString field = m_grid->currentFieldName().toLower();

    // Only Enter in the code cell looks the goods up; after the line is filled, control falls
    // through to the column handling below.
    if (field == QLatin1String("f_goodcode")) {
        QVariantMap goods;
        switch (GoodsLookup::byCodeOrKey(m_dm, code, &goods)) {
        case GoodsLookup::Result::Failed:
            return;
        case GoodsLookup::Result::Ambiguous:
            ShowMess(QStringLiteral("与\"%1\"相符的商品不止一个，请输入完整的编号或拼音，或从货品选择中挑选。").arg(code), MessNotice, m_grid);
            return;
        case GoodsLookup::Result::NotFound:
            ShowMess(QStringLiteral("商品\"%1\"不存在，请检查输入？").arg(code), MessNotice, m_grid);
            if (m_rules.notFoundGoesToFirstColumn)
                m_grid->setCurrentColumn(first);
            return;
        case GoodsLookup::Result::Found:
            break;
        }
        const QString goodsCode = goods.value(QStringLiteral("F_Code")).toString();
        double price = 0;
        if (!defaultPrice(goodsCode, &price))
            return;
        // The looked-up code replaces what was typed (a code prefix or key), the price gets its
        // default and the rate is reset to 1; typedCodeFills decides which goods fields are
        // copied.
        QVariantMap values = GoodsLookup::lineValues(goods, m_rules.typedCodeFills);
        values.insert(kGoodCode, goodsCode);
        values.insert(kPrice, price);
        values.insert(kRate, 1.0);
        values.insert(QStringLiteral("F_Code"), m_currentCode ? m_currentCode() : QString());
        setValues(row, values);
        m_cursor->post();
    }

    // On any column but the first visible one, Enter acts only on the quantity cell: a nonzero
    // number appends a new line, while zero or a non-number shows a notice.
    if (column != first) {
        if (field == QLatin1String("f_amount")) {
            bool ok = false;
            const double quantity = m_lines->number(row, m_lines->fieldIndex(kAmount), &ok);
            if (ok && quantity != 0)
                m_cursor->appendLine();
            else
                ShowMess(QStringLiteral("对不起，货品数量不能为零！"), MessNotice, m_grid);
        }
        return;
    }
    // On the first visible column, Enter moves the cursor to the quantity column when the grid
    // shows one.
    const int quantityColumn = m_grid->findColumn(kAmount);
    if (quantityColumn >= 0)
        m_grid->setCurrentColumn(quantityColumn);
}

// Returns true only when a line was appended. Any cell edit is cancelled and the unsaved row is
// abandoned first, so the scanned goods never mix with a half-typed line.
bool GoodsLineEntry::barcodeEntered(QLineEdit *box, double quantity)
{
    const QString barcode = box->text().trimmed();
    if (barcode.isEmpty()) {
        ShowMess(QStringLiteral("请输入条码！"), MessNotice, box);
        box->setFocus();
        return false;
    }
    m_grid->cancelEdit();
    if (m_cursor->isEditing())
        m_cursor->abandon();
    QVariantMap goods;
    switch (GoodsLookup::byBarcode(m_dm, barcode, &goods)) {
    case GoodsLookup::Result::Failed:
        box->setFocus();
        return false;
    case GoodsLookup::Result::NotFound:
    case GoodsLookup::Result::Ambiguous: // the first goods of a barcode is taken
        ShowMess(QStringLiteral("条码\"%1\"不存在，请检查输入？").arg(barcode), MessNotice, box);
        box->setFocus();
        return false;
    case GoodsLookup::Result::Found:
        break;
    }
    const QString goodsCode = goods.value(QStringLiteral("F_Code")).toString();
    double price = 0;
    if (!defaultPrice(goodsCode, &price)) {
        box->setFocus();
        return false;
    }
    // A barcode always copies all goods fields, whatever typedCodeFills says for typed codes.
    QVariantMap values = GoodsLookup::lineValues(goods, GoodsLookup::allParts());
    values.insert(kGoodCode, goodsCode);
    values.insert(kRate, 1.0);
    values.insert(kPrice, price);
    values.insert(kAmount, quantity);
    values.insert(QStringLiteral("F_Code"), m_currentCode ? m_currentCode() : QString());
    m_cursor->appendLine(values, true);
    // The box is cleared only after success; on every failure its text stays for correction.
    box->clear();
    box->setFocus();
    return true;
}
