#include "xlsxworkbookreader.h"

#include "ziparchive.h"

#include <QHash>
#include <QList>
#include <QXmlStreamReader>

namespace {

const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

struct SheetEntry {
    QString name;
    QString part;
};

// A part named in a relationship, relative to the folder of the part that names it.
QString resolvePart(const QString &folder, const QString &target)
{
    QString t = target;
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    if (!t.startsWith(QLatin1Char('/')))
        parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &p : t.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
        {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (p != QLatin1String(".")) {
            parts << p;
        }
    }
    return parts.join(QLatin1Char('/'));
}

// The text of a shared or inline string: the <t> elements, without phonetic runs.
QString readStringItem(QXmlStreamReader &xml)
{
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

bool readSharedStrings(const QByteArray &bytes, QStringList *strings, QString *error)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings->append(readStringItem(xml));
    }
    if (xml.hasError()) {
        *error = QStringLiteral("共享字符串表已损坏（%1）").arg(xml.errorString());
        return false;
    }
    return true;
}

// Whether a number format code shows a date or a time: d, m, y, h or s outside quoted texts,
// escaped characters and bracketed parts (colours, conditions; [h] and [mm] are elapsed times).
bool isDateFormatCode(const QString &code)
{
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int close = code.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                return false;
            const QString inner = code.mid(i + 1, close - i - 1).toLower();
            if (!inner.isEmpty() && (inner.at(0) == QLatin1Char('h') || inner.at(0) == QLatin1Char('m')
                                     || inner.at(0) == QLatin1Char('s')))
                return true;
            i = close;
        } else if (c == QLatin1Char(';')) {
            break; // the first section decides
        } else {
            const QChar l = c.toLower();
            if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h')
                || l == QLatin1Char('s'))
                return true;
            if (l == QLatin1Char('e') || l == QLatin1Char('g') || l == QLatin1Char('b'))
                continue;
        }
    }
    return false;
}

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// Which cell styles (their index in cellXfs) show dates.
bool readStyles(const QByteArray &bytes, QList<bool> *dateStyles, QString *error)
{
    QHash<int, bool> customDate;
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt")) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                customDate.insert(id, isDateFormatCode(xml.attributes().value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                dateStyles->append(customDate.contains(id) ? customDate.value(id) : isBuiltInDateFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("样式表已损坏（%1）").arg(xml.errorString());
        return false;
    }
    return true;
}

// Column index (0-based) of a cell reference such as "AB12"; -1 when there are no letters.
int columnOfReference(QStringView ref)
{
    int col = 0;
    int letters = 0;
    for (const QChar c : ref) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            col = col * 26 + (u - 'A' + 1);
        else if (u >= 'a' && u <= 'z')
            col = col * 26 + (u - 'a' + 1);
        else
            break;
        if (++letters > 3)
            return -1;
    }
    return letters == 0 ? -1 : col - 1;
}

struct SheetContext {
    const QStringList &strings;
    const QList<bool> &dateStyles;
    bool date1904 = false;
};

QVariant cellValue(const QString &type, const QString &raw, bool haveRaw, const QString &inlineText, int style,
                   const SheetContext &ctx)
{
    if (type == QLatin1String("inlineStr"))
        return inlineText;
    if (!haveRaw)
        return {};
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int i = raw.trimmed().toInt(&ok);
        if (!ok || i < 0 || i >= ctx.strings.size())
            return {};
        return ctx.strings.at(i);
    }
    if (type == QLatin1String("str") || type == QLatin1String("e"))
        return raw;
    if (type == QLatin1String("b"))
        return raw.trimmed() == QLatin1String("1") || raw.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (type == QLatin1String("d")) {
        const QString t = raw.trimmed();
        const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        if (dt.isValid())
            return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        const QDate d = QDate::fromString(t, Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant(t);
    }
    bool ok = false;
    const double number = raw.trimmed().toDouble(&ok);
    if (!ok)
        return raw;
    if (style >= 0 && style < ctx.dateStyles.size() && ctx.dateStyles.at(style)) {
        const QVariant date = spreadsheetDate(number, ctx.date1904);
        if (date.isValid())
            return date;
    }
    return number;
}

bool readSheet(const QByteArray &bytes, const QString &name, const SheetContext &ctx, WorkbookLimits &limits,
               WorkbookSheet *out, QString *error, const std::function<bool(qint64)> &step)
{
    SheetBuilder builder(name, &limits);
    QXmlStreamReader xml(bytes);
    int nextColumn = 0;
    int rowsSeen = 0;
    bool inRow = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("row")) {
                inRow = true;
                nextColumn = 0;
            } else if (xml.name() == QLatin1String("c")) {
                const QXmlStreamAttributes a = xml.attributes();
                int col = nextColumn;
                if (a.hasAttribute(QLatin1String("r"))) {
                    const int c = columnOfReference(a.value(QLatin1String("r")));
                    if (c >= 0)
                        col = c;
                }
                const QString type = a.value(QLatin1String("t")).toString();
                bool styleOk = false;
                int style = a.value(QLatin1String("s")).toInt(&styleOk);
                if (!styleOk)
                    style = -1;
                QString raw;
                QString inlineText;
                bool haveRaw = false;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement()) {
                        if (xml.name() == QLatin1String("v")) {
                            raw = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                            haveRaw = true;
                        } else if (xml.name() == QLatin1String("is")) {
                            inlineText = readStringItem(xml);
                        } else {
                            xml.skipCurrentElement();
                        }
                    } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                        break;
                    }
                }
                if (inRow && !builder.setCell(col, cellValue(type, raw, haveRaw, inlineText, style, ctx))) {
                    *error = limits.exceeded() ? limits.message() : QStringLiteral("工作表“%1”的列数超出范围").arg(name);
                    return false;
                }
                nextColumn = col + 1;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            inRow = false;
            if (!builder.endRow()) {
                *error = limits.message();
                return false;
            }
            if ((++rowsSeen & 1023) == 0 && !step(xml.characterOffset()))
                return false;
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("工作表“%1”已损坏（%2）").arg(name, xml.errorString());
        return false;
    }
    *out = builder.finish();
    return true;
}

} // namespace

