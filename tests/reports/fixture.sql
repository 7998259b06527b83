-- The fixed data behind the report reference cases (tests/reports/reference). Loaded into a
-- freshly installed database (schema and seed rows) on either backend, one statement per
-- ';' at a line end. Dates are 'yyyy-mm-dd' texts; 1900-08-14 is the "no date" placeholder.
-- Later report windows add the rows they need at the end; every existing reference must stay
-- valid (add rows outside the filters of the existing cases, or update their references).

-- Code lists
insert into t_code (F_type, F_name) values ('depot', '一号仓库');
insert into t_code (F_type, F_name) values ('depot', '二号仓库');
insert into t_code (F_type, F_name) values ('kptype', '增值税发票');
insert into t_code (F_type, F_name) values ('kptype', '普通发票');
insert into t_code (F_type, F_name) values ('Account', '工行帐户');
insert into t_code (F_type, F_name) values ('paymode', '现金');
insert into t_code (F_type, F_name) values ('paymode', '转帐');
insert into t_code (F_type, F_name) values ('itemname', '货款');

-- Employees (王五 has left)
insert into t_employee (F_Code, F_Name, F_Flag) values ('001', '张三', 0);
insert into t_employee (F_Code, F_Name, F_Flag) values ('002', '李四', 0);
insert into t_employee (F_Code, F_Name, F_Flag) values ('003', '王五', 1);

-- Suppliers; one name holds the characters %, _ and ' that LIKE and SQL text treat specially
insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (0, 'S01', '华东电子', 0, 0);
insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (0, 'S02', '华南五金', 0, 0);
insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (0, 'S03', '东华电子', 0, 0);
insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (0, 'S04', '百分百%_棉''s', 0, 0);

-- An operator limited to 一号仓库, without the price right, whose role holds the query windows
insert into OperList (F_Code, F_Name, F_PassWord, F_PartCode, F_Flag, F_new, F_edit, F_del, F_check, F_set, F_YGedit, F_HPedit, F_KHedit, F_price, F_CKflag, F_depot)
  values ('101', '仓管员', '', 'CX', 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, '''一号仓库''');
insert into PartList (F_Code, F_Name, F_Flag) values ('CX', '查询', 0);
insert into PartLimit (F_PartCode, F_LmtCode) values ('CX', '307'), ('CX', '308'), ('CX', '401'), ('CX', '402'), ('CX', '403'), ('CX', '404'), ('CX', '405'), ('CX', '406'), ('CX', '407'), ('CX', '408'), ('CX', '409'), ('CX', '410'), ('CX', '411'), ('CX', '501'), ('CX', '502'), ('CX', '503'), ('CX', '504'), ('CX', '505');

-- Purchase receipts (F_Flag 1) and a return (F_Flag -1)
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CGD20240215001', 1, 1, '2024-02-15', '2024-02-15', '东华电子', '', '李四', 'DH-5', 1, 50, '', '管理员', '', null);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CGD20240301001', 1, 1, '2024-03-01', '2024-03-01', '华东电子', '一号仓库', '张三', 'HD-001', 10, 1000, '首批', '管理员', '管理员', 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CGD20240305001', 1, 1, '2024-03-05', '1900-08-14', '华南五金', '二号仓库', '李四', 'HN-7', 5, 250, '', '管理员', '', 0);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CTD20240310001', -1, -1, '2024-03-10', '2024-03-11', '华东电子', '一号仓库', '张三', 'HD-001R', 2, 200, '退回', '管理员', '管理员', 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CGD20240402001', 1, 1, '2024-04-02', '2024-04-02', '百分百%_棉''s', '一号仓库', '王五', 'X_1%', 3, 36, '', '管理员', '管理员', 1);

insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice, F_JHcode)
  values ('CGD20240215001', 'G002', '电线', '电料', '2.5mm', '米', 1, 50, 1, 50, '');
insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice, F_JHcode)
  values ('CGD20240301001', 'G001', '螺丝', '五金|紧固件', 'M6', '个', 10, 100, 1, 1000, 'CDD20240225001');
insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice, F_JHcode)
  values ('CGD20240305001', 'G002', '电线', '电料', '2.5mm', '米', 5, 50, 1, 250, '');
insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice, F_JHcode)
  values ('CTD20240310001', 'G001', '螺丝', '五金|紧固件', 'M6', '个', 2, 100, 1, 200, 'CDD20240225001');
insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice, F_JHcode)
  values ('CGD20240402001', 'G003', '棉布_100%', '纺织', '1.5m', '匹', 3, 12, 1, 36, '');

-- Purchase orders
insert into ddDepotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_JHdate, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CDD20240225001', 1, 1, '2024-02-25', '2024-02-25', '2024-03-15', '华东电子', '一号仓库', '张三', 'PO-1', 10, 1000, '', '管理员', '管理员', 1);
insert into ddDepotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_JHdate, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CDD20240301001', 1, 1, '2024-03-01', '2024-03-02', '2024-03-20', '华南五金', '二号仓库', '李四', 'XPO-2', 10, 500, '加急', '管理员', '', 0);
insert into ddDepotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_JHdate, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CDD20240320001', 1, 1, '2024-03-20', '2024-03-20', '2024-04-01', '东华电子', '一号仓库', '张三', 'PO-3', 10, 120, '', '管理员', '管理员', 1);

insert into ddDepotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice)
  values ('CDD20240225001', 'G001', '螺丝', '五金|紧固件', 'M6', '个', 10, 100, 1, 1000);
