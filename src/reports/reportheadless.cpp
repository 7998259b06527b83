/*
 * Runs a report without a window: the filter values come from command-line assignments, the
 * statement runs into a grid prepared as the window prepares it, and the result is written as CSV,
 * XLSX, XLS, PDF or a chart PNG. Output "-" means standard output; writers that can only write to
 * a named file go through a temporary folder and are then copied out. The export table is either
 * the grid's visible columns with their display texts, or RawTable, the stored values under the
 * statement's field names.
 */
#include "reportheadless.h"

#include "reportchart.h"
#include "reportdescriptor.h"
#include "reportgrid.h"
#include "reportrunner.h"

#include "data/displayformat.h"
#include "data/session.h"
#include "forms/gridreportsource.h"
#include "reporting/periodcaption.h"
#include "reporting/reportservice.h"
#include "widgets/datagrid.h"
#include "widgets/datagridexporttable.h"
#include "widgets/gridexport.h"
#include "widgets/gridresultmodel.h"
#include "widgets/textexportwriter.h"
#include "widgets/titlerows.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>

namespace ReportHeadless {

namespace {

// The result's fields and stored values, as an export table.
class RawTable : public ExportTable
{
public:
    // RawTable holds a reference to the model, which must outlive it.
    RawTable(const GridResultModel &model, const QStringList &spelled) : m_model(model)
    {
        for (int c = 0; c < model.columnCount(); ++c) {
            const QString name = model.fieldName(c);
            QString title = name;
            // A field spelled in the statement's list, compared without case, lends its spelling
            // to the title; the last match wins.
            for (const QString &s : spelled)
                if (s.compare(name, Qt::CaseInsensitive) == 0)
                    title = s;
            m_titles << title;
        }
    }
    int rowCount() const override { return m_model.rowCount(); }
    int columnCount() const override { return int(m_titles.size()); }
    QString title(int column) const override { return m_titles.at(column); }
    QString text(int row, int column) const override { return rawText(m_model.value(row, column)); }
    QVariant value(int row, int column) const override { return m_model.value(row, column); }
    QString format(int) const override { return QString(); }
    Qt::Alignment alignment(int column) const override
    {
        return m_model.isNumericColumn(column) ? Qt::AlignRight : Qt::AlignLeft;
    }
    int width(int) const override { return 80; }
    bool isNumeric(int column) const override { return m_model.isNumericColumn(column); }

private:
    const GridResultModel &m_model;
    QStringList m_titles;
};

bool writeOutput(const QByteArray &bytes, const QString &output, QString *error)
{
    // "-" writes straight to standard output, with no commit to undo.
    if (output == QLatin1String("-")) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            *error = QStringLiteral("cannot write to standard output");
            return false;
        }
        out.flush();
        return true;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves an existing file as it was.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(output, file.errorString());
        return false;
    }
    return true;
}

