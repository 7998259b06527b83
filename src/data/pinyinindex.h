#pragma once

#include <QList>
#include <QString>

class PinyinKeys;
class QSqlDatabase;
class TdmData;

// The stored pinyin keys (F_PinYin, F_PyCode) of goods, suppliers and employees: written with
// every save and import of a row, and for all rows by the schema upgrade that added them.
namespace PinyinIndex {

struct KeyedTable {
    const char *table;
    const char *nameColumn;
};
// t_goods, t_client, t_employee.
const QList<KeyedTable> &tables();

enum class Scope {
    All,     // every row
    Missing, // rows without keys (just imported or generated)
    Named    // the rows with the given name (the row just saved)
};

// Computes and stores the keys of the rows of `table` in scope, with one prepared statement
// executed in a batch. Runs in the caller's transaction, if any. False with the reason.
bool fill(QSqlDatabase &db, PinyinKeys &keys, const QString &table, Scope scope, const QString &name, QString *error);

// After a save of a row with this name, inside the save's transaction: its keys, with the data
// module's key maker. Throws DbError on failure.
void refresh(TdmData &dm, const QString &table, const QString &name);

// fill() for every keyed table.
bool fillAll(QSqlDatabase &db, PinyinKeys &keys, Scope scope, QString *error);

// The schema upgrade step that adds the keys: new columns and indexes, every row filled.
bool upgradeStep(QSqlDatabase &db, QString *error);

} // namespace PinyinIndex
