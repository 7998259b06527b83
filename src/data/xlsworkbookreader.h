#pragma once

#include "workbook.h"

#include <QString>

class QIODevice;

// Reads an Excel 97-2003 workbook (.xls, BIFF5 and BIFF8) through libfreexl: every worksheet
// with its texts, numbers and dates. A password-protected (encrypted) workbook is refused with
// that reason.
class XlsWorkbookReader
{
public:
    // Reads the workbook in the helper program xlsreader beside this program, so that a file
    // which makes the library fail badly cannot harm the program: a helper that crashes reads
    // as a damaged workbook. progress is asked with (0, 0) while the helper runs; false stops it.
    static bool readIsolated(const QString &fileName, Workbook *book, QString *error,
                             const WorkbookProgress &progress = {});
    // The helper's answer on its standard output, and how it is read back.
    static void writeResult(QIODevice &out, bool ok, const QString &error, const Workbook &book);
    static bool readResult(QIODevice &in, bool *ok, QString *error, Workbook *book);

    // Reads the workbook in this process.
    // False with the reason (in the operator's words) when the file is not a readable workbook;
    // false with an empty reason when progress stopped the reading.
    static bool read(const QString &fileName, Workbook *book, QString *error, const WorkbookProgress &progress = {});
};
