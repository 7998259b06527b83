#include "xlsworkbookreader.h"

#include "platform/filelocations.h"

#include <QDate>
#include <QDateTime>
#include <QCoreApplication>
#include <QBuffer>
#include <QDataStream>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <freexl.h>

namespace {

// Closes the workbook when the reading ends.
class FreexlHandle
{
public:
    ~FreexlHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void **out() { return &m_handle; }
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

QString openProblem(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("文件不存在或无法打开");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足，无法读取该工作簿");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("文件不是Excel 97-2003工作簿（.xls）");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("文件中没有Excel工作簿（可能是其他Office文档或加密的工作簿）");
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("工作簿使用了不支持的字符集");
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("工作簿已损坏（含有无法识别的字符）");
    default:
        return QStringLiteral("工作簿已损坏（错误 %1）").arg(code);
    }
}

QVariant cellValue(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return double(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    case FREEXL_CELL_DATE: {
        const QDate d = QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(v.value.text_value));
    }
    case FREEXL_CELL_DATETIME: {
        const QDateTime dt =
            QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            return QString::fromLatin1(v.value.text_value);
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    case FREEXL_CELL_TIME:
        return v.value.text_value ? QString::fromLatin1(v.value.text_value) : QString();
    default:
        return {};
    }
}

} // namespace

bool XlsWorkbookReader::read(const QString &fileName, Workbook *book, QString *error, const WorkbookProgress &progress)
{
    book->sheets.clear();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        book->sheets.clear();
        return false;
    };
    FreexlHandle handle;
    const QByteArray path = QFile::encodeName(fileName);
    const int opened = freexl_open(path.constData(), handle.out());
    if (opened != FREEXL_OK)
        return fail(openProblem(opened));
    unsigned int info = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("工作簿设有打开密码（已加密），请先在Excel中取消密码后再导入"));
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0)
        return fail(QStringLiteral("工作簿中没有工作表"));

    // Progress in cells of all worksheets.
    qint64 total = 0;
    struct Size {
        unsigned int rows = 0;
        unsigned short columns = 0;
    };
    QList<Size> sizes;
    for (unsigned int i = 0; i < sheetCount && i < 65536; ++i) {
        Size s;
        if (freexl_select_active_worksheet(handle.get(), static_cast<unsigned short>(i)) != FREEXL_OK
            || freexl_worksheet_dimensions(handle.get(), &s.rows, &s.columns) != FREEXL_OK)
            return fail(QStringLiteral("第 %1 个工作表已损坏").arg(i + 1));
        sizes << s;
        total += qint64(s.rows) * s.columns;
    }

    qint64 done = 0;
    WorkbookLimits limits;
    auto tooBig = [&]() {
        if (error)
            *error = limits.message();
        book->sheets.clear();
        return false;
    };
    for (int i = 0; i < sizes.size(); ++i) {
        const char *utf8 = nullptr;
        if (freexl_get_worksheet_name(handle.get(), static_cast<unsigned short>(i), &utf8) != FREEXL_OK)
            return fail(QStringLiteral("第 %1 个工作表已损坏").arg(i + 1));
        const QString name = utf8 ? QString::fromUtf8(utf8) : QStringLiteral("Sheet%1").arg(i + 1);
        if (freexl_select_active_worksheet(handle.get(), static_cast<unsigned short>(i)) != FREEXL_OK)
            return fail(QStringLiteral("工作表“%1”已损坏").arg(name));
        SheetBuilder builder(name, &limits);
        const Size s = sizes.at(i);
        const int columns = std::min<int>(s.columns, SheetBuilder::MaxColumns);
        for (unsigned int r = 0; r < s.rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                FreeXL_CellValue v{};
                if (freexl_get_cell_value(handle.get(), r, static_cast<unsigned short>(c), &v) != FREEXL_OK)
                    return fail(QStringLiteral("工作表“%1”第 %2 行已损坏").arg(name).arg(r + 1));
                if (!builder.setCell(c, cellValue(v)) && limits.exceeded())
                    return tooBig();
            }
            // Empty cells cost time too: the clock is read after every row.
            if (!builder.endRow() || !limits.inTime())
                return tooBig();
            done += columns;
            if ((r & 1023) == 1023 && progress && !progress(done, total)) {
                if (error)
                    error->clear();
                book->sheets.clear();
                return false;
            }
        }
        book->sheets.append(builder.finish());
    }
    if (progress && !progress(total, total)) {
        if (error)
            error->clear();
        book->sheets.clear();
        return false;
    }
    return true;
}

namespace {
constexpr quint32 kResultMagic = 0x584C5352; // "XLSR"
}

void XlsWorkbookReader::writeResult(QIODevice &out, bool ok, const QString &error, const Workbook &book)
{
    QDataStream s(&out);
    s.setVersion(QDataStream::Qt_6_0);
    s << kResultMagic << ok << error << qint32(book.sheets.size());
    for (const WorkbookSheet &sheet : book.sheets)
        s << sheet.name << sheet.columns << sheet.rows;
}

bool XlsWorkbookReader::readResult(QIODevice &in, bool *ok, QString *error, Workbook *book)
{
    QDataStream s(&in);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 count = 0;
    s >> magic >> *ok >> *error >> count;
    if (magic != kResultMagic || count < 0 || s.status() != QDataStream::Ok)
        return false;
    book->sheets.clear();
    for (qint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        WorkbookSheet sheet;
        s >> sheet.name >> sheet.columns >> sheet.rows;
        book->sheets.append(std::move(sheet));
    }
    return s.status() == QDataStream::Ok;
}

bool XlsWorkbookReader::readIsolated(const QString &fileName, Workbook *book, QString *error,
                                     const WorkbookProgress &progress)
{
    book->sheets.clear();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        book->sheets.clear();
        return false;
    };
    const QString helper = FileLocations::current().helperProgram(QStringLiteral("xlsreader"));
    if (!QFileInfo::exists(helper))
        return fail(QStringLiteral("缺少读取程序 xlsreader，无法读取 .xls 工作簿"));
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(helper, {fileName});
    if (!process.waitForStarted(10000))
        return fail(QStringLiteral("读取程序 xlsreader 无法启动"));
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (progress && !progress(0, 0)) {
            process.kill();
            process.waitForFinished(5000);
            if (error)
                error->clear();
            return false;
        }
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fail(QStringLiteral("工作簿已损坏（读取时出错）"));
    QByteArray bytes = process.readAllStandardOutput();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    bool ok = false;
    QString why;
    if (!readResult(buffer, &ok, &why, book))
        return fail(QStringLiteral("工作簿已损坏（读取时出错）"));
    if (!ok)
        return fail(why);
    return true;
}