insert into ddDepotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice)
  values ('CDD20240301001', 'G002', '电线', '电料', '2.5mm', '米', 10, 50, 1, 500);
insert into ddDepotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice)
  values ('CDD20240320001', 'G003', '棉布_100%', '纺织', '1.5m', '匹', 10, 12, 1, 120);

-- Purchase invoices (F_Flag -1); a line without a purchase document must not hide "未开票" rows
insert into KPdepotM (F_Code, F_Flag, F_MakeDate, F_date, F_CLTname, F_cltCode, F_KPtype, F_KPcode, F_KPname, F_KPprice, F_TotalPrice, F_KPemp, F_CGDcode, F_memo1, F_Maker, F_Auditer, F_CheckFlag)
  values ('CKP20240312001', -1, '2024-03-12', '2024-03-12', '华东电子', 'S01', '增值税发票', 'FP0001', '华东电子有限公司', 800, 800, '张三', 'CGD20240301001', '三月货款', '管理员', '管理员', 1);
insert into KPdepotM (F_Code, F_Flag, F_MakeDate, F_date, F_CLTname, F_cltCode, F_KPtype, F_KPcode, F_KPname, F_KPprice, F_TotalPrice, F_KPemp, F_CGDcode, F_memo1, F_Maker, F_Auditer, F_CheckFlag)
  values ('CKP20240406001', -1, '2024-04-06', '2024-04-06', '百分百%_棉''s', 'S04', '普通发票', 'PT-77', '百分百', 36, 36, '李四', 'CGD20240402001', '', '管理员', '', 0);
insert into KPdepotD (F_Code, F_CGDcode, F_TotalPrice, F_Mem) values ('CKP20240312001', 'CGD20240301001', 800, '');
insert into KPdepotD (F_Code, F_CGDcode, F_TotalPrice, F_Mem) values ('CKP20240406001', 'CGD20240402001', 36, '');
insert into KPdepotD (F_Code, F_CGDcode, F_TotalPrice, F_Mem) values ('CKP20240406001', null, 0, '运费');

-- Purchase payments (F_Flag -1)
insert into cashPayM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_OldCode, F_PayMode, F_Account, F_itemName, F_TotalPrice, F_SKprice, F_EmpName, F_CGDcode, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('FKD20240315001', -1, -1, '2024-03-15', '2024-03-15', '华东电子', 'ZF-1', '转帐', '工行帐户', '货款', 1000, 600, '张三', 'CGD20240301001', '首付', '管理员', '管理员', 1);
insert into cashPayM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_OldCode, F_PayMode, F_Account, F_itemName, F_TotalPrice, F_SKprice, F_EmpName, F_CGDcode, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('FKD20240410001', -1, -1, '2024-04-10', '1900-08-14', '华南五金', 'ZF-2', '现金', '', '货款', 250, 250, '李四', 'CGD20240305001', '', '管理员', '', 0);
insert into cashPayD (F_Code, F_CGDcode, F_TotalPrice, F_Mem) values ('FKD20240315001', 'CGD20240301001', 600, '');
insert into cashPayD (F_Code, F_CGDcode, F_TotalPrice, F_Mem) values ('FKD20240410001', 'CGD20240305001', 250, '');

-- Payables: a supplier with an opening payable and no documents, one without any amount
-- (shown only with "显示零库存") and one no longer in use (never shown)
insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (0, 'S05', '西北钢材', 300, 0);
insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (0, 'S06', '零散供应', 0, null);
insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (0, 'S07', '停用商行', 500, 1);

-- The change log: a receipt entered, edited (two fields of a line) and audited; a goods price
-- changed; an operator's password changed (the event only)
insert into ChangeLog (F_OperDate, F_OperTime, F_OperCode, F_OperName, F_Desk, F_Table, F_Title, F_Code, F_Action, F_Memo) values
  ('2024-03-01', '2024-03-01 09:10:00', '000', '管理员', 'desk-1', 'depotM', '采购入库单', 'CGD20240301001', '新增', '2 行，金额 800'),
  ('2024-03-02', '2024-03-02 10:00:00', '101', '张会计', 'desk-2', 'depotM', '采购入库单', 'CGD20240301001', '修改', ''),
  ('2024-03-03', '2024-03-03 11:30:00', '000', '管理员', 'desk-1', 'depotM', '采购入库单', 'CGD20240301001', '审核', ''),
  ('2024-04-02', '2024-04-02 08:00:00', '101', '张会计', 'desk-2', 't_goods', '货品资料管理', 'G002', '修改', ''),
  ('2024-04-05', '2024-04-05 17:45:00', '000', '管理员', 'desk-1', 'OperList', '操作员', '101', '修改', '密码已更改');
insert into ChangeLogD (F_LogID, F_Line, F_Field, F_OldValue, F_NewValue)
  select F_ID, '第1行 G001', 'F_Price', '10', '12.5' from ChangeLog where F_Code = 'CGD20240301001' and F_Action = '修改';
insert into ChangeLogD (F_LogID, F_Line, F_Field, F_OldValue, F_NewValue)
  select F_ID, '第1行 G001', 'F_TotalPrice', '100', '125' from ChangeLog where F_Code = 'CGD20240301001' and F_Action = '修改';
insert into ChangeLogD (F_LogID, F_Line, F_Field, F_OldValue, F_NewValue)
  select F_ID, '', 'F_EnterPrice', '50', '52' from ChangeLog where F_Code = 'G002';
