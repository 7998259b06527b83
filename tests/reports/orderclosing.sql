-- Closed order lines (结案), loaded on top of fixture.sql and orderexecution.sql. A line's closed
-- quantity is what was not delivered on it when it was closed: its quantity less its share of
-- received minus returned, the order's lines of one goods sharing in line order.
--
-- CDD20240501001 G001: 10 ordered, 6 received, 2 returned: 4 delivered, 6 closed, 0 outstanding.
-- CDD20240501001 G002: lines of 3 and 2, 4 received: the first line has 3, the second 1, so 1 is
--   closed on the second line and nothing is outstanding.

update ddDepotD set F_CloseAmount = 6 where F_Code = 'CDD20240501001' and F_GoodCode = 'G001';
update ddDepotD set F_CloseAmount = 1 where F_Code = 'CDD20240501001' and F_GoodCode = 'G002' and F_Amount = 2;
