-- Orders, receipts and returns for the order execution statistics, loaded on top of
-- fixture.sql for the reference cases that name it (the cases of fixture.sql alone stay as they
-- are). One statement per ';' at a line end.
--
-- CDD20240501001 (华东电子, 张三, audited): G001 10 at 100 with discount 0.9 (order price 90),
--   received 6 at 95 and 2 returned: outstanding 6, all at the order's price; G002 on two
--   lines (3 + 2), received 4 by a receipt of 李四: one row, ordered 5, outstanding 1.
-- CDD20240502001 (华南五金, 李四, not audited): G002 5 received in full: outstanding 0.
-- CDD20240503001 (东华电子, 李四, audited): G003 2.4, 2 received: outstanding 0.4.
-- CGD20240507001 also holds a line from the order CDD20240101009, which does not exist.

insert into ddDepotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_JHdate, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CDD20240501001', 1, 1, '2024-05-01', '2024-05-01', '2024-05-20', '华东电子', '一号仓库', '张三', 'PO-5', 15, 1150, '', '管理员', '管理员', 1);
insert into ddDepotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_JHdate, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CDD20240502001', 1, 1, '2024-05-02', '2024-05-02', '2024-05-10', '华南五金', '二号仓库', '李四', 'PO-6', 5, 250, '', '管理员', '', 0);
insert into ddDepotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_JHdate, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CDD20240503001', 1, 1, '2024-05-03', '2024-05-03', '2024-05-15', '东华电子', '一号仓库', '李四', 'PO-7', 2.4, 24, '', '管理员', '管理员', 1);

insert into ddDepotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice)
  values ('CDD20240501001', 'G001', '螺丝', '五金|紧固件', 'M6', '个', 10, 100, 0.9, 900);
insert into ddDepotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice)
  values ('CDD20240501001', 'G002', '电线', '电料', '2.5mm', '米', 3, 50, 1, 150);
insert into ddDepotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice)
  values ('CDD20240501001', 'G002', '电线', '电料', '2.5mm', '米', 2, 50, 1, 100);
insert into ddDepotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice)
  values ('CDD20240502001', 'G002', '电线', '电料', '2.5mm', '米', 5, 50, 1, 250);
insert into ddDepotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice)
  values ('CDD20240503001', 'G003', '棉布_100%', '纺织', '1.5m', '匹', 2.4, 10, 1, 24);

insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CGD20240505001', 1, 1, '2024-05-05', '2024-05-05', '华东电子', '一号仓库', '张三', 'HD-005', 6, 570, '', '管理员', '管理员', 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CGD20240506001', 1, 1, '2024-05-06', '2024-05-06', '华南五金', '二号仓库', '李四', 'HN-006', 5, 250, '', '管理员', '', 0);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CGD20240507001', 1, 1, '2024-05-07', '2024-05-07', '东华电子', '一号仓库', '李四', 'DH-007', 5, 320, '', '管理员', '管理员', 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CTD20240508001', -1, -1, '2024-05-08', '2024-05-08', '华东电子', '一号仓库', '张三', 'HD-005R', 2, 190, '', '管理员', '管理员', 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_EmpName, F_OldCode, F_Amount, F_TotalPrice, F_Mem, F_Maker, F_Auditer, F_CheckFlag)
  values ('CGD20240509001', 1, 1, '2024-05-09', '2024-05-09', '华东电子', '一号仓库', '李四', 'HD-009', 4, 200, '', '管理员', '', 0);

insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice, F_JHcode)
  values ('CGD20240505001', 'G001', '螺丝', '五金|紧固件', 'M6', '个', 6, 95, 1, 570, 'CDD20240501001');
insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice, F_JHcode)
  values ('CGD20240506001', 'G002', '电线', '电料', '2.5mm', '米', 5, 50, 1, 250, 'CDD20240502001');
insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice, F_JHcode)
  values ('CGD20240507001', 'G003', '棉布_100%', '纺织', '1.5m', '匹', 2, 10, 1, 20, 'CDD20240503001');
insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice, F_JHcode)
  values ('CGD20240507001', 'G001', '螺丝', '五金|紧固件', 'M6', '个', 3, 100, 1, 300, 'CDD20240101009');
insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice, F_JHcode)
  values ('CTD20240508001', 'G001', '螺丝', '五金|紧固件', 'M6', '个', 2, 95, 1, 190, 'CDD20240501001');
insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate, F_TotalPrice, F_JHcode)
  values ('CGD20240509001', 'G002', '电线', '电料', '2.5mm', '米', 4, 50, 1, 200, 'CDD20240501001');
