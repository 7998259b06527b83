#pragma once

#include "reportfilter.h"

#include <QString>

class TdmData;
struct ReportDescriptor;

// A report window's run without its window: the descriptor's query through ReportRunner, the
// grid's columns through ReportGrid (titles, display formats, hidden columns left out), and the
// result written as CSV, an xlsx or xls workbook, a PDF of the window's print template, or a PNG
// of the window's chart (the analyses).
// purchase-report is a thin command line around it. Needs a QApplication (any platform, e.g.
// offscreen) and the session of the operator whose restrictions apply.
namespace ReportHeadless {

enum class Format { Csv, Xlsx, Xls, Pdf, Png };

struct Request {
    const ReportDescriptor *report = nullptr;
    FilterValues values;
    Format format = Format::Csv;
    QString output;          // a file name, or "-" for standard output
    bool raw = false;        // field names and stored values instead of the grid's texts
};

// Sets filter values from "NAME=VALUE" texts, as the command line gives them, over the
// report's defaults; false with the reason (unknown filter, a value of the wrong kind).
bool setFilters(Request *request, const QStringList &assignments, QString *error);

// Parses "csv", "xlsx", "xls", "pdf", "png"; false for anything else.
bool parseFormat(const QString &text, Format *format);

// Runs the report and writes the result. False with the reason on failure.
bool run(TdmData &dm, const Request &request, QString *error);

// The text of a stored value as --raw writes it: numbers with a dot and no grouping, dates
// yyyy-mm-dd (and hh:mm:ss when they carry a time), texts as they are, null empty.
QString rawText(const QVariant &value);

// One CSV line (fields quoted when needed), without the line end.
QString csvLine(const QStringList &fields);

} // namespace ReportHeadless
