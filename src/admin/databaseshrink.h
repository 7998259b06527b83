#pragma once

class QWidget;
class TdmData;

// "压缩修复数据": gives the database's unused space back and refreshes its statistics, with the
// wait cursor; reports "数据压缩成功！" or "数据压缩失败！".
namespace DatabaseShrink {

bool run(TdmData &dm, QWidget *parent = nullptr);

} // namespace DatabaseShrink
