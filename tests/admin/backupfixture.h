#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class TdmData;

namespace BackupFixture {

// Every row of every table of the program, as text, table by table in F_ID order.
QMap<QString, QStringList> dumpTables(TdmData &dm);
// The first table that differs between two dumps, with a row that shows how ("" when equal).
QString firstDifference(const QMap<QString, QStringList> &a, const QMap<QString, QStringList> &b);
// Fills the database with a small demo company; false with the reason.
bool fillDemo(TdmData &dm, QString *error);

} // namespace BackupFixture
