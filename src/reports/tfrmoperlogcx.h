#pragma once

#include "reportwindowbase.h"

// "操作日志查询": the change log - who changed which document or record, when, at which desk,
// and each changed field's old and new value - by period, operator, table, code and action.
// Double-click opens the document or record of a row. The window only reads the log.
class TfrmOperLogCX : public ReportWindowBase
{
    Q_OBJECT
public:
    explicit TfrmOperLogCX(QWidget *parent = nullptr) : ReportWindowBase(descriptor(), parent) {}
    static const ReportDescriptor &descriptor();
};
