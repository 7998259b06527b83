/*
 * Reads the enabled cfg_import rows of one table, ordered by F_ID, into ImportField records. The
 * target field and the workbook column are trimmed; the caption is kept as stored.
 */
#include "importmapping.h"

#include "data/tdmdata.h"

namespace {

const QString kMapping = QStringLiteral(
    "select S_Field, F_FieldName, F_Field from cfg_import where (F_tablename = :table) and (F_iFlag = 1) order by F_ID");

} // namespace

namespace ImportMapping {

bool load(TdmData &dm, const QString &table, QList<ImportField> *fields)
{
    // The list is cleared first, so a failed read leaves it empty.
    fields->clear();
    QSqlQuery q = dm.newQuery();
    if (!dm.OpenQuery(kMapping, q, {{QStringLiteral("table"), table}}))
        return false;
    while (q.next())
        fields->append({q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString().trimmed()});
    return true;
}

} // namespace ImportMapping
