/*
 * Decodes the bytes of a CSV file, picks the separator from the first line, and splits the text
 * with a small state machine (quoted or not, current field and column) into cells that a
 * SheetBuilder collects into one worksheet. WorkbookLimits caps the sheet. Text that cannot be
 * decoded, a NUL character, a limit that is passed, or a cancelled progress callback each end the
 * read with false.
 */
#include "csvworkbookreader.h"

#include "platform/gbktext.h"

namespace {

// Only the first line decides, and a comma outranks a tab, which outranks a semicolon: "a;b,c"
// splits on commas. A line with none of them falls back to a comma.
QChar separatorOf(QStringView text)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    const QStringView first = end < 0 ? text : text.left(end);
    if (first.contains(QLatin1Char(',')))
        return QLatin1Char(',');
    if (first.contains(QLatin1Char('\t')))
        return QLatin1Char('\t');
    if (first.contains(QLatin1Char(';')))
        return QLatin1Char(';');
    return QLatin1Char(',');
}

} // namespace

bool CsvWorkbookReader::read(const QByteArray &bytes, const QString &sheetName, Workbook *book, QString *error,
                             const WorkbookProgress &progress)
{
    book->sheets.clear();
    QString text;
    // A UTF-8 byte-order mark is dropped first; otherwise valid UTF-8 is preferred, and GBK is
    // tried last.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else if (GbkText::isValidUtf8(bytes))
        text = QString::fromUtf8(bytes);
    else if (!GbkText::decode(bytes, &text)) {
        if (error)
            *error = QStringLiteral("文件既不是 UTF-8 也不是 GBK 编码的文本");
        return false;
    }
    if (text.contains(QChar(0))) {
        if (error)
            *error = QStringLiteral("文件不是文本文件（CSV）");
        return false;
    }

    const QChar sep = separatorOf(text);
    WorkbookLimits limits;
    SheetBuilder builder(sheetName, &limits);
    QString field;
    int column = 0;
    bool quoted = false;
    bool wasQuoted = false;
    int rows = 0;
    const qsizetype n = text.size();
    // A limit passed gives its own message; a column beyond any worksheet's the old one.
    auto refuse = [&]() {
        if (error)
            *error = limits.exceeded() ? limits.message() : QStringLiteral("第 %1 行的列数超出范围").arg(rows + 1);
        return false;
    };
    auto endField = [&]() -> bool {
        // Unquoted fields lose surrounding spaces, while quoted ones keep their text as written:
        // "a " stays "a " with its space.
        const bool ok = builder.setCell(column, wasQuoted ? field : field.trimmed());
        field.clear();
        wasQuoted = false;
        ++column;
        return ok;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one quote character, and separators and
                // line breaks are ordinary text.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at its start (spaces before it are allowed) and only
        // once per field; a quote in the middle of unquoted text is kept as a character.
        if (c == QLatin1Char('"') && field.trimmed().isEmpty() && !wasQuoted) {
            field.clear();
            quoted = true;
            wasQuoted = true;
        } else if (c == sep) {
            if (!endField())
                return refuse();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line end, and a lone CR also ends a row.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!endField())
                return refuse();
            if (!builder.endRow())
                return refuse();
            column = 0;
            // Progress is reported every 1024 rows. A false answer stops the read with an empty
            // error, which tells a cancel apart from a failure.
            if ((++rows & 1023) == 0 && progress && !progress(i, n)) {
                if (error)
                    error->clear();
                return false;
            }
        } else {
            field += c;
        }
    }
    // A last line without a line break is still ended as a row; a trailing line break adds no
    // empty row.
    if (!field.isEmpty() || column > 0 || wasQuoted) {
        if (!endField())
            return refuse();
        if (!builder.endRow())
            return refuse();
    }
    book->sheets.append(builder.finish());
    return true;
}
