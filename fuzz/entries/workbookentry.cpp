/*
 * Fuzz entries for the three workbook readers: xlsx and CSV read from the bytes, xls read through
 * a temporary file. checkResult accepts either a failure that has an error text and no sheets, or
 * sheets whose column count stays within WorkbookLimits::Caps and whose rows are non-empty and no
 * wider than the column names.
 */
#include "fuzzcheck.h"
#include "fuzzentries.h"

#include "data/csvworkbookreader.h"
#include "data/xlsworkbookreader.h"
#include "data/xlsxworkbookreader.h"

#include <QTemporaryFile>

namespace FuzzEntries {

namespace {

// What every reader promises: a workbook whose rows are no wider than its column names, within
// the limits of a workbook, or a reason and nothing read.
void checkResult(bool ok, const Workbook &book, const QString &error)
{
    if (!ok) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(book.sheets.isEmpty());
        return;
    }
    for (const WorkbookSheet &sheet : book.sheets) {
        FUZZ_CHECK(sheet.columns.size() <= WorkbookLimits::Caps().columns);
        for (const WorkbookRow &row : sheet.rows) {
            FUZZ_CHECK(row.width() <= sheet.columns.size());
            FUZZ_CHECK(!row.isEmpty());
        }
    }
}

} // namespace

void xlsxWorkbook(const uint8_t *data, size_t size)
{
    // fromRawData wraps the fuzzer's buffer without copying it; the buffer outlives the call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Workbook book;
    QString error;
    const bool ok = XlsxWorkbookReader::read(bytes, &book, &error);
    checkResult(ok, book, error);
}

void xlsWorkbook(const uint8_t *data, size_t size)
{
    QTemporaryFile file;
    FUZZ_CHECK(file.open());
    FUZZ_CHECK(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    file.close();
    Workbook book;
    QString error;
    const bool ok = XlsWorkbookReader::read(file.fileName(), &book, &error);
    checkResult(ok, book, error);
}

void csvWorkbook(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Workbook book;
    QString error;
    const bool ok = CsvWorkbookReader::read(bytes, QStringLiteral("sheet"), &book, &error);
    checkResult(ok, book, error);
    if (ok)
        FUZZ_CHECK(book.sheets.size() == 1);
}

} // namespace FuzzEntries
