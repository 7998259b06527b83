/*
 * Writes an export table to an .xlsx file through libxlsxwriter, splitting the rows over as many
 * worksheets as the per-sheet row limit needs and repeating the title rows at the top of each
 * sheet. The workbook is built in a hidden temporary file beside the target. Cell formats are
 * created lazily and shared through a cache keyed by number-format code. Any libxlsxwriter error
 * or a cancellation stops the writing, removes the temporary file and reports a message. Only a
 * complete workbook replaces the target, by removing the old file and renaming the temporary one.
 */
#include "xlsxworkbookwriter.h"

#include "exporttable.h"
#include "spreadsheetcell.h"
#include "titlerows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <xlsxwriter.h>

namespace {

// Makes a sheet name from the user's base: the characters Excel forbids become underscores, and a
// leading apostrophe is replaced. With several sheets the name is cut to 26 characters and
// numbered, so base "a/b:c" with index 1 of 3 gives "a_b_c (2)".
QString sheetNameFor(const QString &base, int index, int count)
{
    QString name = base.trimmed().isEmpty() ? QStringLiteral("Sheet1") : base.trimmed();
    for (const QChar bad : {QLatin1Char('['), QLatin1Char(']'), QLatin1Char(':'), QLatin1Char('*'), QLatin1Char('?'),
                            QLatin1Char('/'), QLatin1Char('\\')})
        name.replace(bad, QLatin1Char('_'));
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    // Cutting to 26 characters leaves room for a suffix such as " (12)" within the 31 characters
    // kept otherwise.
    if (count > 1)
        return name.left(26) + QStringLiteral(" (%1)").arg(index + 1);
    return name.left(31);
}

} // namespace

