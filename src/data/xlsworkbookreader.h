#pragma once

#include "workbook.h"

#include <QString>

// Reads an Excel 97-2003 workbook (.xls, BIFF5 and BIFF8) through libfreexl: every worksheet
// with its texts, numbers and dates. A password-protected (encrypted) workbook is refused with
// that reason.
class XlsWorkbookReader
{
public:
    // False with the reason (in the operator's words) when the file is not a readable workbook;
    // false with an empty reason when progress stopped the reading.
    static bool read(const QString &fileName, Workbook *book, QString *error, const WorkbookProgress &progress = {});
};
