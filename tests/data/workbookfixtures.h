#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// Workbooks written for the reader and import tests by writers other than our own: libxlsxwriter
// directly, and hand-made Office Open XML parts zipped with minizip.
namespace WorkbookFixtures {

struct Sheet {
    QString name;
    QStringList titles;
    QList<QVariantList> rows; // QString, double, QDate, bool or null
};

// An .xlsx written by libxlsxwriter; inlineStrings: its constant-memory mode, which writes
// inline strings instead of the shared-string table.
bool writeWithLibxlsxwriter(const QString &fileName, const QList<Sheet> &sheets, bool inlineStrings);

// An .xlsx made of the given parts (name -> XML text).
bool writeZip(const QString &fileName, const QList<QPair<QString, QByteArray>> &parts);

// The parts of a minimal workbook around worksheet XML (sheetData content) and styles.
QList<QPair<QString, QByteArray>> minimalWorkbook(const QByteArray &sheetData, const QByteArray &cellXfs = {},
                                                 const QByteArray &numFmts = {}, bool date1904 = false,
                                                 const QByteArray &sharedStrings = {});

} // namespace WorkbookFixtures