bool XlsxWorkbookWriter::write(const ExportTable &table, const QString &fileName, const Options &options, QString *error)
{
    // Columns past libxlsxwriter's column limit are dropped; the titles are built for the kept
    // columns only.
    const int columns = std::min(table.columnCount(), int(LXW_COL_MAX));
    const int rows = table.rowCount();
    QStringList titleTexts;
    for (int c = 0; c < columns; ++c)
        titleTexts << table.title(c);
    const TitleRows titles(titleTexts);
    // Each sheet repeats the title rows, so they take room from the data rows. If perSheet were
    // 1000, then 2500 rows give (2500 + 999) / 1000 = 3 sheets, and 0 rows still give one sheet
    // holding only the titles.
    const int perSheet = MaxRowsPerSheet - titles.rowCount();
    const int sheetCount = std::max(1, (rows + perSheet - 1) / perSheet);

    // Written beside the target and renamed at the end, so a failure leaves no half file.
    const QFileInfo target(fileName);
    // The leading dot hides the temporary file on Unix. Eight characters of a fresh UUID keep two
    // exports to the same target apart, and staying in the target's folder keeps the final rename
    // within one filesystem.
    const QString temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.')
                         + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".tmp");
    const QByteArray tempPath = QFile::encodeName(temp);
    lxw_workbook_options lopts{};
    // Constant-memory mode flushes each row as it is written, so rows must arrive in order: titles
    // first, then data rows in ascending order, as the loops below do.
    lopts.constant_memory = rows > 100000 ? LXW_TRUE : LXW_FALSE;
    // ZIP64 lets the archive grow past the 4 GB limit of plain ZIP.
    lopts.use_zip64 = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(tempPath.constData(), &lopts);
    if (!wb) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(fileName);
        return false;
    }

    lxw_format *title = workbook_add_format(wb);
    format_set_bold(title);
    // Horizontal and vertical alignment are separate settings in libxlsxwriter, so both calls take
    // effect.
    format_set_align(title, LXW_ALIGN_CENTER);
    format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
    QHash<QString, lxw_format *> formats;
    // An empty code means the default format (nullptr). Each other distinct code adds exactly one
    // format to the workbook and is reused from the hash afterwards.
    auto formatFor = [&](const QString &code) -> lxw_format * {
        if (code.isEmpty())
            return nullptr;
        auto it = formats.constFind(code);
        if (it != formats.constEnd())
            return it.value();
        lxw_format *f = workbook_add_format(wb);
        if (code == QLatin1String("@"))
            format_set_num_format_index(f, 49); // the built-in text format
        else
            format_set_num_format(f, code.toUtf8().constData());
        formats.insert(code, f);
        return f;
    };

    // The first error ends every loop below; from then on nothing more is written.
    lxw_error err = LXW_NO_ERROR;
    for (int s = 0; s < sheetCount && err == LXW_NO_ERROR; ++s) {
        const QByteArray name = sheetNameFor(options.sheetName, s, sheetCount).toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(wb, name.constData());
        if (!ws) {
            // workbook_add_worksheet gives no error code, so this one stands in for it in the
            // message built from lxw_strerror.
            err = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
            break;
        }
        // Example: a table width of 140 gives a column 20 characters wide, while a width of 14
        // gives 2, which is raised to the minimum of 4.
        for (int c = 0; c < columns; ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::clamp(table.width(c) / 7.0, 4.0, 100.0), nullptr);
        // Merged title cells need the whole sheet in memory (not so for the largest tables).
        for (const TitleRows::Cell &cell : titles.cells()) {
            if (err != LXW_NO_ERROR)
                break;
            const QByteArray text = cell.text.toUtf8();
            // In constant-memory mode spanning titles are written only into their top-left cell.
            if ((cell.columnSpan > 1 || cell.rowSpan > 1) && !lopts.constant_memory)
                err = worksheet_merge_range(ws, lxw_row_t(cell.row), lxw_col_t(cell.column),
                                            lxw_row_t(cell.row + cell.rowSpan - 1),
                                            lxw_col_t(cell.column + cell.columnSpan - 1), text.constData(), title);
            else
                err = worksheet_write_string(ws, lxw_row_t(cell.row), lxw_col_t(cell.column), text.constData(), title);
        }
        const int first = s * perSheet;
        const int last = std::min(rows, first + perSheet);
        for (int r = first; r < last && err == LXW_NO_ERROR && !table.cancelled(); ++r) {
            // Table rows restart under the titles on each sheet. With 2 title rows, the first row
            // of every sheet's slice lands on sheet row 2.
            const lxw_row_t xr = lxw_row_t(r - first + titles.rowCount());
            for (int c = 0; c < columns && err == LXW_NO_ERROR; ++c) {
                const SpreadsheetCell cell = SpreadsheetCell::from(table, r, c, options.clearMissingDate);
                switch (cell.kind) {
                case SpreadsheetCell::Kind::Empty:
                    break;
                case SpreadsheetCell::Kind::Number:
                    err = worksheet_write_number(ws, xr, lxw_col_t(c), cell.number, formatFor(cell.format));
                    break;
                case SpreadsheetCell::Kind::Text:
                    err = worksheet_write_string(ws, xr, lxw_col_t(c), cell.text.toUtf8().constData(),
                                                 options.textFormatForTexts ? formatFor(cell.format) : nullptr);
                    break;
                }
            }
        }
    }
    // workbook_close writes the file and frees the workbook, so it runs even after an error. An
    // earlier error wins over a close error.
    const lxw_error closeErr = workbook_close(wb);
    if (err == LXW_NO_ERROR)
        err = closeErr;
    // A cancel stops the row loop early but still leaves a valid workbook, so it is checked
    // separately and that partial file is discarded.
    if (err == LXW_NO_ERROR && table.cancelled()) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("已取消");
        return false;
    }
    if (err != LXW_NO_ERROR) {
        QFile::remove(temp);
        if (error)
            *error = QString::fromUtf8(lxw_strerror(err));
        return false;
    }
    // QFile::rename fails when the destination exists, so the old file is removed first.
    if (QFile::exists(fileName) && !QFile::remove(fileName)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("cannot replace %1").arg(fileName);
        return false;
    }
    if (!QFile::rename(temp, fileName)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("cannot write %1").arg(fileName);
        return false;
    }
    return true;
}
