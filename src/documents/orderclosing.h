#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

class TdmData;

// Closing what will not come (结案): the quantity of an audited order's lines that the supplier
// will not deliver any more is kept on each line in ddDepotD.F_CloseAmount. The order execution
// figures (OrderExecution) count it as closed and nothing of it as outstanding, so a closed
// line leaves order picking; receipts and returns that name the order keep counting as they
// did. Reopening (取消结案) sets the closed quantity back to 0.
//
// A line's remainder is its quantity less its share of what was delivered on its goods (as the
// order execution windows count it: receipt and return lines naming the order and the goods
// code): the received quantity less the returned one, shared out to the order's lines of that
// goods in line order. The picking dialog leaves out the rows of closed lines on receipts
// (OrderPickStatements).
//
//   QList<OrderClosing::Line> lines = OrderClosing::lines(dm, code);    // throws DbError
//   OrderClosing::close(dm, code, {lines.at(0).id}, version);           // throws DbError / RowConflict
namespace OrderClosing {

struct Line {
    qint64 id = 0;
    QString goodsCode;
    QString goodsName;
    QString spec;
    QString unit;
    double ordered = 0;
    double delivered = 0; // received less returned, this line's share
    double closed = 0;
    // What the line still waits for: ordered - delivered - closed.
    double outstanding() const { return ordered - delivered - closed; }
    // What closing the line would keep as closed: all that was not delivered.
    double remainder() const { return std::max(0.0, ordered - delivered); }
};

// The order's lines with their figures, in line order. Throws DbError.
QList<Line> lines(TdmData &dm, const QString &orderCode);

// Closes the remainder of the chosen lines of an audited order (their closed quantity becomes
// what was not delivered), in one transaction with its change-log entry. With the version the
// order was read at, throws RowConflict when another desk changed or deleted it since. Throws
// DbError when the order is not audited (NotAudited()) or a statement fails; nothing is then
// stored. Returns how many lines changed.
int close(TdmData &dm, const QString &orderCode, const QList<qint64> &lineIds, std::optional<qint64> version = {});

// Sets the closed quantity of the chosen lines back to 0, likewise.
int reopen(TdmData &dm, const QString &orderCode, const QList<qint64> &lineIds, std::optional<qint64> version = {});

// The message of a closing or reopening refused because the order is not audited.
QString notAuditedText();

} // namespace OrderClosing
