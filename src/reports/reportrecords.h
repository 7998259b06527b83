#pragma once

#include <QString>

class QWidget;

// Opens the master-data record behind a report row (a supplier, goods or employee of the change
// log) in its list window, the record made current - one table keyed by the record's table.
namespace ReportRecords {

// Whether the operator holds the command of the table's list window.
bool canOpen(const QString &table);
// Opens the list window (or brings it to the front) at the record with this code; false when
// canOpen() is false or the record is not found.
bool open(const QString &table, const QString &code, QWidget *from);

} // namespace ReportRecords
