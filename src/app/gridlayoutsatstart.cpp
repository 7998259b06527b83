/*
 * Fills missing grid layouts at start, reporting a failure through the databaseError signal.
 */
#include "gridlayoutsatstart.h"

#include "data/gridlayoutseed.h"
#include "data/tdmdata.h"

void fillGridLayoutsAtStart(TdmData &dm)
{
    if (!dm.connected())
        return;
    QString error;
    if (!fillMissingGridLayouts(dm.db(), nullptr, &error))
        emit dm.databaseError(error, QStringLiteral("网格布局初始化失败"));
}