// Writes the table as CSV a block at a time: a million rows never sit in memory as one text.
bool writeCsv(const ExportTable &table, const QString &output, QString *error)
{
    // Output goes out in blocks of 1 MiB; the reserve adds 64 KiB because the last line added may
    // take a block past that size.
    constexpr qsizetype BlockBytes = 1 << 20;
    const bool toStdout = output == QLatin1String("-");
    QFile stdoutFile;
    QSaveFile file(output);
    QFileDevice &out = toStdout ? static_cast<QFileDevice &>(stdoutFile) : static_cast<QFileDevice &>(file);
    const bool opened = toStdout ? stdoutFile.open(stdout, QIODevice::WriteOnly) : file.open(QIODevice::WriteOnly);
    // Every failure sets the message and, for a file, cancels the save so the target is not
    // replaced; it always returns false.
    const auto failed = [&] {
        *error = toStdout ? QStringLiteral("cannot write to standard output")
                          : QStringLiteral("cannot write %1: %2").arg(output, out.errorString());
        if (!toStdout)
            file.cancelWriting();
        return false;
    };
    if (!opened)
        return failed();
    const int cols = table.columnCount();
    QByteArray block;
    block.reserve(BlockBytes + 64 * 1024);
    QString line;
    const auto add = [&](const auto &textOf) {
        line.clear();
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                line += QLatin1Char(',');
            line += TextExportWriter::csvField(textOf(c));
        }
        line += QLatin1Char('\n');
        block += line.toUtf8();
        // Below the block size the line just stays buffered; at 1 MiB or more the whole block is
        // written and emptied.
        if (block.size() < BlockBytes)
            return true;
        const bool ok = out.write(block) == block.size();
        block.clear();
        return ok;
    };
    // The title row goes first, flattened by TitleRows::flat.
    if (!add([&table](int c) { return TitleRows::flat(table.title(c)); }))
        return failed();
    for (int r = 0, rows = table.rowCount(); r < rows; ++r)
        if (!add([&table, r](int c) { return table.text(r, c); }))
            return failed();
    // The last partial block, possibly empty, is written after all rows.
    if (out.write(block) != block.size())
        return failed();
    if (toStdout)
        return out.flush() || failed();
    // Success only if commit() succeeds; otherwise failed() reports and returns false.
    return file.commit() || failed();
}

// Writers that need a file name write into a temporary folder when the output is "-".
bool writeThroughFile(const QString &output, const QString &suffix, QString *error,
                      const std::function<bool(const QString &file, QString *error)> &write)
{
    if (output != QLatin1String("-"))
        return write(output, error);
    // The folder and its file are removed when dir leaves scope, after the bytes are copied to
    // standard output.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.") + suffix);
    if (!write(file, error))
        return false;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    // The whole file is read into memory here, unlike the CSV writer's blocks.
    return writeOutput(in.readAll(), output, error);
}

} // namespace

bool setFilters(Request *request, const QStringList &assignments, QString *error)
{
    // Values start from the window defaults, so only the filters named on the command line change.
    request->values = FilterValues::defaults(request->report->filters);
    for (const QString &assignment : assignments) {
        // The split is at the first '=', so a value may itself contain '='; eq <= 0 rejects a
        // missing '=' and an empty name, e.g. "=5".
        const int eq = assignment.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            *error = QStringLiteral("--filter wants NAME=VALUE, not \"%1\"").arg(assignment);
            return false;
        }
        if (!request->values.setFromText(request->report->filters, assignment.left(eq), assignment.mid(eq + 1), error))
            return false;
    }
    return true;
}

bool parseFormat(const QString &text, Format *format)
{
    // Case and surrounding blanks are ignored; on false *format is left unchanged.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("csv"))
        *format = Format::Csv;
    else if (t == QLatin1String("xlsx"))
        *format = Format::Xlsx;
    else if (t == QLatin1String("xls"))
        *format = Format::Xls;
    else if (t == QLatin1String("pdf"))
        *format = Format::Pdf;
    else if (t == QLatin1String("png"))
        *format = Format::Png;
    else
        return false;
    return true;
}

