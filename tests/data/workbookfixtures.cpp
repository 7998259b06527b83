/*
 * Builds .xlsx fixture files for the reader tests in two ways: through libxlsxwriter from sheet
 * descriptions, or by zipping hand-written XML parts with minizip. minimalWorkbook produces the
 * list of parts that writeZip expects, so the usual path is minimalWorkbook followed by writeZip.
 * Both writers return false when the file cannot be opened or any write or close step reports an
 * error.
 */
#include "workbookfixtures.h"

#include <QDate>
#include <QFile>

#include <minizip/zip.h>
#include <xlsxwriter.h>

namespace WorkbookFixtures {

bool writeWithLibxlsxwriter(const QString &fileName, const QList<Sheet> &sheets, bool inlineStrings)
{
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook_options options{};
    // In libxlsxwriter's constant-memory mode, strings are written inline in each cell instead of
    // going into the shared-string table.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
    if (!wb)
        return false;
    // A single date format is created per workbook and shared by every date cell on every sheet.
    lxw_format *dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    for (const Sheet &s : sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, s.name.toUtf8().constData());
        // Titles fill row 0, so data row r lands on worksheet row r + 1; the first data row is
        // worksheet row 1.
        for (int c = 0; c < s.titles.size(); ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), s.titles.at(c).toUtf8().constData(), nullptr);
        for (int r = 0; r < s.rows.size(); ++r) {
            const QVariantList &row = s.rows.at(r);
            for (int c = 0; c < row.size(); ++c) {
                const QVariant v = row.at(c);
                const lxw_row_t rr = lxw_row_t(r + 1);
                const lxw_col_t cc = lxw_col_t(c);
                switch (v.typeId()) {
                case QMetaType::Double:
                // Int values are written as numbers too, so 3 and 3.0 give the same cell.
                case QMetaType::Int:
                    worksheet_write_number(ws, rr, cc, v.toDouble(), nullptr);
                    break;
                case QMetaType::Bool:
                    worksheet_write_boolean(ws, rr, cc, v.toBool() ? 1 : 0, nullptr);
                    break;
                case QMetaType::QDate: {
                    const QDate d = v.toDate();
                    // Only the date part is kept; the time is midnight, so the cell holds a whole
                    // serial day.
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, rr, cc, &dt, dateFormat);
                    break;
                }
                case QMetaType::QString:
                    worksheet_write_string(ws, rr, cc, v.toString().toUtf8().constData(), nullptr);
                    break;
                // Null values and any other types are skipped, which leaves the cell empty.
                default:
                    break;
                }
            }
        }
    }
    // Closing writes the file and frees the workbook. Errors from earlier writes are not checked
    // one by one; only the close result is returned.
    return workbook_close(wb) == LXW_NO_ERROR;
}

bool writeZip(const QString &fileName, const QList<QPair<QString, QByteArray>> &parts)
{
    const QByteArray path = QFile::encodeName(fileName);
    // APPEND_STATUS_CREATE starts a new archive rather than adding to an existing one.
    zipFile zf = zipOpen(path.constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    bool ok = true;
    for (const auto &p : parts) {
        const QByteArray name = p.first.toUtf8();
        zip_fileinfo info{};
        // Because of short-circuiting, once one step fails the remaining parts are not written,
        // but the loop still runs to the end.
        ok = ok
             && zipOpenNewFileInZip(zf, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION)
                    == ZIP_OK
             && zipWriteInFileInZip(zf, p.second.constData(), unsigned(p.second.size())) == ZIP_OK
             && zipCloseFileInZip(zf) == ZIP_OK;
    }
    // The archive is closed even after a failed part, and the result is true only if both the
    // parts and the close succeeded.
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

QList<QPair<QString, QByteArray>> minimalWorkbook(const QByteArray &sheetData, const QByteArray &cellXfs,
                                                 const QByteArray &numFmts, bool date1904,
                                                 const QByteArray &sharedStrings)
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    QList<QPair<QString, QByteArray>> parts;
    parts << qMakePair(QStringLiteral("[Content_Types].xml"),
                       QByteArray("<?xml version=\"1.0\"?><Types "
                                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"));
    // With date1904 set, workbookPr is added, so date serials count from 1904 instead of 1900.
    parts << qMakePair(QStringLiteral("xl/workbook.xml"),
                       "<?xml version=\"1.0\"?><workbook " + ns
                           + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           + (date1904 ? "<workbookPr date1904=\"1\"/>" : "")
                           + "<sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // An absolute target, as some writers give it.
    parts << qMakePair(QStringLiteral("xl/_rels/workbook.xml.rels"),
                       QByteArray("<?xml version=\"1.0\"?><Relationships "
                                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                  "<Relationship Id=\"rId1\" Type=\"x\" Target=\"/xl/worksheets/data.xml\"/>"
                                  "</Relationships>"));
    parts << qMakePair(QStringLiteral("xl/worksheets/data.xml"),
                       "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + sheetData + "</sheetData></worksheet>");
    // styles.xml is added only when cellXfs is given. numFmts may be empty, which yields an empty
    // numFmts element.
    if (!cellXfs.isEmpty())
        parts << qMakePair(QStringLiteral("xl/styles.xml"),
                           "<?xml version=\"1.0\"?><styleSheet " + ns + "><numFmts>" + numFmts + "</numFmts><cellXfs>"
                               + cellXfs + "</cellXfs></styleSheet>");
    // Without sharedStrings, the package has no shared-string part at all.
    if (!sharedStrings.isEmpty())
        parts << qMakePair(QStringLiteral("xl/sharedStrings.xml"),
                           "<?xml version=\"1.0\"?><sst " + ns + ">" + sharedStrings + "</sst>");
    return parts;
}

} // namespace WorkbookFixtures
