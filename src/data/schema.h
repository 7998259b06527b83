#pragma once

#include "sqldialect.h"

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The database schema: every table, its columns and indexes, described once and turned into
// the DDL of either backend.
namespace Schema {

struct Column {
    const char *name;
    SqlDialect::ColType type;
    int length = 0;
    const char *defaultValue = nullptr;
    int since = 0; // the schema version that added the column to an existing table
};

struct Table {
    const char *name;
    QList<Column> columns;
    bool scratch = false; // a per-connection temporary table
    int since = 0;        // the schema version that added the table
};

struct Index {
    const char *name;
    const char *table;
    const char *columns;
    bool unique = false;
    int since = 0; // the schema version that added the index
};

const QList<Table> &tables();
const QList<Index> &indexes();
const Table *findTable(const QString &name);

// The DDL as of a schema version (-1: the current one): tables, columns and indexes added
// later are left out.
QString createTableSql(SqlDialect::Backend b, const Table &t, int version = -1);
QString createIndexSql(const Index &i);

// All statements that create the permanent tables and indexes (as of a schema version; -1:
// the current one).
QStringList createStatements(SqlDialect::Backend b, int version = -1);
// The statements that bring the permanent tables of version - 1 to `version`: new tables, new
// columns of existing tables, new indexes.
QStringList additionStatements(SqlDialect::Backend b, int version);
// Statements that create the scratch tables for one connection.
QStringList scratchStatements(SqlDialect::Backend b);

// Where depot names are stored as text: table, column and, for t_code, the list condition.
struct NameColumn {
    const char *table;
    const char *column;
    const char *where; // extra condition, or nullptr
};
const QList<NameColumn> &depotNameColumns();

// Brings a database made by an earlier version up to date. Each step is idempotent and skipped
// once done: depot names stored with surrounding blanks are trimmed everywhere they are kept,
// then operator codes get their unique index; the price-history indexes are made when missing. False with the reason (the steps before the
// failing one stay done). Needs the rights of the database's owner.
bool upgrade(QSqlDatabase &db, QString *error);

} // namespace Schema
