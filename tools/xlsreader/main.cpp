// xlsreader: reads an Excel 97-2003 workbook with libfreexl in a process of its own and writes
// it to standard output (see XlsWorkbookReader::readIsolated). A workbook that makes the
// library fail badly ends this process, not the program that asked.
//
//   xlsreader <file.xls>
#include "data/xlsworkbookreader.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    Workbook book;
    QString error;
    const bool ok = XlsWorkbookReader::read(app.arguments().at(1), &book, &error);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    XlsWorkbookReader::writeResult(out, ok, error, book);
    out.flush();
    return 0;
}
