-- Suppliers for the payables aging, loaded on top of fixture.sql for the cases that name it
-- (their names all hold 账龄, the cases filter on it). One statement per ';' at a line end.
--
-- As of 2024-06-30 (30 days back is 2024-05-31, 60 is 05-01, 90 is 04-01):
-- 账龄甲: opening 1000; receipts 01-15 500, 04-20 800, 05-20 600, 06-20 400; payment 03-01
--   1300 (settles the opening and 300 of the January receipt); return 06-25 of 100 (settles
--   100 more of it); a payment 07-05 and a receipt 07-10 after the date.
--   Open: 100 over 90 days, 800 in 61-90, 600 in 31-60, 400 in 0-30; balance 1900.
-- 账龄乙: receipt 05-10 300 paid in full 06-01: no row.
-- 账龄丙: receipts 03-31 150 (91 days), 05-30 60 (31 days), 05-31 40 (30 days), 06-30 250
--   (0 days); a payment 06-10 of 100 with flag -8. Open: 50 / 60 / 290; balance 400.
-- 账龄丁: opening 200, payment 05-01 500: balance -300, nothing open.
-- 账龄戊: opening 500, payment 06-15 200, receipt 06-01 100: 300 of the opening over 90
--   days, 100 in 0-30; balance 400.

insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (0, 'Z01', '账龄甲', 1000, 0);
insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (0, 'Z02', '账龄乙', 0, 0);
insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (0, 'Z03', '账龄丙', 0, 0);
insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (0, 'Z04', '账龄丁', 200, 0);
insert into t_client (F_operFlag, F_Code, F_Name, F_BegPrice, F_UseFlag) values (0, 'Z05', '账龄戊', 500, 0);

insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice, F_CheckFlag)
  values ('CGD20240115901', 1, 1, '2024-01-15', '2024-01-15', '账龄甲', '一号仓库', 5, 500, 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice, F_CheckFlag)
  values ('CGD20240420901', 1, 1, '2024-04-20', '2024-04-20', '账龄甲', '一号仓库', 8, 800, 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice, F_CheckFlag)
  values ('CGD20240520901', 1, 1, '2024-05-20', '2024-05-20', '账龄甲', '一号仓库', 6, 600, 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice, F_CheckFlag)
  values ('CGD20240620901', 1, 1, '2024-06-20', '2024-06-20', '账龄甲', '一号仓库', 4, 400, 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice, F_CheckFlag)
  values ('CTD20240625901', -1, -1, '2024-06-25', '2024-06-25', '账龄甲', '一号仓库', 1, 100, 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice, F_CheckFlag)
  values ('CGD20240710901', 1, 1, '2024-07-10', '2024-07-10', '账龄甲', '一号仓库', 7, 700, 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice, F_CheckFlag)
  values ('CGD20240510902', 1, 1, '2024-05-10', '2024-05-10', '账龄乙', '一号仓库', 3, 300, 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice, F_CheckFlag)
  values ('CGD20240331903', 1, 1, '2024-03-31', '2024-03-31', '账龄丙', '一号仓库', 1, 150, 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice, F_CheckFlag)
  values ('CGD20240530903', 1, 1, '2024-05-30', '2024-05-30', '账龄丙', '一号仓库', 1, 60, 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice, F_CheckFlag)
  values ('CGD20240531903', 1, 1, '2024-05-31', '2024-05-31', '账龄丙', '一号仓库', 1, 40, 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice, F_CheckFlag)
  values ('CGD20240630903', 1, 1, '2024-06-30', '2024-06-30', '账龄丙', '一号仓库', 1, 250, 1);
insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_Amount, F_TotalPrice, F_CheckFlag)
  values ('CGD20240601905', 1, 1, '2024-06-01', '2024-06-01', '账龄戊', '一号仓库', 1, 100, 1);

insert into cashPayM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_TotalPrice, F_SKprice, F_CheckFlag)
  values ('FKD20240301901', -1, -1, '2024-03-01', '2024-03-01', '账龄甲', 1300, 1300, 1);
insert into cashPayM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_TotalPrice, F_SKprice, F_CheckFlag)
  values ('FKD20240705901', -1, -1, '2024-07-05', '2024-07-05', '账龄甲', 999, 999, 1);
insert into cashPayM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_TotalPrice, F_SKprice, F_CheckFlag)
  values ('FKD20240601902', -1, -1, '2024-06-01', '2024-06-01', '账龄乙', 300, 300, 1);
insert into cashPayM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_TotalPrice, F_SKprice, F_CheckFlag)
  values ('FKD20240610903', -8, -1, '2024-06-10', '2024-06-10', '账龄丙', 100, 100, 1);
insert into cashPayM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_TotalPrice, F_SKprice, F_CheckFlag)
  values ('FKD20240501904', -1, -1, '2024-05-01', '2024-05-01', '账龄丁', 500, 500, 1);
insert into cashPayM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_TotalPrice, F_SKprice, F_CheckFlag)
  values ('FKD20240615905', -1, -1, '2024-06-15', '2024-06-15', '账龄戊', 200, 200, 1);