QString rawText(const QVariant &value)
{
    // A null value of any type is written empty.
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // All numeric types share one plain-number text, read as a double.
        return DisplayFormat::plainNumber(value.toDouble());
    case QMetaType::Bool:
        // Booleans are written as 1 and 0, the form setFromText reads for check boxes.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

QString csvLine(const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out << TextExportWriter::csvField(f);
    // Each field passes through csvField before the fields are joined with commas.
    return out.join(QLatin1Char(','));
}

bool run(TdmData &dm, const Request &request, QString *error)
{
    const ReportDescriptor &report = *request.report;
    // Both checks come before any grid or statement is built, so a missing query or chart fails
    // without touching the database.
    if (!report.query) {
        *error = QStringLiteral("%1 has no query").arg(report.className);
        return false;
    }
    if (request.format == Format::Png && !report.chart) {
        *error = QStringLiteral("%1 has no chart").arg(report.className);
        return false;
    }
    GridResultModel model;
    DataGrid grid;
    grid.setSourceModel(&model);
    // adjustGrid runs after prepare() so its retitling is not overwritten by the layout or the
    // rules.
    ReportGrid::prepare(&grid, report);
    if (report.adjustGrid)
        report.adjustGrid(grid, request.values);

    // The row filter is set on the model before the run loads rows into it.
    if (report.resultFilter)
        model.setRowFilter(report.resultFilter(request.values));

    const ReportInput input{report, request.values, DepotFilter::fromSession()};
    const ReportQuery query = report.query(input);
    const ReportRunner::Result result = ReportRunner::run(dm, query, model);
    // Step failures report a 1-based step number: failedStep 0 is written as step 1.
    if (!result.ok()) {
        *error = result.failure == ReportRunner::Failure::Step
                     ? QStringLiteral("step %1 failed: %2").arg(result.failedStep + 1).arg(result.error)
                     : QStringLiteral("query failed: %1").arg(result.error);
        return false;
    }

    const DataGridExportTable shown(grid, DataGridExportTable::Columns::Visible);
    const RawTable raw(model, query.fields);
    // request.raw picks the stored values; otherwise the visible columns with the texts the window
    // would show.
    const ExportTable &table = request.raw ? static_cast<const ExportTable &>(raw) : shown;
    switch (request.format) {
    case Format::Csv:
        return writeCsv(table, request.output, error);
    case Format::Xlsx:
    case Format::Xls: {
        const int type = request.format == Format::Xlsx ? GridExport::Xlsx : GridExport::Xls;
        // The writer's own file extension names the temporary file used for standard output.
        return writeThroughFile(request.output, GridExport::extension(type), error,
                                [&table, type](const QString &file, QString *e) {
                                    return GridExport::writeTable(table, file, type, e);
                                });
    }
    case Format::Pdf: {
        ReportJob job;
        job.templateName = report.templateFor(Session::instance().sNoPrice);
        // The template's master data comes from the prepared grid rather than from the raw model.
        job.master = std::make_shared<GridReportSource>(&grid);
        const QDate from = request.values.date(QStringLiteral("dtpFromDate"));
        const QDate to = request.values.date(QStringLiteral("dtpToDate"));
        // Print variables are looked up in a fixed order: memoCaption, memoDate, sCurKHname, the
        // report's own printValue, then the shared default handler; the first answer wins.
        job.values = [from, to, &report, &request](const QString &name) -> std::optional<QVariant> {
            if (name == QLatin1String("memoCaption") && report.memoCaption)
                return report.memoCaption(request.values);
            // An unticked date is invalid, and PeriodCaption is told so through its flags.
            if (name == QLatin1String("memoDate"))
                return PeriodCaption(from, from.isValid(), to, to.isValid());
            if (name == QLatin1String("sCurKHname"))
                return Session::instance().sCorpName;
            if (report.printValue)
                if (std::optional<QVariant> v = report.printValue(name, request.values))
                    return v;
            return ReportService::defaultValueHandler()(name);
        };
        return writeThroughFile(request.output, QStringLiteral("pdf"), error,
                                [&dm, &job](const QString &file, QString *e) {
                                    return ReportService::of(dm).exportPdf(job, file, e);
                                });
    }
    case Format::Png:
        return writeThroughFile(request.output, QStringLiteral("png"), error, [&report, &request, &model](const QString &file, QString *e) {
            // The chart is drawn from the loaded model at 1000 x 600 pixels, with the spec for
            // these filter values.
            return ReportChart::writePng(report.chartSpec(request.values), model, file, QSize(1000, 600), e);
        });
    }
    // Reached only by a Format value outside the cases above.
    return false;
}

} // namespace ReportHeadless
