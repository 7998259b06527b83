#pragma once

#include "sqlparams.h"

#include <QStringList>
#include <QVariantMap>

namespace NamedValues {

// The values of the named entries of a map as statement values, in the order of the names (a
// missing one is null): a form's collected values for the placeholders a statement uses.
SqlParams pick(const QVariantMap &values, const QStringList &names);

} // namespace NamedValues
