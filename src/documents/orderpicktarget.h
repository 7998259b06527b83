#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <utility>

class GridDataModel;

// A document being edited that takes lines from purchase orders (the receipt, and the return
// in return mode): the order picking dialog leaves out the order lines it already holds and
// appends each picked one as a finished line.
class OrderPickTarget
{
public:
    virtual ~OrderPickTarget() = default;

    // The code under which the document's lines are kept.
    virtual QString orderPickCode() const = 0;
    // Order code (F_JHcode) and goods code of every line of the document.
    virtual QList<std::pair<QString, QString>> orderPickLines() const = 0;
    // Appends one posted line (field name -> value).
    virtual void appendOrderLine(const QVariantMap &values) = 0;

    // The order and goods codes of the lines of a document's line model.
    static QList<std::pair<QString, QString>> linesOf(const GridDataModel &lines);
};
