/*
 * Implements the order closing and reopening dialog. The constructor builds the table and buttons,
 * reads the order's lines through OrderClosing::lines, and calls fill() even when reading failed,
 * which leaves the table empty. fill() enables and pre-ticks only the lines the mode can change.
 * hasChoice, choose and chosenIds all look only at each row's goods-column item, and row r always
 * matches m_lines[r]. btnOkClick collects the ticked line ids, asks for confirmation and runs
 * OrderClosing::close or reopen with the version given at construction.
 */
#include "tdlgorderclose.h"

#include "data/rowversion.h"
#include "data/tdmdata.h"
#include "platform/dispformpos.h"
#include "platform/showmess.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum Column { Goods, Name, Spec, Unit, Ordered, Delivered, Closed, Outstanding, ColumnCount };

// Four decimals, then a trailing point and zeros are cut: 12.5 gives "12.5000" and then "12.5"; 10
// gives "10.0000" and then "10"; 0 gives "0".
QString quantity(double v) { return QString::number(v, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }
} // namespace

TDlgOrderClose::TDlgOrderClose(TdmData &dm, const QString &orderCode, std::optional<qint64> version, Mode mode,
                               QWidget *parent)
    : QDialog(parent), m_dm(dm), m_code(orderCode), m_version(version), m_mode(mode)
{
    setObjectName(QStringLiteral("DlgOrderClose"));
    const bool closing = mode == Mode::Close;
    setWindowTitle(closing ? QStringLiteral("订单结案") : QStringLiteral("取消结案"));
    auto *lay = new QVBoxLayout(this);
    auto *hint = new QLabel(
        closing ? QStringLiteral("订单 %1：勾选供应商不再交货的货品，结案后其未完成的数量不再待发。").arg(orderCode)
                : QStringLiteral("订单 %1：勾选要重新待发的已结案货品。").arg(orderCode),
        this);
    hint->setObjectName(QStringLiteral("lblHint"));
    lay->addWidget(hint);
    lvLines = new QTableWidget(0, ColumnCount, this);
    lvLines->setObjectName(QStringLiteral("lvLines"));
    lvLines->setHorizontalHeaderLabels({QStringLiteral("货品编号"), QStringLiteral("货品名称"), QStringLiteral("规格"),
                                        QStringLiteral("单位"), QStringLiteral("订货数量"), QStringLiteral("已完成数"),
                                        QStringLiteral("已结案数"), QStringLiteral("未完成数")});
    lvLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvLines->verticalHeader()->hide();
    lvLines->horizontalHeader()->setStretchLastSection(false);
    lay->addWidget(lvLines, 1);
    auto *buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(closing ? QStringLiteral("结案") : QStringLiteral("取消结案"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, &TDlgOrderClose::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    lay->addWidget(buttons);
    resize(720, 320);
    DispFormPos(this, 1);

    // On a DbError the message is shown and m_loaded stays false; fill() then builds an empty
    // table and disables the OK button.
    try {
        m_lines = OrderClosing::lines(m_dm, m_code);
        m_loaded = true;
    } catch (const DbError &e) {
        ShowMess(TdmData::MsgOpenFailed + e.message(), MessError, this);
    }
    fill();
}

void TDlgOrderClose::fill()
{
    lvLines->setRowCount(int(m_lines.size()));
    for (int r = 0; r < m_lines.size(); ++r) {
        const OrderClosing::Line &l = m_lines.at(r);
        const QStringList texts{l.goodsCode,
                                l.goodsName,
                                l.spec,
                                l.unit,
                                quantity(l.ordered),
                                quantity(l.delivered),
                                quantity(l.closed),
                                quantity(l.outstanding())};
        // A line can be chosen when closing would change it.
        const bool choosable = m_mode == Mode::Close ? l.remainder() > l.closed + 1e-9 : l.closed > 1e-9;
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(texts.at(c));
            if (c >= Ordered)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Rows that cannot be chosen get only the selectable flag, so they show disabled and
            // their check box cannot be toggled; choosable rows start ticked.
            Qt::ItemFlags flags = Qt::ItemIsSelectable;
            if (choosable)
                flags |= Qt::ItemIsEnabled;
            if (c == Goods) {
                flags |= Qt::ItemIsUserCheckable;
                item->setCheckState(choosable ? Qt::Checked : Qt::Unchecked);
            }
            item->setFlags(flags);
            lvLines->setItem(r, c, item);
        }
    }
    lvLines->resizeColumnsToContents();
    // Columns are first sized to their contents, then the name column stretches to take the
    // remaining width.
    lvLines->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    btnOk->setEnabled(hasChoice());
}

bool TDlgOrderClose::hasChoice() const
{
    // Reads the enabled flag that fill() set, so it is false for an empty table.
    for (int r = 0; r < lvLines->rowCount(); ++r)
        if (lvLines->item(r, Goods)->flags() & Qt::ItemIsEnabled)
            return true;
    return false;
}

void TDlgOrderClose::choose(const QStringList &goodsCodes)
{
    for (int r = 0; r < lvLines->rowCount(); ++r) {
        QTableWidgetItem *item = lvLines->item(r, Goods);
        if (!(item->flags() & Qt::ItemIsEnabled))
            continue;
        // Disabled rows are skipped and keep their state. An empty list ticks every choosable row,
        // and codes match regardless of case.
        const bool on = goodsCodes.isEmpty() || goodsCodes.contains(m_lines.at(r).goodsCode, Qt::CaseInsensitive);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

QList<qint64> TDlgOrderClose::chosenIds() const
{
    QList<qint64> ids;
    for (int r = 0; r < lvLines->rowCount(); ++r) {
        const QTableWidgetItem *item = lvLines->item(r, Goods);
        // The id is taken from m_lines by the same row index the table was filled in.
        if ((item->flags() & Qt::ItemIsEnabled) && item->checkState() == Qt::Checked)
            ids << m_lines.at(r).id;
    }
    return ids;
}

void TDlgOrderClose::btnOkClick()
{
    const bool closing = m_mode == Mode::Close;
    const QList<qint64> ids = chosenIds();
    if (ids.isEmpty()) {
        ShowMess(closing ? QStringLiteral("请勾选要结案的货品！") : QStringLiteral("请勾选要取消结案的货品！"), MessWarning,
                 this);
        return;
    }
    // arg() fills the lowest-numbered placeholder first, so the count always goes to %1 and the
    // order code to %2, even where %2 comes first in the text.
    const QString question = closing
        ? QStringLiteral("结案以后，所选 %1 行货品未完成的数量不再待发，真的要结案订单 %2 吗？").arg(ids.size()).arg(m_code)
        : QStringLiteral("真的要取消订单 %2 所选 %1 行货品的结案吗？").arg(ids.size()).arg(m_code);
    if (!Confirm(question, this))
        return;
    try {
        if (closing)
            OrderClosing::close(m_dm, m_code, ids, m_version);
        else
            OrderClosing::reopen(m_dm, m_code, ids, m_version);
    } catch (const RowConflict &e) {
        ShowMess(e.message() + QStringLiteral("\n本次操作没有执行，单据已重新读取。"), MessWarning, this);
        reject();
        return;
    } catch (const DbError &e) {
        // The not-audited message is shown bare, as a warning; any other message gets the
        // operation-failed prefix and is shown as an error.
        ShowMess(e.message() == OrderClosing::notAuditedText() ? e.message() : TdmData::MsgOperationFailed + e.message(),
                 e.message() == OrderClosing::notAuditedText() ? MessWarning : MessError, this);
        return;
    }
    // The dialog is accepted only after close or reopen has returned without throwing.
    accept();
}
