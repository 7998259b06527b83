/*
 * Shows a row conflict's message with a note that the edits were not saved. A deleted record only
 * warns and returns false; a changed one asks the clerk and returns the answer.
 */
#include "recordconflict.h"

#include "data/rowversion.h"
#include "platform/showmess.h"

namespace RecordConflict {

bool askReload(const RowConflict &conflict, QWidget *parent)
{
    if (conflict.deleted()) {
        ShowMess(conflict.message() + QStringLiteral("\n您的修改没有保存。"), MessWarning, parent);
        return false;
    }
    return Confirm(conflict.message() + QStringLiteral("\n您的修改没有保存。要放弃修改，重新读取此记录吗？"), parent);
}

} // namespace RecordConflict
