#pragma once

#include "workbook.h"

#include <QString>

// Reads a workbook file whatever its kind, told by its first bytes: Excel 97-2003 (.xls),
// Excel 2007 and later (.xlsx) or, for files named .csv or .txt, comma-separated text.
class WorkbookReader
{
public:
    // The largest file read (the workbook is held in memory while it is read).
    static constexpr qint64 MaxFileSize = qint64(512) << 20;
    // The largest CSV file read (see WorkbookLimits for what any workbook may hold).
    static constexpr qint64 MaxTextFileSize = qint64(128) << 20;

    // False with the reason in the operator's words when the file is missing, damaged,
    // password-protected or of a kind that cannot be read; false with an empty reason when
    // progress stopped the reading.
    static bool read(const QString &fileName, Workbook *book, QString *error, const WorkbookProgress &progress = {});
};
