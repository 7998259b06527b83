#pragma once

#include "sqlstatement.h"

#include <QList>
#include <QString>

// The captions a clerk knows for the columns the change log records (the labels of the
// editors, headers and line grids), per table: the same column means different things in
// different tables (SysInfo's F_HandPhone is the company's fax, a supplier's the mobile).
namespace FieldCaptions {

struct Entry {
    const char *table;
    const char *field;
    const char *caption;
};

// Every caption, grouped by table.
const QList<Entry> &all();

// An SQL expression giving the caption of the row's table and field columns, or the field's
// own name where none is known; every name and caption is a bound parameter (named
// :fc<n>, so the expression goes into any statement that uses other names).
SqlStatement captionExpression(const QString &tableColumn, const QString &fieldColumn);

} // namespace FieldCaptions
