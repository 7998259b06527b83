#pragma once

#include "workbook.h"

#include <QByteArray>
#include <QString>

// Reads a CSV file as a workbook of one worksheet named after the file: UTF-8 (with or without
// a byte-order mark) or GBK, told apart by whether the bytes are valid UTF-8; fields separated
// by commas (or by semicolons or tabs when the first line holds those and no comma), quoted
// fields with doubled quotes and line breaks inside. Every value is a text.
class CsvWorkbookReader
{
public:
    static bool read(const QByteArray &bytes, const QString &sheetName, Workbook *book, QString *error,
                     const WorkbookProgress &progress = {});
};
