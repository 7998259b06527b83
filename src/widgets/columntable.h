#pragma once

#include "gridcolumn.h"

#include <QLatin1String>
#include <QList>

#include <initializer_list>

// A grid's designed columns written as a table of field, title and width:
//
//   QList<GridColumn> cols = ColumnTable::columns({{"F_Code", "编号", 80}, {"F_Name", "名称", 180}});
//   ColumnTable::find(cols, "F_Code")->setFooterText(QStringLiteral("合  计"));
namespace ColumnTable {

struct Row {
    const char *field;
    const char *title; // UTF-8
    int width;
};

QList<GridColumn> columns(std::initializer_list<Row> rows);

// The column of the field, or nullptr.
GridColumn *find(QList<GridColumn> &columns, const char *field);

} // namespace ColumnTable
