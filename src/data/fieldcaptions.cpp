/*
 * Holds the display caption of each database column, keyed by table and field, and turns the
 * captions into one SQL expression that looks them up inside a query. The list is made of (table,
 * field, caption) entries, partly built from macros shared by the stock document tables. all()
 * hands the list out as it is. captionExpression walks the list, turning each run of entries of
 * one table into a nested CASE whose table names, field names and captions are all bound
 * parameters. Names match regardless of case, and a column without an entry keeps its own name.
 */
#include "fieldcaptions.h"

namespace FieldCaptions {

namespace {

// The columns of the documents' header and lines, alike in the four kinds of stock document.
#define PM_STOCK_HEADER(t)                                                                                              \
    {t, "F_Code", "单号"}, {t, "F_Flag", "单据类型"}, {t, "F_OperFlag", "单据方向"}, {t, "F_MakeDate", "制单日期"},   \
        {t, "F_date", "单据日期"}, {t, "F_Client", "供货单位"}, {t, "F_Depot", "仓库"}, {t, "F_EmpName", "经手人"},    \
        {t, "F_OldCode", "原始单号"}, {t, "F_Amount", "数量"}, {t, "F_TotalPrice", "金额"}, {t, "F_Mem", "备注"},       \
        {t, "F_Maker", "制单人"}, {t, "F_Auditer", "审核人"}, {t, "F_CheckFlag", "审核"}, {t, "F_AudDate", "审核日期"}
// The ten line columns shared by depotM and ddDepotM. The header macro above gives sixteen entries
// per table.
#define PM_GOODS_LINE(t)                                                                                                \
    {t, "F_GoodCode", "货品编号"}, {t, "F_GoodName", "货品名称"}, {t, "F_Type", "类型"}, {t, "F_Spec", "规格"},        \
        {t, "F_Unit", "单位"}, {t, "F_Address", "产地"}, {t, "F_TMcode", "条码"}, {t, "F_Price", "单价"},              \
        {t, "F_Rate", "折扣"}, {t, "F_JHcode", "计划单号"}
// The single line column shared by KPdepotM and cashPayM.
#define PM_SETTLEMENT_LINE(t) {t, "F_CGDcode", "单据编号"}

// Entries of one table must stand together. captionExpression makes one branch for each run of
// equal table names, and SQL CASE takes the first matching branch. A second run of a table that
// already matched would never be reached, so its fields would fall back to their raw names. Within
// a table, the first entry for a field likewise wins.
const QList<Entry> kCaptions{
    // A document's entries are filed under its header table, its lines' changes too.
    PM_STOCK_HEADER("depotM"),
    PM_GOODS_LINE("depotM"),
    PM_STOCK_HEADER("ddDepotM"),
    {"ddDepotM", "F_JHdate", "交货日期"},
    PM_GOODS_LINE("ddDepotM"),
    {"KPdepotM", "F_Code", "单号"},
    {"KPdepotM", "F_MakeDate", "制单日期"},
    {"KPdepotM", "F_date", "开票日期"},
    {"KPdepotM", "F_CLTname", "供货单位"},
    {"KPdepotM", "F_KPtype", "发票类型"},
    {"KPdepotM", "F_KPcode", "票据单号"},
    {"KPdepotM", "F_KPname", "开票名称"},
    {"KPdepotM", "F_KPprice", "开票金额"},
    {"KPdepotM", "F_TotalPrice", "合计金额"},
    {"KPdepotM", "F_KPemp", "经手人"},
    {"KPdepotM", "F_memo1", "备注"},
    {"KPdepotM", "F_Mem", "行备注"},
    {"KPdepotM", "F_Maker", "制单人"},
    {"KPdepotM", "F_Auditer", "审核人"},
    {"KPdepotM", "F_CheckFlag", "审核"},
    {"KPdepotM", "F_AudDate", "审核日期"},
    PM_SETTLEMENT_LINE("KPdepotM"),
    {"cashPayM", "F_Code", "单号"},
    {"cashPayM", "F_MakeDate", "制单日期"},
    {"cashPayM", "F_date", "付款日期"},
    {"cashPayM", "F_Client", "供货单位"},
    {"cashPayM", "F_OldCode", "原始单号"},
    {"cashPayM", "F_PayMode", "支付方式"},
    {"cashPayM", "F_Account", "付款帐户"},
    {"cashPayM", "F_itemName", "项目"},
    {"cashPayM", "F_TotalPrice", "付款金额"},
    {"cashPayM", "F_SKprice", "实付金额"},
    {"cashPayM", "F_EmpName", "经手人"},
    {"cashPayM", "F_Mem", "备注"},
    {"cashPayM", "F_Maker", "制单人"},
    {"cashPayM", "F_Auditer", "审核人"},
    {"cashPayM", "F_CheckFlag", "审核"},
    {"cashPayM", "F_AudDate", "审核日期"},
    PM_SETTLEMENT_LINE("cashPayM"),

    {"t_client", "F_Code", "编号"},
    {"t_client", "F_Name", "名称"},
    {"t_client", "F_type", "类型"},
    {"t_client", "F_LinkMan", "联系人"},
    {"t_client", "F_Phone", "固定电话"},
    {"t_client", "F_HandPhone", "手机"},
    {"t_client", "F_Fax", "传真"},
    {"t_client", "F_Address", "地址"},
    {"t_client", "F_PostCode", "邮编"},
    {"t_client", "F_Bank", "开户银行"},
    {"t_client", "F_Account", "银行帐号"},
    {"t_client", "F_Ratecode", "纳税号"},
    {"t_client", "F_Homepage", "公司主页"},
    {"t_client", "F_Email", "电子邮箱"},
    {"t_client", "F_Enrol", "公司法人"},
    {"t_client", "F_EmpName", "业务员"},
    {"t_client", "F_BegPrice", "期初欠款"},
    {"t_client", "F_Mem", "备注"},
    {"t_client", "F_UseFlag", "停用"},
    {"t_goods", "F_Code", "货品编码"},
    {"t_goods", "F_Name", "货品名称"},
    {"t_goods", "F_Type", "货品类型"},
    {"t_goods", "F_Spec", "规格"},
    {"t_goods", "F_Unit", "单位"},
    {"t_goods", "F_Address", "产地"},
    {"t_goods", "F_BarCode", "条码"},
    {"t_goods", "F_EnterPrice", "进货价"},
    {"t_goods", "F_SalePrice", "销售价"},
    {"t_goods", "F_Depot", "默认仓库"},
    {"t_goods", "F_BegAmount", "期初数量"},
    {"t_goods", "F_DeptUp", "库存上限"},
    {"t_goods", "F_DeptDown", "库存下限"},
    {"t_goods", "F_Mem", "备注"},
    {"t_goods", "F_Flag", "停用"},
    {"t_employee", "F_Code", "员工编号"},
    {"t_employee", "F_Name", "员工姓名"},
    {"t_employee", "F_Sex", "性别"},
    {"t_employee", "F_duty", "职务"},
    {"t_employee", "F_dept", "部门"},
    {"t_employee", "F_phone", "电话"},
    {"t_employee", "F_Mem", "备注"},
    {"t_employee", "F_Flag", "停用"},
    {"t_employee", "F_imagePath", "照片"},
    {"t_code", "F_name", "名称"},
    {"t_treecode", "F_name", "类型名称"},
    {"t_treecode", "F_likecode", "类型路径"},

    {"OperList", "F_Code", "操作员编号"},
    {"OperList", "F_Name", "操作员名称"},
    {"OperList", "F_PartCode", "角色"},
    {"OperList", "F_Mem", "备注"},
    {"OperList", "F_Flag", "用户禁用"},
    {"OperList", "F_new", "新增"},
    {"OperList", "F_edit", "修改"},
    {"OperList", "F_del", "删除"},
    {"OperList", "F_check", "审核"},
    {"OperList", "F_set", "设置"},
    {"OperList", "F_YGedit", "修改员工"},
    {"OperList", "F_HPedit", "修改货品"},
    {"OperList", "F_KHedit", "修改厂商"},
    {"OperList", "F_price", "查看价格"},
    {"OperList", "F_CKflag", "仓库范围"},
    {"OperList", "F_depot", "所属仓库"},
    {"PartList", "F_Code", "角色编号"},
    {"PartList", "F_Name", "角色名称"},
    {"PartList", "F_Mem", "备注"},
    {"PartList", "F_Flag", "禁用"},
    {"PartList", "PartLimit", "权限"},
    {"SysInfo", "F_Code", "公司名称"},
    {"SysInfo", "F_Name", "联系地址"},
    {"SysInfo", "F_Manager", "负责人"},
    {"SysInfo", "F_Phone", "联系电话"},
    {"SysInfo", "F_HandPhone", "传真"},
    {"SysInfo", "F_Homepage", "主页"},
    {"SysInfo", "F_Email", "电子邮箱"},
    {"SysInfo", "F_Enroler", "注册法人"},
    {"SysInfo", "F_Mem", "公司简介"},
    {"SysInfo", "F_BakPath", "备份路径"},
    {"SysInfo", "F_iAmount", "数量小数位"},
    {"SysInfo", "F_iPrice", "单价小数位"},
    {"SysInfo", "F_iTotal", "金额小数位"},
    {"SysInfo", "F_b2", "自动货品编号"},
    {"SysInfo", "F_b3", "最近进价"},
    {"SysInfo", "F_b4", "厂商最近进价"},
    {"SysInfo", "F_Value", "自定义项名称"},
    {"SysInfo", "F_Flag", "自定义项启用"},
};

#undef PM_STOCK_HEADER
#undef PM_GOODS_LINE
#undef PM_SETTLEMENT_LINE

} // namespace

// Returns a reference to the static list, so it stays valid for the whole program run.
const QList<Entry> &all() { return kCaptions; }

SqlStatement captionExpression(const QString &tableColumn, const QString &fieldColumn)
{
    SqlStatement s;
    // The outer CASE has no ELSE, so an unknown table gives NULL. coalesce then falls back to the
    // value of fieldColumn itself. Both column arguments go into the SQL text as written.
    QString sql = QStringLiteral("coalesce(case lower(%1)").arg(tableColumn);
    int n = 0;
    // Each call binds a value under the next name fc0, fc1, … and returns its placeholder, such as
    // ":fc0". The counter n is shared by all calls, so names never repeat within one statement.
    auto param = [&](const QVariant &value) {
        const QString name = QStringLiteral("fc%1").arg(n++);
        s.params.append({name, value});
        return QLatin1Char(':') + name;
    };
    // Only the inner loop advances i. Each outer pass consumes one run of equal table names. The
    // run always contains the entry at i, so every pass moves forward.
    for (qsizetype i = 0; i < kCaptions.size();) {
        const QString table = QString::fromLatin1(kCaptions.at(i).table);
        // The table name is bound in lower case so it can match lower(tableColumn).
        sql += QStringLiteral(" when %1 then case lower(%2)").arg(param(table.toLower()), fieldColumn);
        for (; i < kCaptions.size() && table == QLatin1String(kCaptions.at(i).table); ++i) {
            // One after the other: the placeholders stand in the order of the parameters.
            const QString field = param(QString::fromLatin1(kCaptions.at(i).field).toLower());
            // Captions are read as UTF-8, while table and field names are read as Latin-1.
            const QString caption = param(QString::fromUtf8(kCaptions.at(i).caption));
            sql += QStringLiteral(" when %1 then %2").arg(field, caption);
        }
        // The inner CASE has no ELSE, so a field without an entry in a known table also gives
        // NULL, and its raw name is shown.
        sql += QStringLiteral(" end");
    }
    // For example, a row whose table column holds 'DepotM' and whose field column holds 'F_MEM'
    // matches the bound 'depotm' and 'f_mem' and shows depotM's F_Mem caption. With 'F_Other'
    // instead, both CASEs yield NULL and the expression returns 'F_Other'.
    sql += QStringLiteral(" end, %1)").arg(fieldColumn);
    s.sql = sql;
    return s;
}

} // namespace FieldCaptions
