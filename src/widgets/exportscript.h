#pragma once

#include "platform/dialogscript.h"

// The dialog script as the export tests use it: answers the export's save dialogs in advance
// and records which files the export asked the desktop to open.
class ExportScript : public DialogScript
{
public:
    // Save dialogs without a queued answer accept their proposed name in this folder (where
    // ExportGridToExcel then writes its workbooks).
    void setExcelFolder(const QString &folder) { acceptProposedIn(folder); }
    QString excelFolder() const { return acceptFolder(); }
};
