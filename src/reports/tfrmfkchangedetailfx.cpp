/*
 * Builds the payable movement detail for a period and a supplier text. buildQuery runs three steps
 * in order. First it empties tempDepot. Then one insert pairs the period's documents from
 * periodDocuments with the single opening figure from openingExpression and derives each row's
 * start and end from a running window sum. Last, the rows are read back in date and code order.
 * All parts bind their parameters in child builders of one ReportSqlBuilder, so the pieces join
 * into a single statement whose parameters follow the text order.
 */
#include "tfrmfkchangedetailfx.h"

#include "payablesparts.h"

namespace {

using namespace PayablesParts;

// The payable at the start of the period for the matching suppliers: the opening payables of
// the in-use suppliers (0 when none matches), plus receipts minus returns, minus payments
// dated before the period.
SqlStatement openingExpression(ReportSqlBuilder &b, const Period &p, const QString &supplier)
{
    // Only the supplier name condition comes from this builder, and it follows the in-use tests of
    // the t_client subquery.
    ReportSqlBuilder clients = b.child();
    clients.contains(QStringLiteral("F_Name"), supplier);
    // The text is left open on purpose: each later part begins with "), 0) +", which closes the
    // previous coalesce(select ... before opening its own.
    SqlStatement s{QStringLiteral("(select coalesce((select sum(F_BegPrice) from t_client"
                                  " where coalesce(F_OperFlag,0) = 0 and coalesce(F_UseFlag,0) = 0"),
                   {}};
    s += clients.statement();
    // Adds one sum of documents dated before p.from. The amounts are already signed, so adding the
    // parts gives receipts minus returns minus payments.
    const auto before = [&](const QString &amount, const QString &table, const QString &flags) {
        ReportSqlBuilder d = b.child();
        // Each part binds its own copy of the start date, because each subquery has its own
        // placeholder.
        const QString from = d.bind(Sql::date(p.from));
        SqlStatement part{QStringLiteral("), 0) + coalesce((select sum(%1) from %2 as m").arg(amount, table)
                              + countedSupplierJoin(QStringLiteral("m.F_client"))
                              + QStringLiteral(" where (%1) and m.F_MakeDate < %2").arg(flags, from)
                              + countedSupplierCondition(),
                          {}};
        // The supplier condition must come after the part's fixed where text, which is why it is
        // added to part only after part is built.
        d.contains(QStringLiteral("m.F_client"), supplier);
        part += d.statement();
        s += part;
    };
    // The total is multiplied by F_OperFlag, so with flag 1 a total of 500 adds 500, and with -1
    // it adds -500.
    before(QStringLiteral("m.F_TotalPrice * m.F_OperFlag"), QStringLiteral("depotM"),
           QStringLiteral("m.F_Flag = 1 or m.F_Flag = -1"));
    // Payments enter negated, so a payment of 300 lowers the opening by 300.
    before(QStringLiteral("-m.F_SKprice"), QStringLiteral("cashPayM"), QStringLiteral("m.F_Flag = -1 or m.F_Flag = -8"));
    // Closes the last coalesce and the outer select; F_Opening becomes the only column of the
    // cross-joined row o.
    s += SqlStatement{QStringLiteral("), 0)) as F_Opening"), {}};
    return s;
}

// The documents of the period, one row each: code, date, purchase amount (returns negative),
// payment amount.
SqlStatement periodDocuments(ReportSqlBuilder &b, const Period &p, const QString &supplier)
{
    SqlStatement s;
    // Each call adds one select. Both selects are joined by union all, so they must return the
    // same four columns in the same order.
    const auto documents = [&](const QString &enter, const QString &out, const QString &table, const QString &flags) {
        ReportSqlBuilder d = b.child();
        // from and to are bound on every call, because each select has its own placeholders.
        const QString from = d.bind(Sql::date(p.from));
        const QString to = d.bind(Sql::date(p.to));
        SqlStatement part{
            QStringLiteral("select m.F_Code as F_goodcode, m.F_MakeDate as F_makeDate, %1 as F_enterPrice,"
                           " %2 as F_outPrice from %3 as m")
                    .arg(enter, out, table)
                + countedSupplierJoin(QStringLiteral("m.F_client"))
                + QStringLiteral(" where (%1) and m.F_MakeDate >= %2 and m.F_MakeDate <= %3").arg(flags, from, to)
                + countedSupplierCondition(),
            {}};
        d.contains(QStringLiteral("m.F_client"), supplier);
        part += d.statement();
        s += part;
    };
    // Depot documents fill only F_enterPrice and payments only F_outPrice, so each row moves the
    // balance by enter minus out.
    documents(QStringLiteral("coalesce(m.F_TotalPrice,0) * m.F_OperFlag"), QStringLiteral("0"), QStringLiteral("depotM"),
              QStringLiteral("m.F_Flag = 1 or m.F_Flag = -1"));
    s += SqlStatement{QStringLiteral(" union all "), {}};
    documents(QStringLiteral("0"), QStringLiteral("coalesce(m.F_SKprice,0)"), QStringLiteral("cashPayM"),
              QStringLiteral("m.F_Flag = -1 or m.F_Flag = -8"));
    return s;
}

// The running balance is a window sum over the documents in date order (then by code): each
// row's end is the opening plus every movement up to and including it; its start is the end of
// the row before. Without documents the result is empty; without a matching supplier the
// opening payable counts 0.
SqlStatement fillStatement(const ReportInput &in)
{
    const Period p = period(in.values);
    const QString supplier = in.values.text(QStringLiteral("cbeClient"));
    ReportSqlBuilder b;
    // Worked example: an opening of 1000, then a receipt of 500 and a payment of 300 in date
    // order. Row 1 has running 500, start 1000+500-500+0 = 1000 and end 1500. Row 2 has running
    // 200, start 1000+200-0+300 = 1500 and end 1200.
    SqlStatement s{
        QStringLiteral(
            "insert into tempDepot (F_goodcode, F_makeDate, F_beginPrice, F_enterPrice, F_outPrice,"
            " F_endPrice, F_flag)"
            " select x.F_goodcode, x.F_makeDate, round(o.F_Opening + x.F_running - x.F_enterPrice + x.F_outPrice,4),"
            " x.F_enterPrice, x.F_outPrice, round(o.F_Opening + x.F_running,4), 1"
            " from (select F_goodcode, F_makeDate, F_enterPrice, F_outPrice,"
            " sum(F_enterPrice - F_outPrice) over (order by F_makeDate, F_goodcode"
            " rows between unbounded preceding and current row) as F_running from ("),
        {}};
    s += periodDocuments(b, p, supplier);
    // The cross join pairs every document row with the one opening row, so the opening is added to
    // each running total.
    s += SqlStatement{QStringLiteral(") as docs) as x cross join (select "), {}};
    s += openingExpression(b, p, supplier);
    s += SqlStatement{QStringLiteral(") as o"), {}};
    return s;
}

ReportQuery buildQuery(const ReportInput &in)
{
    ReportQuery q;
    // The delete must run before the fill; otherwise rows left from an earlier run in tempDepot
    // would be shown again.
    q.steps << ReportStep::sql({QStringLiteral("delete from tempDepot"), {}}, QStringLiteral("清空"))
            << ReportStep::sql(fillStatement(in), QStringLiteral("明细"));
    // selecting is used only to build the select text and its field list; q keeps its own two
    // steps.
    const ReportQuery select =
        ReportQuery::selecting({QStringLiteral("F_makeDate"), QStringLiteral("F_goodcode"), QStringLiteral("F_beginPrice"),
                                QStringLiteral("F_enterPrice"), QStringLiteral("F_outPrice"), QStringLiteral("F_endPrice")},
                               QStringLiteral("from tempDepot order by F_makeDate, F_goodcode"));
    q.select = select.select;
    q.fields = select.fields;
    return q;
}

// "制单日期" shows the two period placeholders (1900-08-14, 3000-08-14) empty.
void blankPlaceholderDates(GridColumn &c)
{
    // An empty string replaces the cell's text; std::nullopt gives no override for that value.
    c.valueText = [](const QVariant &v, const QString &) -> std::optional<QString> {
        const QDate d = Sql::toDate(v);
        // A null value is tested first, so a missing date also shows blank.
        if (v.isNull() || d == Sql::missingDate() || d == QDate(3000, 8, 14))
            return QString();
        return std::nullopt;
    };
}

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmFkChangeDetailFx");
    d.caption = QStringLiteral("采购付款发生明细");
    d.command = 504;
    d.layoutName = QStringLiteral("fkchangedetailfx");
    d.numberProfile = 5;
    d.templateName = QStringLiteral("frFkChangeDetailFx");
    d.exportName = QStringLiteral("应付帐款本期发生明细");
    d.secondPrintFormat = true;
    d.filters = filters();
    d.columns = {GridColumn(QStringLiteral("F_makedate"), QStringLiteral("制单日期"), 85),
                 GridColumn(QStringLiteral("F_goodcode"), QStringLiteral("单据编号"), 130),
                 moneyColumn(QStringLiteral("F_beginPrice"), QStringLiteral("期初欠款"), false),
                 moneyColumn(QStringLiteral("F_enterPrice"), QStringLiteral("本期借方"), true),
                 moneyColumn(QStringLiteral("F_outPrice"), QStringLiteral("本期贷方"), true),
                 moneyColumn(QStringLiteral("F_endPrice"), QStringLiteral("期末结存"), false)};
    // The rule is keyed by F_makedate, the same spelling as the grid column above.
    d.columnRules.insert(QStringLiteral("F_makedate"), blankPlaceholderDates);
    d.query = buildQuery;
    return d;
}

} // namespace

const ReportDescriptor &TfrmFkChangeDetailFx::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
