/*
 * Writes an export table as tab-separated text, CSV, HTML or RTF through one QSaveFile, so the
 * target is replaced only once everything is written and committed. Each format writer sends its
 * text through Output, which buffers UTF-8 and remembers the first failed write; the row loops
 * stop on such a failure or when the table reports cancellation. Two-level column titles come from
 * TitleRows: flattened to one line for the delimited formats, drawn as spanning header cells for
 * HTML and RTF.
 */
#include "textexportwriter.h"

#include "exporttable.h"
#include "titlerows.h"

#include <QFileInfo>
#include <QSaveFile>

#include <functional>

namespace {

// Collects UTF-8 in memory and writes it in chunks of just over 64 KiB; after the first short
// write m_ok stays false and later buffers are dropped rather than written.
class Output
{
public:
    explicit Output(QSaveFile &file) : m_file(file) {}
    void add(const QString &s)
    {
        m_buffer += s.toUtf8();
        if (m_buffer.size() > (1 << 16))
            flush();
    }
    void addBytes(const QByteArray &b) { m_buffer += b; }
    bool flush()
    {
        if (m_ok && !m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            m_ok = false;
        // The buffer is cleared even after a failed write, so memory does not keep growing while
        // the row loop stops.
        m_buffer.clear();
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    QSaveFile &m_file;
    QByteArray m_buffer;
    bool m_ok = true;
};

const char *const Bom = "\xEF\xBB\xBF";
const QString Eol = QStringLiteral("\r\n");

QString plainField(QString s)
{
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // CR LF is replaced before lone CR and LF, so one line break becomes one space, not two; with
    // tabs gone too, a field cannot split a column or row of the tab-separated file.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString htmlEscape(const QString &s)
{
    QString out = s.toHtmlEscaped();
    // CR LF is handled first so it yields a single <br/>; a lone CR is left as it is.
    out.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    out.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return out;
}

QString rtfEscape(const QString &s)
{
    QString out;
    out.reserve(s.size() * 2);
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\line ");
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\t')) {
            out += QLatin1Char(' ');
        } else if (u < 0x80) {
            out += c;
        } else {
            // Unicode escape with "?" as the fallback character for old readers.
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
    return out;
}

QStringList columnTitles(const ExportTable &t)
{
    QStringList titles;
    for (int c = 0; c < t.columnCount(); ++c)
        titles << t.title(c);
    return titles;
}

const char *htmlAlign(Qt::Alignment a)
{
    // Centre wins over right when both bits are set; every other alignment writes left.
    if (a & Qt::AlignHCenter)
        return "center";
    if (a & Qt::AlignRight)
        return "right";
    return "left";
}

const char *rtfAlign(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return "\\qc";
    if (a & Qt::AlignRight)
        return "\\qr";
    return "\\ql";
}

void writeDelimited(const ExportTable &t, Output &out, QChar sep, bool csv)
{
    out.addBytes(Bom);
    const int cols = t.columnCount();
    // CSV fields are quoted where needed; TXT fields have tabs and line breaks turned into spaces.
    auto field = [csv](const QString &s) { return csv ? TextExportWriter::csvField(s) : plainField(s); };
    QStringList line;
    for (int c = 0; c < cols; ++c)
        line << field(TitleRows::flat(t.title(c)));
    out.add(line.join(sep) + Eol);
    for (int r = 0; r < t.rowCount() && out.ok() && !t.cancelled(); ++r) {
        line.clear();
        for (int c = 0; c < cols; ++c)
            line << field(t.text(r, c));
        out.add(line.join(sep) + Eol);
    }
}

void writeHtml(const ExportTable &t, Output &out, const QString &title)
{
    const int cols = t.columnCount();
    out.add(QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\"/>\r\n<title>%1</title>\r\n"
                           "</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<thead>\r\n<tr>")
                .arg(htmlEscape(title)));
    const TitleRows titles(columnTitles(t));
    // TitleRows lists its cells upper row first, so each pass picks the cells of one title row and
    // closes the previous <tr> before them.
    for (int row = 0; row < titles.rowCount(); ++row) {
        if (row > 0)
            out.add(QStringLiteral("</tr>\r\n<tr>"));
        for (const TitleRows::Cell &cell : titles.cells()) {
            if (cell.row != row)
                continue;
            QString spans;
            if (cell.columnSpan > 1)
                spans += QStringLiteral(" colspan=\"%1\"").arg(cell.columnSpan);
            if (cell.rowSpan > 1)
                spans += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan);
            int width = 0;
            // A spanning cell is as wide as the columns it covers: columns 80 and 90 wide give
            // width="170".
            for (int c = cell.column; c < cell.column + cell.columnSpan; ++c)
                width += t.width(c);
            out.add(QStringLiteral("<th width=\"%1\"%2>%3</th>").arg(width).arg(spans, htmlEscape(cell.text)));
        }
    }
    out.add(QStringLiteral("</tr>\r\n</thead>\r\n<tbody>\r\n"));
    for (int r = 0; r < t.rowCount() && out.ok() && !t.cancelled(); ++r) {
        out.add(QStringLiteral("<tr>"));
        for (int c = 0; c < cols; ++c) {
            // Texts are marked as text so that spreadsheets keep codes such as "00012" as typed.
            const bool text = t.value(r, c).typeId() == QMetaType::QString;
            out.add(QStringLiteral("<td align=\"%1\"%2>%3</td>")
                        .arg(QLatin1String(htmlAlign(t.alignment(c))),
                             text ? QLatin1String(" style=\"mso-number-format:'\\@'\" sdnum=\"2052;0;@\"") : QLatin1String(""),
                             htmlEscape(t.text(r, c))));
        }
        out.add(QStringLiteral("</tr>\r\n"));
    }
    out.add(QStringLiteral("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n"));
}

void writeRtf(const ExportTable &t, Output &out)
{
    const int cols = t.columnCount();
    out.add(QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\uc1\\f0\\fs18\r\n"));
    // The row definition; merge(c) marks a title cell that continues a merged one.
    const auto rowHead = [&](const std::function<QString(int)> &merge) {
        QString head = QStringLiteral("\\trowd\\trgaph60\\trleft0");
        int right = 0;
        for (int c = 0; c < cols; ++c) {
            // Right edges are cumulative twips: widths 90 and 80 give \cellx1350 and \cellx2550; a
            // width under 1 counts as 1 so each edge lies right of the one before.
            right += std::max(1, t.width(c)) * 15; // pixels to twips
            head += merge(c)
                    + QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                                     "\\clbrdrr\\brdrs\\brdrw10\\cellx%1")
                          .arg(right);
        }
        return head + QStringLiteral("\r\n");
    };
    // Row definition with no merge marks, for data rows and for a single title row.
    const QString plainHead = rowHead([](int) { return QString(); });
    auto row = [&](const QString &head, auto cellText, bool bold) {
        out.add(head);
        // Title cells are bold and centred; data cells take their column's alignment.
        for (int c = 0; c < cols; ++c)
            out.add(QStringLiteral("\\pard\\intbl%1 %2%3%4\\cell\r\n")
                        .arg(QLatin1String(bold ? "\\qc" : rtfAlign(t.alignment(c))), QLatin1String(bold ? "{\\b " : "{"),
                             rtfEscape(cellText(c)), QStringLiteral("}")));
        out.add(QStringLiteral("\\row\r\n"));
    };
    // Two title rows: an upper cell merged across the columns that share it, a one-level
    // title merged down over both rows.
    const TitleRows titles(columnTitles(t));
    for (int r = 0; r < titles.rowCount(); ++r) {
        QStringList merge(cols);
        for (const TitleRows::Cell &cell : titles.cells()) {
            // A title filling both rows starts a vertical merge in row 0 and continues it in row
            // 1; a shared upper title starts a horizontal merge at its first column and continues
            // it over the rest, in row 0 only.
            if (cell.rowSpan > 1)
                merge[cell.column] = r == 0 ? QStringLiteral("\\clvmgf") : QStringLiteral("\\clvmrg");
            else if (cell.row == r && cell.columnSpan > 1)
                for (int c = cell.column; c < cell.column + cell.columnSpan; ++c)
                    merge[c] = c == cell.column ? QStringLiteral("\\clmgf") : QStringLiteral("\\clmrg");
        }
        // Covered cells get empty text from rowTexts, so merge continuations print nothing.
        const QStringList texts = titles.rowTexts(r);
        row(titles.rowCount() > 1 ? rowHead([&merge](int c) { return merge.at(c); }) : plainHead,
            [&texts](int c) { return texts.at(c); }, true);
    }
    for (int r = 0; r < t.rowCount() && out.ok() && !t.cancelled(); ++r)
        row(plainHead, [&](int c) { return t.text(r, c); }, false);
    out.add(QStringLiteral("\\pard\r\n}\r\n"));
}

} // namespace

QString TextExportWriter::csvField(const QString &text)
{
    // A field with a comma, quote, CR, LF or edge space is wrapped in quotes with inner quotes
    // doubled: a"b becomes "a""b"; other fields pass unchanged.
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
                       || text.contains(QLatin1Char('\r')) || text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    if (!quote)
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool TextExportWriter::write(const ExportTable &table, Kind kind, const QString &fileName, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    Output out(file);
    switch (kind) {
    case Kind::Txt:
        writeDelimited(table, out, QLatin1Char('\t'), false);
        break;
    case Kind::Csv:
        writeDelimited(table, out, QLatin1Char(','), true);
        break;
    case Kind::Html:
        // The HTML title is the file name up to its last dot: "orders.html" gives "orders".
        writeHtml(table, out, QFileInfo(fileName).completeBaseName());
        break;
    case Kind::Rtf:
        writeRtf(table, out);
        break;
    }
    // Cancellation is checked after the writer returns; the temporary file is discarded, an
    // existing target stays untouched, and a fixed message is reported.
    if (table.cancelled()) {
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("已取消");
        return false;
    }
    // Output may still hold unwritten data, so it is flushed before commit; a failed flush skips
    // the commit and the unsaved file is dropped.
    if (!out.flush() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
