#pragma once

#include <QList>

// The default mapping of the Excel import that a new database receives in cfg_import: target
// table and column, the column's caption and the workbook column (its title in the first row
// of the sample workbooks) that fills it.
struct ImportMappingSeed {
    const char *table;
    const char *field;
    const char *caption;
    const char *column;
};

const QList<ImportMappingSeed> &importMappingSeeds();
