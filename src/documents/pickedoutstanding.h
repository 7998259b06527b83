#pragma once

#include "documentkind.h"

#include <QList>
#include <QString>

class TdmData;

// What is still outstanding for the orders and documents a document's lines were picked from,
// checked inside the save's transaction after its lines were written: a receipt's or return's
// lines that carry an order code (F_JHcode) against the order's execution, an invoice's or
// payment's lines against what is left to invoice or pay on the settled receipt or return.
// Every desk takes the same lock per order or settled document first, so that two saves
// drawing on the same order or document queue instead of both taking what only one may.
class PickedOutstanding
{
public:
    // One order line (order code and goods code) or settled document (code) that this document
    // takes more of than is left once the other documents' shares are counted.
    struct Shortage {
        QString source; // order code or settled document code
        QString goods;  // goods code (empty for settled documents)
        double left = 0;
        double taken = 0;
    };

    PickedOutstanding(TdmData &dm, const DocumentKindInfo &kind);

    // Whether the kind's lines draw on other documents at all.
    bool applies() const;
    // Inside the save's transaction, after the lines of `code` were written: locks the sources
    // the lines draw on and returns the ones overdrawn (empty when everything is covered).
    // Throws DbError on failure.
    QList<Shortage> check(const QString &code) const;
    // The message naming every shortage with its numbers.
    QString message(const QList<Shortage> &shortages) const;

private:
    QList<Shortage> checkGoods(const QString &code) const;
    QList<Shortage> checkSettlement(const QString &code) const;
    void lockSources(const QString &select, const QString &code) const;

    TdmData &m_dm;
    const DocumentKindInfo &m_kind;
};
