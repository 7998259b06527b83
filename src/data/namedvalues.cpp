/*
 * Pairs each requested name with its map value in name order; QVariantMap::value gives an invalid
 * QVariant for an absent name.
 */
#include "namedvalues.h"

SqlParams NamedValues::pick(const QVariantMap &values, const QStringList &names)
{
    SqlParams p;
    p.reserve(names.size());
    for (const QString &name : names)
        p.append({name, values.value(name)});
    return p;
}
