/*
 * Reads goods rows from t_goods for line entry: by exact code (goods in use only), by barcode (any
 * goods) or by a typed key ranked by LookupMatch. It also maps a goods row to line fields. Every
 * lookup goes through fetch, which turns the first row into a map keyed by the kColumns names and
 * reports one of the Result values.
 */
#include "goodslookup.h"

#include "documentlinemodel.h"

#include "data/lookupmatch.h"
#include "data/tdmdata.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace GoodsLookup {

namespace {
// These names must match the select list in kFields; fetch reads each one by name, and a name
// absent from the record gives a null value.
const char *const kColumns[] = {"F_Code", "F_Name", "F_Type", "F_Spec", "F_Unit", "F_Address", "F_EnterPrice",
                                "F_BarCode", "F_ZF1", "F_ZF2", "F_ZF3", "F_ZF4", "F_ZF5", "F_SZ1",
                                "F_SZ2", "F_SZ3", "F_RQ1", "F_RQ2", "F_RQ3"};
// The custom fields lineValues copies; only the F_RQ ones are dates and get the missing-date
// check.
const char *const kCustom[] = {"F_ZF1", "F_ZF2", "F_ZF3", "F_ZF4", "F_ZF5", "F_SZ1",
                               "F_SZ2", "F_SZ3", "F_RQ1", "F_RQ2", "F_RQ3"};

const QString kFields = QStringLiteral(
    "select F_Code,F_Name,F_Type,F_Spec,F_Unit,F_Address,F_EnterPrice,F_BarCode,F_ZF1,F_ZF2,F_ZF3,F_ZF4,F_ZF5,"
    "F_SZ1,F_SZ2,F_SZ3,F_RQ1,F_RQ2,F_RQ3");
const QString kSelect = kFields + QStringLiteral(" from t_goods ");
// Only goods in use are found by their code.
const QString kByCode = kSelect + QStringLiteral("where coalesce(F_Flag,0) = 0 and F_Code = :code order by F_ID limit 1");
// Any goods by barcode; several with one barcode give the first one entered.
const QString kByBarcode = kSelect + QStringLiteral("where F_BarCode = :barcode order by F_ID limit 1");

// The goods in use a typed text finds, best match first, with the kind of match (F_Rank); two
// rows are enough to tell whether one answers best.
SqlStatement keyStatement(const QString &text)
{
    // LookupMatch supplies the where condition with its parameters and a rank expression; a lower
    // rank sorts first and counts as the better match.
    const LookupMatch::Lookup l = LookupMatch::lookup(QString(), LookupMatch::goods(), text, QStringLiteral("key"));
    return {kFields + QStringLiteral(", ") + l.rank + QStringLiteral(" as F_Rank from t_goods where coalesce(F_Flag,0) = 0 and ")
                + l.condition.sql + QStringLiteral(" order by F_Rank, F_Code limit 2"),
            l.condition.params};
}

Result fetch(TdmData &dm, const QString &select, const SqlParams &params, QVariantMap *goods, bool onlyOne = false)
{
    QSqlQuery q = dm.newQuery();
    q.setForwardOnly(true);
    if (!dm.OpenQuery(select, q, params))
        return Result::Failed;
    if (!q.next())
        return Result::NotFound;
    QVariantMap found;
    const QSqlRecord rec = q.record();
    for (const char *c : kColumns) {
        const int i = rec.indexOf(QLatin1String(c));
        found.insert(QLatin1String(c), i >= 0 ? q.value(i) : QVariant());
    }
    // One answer, or one better than the others (a code match before name and pinyin matches).
    const int rank = rec.indexOf(QStringLiteral("F_Rank")) >= 0 ? q.value(QStringLiteral("F_Rank")).toInt() : 0;
    // With onlyOne, a second row of equal rank means no single best answer; for example, two goods
    // whose names both contain the text give Ambiguous. On every result but Found, *goods is left
    // untouched.
    if (onlyOne && q.next() && q.value(QStringLiteral("F_Rank")).toInt() == rank)
        return Result::Ambiguous;
    *goods = found;
    return Result::Found;
}
} // namespace

Result byCode(TdmData &dm, const QString &code, QVariantMap *goods)
{
    return fetch(dm, kByCode, {{QStringLiteral("code"), code}}, goods);
}

Result byCodeOrKey(TdmData &dm, const QString &text, QVariantMap *goods)
{
    const Result exact = byCode(dm, text, goods);
    // An exact code match, or a failed select, is returned as it is. Empty text is never searched
    // by key, because it would match everything.
    if (exact != Result::NotFound || text.isEmpty())
        return exact;
    const SqlStatement s = keyStatement(text);
    return fetch(dm, s.sql, s.params, goods, true);
}

Result byBarcode(TdmData &dm, const QString &barcode, QVariantMap *goods)
{
    return fetch(dm, kByBarcode, {{QStringLiteral("barcode"), barcode}}, goods);
}

QVariantMap lineValues(const QVariantMap &goods, Parts parts)
{
    QVariantMap line;
    if (parts & Part::Description) {
        line.insert(QStringLiteral("F_GoodName"), goods.value(QStringLiteral("F_Name")));
        line.insert(QStringLiteral("F_Type"), goods.value(QStringLiteral("F_Type")));
        line.insert(QStringLiteral("F_Spec"), goods.value(QStringLiteral("F_Spec")));
        line.insert(QStringLiteral("F_Unit"), goods.value(QStringLiteral("F_Unit")));
        line.insert(QStringLiteral("F_Address"), goods.value(QStringLiteral("F_Address")));
    }
    // The goods barcode goes into the line's F_TMcode field.
    if (parts & Part::Barcode)
        line.insert(QStringLiteral("F_TMcode"), goods.value(QStringLiteral("F_BarCode")));
    if (parts & Part::CustomFields) {
        for (const char *c : kCustom) {
            const QString field = QLatin1String(c);
            QVariant v = goods.value(field);
            // A date that DocumentLineModel reports as missing is stored as a null value instead.
            if (field.startsWith(QLatin1String("F_RQ")) && DocumentLineModel::isMissingDate(v))
                v = QVariant();
            line.insert(field, v);
        }
    }
    return line;
}

} // namespace GoodsLookup
