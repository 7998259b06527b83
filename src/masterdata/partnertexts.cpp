/*
 * Maps a partner kind to the captions, messages, layout name, report template and export name of
 * the partner windows. Each function picks between a client text and a supplier text through
 * isClient, so kind 1 gives the client text and every other value gives the supplier text.
 */
#include "partnertexts.h"

namespace PartnerTexts {

namespace {
// Only the exact value Client (1) counts as a client. Any other number, including an out-of-range
// one, gets the supplier texts.
bool isClient(int kind) { return kind == Client; }
} // namespace

QString listCaption(int kind)
{
    return isClient(kind) ? QStringLiteral("客户资料管理") : QStringLiteral("供应商资料管理");
}

QString editCaption(int kind, bool adding)
{
    const QString head = isClient(kind) ? QStringLiteral("客户资料") : QStringLiteral("供应商资料");
    // For example, editCaption(1, true) gives "客户资料 - 新增" and editCaption(0, false) gives "供应商资料 -
    // 修改".
    return head + (adding ? QStringLiteral(" - 新增") : QStringLiteral(" - 修改"));
}

QString selectCaption(int kind)
{
    return isClient(kind) ? QStringLiteral("客户资料选择") : QStringLiteral("供应商资料选择");
}

QString emptyCode(int kind)
{
    return isClient(kind) ? QStringLiteral("当前客户编号不能为空！") : QStringLiteral("当前供应商编号不能为空！");
}

QString duplicateCode(int kind)
{
    return isClient(kind) ? QStringLiteral("客户编号重复，请重新输入！") : QStringLiteral("供应商编号重复，请重新输入！");
}

QString deleteQuestion(int kind, const QString &name)
{
    const QString label = isClient(kind) ? QStringLiteral("客户名称") : QStringLiteral("供应商名称");
    // The name is inserted between full-width quotation marks as given, without trimming, so an
    // empty name gives empty quotes.
    return QStringLiteral("真的要删除当前") + label + QStringLiteral("为：“") + name + QStringLiteral("”的资料吗？");
}

// The supplier list keeps its layout under "cltman", the client list under "supman".
QString layoutName(int kind)
{
    return isClient(kind) ? QStringLiteral("supman") : QStringLiteral("cltman");
}

QString reportName(int kind)
{
    return isClient(kind) ? QStringLiteral("frcltMan") : QStringLiteral("frSupMan");
}

QString exportName(int kind)
{
    return isClient(kind) ? QStringLiteral("客户资料列表") : QStringLiteral("供应商资料列表");
}

} // namespace PartnerTexts
