#pragma once

#include <QList>
#include <QString>

class TdmData;

// One offered target column of an import (a row of cfg_import): the column, its caption and
// the workbook column that fills it (empty: not imported).
struct ImportField {
    QString field;   // S_Field
    QString caption; // F_FieldName
    QString column;  // F_Field
};

namespace ImportMapping {

// The offered columns of a target table in the stored order. False when the read failed (the
// data module has shown why).
bool load(TdmData &dm, const QString &table, QList<ImportField> *fields);

} // namespace ImportMapping
