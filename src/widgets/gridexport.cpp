/*
 * Maps the six 1-based export types to file extensions and writers, in the same order as the save
 * dialog's filter list. It also drives the two interactive exports. ExportGridToFile and
 * ExportGridToExcel each ask for a file, build a DataGridExportTable of visible or of all columns,
 * and hand it to writeBusy(). writeBusy() reads every row of the grid, wraps the table so the busy
 * job follows the writing, and reports failures. After a successful write the file may be opened
 * on the desktop, with a notice giving its path when that does not happen.
 */
#include "gridexport.h"

#include "datagrid.h"
#include "datagridexporttable.h"
#include "busyexporttable.h"
#include "platform/busyjob.h"
#include "platform/dialogscript.h"
#include "platform/showmess.h"
#include "textexportwriter.h"
#include "xlsworkbookwriter.h"
#include "xlsxworkbookwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace GridExport {

namespace {

const QStringList &filters()
{
    // Position in this list is the type index: entry 1 must stay Xls and entry 6 Xlsx, matching
    // the Type enum.
    static const QStringList f{QStringLiteral("Excel 文档 (*.xls *.XLS)"),
                               QStringLiteral("Text files (*.txt *.TXT)"),
                               QStringLiteral("HTML file (*.htm *.HTM)"),
                               QStringLiteral("Rich Text Format (*.rtf *.RTF)"),
                               QStringLiteral("Comma separated values (*.csv *.CSV)"),
                               QStringLiteral("Excel 工作簿 (*.xlsx *.XLSX)")};
    return f;
}

QString safeFileName(const QString &name)
{
    QString n = name.trimmed().isEmpty() ? QStringLiteral("导出") : name.trimmed();
    for (const QChar bad : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':'), QLatin1Char('*'), QLatin1Char('?'),
                            QLatin1Char('"'), QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('|')})
        n.replace(bad, QLatin1Char('_'));
    return n;
}

} // namespace

QString dialogFilter()
{
    return filters().join(QStringLiteral(";;"));
}

QString extension(int type)
{
    switch (type) {
    case Txt:
        return QStringLiteral("txt");
    case Htm:
        return QStringLiteral("htm");
    case Rtf:
        return QStringLiteral("rtf");
    case Csv:
        return QStringLiteral("csv");
    case Xlsx:
        return QStringLiteral("xlsx");
    case Xls:
    default:
        // An unknown type falls back to xls here, as writeTable() does.
        return QStringLiteral("xls");
    }
}

QString withExtension(const QString &fileName, int type)
{
    const QString ext = extension(type);
    // Only the trailing characters are compared, without a dot: "a.XLS" and "reportxls" stay as
    // they are for Xls, while "a.txt" for Csv becomes "a.txt.csv".
    if (fileName.right(ext.size()).compare(ext, Qt::CaseInsensitive) == 0)
        return fileName;
    return fileName + QLatin1Char('.') + ext;
}

bool writeTable(const ExportTable &table, const QString &fileName, int type, QString *error)
{
    switch (type) {
    case Txt:
        return TextExportWriter::write(table, TextExportWriter::Kind::Txt, fileName, error);
    case Htm:
        return TextExportWriter::write(table, TextExportWriter::Kind::Html, fileName, error);
    case Rtf:
        return TextExportWriter::write(table, TextExportWriter::Kind::Rtf, fileName, error);
    case Csv:
        return TextExportWriter::write(table, TextExportWriter::Kind::Csv, fileName, error);
    case Xlsx: {
        // This path uses a fixed sheet name and default options; writeExcelTable() takes the
        // caller's sheet name and sets clearMissingDate.
        XlsxWorkbookWriter::Options o;
        o.sheetName = QStringLiteral("Sheet1");
        return XlsxWorkbookWriter::write(table, fileName, o, error);
    }
    case Xls:
    default:
        return XlsWorkbookWriter::write(table, fileName, QStringLiteral("Sheet1"), error);
    }
}

bool writeFile(const DataGrid &grid, const QString &fileName, int type, QString *error)
{
    const DataGridExportTable table(grid, DataGridExportTable::Columns::Visible);
    return writeTable(table, fileName, type, error);
}

bool writeExcelWorkbook(const DataGrid &grid, const QString &fileName, const QString &sheetName, QString *error)
{
    const DataGridExportTable table(grid, DataGridExportTable::Columns::All);
    return writeExcelTable(table, fileName, sheetName, error);
}

bool writeExcelTable(const ExportTable &table, const QString &fileName, const QString &sheetName, QString *error)
{
    XlsxWorkbookWriter::Options o;
    o.sheetName = sheetName;
    o.clearMissingDate = true;
    return XlsxWorkbookWriter::write(table, fileName, o, error);
}