bool XlsxWorkbookReader::read(const QByteArray &bytes, Workbook *book, QString *error, const WorkbookProgress &progress)
{
    book->sheets.clear();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        book->sheets.clear();
        return false;
    };
    ZipArchive zip(bytes);
    if (!zip.isOpen())
        return fail(QStringLiteral("文件不是有效的Excel工作簿（zip 结构损坏）"));
    if (!zip.contains(QStringLiteral("xl/workbook.xml")))
        return fail(QStringLiteral("文件不是Excel工作簿（缺少 xl/workbook.xml）"));
    // A small file may unpack to gigabytes: the stated sizes are checked before anything is
    // unpacked, and every part is unpacked within what is left of the allowance (a stated size
    // may lie).
    const qint64 stated = zip.totalStatedSize();
    if (stated > WorkbookLimits::MaxUnpackedSize)
        return fail(WorkbookLimits::tooBig(QStringLiteral("解压后有 %1 MB，最多 %2 MB")
                                               .arg(stated >> 20)
                                               .arg(WorkbookLimits::MaxUnpackedSize >> 20)));
    qint64 unpacked = 0;
    auto unpack = [&](const QString &name, QByteArray *out, QString *why) {
        const qint64 left = WorkbookLimits::MaxUnpackedSize - unpacked;
        if (!zip.read(name, std::min(MaxPartSize, left), out, why)) {
            if (*why == ZipArchive::tooLarge(name))
                *why = WorkbookLimits::tooBig(QStringLiteral("解压后超过 %1 MB").arg(std::min(MaxPartSize, WorkbookLimits::MaxUnpackedSize) >> 20));
            return false;
        }
        unpacked += out->size();
        return true;
    };
    WorkbookLimits limits;

    QString why;
    QByteArray part;
    // Relationships of the workbook part: id -> target.
    QHash<QString, QString> targets;
    if (zip.contains(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        if (!unpack(QStringLiteral("xl/_rels/workbook.xml.rels"), &part, &why))
            return fail(why);
        QXmlStreamReader xml(part);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               resolvePart(QStringLiteral("xl"), xml.attributes().value(QLatin1String("Target")).toString()));
        }
        if (xml.hasError())
            return fail(QStringLiteral("工作簿的关系表已损坏（%1）").arg(xml.errorString()));
    }

    if (!unpack(QStringLiteral("xl/workbook.xml"), &part, &why))
        return fail(why);
    QList<SheetEntry> entries;
    bool date1904 = false;
    {
        QXmlStreamReader xml(part);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QString v = xml.attributes().value(QLatin1String("date1904")).toString();
                date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (xml.name() == QLatin1String("sheet")) {
                const QXmlStreamAttributes a = xml.attributes();
                QString id = a.value(kRelNs, QLatin1String("id")).toString();
                if (id.isEmpty())
                    for (const QXmlStreamAttribute &attr : a)
                        if (attr.name() == QLatin1String("id"))
                            id = attr.value().toString();
                QString target = targets.value(id);
                if (target.isEmpty())
                    target = QStringLiteral("xl/worksheets/sheet%1.xml").arg(entries.size() + 1);
                entries.append({a.value(QLatin1String("name")).toString(), target});
            }
        }
        if (xml.hasError())
            return fail(QStringLiteral("工作簿目录已损坏（%1）").arg(xml.errorString()));
    }
    if (entries.isEmpty())
        return fail(QStringLiteral("工作簿中没有工作表"));

    QStringList strings;
    if (zip.contains(QStringLiteral("xl/sharedStrings.xml"))) {
        if (!unpack(QStringLiteral("xl/sharedStrings.xml"), &part, &why)
            || !readSharedStrings(part, &strings, &why))
            return fail(why);
    }
    QList<bool> dateStyles;
    if (zip.contains(QStringLiteral("xl/styles.xml"))) {
        if (!unpack(QStringLiteral("xl/styles.xml"), &part, &why) || !readStyles(part, &dateStyles, &why))
            return fail(why);
    }
    part.clear();

    // Progress in bytes of the worksheets' XML.
    qint64 total = 0;
    for (const SheetEntry &e : entries)
        if (zip.contains(e.part))
            total += std::max<qint64>(0, zip.statedSize(e.part));
    qint64 before = 0;
    const SheetContext ctx{strings, dateStyles, date1904};
    for (const SheetEntry &e : entries) {
        // Chart sheets and dialog sheets have no rows: a part that is missing is left out.
        if (!zip.contains(e.part))
            continue;
        QByteArray xml;
        if (!unpack(e.part, &xml, &why))
            return fail(why);
        WorkbookSheet sheet;
        auto step = [&](qint64 offset) { return !progress || progress(before + offset, total); };
        if (!readSheet(xml, e.name, ctx, limits, &sheet, &why, step)) {
            if (why.isEmpty()) {
                // Stopped by the operator.
                if (error)
                    error->clear();
                book->sheets.clear();
                return false;
            }
            return fail(why);
        }
        before += xml.size();
        book->sheets.append(std::move(sheet));
        if (progress && !progress(before, total)) {
            if (error)
                error->clear();
            book->sheets.clear();
            return false;
        }
    }
    if (book->sheets.isEmpty())
        return fail(QStringLiteral("工作簿中没有工作表"));
    return true;
}
