#pragma once

#include <QList>
#include <QString>

struct ReportDescriptor;

// Every report window of the program, by window class name (the main window's commands and
// purchase-report --window take the same names).
namespace ReportCatalogue {

const QList<const ReportDescriptor *> &all();
// The report with this window class name (exact), or nullptr.
const ReportDescriptor *find(const QString &className);

} // namespace ReportCatalogue
