#pragma once

#include "data/sqlparams.h"

#include <QList>
#include <QString>
#include <QStringList>

class TdmData;

// The groups of data "数据清理" can empty, each a list of table parts deleted together.
namespace DataClearing {

struct Part {
    const char *table;
    QString where;        // empty: every row
    SqlParams params;
};

// What a clerk calls the rows of one of the program's tables ("depotD": "单据明细"); the name
// itself for a table without a caption.
QString tableCaption(const char *table);

struct Group {
    QString caption;      // the check box
    bool document;        // under "采购单据" (else "基本资料")
    QList<Part> parts;    // lines before their masters
};

// The ten groups in the order of the window.
const QList<Group> &groups();

// How many rows each group would remove ("采购进货单：12 行"), one line per group. Throws
// DbError.
QStringList summary(TdmData &dm, const QList<int> &chosen);

// Empties the chosen groups (indexes into groups()) in one transaction: all of them or, after
// a failure, none. The change log is never cleared: the clearing itself is logged in the same
// transaction, with the counts it removed. Throws DbError.
void clear(TdmData &dm, const QList<int> &chosen);

} // namespace DataClearing
