/*
 * Runs the backend's shrink statements one by one under a busy indicator and tells the operator
 * whether they all went through.
 */
#include "databaseshrink.h"

#include "data/dberror.h"
#include "data/sqldialect.h"
#include "data/tdmdata.h"
#include "platform/busyjob.h"
#include "platform/showmess.h"

namespace DatabaseShrink {

bool run(TdmData &dm, QWidget *parent)
{
    try {
        BusyJob job(parent, QStringLiteral("正在压缩数据，请稍候..."));
        dm.endPendingReads();
        for (const QString &stmt : SqlDialect::shrinkStatements(dm.backend()))
            dm.exec(stmt);
    } catch (const DbError &e) {
        qWarning("shrinking: %s", qPrintable(e.message()));
        ShowMess(QStringLiteral("数据压缩失败！"), MessError, parent);
        return false;
    }
    ShowMess(QStringLiteral("数据压缩成功！"), MessNotice, parent);
    return true;
}

} // namespace DatabaseShrink
