/*
 * Holds a built-in table of grid column layouts and writes it into the cfg_Grid table. Each layout
 * is one block of rows, and a row's place in its block gives its column order. gridLayoutNames
 * lists the distinct layout names in table order. writeGridLayoutSeeds inserts the rows of every
 * layout not in a skip set, numbering F_order from 0 within each layout. fillMissingGridLayouts
 * reads which layouts cfg_Grid already holds and writes only the absent ones, inside one
 * transaction; addSeededColumns puts single built-in columns into a layout that is already stored,
 * just after their built-in predecessor. Layout and field names are matched case-insensitively by
 * lowercasing both sides.
 */
#include "gridlayoutseed.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

// One block per layout; the order of a block is the designed column order.
const QList<GridSeedColumn> &gridLayoutSeeds()
{
    // Built once, on the first call, as a function-local static, so the returned reference and any
    // pointer into it stay valid for the life of the program; addSeededColumns keeps such
    // pointers. Each layout's rows must stay contiguous. writeGridLayoutSeeds resets its order
    // counter whenever the layout name changes, so a second run of the same layout would restart
    // at 0 and repeat F_order values already used. addSeededColumns takes a row's predecessor
    // within its layout as the column to place it after, so the order of rows inside a block
    // decides where a column added later lands.
    static const QList<GridSeedColumn> rows{
        // Supplier list
        {"supman", "F_Code", "编号", 80, true, true, 0, "", "合  计", 1},
        {"supman", "F_Name", "名称", 180, true, true, 0, "", "", 0},
        {"supman", "F_EmpName", "业务员", 70, true, true, 0, "", "", 0},
        {"supman", "F_Address", "地址", 180, true, true, 0, "", "", 0},
        {"supman", "F_LinkMan", "联系人", 70, true, true, 0, "", "", 0},
        {"supman", "F_HandPhone", "手机", 100, true, true, 0, "", "", 0},
        {"supman", "F_Fax", "传真", 100, true, true, 0, "", "", 0},
        {"supman", "F_PostCode", "邮编", 60, true, true, 0, "", "", 0},
        {"supman", "F_Phone", "电话", 100, true, true, 0, "", "", 0},
        {"supman", "F_BegPrice", "期初欠款", 90, true, true, 2, "", "", 2},
        {"supman", "F_type", "类型", 80, true, true, 0, "", "", 0},
        {"supman", "F_Bank", "开户银行", 120, true, true, 0, "", "", 0},
        {"supman", "F_Account", "银行帐号", 120, true, true, 0, "", "", 0},
        {"supman", "F_Ratecode", "纳税号", 120, true, true, 0, "", "", 0},
        {"supman", "F_Homepage", "公司主页", 120, true, true, 0, "", "", 0},
        {"supman", "F_Email", "电子邮箱", 120, true, true, 0, "", "", 0},
        {"supman", "F_Enrol", "公司法人", 70, true, true, 0, "", "", 0},
        {"supman", "F_Mem", "备注", 160, true, true, 0, "", "", 0},
        // Client list
        {"cltman", "F_Code", "编号", 80, true, true, 0, "", "合  计", 1},
        {"cltman", "F_Name", "名称", 180, true, true, 0, "", "", 0},
        {"cltman", "F_EmpName", "业务员", 70, true, true, 0, "", "", 0},
        {"cltman", "F_Address", "地址", 180, true, true, 0, "", "", 0},
        {"cltman", "F_LinkMan", "联系人", 70, true, true, 0, "", "", 0},
        {"cltman", "F_HandPhone", "手机", 100, true, true, 0, "", "", 0},
        {"cltman", "F_Fax", "传真", 100, true, true, 0, "", "", 0},
        {"cltman", "F_PostCode", "邮编", 60, true, true, 0, "", "", 0},
        {"cltman", "F_Phone", "电话", 100, true, true, 0, "", "", 0},
        {"cltman", "F_BegPrice", "期初欠款", 90, true, true, 2, "", "", 2},
        {"cltman", "F_type", "类型", 80, true, true, 0, "", "", 0},
        {"cltman", "F_Bank", "开户银行", 120, true, true, 0, "", "", 0},
        {"cltman", "F_Account", "银行帐号", 120, true, true, 0, "", "", 0},
        {"cltman", "F_Ratecode", "纳税号", 120, true, true, 0, "", "", 0},
        {"cltman", "F_Homepage", "公司主页", 120, true, true, 0, "", "", 0},
        {"cltman", "F_Email", "电子邮箱", 120, true, true, 0, "", "", 0},
        {"cltman", "F_Enrol", "公司法人", 70, true, true, 0, "", "", 0},
        {"cltman", "F_Mem", "备注", 160, true, true, 0, "", "", 0},
        // Goods list
        {"goodgl", "F_Code", "编号", 90, true, true, 0, "", "", 0},
        {"goodgl", "F_Name", "名称", 160, true, true, 0, "", "", 0},
        {"goodgl", "F_Type", "类型", 140, true, true, 0, "", "", 0},
        {"goodgl", "F_Spec", "规格", 90, true, true, 0, "", "", 0},
        {"goodgl", "F_Unit", "单位", 50, true, true, 1, "", "", 0},
        {"goodgl", "F_BarCode", "条码", 110, true, true, 0, "", "", 0},
        {"goodgl", "F_EnterPrice", "成本单价", 80, true, true, 2, "", "", 0},
        {"goodgl", "F_SalePrice", "销售单价", 80, true, true, 2, "", "", 0},
        {"goodgl", "F_BegAmount", "期初总量", 80, true, true, 2, "", "", 2},
        {"goodgl", "F_DeptUp", "库存上限", 70, true, true, 2, "", "", 0},
        {"goodgl", "F_DeptDown", "库存下限", 70, true, true, 2, "", "", 0},
        {"goodgl", "F_Depot", "默认仓库", 90, true, true, 0, "", "", 0},
        {"goodgl", "F_Mem", "备注", 140, true, true, 0, "", "", 0},
        {"goodgl", "F_Flag", "停用否", 50, true, true, 1, "", "", 0},
        {"goodgl", "F_Address", "产地", 90, true, true, 0, "", "", 0},
        {"goodgl", "F_ZF1", "字符项一", 90, true, true, 0, "", "", 0},
        {"goodgl", "F_ZF2", "字符项二", 90, true, true, 0, "", "", 0},
        {"goodgl", "F_ZF3", "字符项三", 90, true, true, 0, "", "", 0},
        {"goodgl", "F_ZF4", "字符项四", 90, true, true, 0, "", "", 0},
        {"goodgl", "F_ZF5", "字符项五", 90, true, true, 0, "", "", 0},
        {"goodgl", "F_SZ1", "数值项一", 80, true, true, 2, "", "", 0},
        {"goodgl", "F_SZ2", "数值项二", 80, true, true, 2, "", "", 0},
        {"goodgl", "F_SZ3", "数值项三", 80, true, true, 2, "", "", 0},
        {"goodgl", "F_RQ1", "日期项一", 85, true, true, 1, "", "", 0},
        {"goodgl", "F_RQ2", "日期项二", 85, true, true, 1, "", "", 0},
        {"goodgl", "F_RQ3", "日期项三", 85, true, true, 1, "", "", 0},
        // Employee list
        {"empman", "F_Code", "编码", 80, true, true, 0, "", "", 0},
        {"empman", "F_Name", "姓名", 90, true, true, 0, "", "", 0},
        {"empman", "F_Sex", "性别", 50, true, true, 1, "", "", 0},
        {"empman", "F_Dept", "部门", 100, true, true, 0, "", "", 0},
        {"empman", "F_Duty", "职务", 100, true, true, 0, "", "", 0},
        {"empman", "F_Phone", "联系电话", 120, true, true, 0, "", "", 0},
        {"empman", "F_Mem", "备注", 220, true, true, 0, "", "", 0},
        // Purchase receipt lines
        {"incaigoudept", "F_GoodCode", "编号", 72, true, false, 0, "", "合计", 1},
        {"incaigoudept", "F_GoodName", "名称", 160, true, false, 0, "", "", 0},
        {"incaigoudept", "F_Type", "类型", 109, true, false, 0, "", "", 0},
        {"incaigoudept", "F_Spec", "规格", 80, true, false, 0, "", "", 0},
        {"incaigoudept", "F_Address", "产地", 80, true, false, 0, "", "", 0},
        {"incaigoudept", "F_Unit", "单位", 35, true, false, 1, "", "", 0},
        {"incaigoudept", "F_TMcode", "条码", 80, true, false, 0, "", "", 0},
        {"incaigoudept", "F_Amount", "数量", 80, true, false, 2, "", "", 2},
        {"incaigoudept", "F_Price", "单价", 80, true, false, 2, "", "", 0},
        {"incaigoudept", "F_Rate", "折扣", 60, true, false, 2, "", "", 0},
        {"incaigoudept", "F_TotalPrice", "金额", 88, true, false, 2, "", "", 2},
        {"incaigoudept", "F_JHcode", "计划单号", 120, true, false, 0, "", "", 0},
        {"incaigoudept", "F_Mem", "备注", 102, true, false, 0, "", "", 0},
        {"incaigoudept", "F_ZF1", "自定义1", 80, false, false, 0, "", "", 0},
        {"incaigoudept", "F_ZF2", "自定义2", 80, false, false, 0, "", "", 0},
        {"incaigoudept", "F_ZF3", "自定义3", 80, false, false, 0, "", "", 0},
        {"incaigoudept", "F_ZF4", "自定义4", 80, false, false, 0, "", "", 0},
        {"incaigoudept", "F_ZF5", "自定义5", 80, false, false, 0, "", "", 0},
        {"incaigoudept", "F_SZ1", "自定义6", 80, false, false, 2, "", "", 0},
        {"incaigoudept", "F_SZ2", "自定义7", 80, false, false, 2, "", "", 0},
        {"incaigoudept", "F_SZ3", "自定义8", 80, false, false, 2, "", "", 0},
        {"incaigoudept", "F_RQ1", "自定义9", 80, false, false, 0, "", "", 0},
        {"incaigoudept", "F_RQ2", "自定义10", 80, false, false, 0, "", "", 0},
        {"incaigoudept", "F_RQ3", "自定义11", 80, false, false, 0, "", "", 0},
        // Goods selection dialog
        {"dlggoodxz", "F_Code", "货品编码", 90, true, true, 0, "", "", 0},
        {"dlggoodxz", "F_Name", "货品名称", 160, true, true, 0, "", "", 0},
        {"dlggoodxz", "F_Type", "类型", 120, true, true, 0, "", "", 0},
        {"dlggoodxz", "F_Spec", "规格", 90, true, true, 0, "", "", 0},
        {"dlggoodxz", "F_Address", "产地", 80, true, true, 0, "", "", 0},
        {"dlggoodxz", "F_Unit", "单位", 50, true, true, 1, "", "", 0},
        {"dlggoodxz", "F_EnterPrice", "成本单价", 80, true, true, 2, "", "", 0},
        {"dlggoodxz", "F_SalePrice", "销售单价", 80, false, true, 2, "", "", 0},
        {"dlggoodxz", "F_BarCode", "条码", 110, true, true, 0, "", "", 0},
        {"dlggoodxz", "F_Mem", "备注", 140, true, true, 0, "", "", 0},
        {"dlggoodxz", "F_ZF1", "自定义1", 80, false, true, 0, "", "", 0},
        {"dlggoodxz", "F_ZF2", "自定义2", 80, false, true, 0, "", "", 0},
        {"dlggoodxz", "F_ZF3", "自定义3", 80, false, true, 0, "", "", 0},
        {"dlggoodxz", "F_ZF4", "自定义4", 80, false, true, 0, "", "", 0},
        {"dlggoodxz", "F_ZF5", "自定义5", 80, false, true, 0, "", "", 0},
        {"dlggoodxz", "F_SZ1", "自定义6", 80, false, true, 2, "", "", 0},
        {"dlggoodxz", "F_SZ2", "自定义7", 80, false, true, 2, "", "", 0},
        {"dlggoodxz", "F_SZ3", "自定义8", 80, false, true, 2, "", "", 0},
        {"dlggoodxz", "F_RQ1", "自定义9", 80, false, true, 0, "", "", 0},
        {"dlggoodxz", "F_RQ2", "自定义10", 80, false, true, 0, "", "", 0},
        {"dlggoodxz", "F_RQ3", "自定义11", 80, false, true, 0, "", "", 0},
        // Purchase order lines
        {"incaigouddgl", "F_GoodCode", "编号", 72, true, false, 0, "", "合计", 1},
        {"incaigouddgl", "F_GoodName", "名称", 160, true, false, 0, "", "", 0},
        {"incaigouddgl", "F_Type", "类型", 109, true, false, 0, "", "", 0},
        {"incaigouddgl", "F_Spec", "规格", 80, true, false, 0, "", "", 0},
        {"incaigouddgl", "F_Address", "产地", 80, true, false, 0, "", "", 0},
        {"incaigouddgl", "F_Unit", "单位", 35, true, false, 1, "", "", 0},
        {"incaigouddgl", "F_TMcode", "条码", 80, true, false, 0, "", "", 0},
        {"incaigouddgl", "F_Amount", "数量", 80, true, false, 2, "", "", 2},
        {"incaigouddgl", "F_Price", "单价", 80, true, false, 2, "", "", 0},
        {"incaigouddgl", "F_Rate", "折扣", 60, true, false, 2, "", "", 0},
        {"incaigouddgl", "F_TotalPrice", "金额", 88, true, false, 2, "", "", 2},
        {"incaigouddgl", "F_CloseAmount", "结案数量", 70, true, true, 2, "", "", 2},
        {"incaigouddgl", "F_Mem", "备注", 102, true, false, 0, "", "", 0},
        {"incaigouddgl", "F_ZF1", "自定义1", 80, false, false, 0, "", "", 0},
        {"incaigouddgl", "F_ZF2", "自定义2", 80, false, false, 0, "", "", 0},
        {"incaigouddgl", "F_ZF3", "自定义3", 80, false, false, 0, "", "", 0},
        {"incaigouddgl", "F_ZF4", "自定义4", 80, false, false, 0, "", "", 0},
        {"incaigouddgl", "F_ZF5", "自定义5", 80, false, false, 0, "", "", 0},
        {"incaigouddgl", "F_SZ1", "自定义6", 80, false, false, 2, "", "", 0},
        {"incaigouddgl", "F_SZ2", "自定义7", 80, false, false, 2, "", "", 0},
        {"incaigouddgl", "F_SZ3", "自定义8", 80, false, false, 2, "", "", 0},
        {"incaigouddgl", "F_RQ1", "自定义9", 80, false, false, 0, "", "", 0},
        {"incaigouddgl", "F_RQ2", "自定义10", 80, false, false, 0, "", "", 0},
        {"incaigouddgl", "F_RQ3", "自定义11", 80, false, false, 0, "", "", 0},
        // Purchase return lines
        {"outcaigoudept", "F_GoodCode", "编号", 72, true, false, 0, "", "合计", 1},
        {"outcaigoudept", "F_GoodName", "名称", 160, true, false, 0, "", "", 0},
        {"outcaigoudept", "F_Type", "类型", 109, true, false, 0, "", "", 0},
        {"outcaigoudept", "F_Spec", "规格", 80, true, false, 0, "", "", 0},
        {"outcaigoudept", "F_Address", "产地", 80, true, false, 0, "", "", 0},
        {"outcaigoudept", "F_Unit", "单位", 35, true, false, 1, "", "", 0},
        {"outcaigoudept", "F_TMcode", "条码", 80, true, false, 0, "", "", 0},
        {"outcaigoudept", "F_Amount", "数量", 80, true, false, 2, "", "", 2},
        {"outcaigoudept", "F_Price", "单价", 80, true, false, 2, "", "", 0},
        {"outcaigoudept", "F_Rate", "折扣", 60, true, false, 2, "", "", 0},
        {"outcaigoudept", "F_TotalPrice", "金额", 88, true, false, 2, "", "", 2},
        {"outcaigoudept", "F_JHcode", "计划单号", 120, true, false, 0, "", "", 0},
        {"outcaigoudept", "F_Mem", "备注", 102, true, false, 0, "", "", 0},
        {"outcaigoudept", "F_ZF1", "自定义1", 80, false, false, 0, "", "", 0},
        {"outcaigoudept", "F_ZF2", "自定义2", 80, false, false, 0, "", "", 0},
        {"outcaigoudept", "F_ZF3", "自定义3", 80, false, false, 0, "", "", 0},
        {"outcaigoudept", "F_ZF4", "自定义4", 80, false, false, 0, "", "", 0},
        {"outcaigoudept", "F_ZF5", "自定义5", 80, false, false, 0, "", "", 0},
        {"outcaigoudept", "F_SZ1", "自定义6", 80, false, false, 2, "", "", 0},
        {"outcaigoudept", "F_SZ2", "自定义7", 80, false, false, 2, "", "", 0},
        {"outcaigoudept", "F_SZ3", "自定义8", 80, false, false, 2, "", "", 0},
        {"outcaigoudept", "F_RQ1", "自定义9", 80, false, false, 0, "", "", 0},
        {"outcaigoudept", "F_RQ2", "自定义10", 80, false, false, 0, "", "", 0},
        {"outcaigoudept", "F_RQ3", "自定义11", 80, false, false, 0, "", "", 0},
        // Order picking dialog
        {"dlgcgddxz", "F_oldCode", "计划单号", 90, true, true, 0, "", "", 0},
        {"dlgcgddxz", "F_code", "货品编码", 62, true, true, 0, "", "", 0},
        {"dlgcgddxz", "F_name", "货品名称", 85, true, true, 0, "", "", 0},
        {"dlgcgddxz", "F_type", "货品类型", 70, true, true, 0, "", "", 0},
        {"dlgcgddxz", "F_spec", "规格", 108, true, true, 0, "", "", 0},
        {"dlgcgddxz", "F_yinWg", "订货数量", 68, true, true, 2, "", "", 0},
        {"dlgcgddxz", "F_yiWg", "已完成数", 68, true, true, 2, "", "", 0},
        {"dlgcgddxz", "F_yiTH", "已退货数", 68, true, true, 2, "", "", 0},
        {"dlgcgddxz", "F_weiWg", "未完成数", 68, true, true, 2, "", "", 0},
        // Receipt and return query
        {"incaigoudeptcx", "F_checkFlag", "审核", 40, true, true, 1, "", "合计", 1},
        {"incaigoudeptcx", "F_code", "采购单号", 120, true, true, 0, "", "", 0},
        {"incaigoudeptcx", "F_makeDate", "制单日期", 85, true, true, 1, "", "", 0},
        {"incaigoudeptcx", "F_Client", "往来单位", 180, true, true, 0, "", "", 0},
        {"incaigoudeptcx", "F_depot", "仓库", 90, true, true, 0, "", "", 0},
        {"incaigoudeptcx", "F_OLDcode", "原始单号", 100, true, true, 0, "", "", 0},
        {"incaigoudeptcx", "F_date", "制单日期", 85, true, true, 1, "", "", 0},
        {"incaigoudeptcx", "F_totalprice", "总金额", 100, true, true, 2, "￥,0.00;-￥,0.00", "", 2},
        {"incaigoudeptcx", "F_flag", "单据类型", 70, true, true, 1, "", "", 0},
        // Order query
        {"incaigouddcx", "F_checkFlag", "审核", 40, true, true, 1, "", "合计", 1},
        {"incaigouddcx", "F_OldCode", "原始单号", 100, true, true, 0, "", "", 0},
        {"incaigouddcx", "F_Code", "单据号", 120, true, true, 0, "", "", 0},
        {"incaigouddcx", "F_MakeDate", "订货日期", 85, true, true, 1, "", "", 0},
        {"incaigouddcx", "F_client", "往来单位", 180, true, true, 0, "", "", 0},
        {"incaigouddcx", "F_depot", "仓库", 90, true, true, 0, "", "", 0},
        {"incaigouddcx", "F_date", "制单日期", 85, true, true, 1, "", "", 0},
        {"incaigouddcx", "F_totalPrice", "总金额", 100, true, true, 2, "￥,0.00;-￥,0.00", "", 2},
        {"incaigouddcx", "F_flag", "单据类型", 70, true, true, 1, "", "", 0},
        {"incaigouddcx", "F_empName", "业务员", 70, false, true, 0, "", "", 0},
        {"incaigouddcx", "F_JHdate", "交货日期", 85, false, true, 1, "", "", 0},
        {"incaigouddcx", "F_mem", "备注", 140, false, true, 0, "", "", 0},
        {"incaigouddcx", "F_amount", "数量", 80, false, true, 2, "", "", 0},
        // Invoice query
        {"kpcaigoucx", "F_code", "单据编号", 120, true, true, 0, "", "合计", 1},
        {"kpcaigoucx", "F_MakeDate", "开票日期", 85, true, true, 1, "", "", 0},
        {"kpcaigoucx", "F_cltName", "供应商", 180, true, true, 0, "", "", 0},
        {"kpcaigoucx", "F_KPtype", "开票类型", 80, true, true, 0, "", "", 0},
        {"kpcaigoucx", "F_KPcode", "票据单号", 100, true, true, 0, "", "", 0},
        {"kpcaigoucx", "F_KPname", "开票名称", 120, true, true, 0, "", "", 0},
        {"kpcaigoucx", "F_KPprice", "开票金额", 100, true, true, 2, "", "", 2},
        {"kpcaigoucx", "F_totalprice", "采购金额", 100, true, true, 2, "", "", 2},
        {"kpcaigoucx", "F_memo1", "备注", 140, true, true, 0, "", "", 0},
        {"kpcaigoucx", "F_KPemp", "经手人", 70, true, true, 0, "", "", 0},
        {"kpcaigoucx", "F_checkFlag", "审核", 40, true, true, 1, "", "", 0},
        {"kpcaigoucx", "F_date", "制单日期", 85, true, true, 1, "", "", 0},
        {"kpcaigoucx", "F_Auditer", "审核人", 70, true, true, 0, "", "", 0},
        {"kpcaigoucx", "F_maker", "制单人", 70, true, true, 0, "", "", 0},
        // Payment query
        {"fkcaigoucx", "F_checkFlag", "审核", 40, true, true, 1, "", "合计", 1},
        {"fkcaigoucx", "F_code", "单据编号", 120, true, true, 0, "", "", 0},
        {"fkcaigoucx", "F_client", "供应商", 180, true, true, 0, "", "", 0},
        {"fkcaigoucx", "F_OLDcode", "原始单号", 100, true, true, 0, "", "", 0},
        {"fkcaigoucx", "F_payMode", "支付方式", 80, true, true, 0, "", "", 0},
        {"fkcaigoucx", "F_Account", "付款帐户", 120, true, true, 0, "", "", 0},
        {"fkcaigoucx", "F_makeDate", "付款日期", 85, true, true, 1, "", "", 0},
        {"fkcaigoucx", "F_totalPrice", "采购金额", 100, true, true, 2, "", "", 2},
        {"fkcaigoucx", "F_SKprice", "付款金额", 100, true, true, 2, "", "", 2},
        {"fkcaigoucx", "F_empName", "经手人", 70, true, true, 0, "", "", 0},
        {"fkcaigoucx", "F_CGDcode", "采购单号", 120, true, true, 0, "", "", 0},
        {"fkcaigoucx", "F_mem", "备注", 140, true, true, 0, "", "", 0},
        {"fkcaigoucx", "F_itemName", "项目", 90, true, true, 0, "", "", 0},
        {"fkcaigoucx", "F_maker", "制单人", 70, true, true, 0, "", "", 0},
        {"fkcaigoucx", "F_date", "开单日期", 85, true, true, 1, "", "", 0},
        {"fkcaigoucx", "F_Auditer", "审核人", 70, true, true, 0, "", "", 0},
        // Order execution summary (first column titled after the grouping)
        {"caigouddtotaltj", "F_client", "业 务 员", 120, true, true, 0, "", "合计", 1},
        {"caigouddtotaltj", "F_code", "货品编号", 90, true, true, 0, "", "", 0},
        {"caigouddtotaltj", "F_name", "货品名称", 140, true, true, 0, "", "", 0},
        {"caigouddtotaltj", "F_yinWG", "订货|数量", 70, true, true, 2, "", "", 2},
        {"caigouddtotaltj", "F_yinWG2", "订货|金额", 85, true, true, 2, "", "", 2},
        {"caigouddtotaltj", "F_yiWG", "已发|数量", 70, true, true, 2, "", "", 2},
        {"caigouddtotaltj", "F_yiWG2", "已发|金额", 85, true, true, 2, "", "", 2},
        {"caigouddtotaltj", "F_yiTH", "已退|数量", 70, true, true, 2, "", "", 2},
        {"caigouddtotaltj", "F_yiTH2", "已退|金额", 85, true, true, 2, "", "", 2},
        {"caigouddtotaltj", "F_closeWG", "结案|数量", 70, true, true, 2, "", "", 2},
        {"caigouddtotaltj", "F_closeWG2", "结案|金额", 85, true, true, 2, "", "", 2},
        {"caigouddtotaltj", "F_weiWG", "待发|数量", 70, true, true, 2, "", "", 2},
        {"caigouddtotaltj", "F_weiWG2", "待发|金额", 85, true, true, 2, "", "", 2},
        // Order execution detail
        {"caigoudddetailtj", "F_JHcode", "计划单号", 120, true, true, 0, "", "合计", 1},
        {"caigoudddetailtj", "F_makedate", "订货日期", 85, true, true, 1, "", "", 0},
        {"caigoudddetailtj", "F_JHdate", "交货日期", 85, true, true, 1, "", "", 0},
        {"caigoudddetailtj", "F_empName", "业务员", 70, true, true, 0, "", "", 0},
        {"caigoudddetailtj", "F_oldcode", "原始单号", 100, true, true, 0, "", "", 0},
        {"caigoudddetailtj", "F_client", "供应商", 160, true, true, 0, "", "", 0},
        {"caigoudddetailtj", "F_code", "货品编号", 90, true, true, 0, "", "", 0},
        {"caigoudddetailtj", "F_name", "货品名称", 140, true, true, 0, "", "", 0},
        {"caigoudddetailtj", "F_type", "货品类型", 100, true, true, 0, "", "", 0},
        {"caigoudddetailtj", "F_spec", "货品规格", 80, true, true, 0, "", "", 0},
        {"caigoudddetailtj", "F_address", "产地", 80, true, true, 0, "", "", 0},
        {"caigoudddetailtj", "F_unit", "单位", 40, true, true, 1, "", "", 0},
        {"caigoudddetailtj", "F_price", "订货价", 80, true, true, 2, "", "", 0},
        {"caigoudddetailtj", "F_rate", "折扣", 50, true, true, 2, "", "", 0},
        {"caigoudddetailtj", "F_yinWG", "订货|数量", 70, true, true, 2, "", "", 2},
        {"caigoudddetailtj", "F_yinWG2", "订货|金额", 85, true, true, 2, "", "", 2},
        {"caigoudddetailtj", "F_yiWG", "已发|数量", 70, true, true, 2, "", "", 2},
        {"caigoudddetailtj", "F_yiWG2", "已发|金额", 85, true, true, 2, "", "", 2},
        {"caigoudddetailtj", "F_yiTH", "已退|数量", 70, true, true, 2, "", "", 2},
        {"caigoudddetailtj", "F_yiTH2", "已退|金额", 85, true, true, 2, "", "", 2},
        {"caigoudddetailtj", "F_closeWG", "结案|数量", 70, true, true, 2, "", "", 2},
        {"caigoudddetailtj", "F_closeWG2", "结案|金额", 85, true, true, 2, "", "", 2},
        {"caigoudddetailtj", "F_weiWG", "待发|数量", 70, true, true, 2, "", "", 2},
        {"caigoudddetailtj", "F_weiWG2", "待发|金额", 85, true, true, 2, "", "", 2},
        // Order detail statistics
        {"ddcaigoudetailtj", "F_code", "单据编号", 120, true, true, 0, "", "合计", 1},
        {"ddcaigoudetailtj", "F_makeDate", "订货日期", 85, true, true, 1, "", "", 0},
        {"ddcaigoudetailtj", "F_JHdate", "交货日期", 85, true, true, 1, "", "", 0},
        {"ddcaigoudetailtj", "F_empName", "业务员", 70, true, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_client", "供应商", 160, true, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_OLDcode", "原始单号", 100, true, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_depot", "采购仓库", 90, true, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_date", "制单日期", 85, true, true, 1, "", "", 0},
        {"ddcaigoudetailtj", "F_goodcode", "货品编号", 90, true, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_goodName", "货品名称", 140, true, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_type", "类型", 100, true, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_spec", "规格", 80, true, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_address", "产地", 80, true, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_unit", "单位", 40, true, true, 1, "", "", 0},
        {"ddcaigoudetailtj", "F_amount", "数量", 80, true, true, 2, "", "", 2},
        {"ddcaigoudetailtj", "F_rate", "折扣", 50, true, true, 2, "", "", 0},
        {"ddcaigoudetailtj", "F_price", "单价", 80, true, true, 2, "", "", 0},
        {"ddcaigoudetailtj", "F_totalprice", "金额", 90, true, true, 2, "", "", 2},
        {"ddcaigoudetailtj", "F_mem", "备注", 140, true, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_ZF1", "自定义1", 80, false, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_ZF2", "自定义2", 80, false, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_ZF3", "自定义3", 80, false, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_ZF4", "自定义4", 80, false, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_ZF5", "自定义5", 80, false, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_SZ1", "自定义6", 80, false, true, 2, "", "", 0},
        {"ddcaigoudetailtj", "F_SZ2", "自定义7", 80, false, true, 2, "", "", 0},
        {"ddcaigoudetailtj", "F_SZ3", "自定义8", 80, false, true, 2, "", "", 0},
        {"ddcaigoudetailtj", "F_RQ1", "自定义9", 80, false, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_RQ2", "自定义10", 80, false, true, 0, "", "", 0},
        {"ddcaigoudetailtj", "F_RQ3", "自定义11", 80, false, true, 0, "", "", 0},
        // Supply by supplier, summary
        {"gyscaigoutotaltj", "F_depot", "供应商", 160, true, true, 0, "", "合    计", 1},
        {"gyscaigoutotaltj", "F_goodcode", "货品编码", 90, true, true, 0, "", "", 0},
        {"gyscaigoutotaltj", "F_goodname", "货品名称", 140, true, true, 0, "", "", 0},
        {"gyscaigoutotaltj", "F_type", "类型", 100, true, true, 0, "", "", 0},
        {"gyscaigoutotaltj", "F_spec", "规格", 80, true, true, 0, "", "", 0},
        {"gyscaigoutotaltj", "F_address", "产地", 80, true, true, 0, "", "", 0},
        {"gyscaigoutotaltj", "F_unit", "单位", 40, true, true, 1, "", "", 0},
        {"gyscaigoutotaltj", "F_enter", "采购数量", 80, true, true, 2, "", "", 2},
        {"gyscaigoutotaltj", "F_enterPrice", "采购金额", 90, true, true, 2, "", "", 2},
        {"gyscaigoutotaltj", "F_out", "退货数量", 80, true, true, 2, "", "", 2},
        {"gyscaigoutotaltj", "F_outPrice", "退货金额", 90, true, true, 2, "", "", 2},
        {"gyscaigoutotaltj", "F_end", "实收数量", 80, true, true, 2, "", "", 2},
        {"gyscaigoutotaltj", "F_endprice", "实收金额", 90, true, true, 2, "", "", 2},
        // Supply by goods, summary
        {"hpcaigoutotaltj", "F_goodcode", "货品编码", 90, true, true, 0, "", "合    计", 1},
        {"hpcaigoutotaltj", "F_goodname", "货品名称", 140, true, true, 0, "", "", 0},
        {"hpcaigoutotaltj", "F_type", "类型", 100, true, true, 0, "", "", 0},
        {"hpcaigoutotaltj", "F_spec", "规格", 80, true, true, 0, "", "", 0},
        {"hpcaigoutotaltj", "F_address", "产地", 80, true, true, 0, "", "", 0},
        {"hpcaigoutotaltj", "F_unit", "单位", 40, true, true, 1, "", "", 0},
        {"hpcaigoutotaltj", "F_enter", "采购数量", 80, true, true, 2, "", "", 2},
        {"hpcaigoutotaltj", "F_enterPrice", "采购金额", 90, true, true, 2, "", "", 2},
        {"hpcaigoutotaltj", "F_out", "退货数量", 80, true, true, 2, "", "", 2},
        {"hpcaigoutotaltj", "F_outPrice", "退货金额", 90, true, true, 2, "", "", 2},
        {"hpcaigoutotaltj", "F_end", "实收数量", 80, true, true, 2, "", "", 2},
        {"hpcaigoutotaltj", "F_endprice", "实收金额", 90, true, true, 2, "", "", 2},
        // Supply by supplier, detail
        {"gyscaigoudetailtj", "F_client", "供应商", 160, true, true, 0, "", "合计", 1},
        {"gyscaigoudetailtj", "F_Code", "单据编号", 120, true, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_makeDate", "制单日期", 85, true, true, 1, "", "", 0},
        {"gyscaigoudetailtj", "F_Oldcode", "原始单号", 100, true, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_depot", "仓库", 90, true, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_empName", "经手人", 70, true, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_JHcode", "计划单号", 120, true, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "m_flag", "单据类型", 70, true, true, 1, "", "", 0},
        {"gyscaigoudetailtj", "F_GoodCode", "货品编号", 90, true, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_GoodName", "货品名称", 140, true, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_Type", "类型", 100, true, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_Spec", "规格", 80, true, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_Unit", "单位", 40, true, true, 1, "", "", 0},
        {"gyscaigoudetailtj", "F_address", "产地", 80, true, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_Price", "单价", 80, true, true, 2, "", "", 0},
        {"gyscaigoudetailtj", "F_Amount", "数量", 80, true, true, 2, "", "", 2},
        {"gyscaigoudetailtj", "F_totalPrice", "金额", 90, true, true, 2, "", "", 2},
        {"gyscaigoudetailtj", "F_Mem", "备注", 140, true, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_ZF1", "自定义1", 80, false, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_ZF2", "自定义2", 80, false, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_ZF3", "自定义3", 80, false, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_ZF4", "自定义4", 80, false, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_ZF5", "自定义5", 80, false, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_SZ1", "自定义6", 80, false, true, 2, "", "", 0},
        {"gyscaigoudetailtj", "F_SZ2", "自定义7", 80, false, true, 2, "", "", 0},
        {"gyscaigoudetailtj", "F_SZ3", "自定义8", 80, false, true, 2, "", "", 0},
        {"gyscaigoudetailtj", "F_RQ1", "自定义9", 80, false, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_RQ2", "自定义10", 80, false, true, 0, "", "", 0},
        {"gyscaigoudetailtj", "F_RQ3", "自定义11", 80, false, true, 0, "", "", 0},
        // Supply by goods, detail
        {"hpcaigoudetailtj", "F_client", "供应商", 160, true, true, 0, "", "合计", 1},
        {"hpcaigoudetailtj", "F_Code", "单据编号", 120, true, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_makeDate", "制单日期", 85, true, true, 1, "", "", 0},
        {"hpcaigoudetailtj", "F_Oldcode", "原始单号", 100, true, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_depot", "仓库", 90, true, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_empName", "经手人", 70, true, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_JHcode", "计划单号", 120, true, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "m_flag", "单据类型", 70, true, true, 1, "", "", 0},
        {"hpcaigoudetailtj", "F_GoodCode", "货品编号", 90, true, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_GoodName", "货品名称", 140, true, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_Type", "类型", 100, true, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_Spec", "规格", 80, true, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_Unit", "单位", 40, true, true, 1, "", "", 0},
        {"hpcaigoudetailtj", "F_address", "产地", 80, true, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_Price", "单价", 80, true, true, 2, "", "", 0},
        {"hpcaigoudetailtj", "F_Amount", "数量", 80, true, true, 2, "", "", 2},
        {"hpcaigoudetailtj", "F_totalPrice", "金额", 90, true, true, 2, "", "", 2},
        {"hpcaigoudetailtj", "F_Mem", "备注", 140, true, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_ZF1", "自定义1", 80, false, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_ZF2", "自定义2", 80, false, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_ZF3", "自定义3", 80, false, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_ZF4", "自定义4", 80, false, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_ZF5", "自定义5", 80, false, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_SZ1", "自定义6", 80, false, true, 2, "", "", 0},
        {"hpcaigoudetailtj", "F_SZ2", "自定义7", 80, false, true, 2, "", "", 0},
        {"hpcaigoudetailtj", "F_SZ3", "自定义8", 80, false, true, 2, "", "", 0},
        {"hpcaigoudetailtj", "F_RQ1", "自定义9", 80, false, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_RQ2", "自定义10", 80, false, true, 0, "", "", 0},
        {"hpcaigoudetailtj", "F_RQ3", "自定义11", 80, false, true, 0, "", "", 0},
        // Invoice summary (first column titled after the grouping)
        {"kpcaigoutotaltj", "F_name", "供 应 商", 180, true, true, 0, "", "合    计", 1},
        {"kpcaigoutotaltj", "F_KPprice", "开票金额", 100, true, true, 2, "", "", 2},
        {"kpcaigoutotaltj", "F_totalprice", "采购金额", 100, true, true, 2, "", "", 2},
        // Payment summary (first column titled after the grouping)
        {"fkcaigoutotaltj", "F_name", "供 应 商", 180, true, true, 0, "", "合    计", 1},
        {"fkcaigoutotaltj", "F_SKprice", "付款金额", 100, true, true, 2, "", "", 2},
        {"fkcaigoutotaltj", "F_totalprice", "采购金额", 100, true, true, 2, "", "", 2},
        // Invoice detail
        {"kpcaigoudetailtj", "F_code", "单据编号", 120, true, true, 0, "", "合计", 1},
        {"kpcaigoudetailtj", "F_makeDate", "开票日期", 85, true, true, 1, "", "", 0},
        {"kpcaigoudetailtj", "F_KPemp", "经手人", 70, true, true, 0, "", "", 0},
        {"kpcaigoudetailtj", "F_KPtype", "开票类型", 80, true, true, 0, "", "", 0},
        {"kpcaigoudetailtj", "F_CLTname", "供应商", 160, true, true, 0, "", "", 0},
        {"kpcaigoudetailtj", "F_KPname", "开票名称", 120, true, true, 0, "", "", 0},
        {"kpcaigoudetailtj", "F_KPcode", "票据单号", 100, true, true, 0, "", "", 0},
        {"kpcaigoudetailtj", "F_KPprice", "开票金额", 100, true, true, 2, "", "", 2},
        {"kpcaigoudetailtj", "F_totalprice", "采购金额", 100, true, true, 2, "", "", 2},
        {"kpcaigoudetailtj", "F_CGDcode", "采购单号", 120, true, true, 0, "", "", 0},
        {"kpcaigoudetailtj", "F_mem", "备注", 140, true, true, 0, "", "", 0},
        // Payment detail
        {"fkcaigoudetailtj", "F_checkFlag", "审核", 40, true, true, 1, "", "合计", 1},
        {"fkcaigoudetailtj", "F_code", "单据编号", 120, true, true, 0, "", "", 0},
        {"fkcaigoudetailtj", "F_client", "供应商", 160, true, true, 0, "", "", 0},
        {"fkcaigoudetailtj", "F_OLDcode", "原始单号", 100, true, true, 0, "", "", 0},
        {"fkcaigoudetailtj", "F_payMode", "支付方式", 80, true, true, 0, "", "", 0},
        {"fkcaigoudetailtj", "F_Account", "付款帐户", 120, true, true, 0, "", "", 0},
        {"fkcaigoudetailtj", "F_makeDate", "付款日期", 85, true, true, 1, "", "", 0},
        {"fkcaigoudetailtj", "F_empName", "经手人", 70, true, true, 0, "", "", 0},
        {"fkcaigoudetailtj", "F_itemName", "项目", 90, true, true, 0, "", "", 0},
        {"fkcaigoudetailtj", "F_maker", "制单人", 70, true, true, 0, "", "", 0},
        {"fkcaigoudetailtj", "F_date", "制单日期", 85, true, true, 1, "", "", 0},
        {"fkcaigoudetailtj", "F_Auditer", "审核人", 70, true, true, 0, "", "", 0},
        {"fkcaigoudetailtj", "F_CGDcode", "采购单号", 120, true, true, 0, "", "", 0},
        {"fkcaigoudetailtj", "F_totalprice", "付款金额", 100, true, true, 2, "", "", 2},
        {"fkcaigoudetailtj", "F_mem", "备注", 140, true, true, 0, "", "", 0},
        // Payables summary
        {"fkchangetotalfx", "f_Unit", "采购供应商", 180, true, true, 0, "", "合 计", 1},
        {"fkchangetotalfx", "F_Begin", "期初应付款", 110, true, true, 2, "￥,0.00;-￥,0.00", "", 2},
        {"fkchangetotalfx", "F_Enter", "本期借方发生", 110, true, true, 2, "￥,0.00;-￥,0.00", "", 2},
        {"fkchangetotalfx", "F_Out", "本期贷方发生", 110, true, true, 2, "￥,0.00;-￥,0.00", "", 2},
        {"fkchangetotalfx", "F_End", "期末应付款", 110, true, true, 2, "￥,0.00;-￥,0.00", "", 2},
        // Payables detail
        {"fkchangedetailfx", "F_makedate", "制单日期", 85, true, true, 1, "", "", 0},
        {"fkchangedetailfx", "F_goodcode", "单据编号", 120, true, true, 0, "", "", 0},
        {"fkchangedetailfx", "F_beginPrice", "期初欠款", 100, true, true, 2, "", "", 0},
        {"fkchangedetailfx", "F_enterPrice", "本期借方", 100, true, true, 2, "", "", 2},
        {"fkchangedetailfx", "F_outPrice", "本期贷方", 100, true, true, 2, "", "", 2},
        {"fkchangedetailfx", "F_endPrice", "期末结存", 100, true, true, 2, "", "", 0},
    };
    // The same list object is returned on every call; callers read it and never copy it into
    // cfg_Grid except through the functions below.
    return rows;
}

// Returns each layout name once, in the order its block first appears in the seed table. The names
// keep the spelling of the table, not lowercase; callers that compare with stored names lowercase
// them themselves.
QStringList gridLayoutNames()
{
    QStringList names;
    // Rows of one layout are adjacent, so comparing with the last name kept drops most repeats
    // without a search.
    for (const GridSeedColumn &g : gridLayoutSeeds()) {
        const QString name = QString::fromUtf8(g.layout);
        // Only consecutive repeats are skipped here. For layouts a, a, b, a the loop yields a, b,
        // a, and the removeDuplicates call below reduces that to a, b.
        if (names.isEmpty() || names.constLast() != name)
            names << name;
    }
    // Catches a layout whose rows reappear after another block, which the consecutive check above
    // lets through; comparison is case-sensitive, so two spellings of one name would both be kept.
    names.removeDuplicates();
    return names;
}

namespace {

// Turns a possibly null C string from the seed table into a QString, with null becoming an empty
// string. The literals are decoded as UTF-8 so the non-ASCII captions arrive intact.
QString text(const char *s)
{
    return QString::fromUtf8(s ? s : "");
}

} // namespace

// Inserts the seed rows of every layout whose lowercased name is not in skip, so skip must hold
// lowercase names. No transaction is opened here: on failure the rows inserted so far stay in the
// connection's open transaction, if any, and the caller decides whether to roll back. error and
// written may be null. written is set only on success, and then to the number of rows inserted
// across all layouts.
bool writeGridLayoutSeeds(QSqlDatabase db, const QSet<QString> &skip, int *written, QString *error)
{
    // QSqlDatabase is a handle to a shared connection, so taking it by value still runs the
    // statements on the caller's connection and in its transaction.
    QSqlQuery q(db);
    // Prepared once and run once per row, with every placeholder re-bound each time so no value
    // carries over from the previous row.
    if (!q.prepare(QStringLiteral("INSERT INTO cfg_Grid (F_name, F_fieldname, F_caption, F_width, F_visible, F_readonly, "
                                  "F_order, F_alignment, F_displayFormat, F_footerValue, F_footerType) "
                                  "VALUES (:n, :f, :c, :w, :v, :r, :o, :a, :d, :fv, :ft)"))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // lastLayout and order together number the columns of each layout from 0 in seed order. For
    // example, the 18 supplier rows get 0 to 17, and the client block then starts again at 0.
    QString lastLayout;
    int order = 0;
    int count = 0;
    for (const GridSeedColumn &g : gridLayoutSeeds()) {
        const QString layout = text(g.layout);
        // Skipped rows leave lastLayout untouched. The next written layout then differs from it,
        // so its numbering still starts at 0.
        if (skip.contains(layout.toLower()))
            continue;
        // A change of name marks the start of a new block, which relies on each layout's rows
        // being contiguous in the seed table.
        if (lastLayout != layout) {
            lastLayout = layout;
            order = 0;
        }
        q.bindValue(QStringLiteral(":n"), layout);
        q.bindValue(QStringLiteral(":f"), text(g.field));
        q.bindValue(QStringLiteral(":c"), text(g.caption));
        q.bindValue(QStringLiteral(":w"), g.width);
        // Flags are stored as the integers 1 and 0 rather than as booleans.
        q.bindValue(QStringLiteral(":v"), g.visible ? 1 : 0);
        q.bindValue(QStringLiteral(":r"), g.readOnly ? 1 : 0);
        // Post-increment gives the first row of a block 0 and each following row the next number.
        q.bindValue(QStringLiteral(":o"), order++);
        q.bindValue(QStringLiteral(":a"), g.alignment);
        q.bindValue(QStringLiteral(":d"), text(g.displayFormat));
        q.bindValue(QStringLiteral(":fv"), text(g.footerValue));
        q.bindValue(QStringLiteral(":ft"), g.footerType);
        // Stops at the first failing row; the rows already inserted are not removed here, and
        // written is not set.
        if (!q.exec()) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
        // Counts only rows actually inserted, so skipped layouts add nothing.
        ++count;
    }
    if (written)
        *written = count;
    return true;
}

// Writes the built-in layouts that have no row in cfg_Grid yet, leaving stored layouts as they
// are. A layout with at least one stored row counts as present as a whole, so columns missing from
// it are not added here. Returns true when nothing was missing or the write committed. On failure
// it returns false with written at 0 and the insertions rolled back.
bool fillMissingGridLayouts(QSqlDatabase db, int *written, QString *error)
{
    // Reset first so each early return, including the case where nothing is missing, reports zero
    // rows written.
    if (written)
        *written = 0;
    QSet<QString> present;
    {
        QSqlQuery q(db);
        // Lowercased and de-duplicated in SQL so names stored with any capitalisation match the
        // seed names, which are lowercased before lookup. Rows with a null name are excluded.
        if (!q.exec(QStringLiteral("SELECT DISTINCT lower(F_name) FROM cfg_Grid WHERE F_name IS NOT NULL"))) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
        while (q.next())
            present.insert(q.value(0).toString().trimmed());
    }
    // One absent layout is enough to go on. If every seed layout is stored, no transaction is
    // opened and the call succeeds with zero rows written.
    bool missing = false;
    for (const QString &name : gridLayoutNames())
        missing = missing || !present.contains(name.toLower());
    if (!missing)
        return true;
    // The inserts run in one transaction so that a failure part-way leaves cfg_Grid without
    // half-written layouts.
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // Passing present as the skip set writes exactly the absent layouts. Thanks to
    // short-circuiting, commit runs only after every insert succeeded.
    if (!writeGridLayoutSeeds(db, present, written, error) || !db.commit()) {
        // An insert failure has already put the query's message into error, and that message is
        // kept. Only when the failure was the commit, leaving error empty, is the connection's
        // message used.
        if (error && error->isEmpty())
            *error = db.lastError().text();
        db.rollback();
        // Reset because a failed commit follows a write that set written to its count, yet the
        // rollback removes those rows.
        if (written)
            *written = 0;
        return false;
    }
    return true;
}

// For each field named, inserts its built-in column into the stored layout. This happens only if
// the layout already has rows in cfg_Grid, lacks that field, and has the field in its seed block.
// Fields that fail any of these tests are passed over without error, so a true result does not
// mean anything was added. The shift and insert for each field are separate statements and no
// transaction is opened here. The first failing statement stops the call and leaves the fields
// handled before it in place.
bool addSeededColumns(QSqlDatabase db, const QString &layout, const QStringList &fields, QString *error)
{
    // Captures the error pointer by value. It records the failing query's message and returns
    // false, so each failure exits with return failed(q).
    auto failed = [error](const QSqlQuery &q) {
        if (error)
            *error = q.lastError().text();
        return false;
    };
    // Lowercased once to compare against both the stored names, lowered in SQL, and the seed
    // names, lowered in C++.
    const QString name = layout.toLower();
    for (const QString &field : fields) {
        // Where the layout's columns stand now.
        QSqlQuery q(db);
        // The layout is read afresh for each field because the previous field's shift and insert
        // change the stored orders. This lets a later field be placed after one just added. For
        // example, asking for F_ZF1 then F_ZF2 puts F_ZF2 directly after the new F_ZF1; asking in
        // the reverse order sends F_ZF2 to the end, because its predecessor is not yet stored.
        if (!q.prepare(QStringLiteral("SELECT lower(F_fieldname), F_order FROM cfg_Grid WHERE lower(F_name) = :n")))
            return failed(q);
        q.bindValue(QStringLiteral(":n"), name);
        if (!q.exec())
            return failed(q);
        // Maps each stored lowercased field name to its F_order. If two stored rows share a name,
        // the later one read wins.
        QHash<QString, int> stored;
        // Starts at -1, so last + 1 below is 0 only in the case the next check already rules out.
        int last = -1;
        while (q.next()) {
            stored.insert(q.value(0).toString(), q.value(1).toInt());
            // Tracks the highest stored order, which sets the default position: the end of the
            // layout.
            last = std::max(last, q.value(1).toInt());
        }
        // A layout with no stored rows gets nothing here; whole absent layouts are what
        // fillMissingGridLayouts writes. A field already stored, or named twice in fields, is
        // passed over, which keeps each field to one row.
        if (stored.isEmpty() || stored.contains(field.toLower()))
            continue;
        const GridSeedColumn *seed = nullptr;
        int position = last + 1;
        const GridSeedColumn *previous = nullptr;
        // Walks only this layout's seed rows, so previous ends as the seed row just before the
        // requested field within the same block, or null when the field is the block's first row.
        for (const GridSeedColumn &g : gridLayoutSeeds()) {
            if (name != text(g.layout).toLower())
                continue;
            // Matched case-insensitively, so callers may pass field names in any capitalisation.
            if (field.compare(text(g.field), Qt::CaseInsensitive) == 0) {
                seed = &g;
                break;
            }
            previous = &g;
        }
        // A field absent from this layout's seed block has no width, caption or flags to insert,
        // so it is passed over.
        if (!seed)
            continue;
        // Only the immediate seed predecessor counts. Suppose the stored purchase receipt lines
        // lack F_JHcode and hold F_TotalPrice at order 10; the new column then takes order 11. If
        // that predecessor is not stored either, or the field has none, the column goes to the end
        // at last + 1.
        if (previous && stored.contains(text(previous->field).toLower()))
            position = stored.value(text(previous->field).toLower()) + 1;
        // Moves every column at or after the target position up by one to open the slot. When
        // position is last + 1, no row matches and nothing moves.
        if (!q.prepare(QStringLiteral("UPDATE cfg_Grid SET F_order = F_order + 1 WHERE lower(F_name) = :n AND F_order >= :o")))
            return failed(q);
        q.bindValue(QStringLiteral(":n"), name);
        q.bindValue(QStringLiteral(":o"), position);
        if (!q.exec())
            return failed(q);
        if (!q.prepare(QStringLiteral("INSERT INTO cfg_Grid (F_name, F_fieldname, F_caption, F_width, F_visible, F_readonly, "
                                      "F_order, F_alignment, F_displayFormat, F_footerValue, F_footerType) "
                                      "VALUES (:n, :f, :c, :w, :v, :r, :o, :a, :d, :fv, :ft)")))
            return failed(q);
        // Uses the seed table's spelling of layout and field rather than the caller's or the
        // lowercased form. Later lookups lowercase both sides, so a difference in case from the
        // other stored rows does not matter.
        q.bindValue(QStringLiteral(":n"), text(seed->layout));
        q.bindValue(QStringLiteral(":f"), text(seed->field));
        q.bindValue(QStringLiteral(":c"), text(seed->caption));
        q.bindValue(QStringLiteral(":w"), seed->width);
        q.bindValue(QStringLiteral(":v"), seed->visible ? 1 : 0);
        q.bindValue(QStringLiteral(":r"), seed->readOnly ? 1 : 0);
        // The slot opened by the shift above, so the stored orders stay unique and the new column
        // sits directly after its predecessor.
        q.bindValue(QStringLiteral(":o"), position);
        q.bindValue(QStringLiteral(":a"), seed->alignment);
        q.bindValue(QStringLiteral(":d"), text(seed->displayFormat));
        q.bindValue(QStringLiteral(":fv"), text(seed->footerValue));
        q.bindValue(QStringLiteral(":ft"), seed->footerType);
        if (!q.exec())
            return failed(q);
    }
    // Reached when every statement succeeded, whether or not any field was actually added.
    return true;
}
