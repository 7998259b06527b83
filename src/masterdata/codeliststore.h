#pragma once

#include <QString>

class GridLineModel;
class TdmData;

// Writes the entries of one code list (units, depots, supplier kinds, ...) as the list window
// holds them: in one write transaction, rows another desk changed or deleted since they were
// read stop the whole save (RowConflict), and the change is logged as one entry of the list.
// Throws DbError; on success the caller accepts the model's changes.
//
//   CodeListStore::save(dm, rows, "goodunit", windowTitle());
//   rows.acceptChanges();
namespace CodeListStore {

void save(TdmData &dm, GridLineModel &rows, const QString &listKey, const QString &logTitle);

} // namespace CodeListStore
