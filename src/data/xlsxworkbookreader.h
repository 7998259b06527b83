#pragma once

#include "workbook.h"

#include <QByteArray>
#include <QString>

// Reads an Excel workbook (.xlsx, Office Open XML): every worksheet in the workbook's order with
// its shared and inline strings, numbers, dates (numbers in a date or time format), booleans,
// formula results and empty cells. Charts, pictures and formats beyond the date formats are
// not read.
class XlsxWorkbookReader
{
public:
    // The largest part of a workbook that is unpacked (a worksheet or the shared strings).
    static constexpr qint64 MaxPartSize = qint64(256) << 20;

    // False with the reason (in the operator's words) when the bytes are not a readable
    // workbook; false with an empty reason when progress stopped the reading.
    static bool read(const QByteArray &bytes, Workbook *book, QString *error, const WorkbookProgress &progress = {});
};
