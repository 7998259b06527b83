#pragma once

#include <QVariant>

// What kind of value a database column or a read value holds, the same for every reader.
namespace ValueType {

// Integers of every width and floating point (not bool, not numeric text).
bool isNumber(int typeId);
inline bool isNumber(const QVariant &v)
{
    return isNumber(v.typeId());
}

} // namespace ValueType