bool openWithDesktop(const QString &fileName)
{
    return Dialogs::openWithDesktop(fileName);
}

} // namespace GridExport

namespace {

// Writes the grid through the writer while a busy job shows progress; reports a failure.
bool writeBusy(DataGrid *grid, const QString &fileName, const std::function<bool(const ExportTable &, QString *)> &write,
               const ExportTable &table)
{
    BusyJob job(grid->window(), QStringLiteral("正在导出 %1 ...").arg(QFileInfo(fileName).fileName()), table.rowCount());
    // Every row of the result, also those not read yet.
    if (!grid->readAllRows(job))
        return false;
    const BusyExportTable busy(table, job);
    QString error;
    if (!write(busy, &error)) {
        job.end();
        // A cancelled export ends quietly; any other failure shows the writer's reason after the
        // job has ended.
        if (!job.cancelled())
            ShowMess(QStringLiteral("导出失败：") + error, MessError, grid);
        return false;
    }
    job.finish(QStringLiteral("已导出 %1 行到 %2").arg(table.rowCount()).arg(QFileInfo(fileName).fileName()));
    return true;
}

} // namespace

void ExportGridToFile(DataGrid *grid, const QString &proposedName, int typeIndex)
{
    if (!grid)
        return;
    const QStringList &filters = GridExport::filters();
    // The preselected type is clamped into 1..6, so 0 preselects Xls and 9 preselects Xlsx; the
    // dialog's answer is clamped the same way below.
    typeIndex = std::clamp(typeIndex, 1, int(filters.size()));
    const Dialogs::FileChoice c = Dialogs::saveFile(grid->window(), QStringLiteral("导出"), proposedName, filters, typeIndex);
    if (!c.accepted)
        return;
    const int type = std::clamp(c.typeIndex, 1, int(filters.size()));
    // The extension follows the type chosen in the dialog, not the one preselected.
    const QString fileName = GridExport::withExtension(c.fileName, type);
    const DataGridExportTable table(*grid, DataGridExportTable::Columns::Visible);
    // The writer captures fileName and type by reference; both outlive the call because
    // writeBusy() runs it before returning.
    if (!writeBusy(grid, fileName, [&](const ExportTable &t, QString *error) { return GridExport::writeTable(t, fileName, type, error); },
                   table))
        return;
    const QString shortName = QFileInfo(fileName).fileName();
    if (Confirm(QStringLiteral("导出 “") + shortName + QStringLiteral("” 成功，打开该文件吗？"), grid)) {
        if (!GridExport::openWithDesktop(fileName))
            ShowMess(QStringLiteral("没有可以打开该文件的程序，文件已保存在：") + QDir::toNativeSeparators(fileName), MessNotice,
                     grid);
    }
}

void ExportGridToExcel(DataGrid *grid, const QString &sheetName, bool show)
{
    if (!grid)
        return;
    // Proposed: the sheet name and the time, in the documents folder, never an existing file.
    const QDir folder(Dialogs::defaultFolder());
    // The stem is the cleaned sheet name, '_', and the current time as yyyyMMdd_HHmmss.
    const QString stem = GridExport::safeFileName(sheetName) + QLatin1Char('_')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString proposed = folder.filePath(stem + QStringLiteral(".xlsx"));
    // Taken names get a counter: "stem.xlsx", then "stem_2.xlsx", "stem_3.xlsx" until one is free.
    for (int n = 2; QFile::exists(proposed); ++n)
        proposed = folder.filePath(stem + QStringLiteral("_%1.xlsx").arg(n));
    const Dialogs::FileChoice c = Dialogs::saveFile(grid->window(), QStringLiteral("导出到 Excel"), proposed,
                                                    {QStringLiteral("Excel 工作簿 (*.xlsx *.XLSX)")});
    if (!c.accepted)
        return;
    const QString fileName = GridExport::withExtension(c.fileName, GridExport::Xlsx);
    const DataGridExportTable table(*grid, DataGridExportTable::Columns::All);
    if (!writeBusy(grid, fileName,
                   [&](const ExportTable &t, QString *error) { return GridExport::writeExcelTable(t, fileName, sheetName, error); },
                   table))
        return;
    // When the file was shown, nothing more is said; otherwise the notice gives the path, saying
    // no program opened it only when opening was asked for.
    if (show && GridExport::openWithDesktop(fileName))
        return;
    ShowMess((show ? QStringLiteral("没有可以打开该文件的程序，文件已保存在：") : QStringLiteral("文件已保存在："))
                 + QDir::toNativeSeparators(fileName),
             MessNotice, grid);
}
