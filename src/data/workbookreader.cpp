#include "workbookreader.h"

#include "csvworkbookreader.h"
#include "xlsworkbookreader.h"
#include "xlsxworkbookreader.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray kCompoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// An Office file encrypted with a password is a compound document holding the encrypted
// package instead of the workbook.
bool isEncryptedPackage(const QByteArray &head)
{
    static const QByteArray name = QByteArray::fromRawData(
        "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return head.contains(name);
}

} // namespace

bool WorkbookReader::read(const QString &fileName, Workbook *book, QString *error, const WorkbookProgress &progress)
{
    book->sheets.clear();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(fileName);
    if (!info.exists() || !info.isFile())
        return fail(QStringLiteral("文件不存在"));
    if (info.size() > MaxFileSize)
        return fail(QStringLiteral("文件过大（超过 %1 MB）").arg(MaxFileSize >> 20));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("文件无法打开（%1）").arg(file.errorString()));
    if (info.size() == 0)
        return fail(QStringLiteral("文件是空的"));

    const QString suffix = info.suffix().toLower();
    const QByteArray head = file.peek(8);
    if (head.startsWith(kCompoundMagic)) {
        // The directory of a small compound document is near its start; read enough to see it.
        const QByteArray start = file.read(std::min<qint64>(info.size(), qint64(1) << 20));
        if (isEncryptedPackage(start))
            return fail(QStringLiteral("工作簿设有打开密码（已加密），请先在Excel中取消密码后再导入"));
        file.close();
        return XlsWorkbookReader::readIsolated(fileName, book, error, progress);
    }
    if (head.startsWith("PK\x03\x04")) {
        const QByteArray bytes = file.readAll();
        return XlsxWorkbookReader::read(bytes, book, error, progress);
    }
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt")) {
        // A text file is read whole, and as text takes twice its size again.
        if (info.size() > MaxTextFileSize)
            return fail(WorkbookLimits::tooBig(QStringLiteral("文本文件有 %1 MB，最多 %2 MB")
                                                   .arg(info.size() >> 20)
                                                   .arg(MaxTextFileSize >> 20)));
        const QByteArray bytes = file.readAll();
        return CsvWorkbookReader::read(bytes, info.completeBaseName(), book, error, progress);
    }
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx"))
        return fail(QStringLiteral("文件已损坏，不是有效的Excel工作簿"));
    return fail(QStringLiteral("不支持的文件类型（请使用 .xls、.xlsx 或 .csv 文件）"));
}
