/*
 * Builds the payable period summary per supplier and lets the zero-row option filter the result
 * again. buildQuery empties tempUnit, fills it with one grouped insert from fillStatement, and
 * reads it back through resultSelect. The filled table stays, so zeroRowsToggled only repeats
 * resultSelect when a result is open. Both selects use kFields, so the grid's fields stay the same
 * whichever way the box is set.
 */
#include "tfrmfkchangetotalfx.h"

#include "payablesparts.h"

#include "data/tdmdata.h"
#include "platform/showmess.h"
#include "widgets/gridresultmodel.h"

#include <QCheckBox>
#include <QLabel>

namespace {

using namespace PayablesParts;

// The scratch table's summed rows, without the suppliers that have no amount unless asked.
SqlStatement resultSelect(bool showZero)
{
    // Reads only rows with F_Flag = 1, which is the mark the fill step writes.
    QString sql = QStringLiteral("select F_Unit, F_Begin, F_Enter, F_Out, F_End from tempUnit where F_Flag = 1");
    // A supplier is dropped only when all four amounts are 0; a row with opening 0 and a payment
    // in the period stays.
    if (!showZero)
        sql += QStringLiteral(" and (F_Begin <> 0 or F_Enter <> 0 or F_Out <> 0 or F_End <> 0)");
    return {sql + QStringLiteral(" order by F_Unit"), {}};
}

const QStringList kFields{QStringLiteral("F_Unit"), QStringLiteral("F_Begin"), QStringLiteral("F_Enter"),
                          QStringLiteral("F_Out"), QStringLiteral("F_End")};

// One statement sums, per supplier name: the opening payables of the in-use suppliers; the
// receipts minus returns and the payments before the period into the start; those of the
// period into purchases and payments; the end as start + purchases - payments.
SqlStatement fillStatement(const ReportInput &in)
{
    const Period p = period(in.values);
    const QString supplier = in.values.text(QStringLiteral("cbeClient"));
    ReportSqlBuilder b;

    // Opening payables come from t_client, one row per in-use supplier, so a supplier without
    // documents still gets a row with its opening.
    ReportSqlBuilder opening = b.child();
    opening.contains(QStringLiteral("F_Name"), supplier);
    // The end is worked out from the summed columns, and each figure is rounded to 4 places.
    // F_Flag 1 marks the rows that resultSelect reads back.
    SqlStatement s{QStringLiteral("insert into tempUnit (F_Unit, F_Begin, F_Enter, F_Out, F_End, F_Flag)"
                                  " select F_Unit, round(sum(F_Begin),4), round(sum(F_Enter),4), round(sum(F_Out),4),"
                                  " round(sum(F_Begin) + sum(F_Enter) - sum(F_Out),4), 1 from ("
                                  "select F_Name as F_Unit, coalesce(F_BegPrice,0) as F_Begin, 0 as F_Enter, 0 as F_Out"
                                  " from t_client where coalesce(F_OperFlag,0) = 0 and coalesce(F_UseFlag,0) = 0"),
                   {}};
    s += opening.statement();

    // Documents before the period go into the start, those up to its end into the movements.
    const auto documents = [&](const QString &table, const QString &flags, const QString &before, const QString &enter,
                               const QString &out) {
        // Each call adds one union all branch whose three case columns split a document's amount
        // between start, purchases and payments according to its date.
        ReportSqlBuilder d = b.child();
        // The start date is bound four times because it appears four times in the text; from1 to
        // from4 follow the order in which the placeholders occur, and to comes last.
        const QString from1 = d.bind(Sql::date(p.from));
        const QString from2 = d.bind(Sql::date(p.from));
        const QString from3 = d.bind(Sql::date(p.from));
        const QString from4 = d.bind(Sql::date(p.from));
        const QString to = d.bind(Sql::date(p.to));
        const QString inPeriod = QStringLiteral("m.F_MakeDate >= %1").arg(from2);
        SqlStatement part{
            QStringLiteral(" union all select m.F_client, case when m.F_MakeDate < %1 then %2 else 0 end,"
                           " case when %3 then %4 else 0 end, case when %5 then %6 else 0 end from %7 as m")
                    .arg(from1, before, inPeriod, enter, QStringLiteral("m.F_MakeDate >= %1").arg(from3), out, table)
                + countedSupplierJoin(QStringLiteral("m.F_client"))
                + QStringLiteral(" where (%1) and (m.F_MakeDate < %2 or m.F_MakeDate <= %3)").arg(flags, from4, to)
                + countedSupplierCondition(),
            {}};
        d.contains(QStringLiteral("m.F_client"), supplier);
        part += d.statement();
        s += part;
    };
    // A receipt of 800 with F_OperFlag 1 dated in the period gives 0, 800, 0; dated before it, it
    // gives 800, 0, 0.
    documents(QStringLiteral("depotM"), QStringLiteral("m.F_Flag = 1 or m.F_Flag = -1"),
              QStringLiteral("coalesce(m.F_TotalPrice,0) * m.F_OperFlag"),
              QStringLiteral("coalesce(m.F_TotalPrice,0) * m.F_OperFlag"), QStringLiteral("0"));
    // A payment of 300 before the period gives -300, 0, 0, which lowers the start; one within the
    // period gives 0, 0, 300.
    documents(QStringLiteral("cashPayM"), QStringLiteral("m.F_Flag = -1 or m.F_Flag = -8"),
              QStringLiteral("-coalesce(m.F_SKprice,0)"), QStringLiteral("0"), QStringLiteral("coalesce(m.F_SKprice,0)"));
    // Grouping by F_Unit adds t_client's F_Name rows to the documents' F_client values, so the two
    // must be spelled alike for a supplier's amounts to land on one row.
    s += SqlStatement{QStringLiteral(") as x group by F_Unit"), {}};
    return s;
}

ReportQuery buildQuery(const ReportInput &in)
{
    ReportQuery q;
    q.steps << ReportStep::sql({QStringLiteral("delete from tempUnit"), {}}, QStringLiteral("清空"))
            << ReportStep::sql(fillStatement(in), QStringLiteral("汇总"));
    // When CheckBox1 is ticked, suppliers with no amount are shown, so its value goes straight
    // into showZero.
    q.select = resultSelect(in.values.value(QStringLiteral("CheckBox1")).toBool());
    q.fields = kFields;
    return q;
}

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmFkChangeTotalFx");
    d.caption = QStringLiteral("应付帐款本期发生汇总");
    d.command = 503;
    d.layoutName = QStringLiteral("FKchangeTotalFx");
    d.numberProfile = 5;
    d.templateName = QStringLiteral("frFKchangeTotalFx");
    d.exportName = QStringLiteral("应付帐款本期发生汇总统计");
    d.secondPrintFormat = true;
    d.filters = filters();
    d.filters << FilterSpec::checkBox(QStringLiteral("CheckBox1"), QStringLiteral("显示零库存"));
    GridColumn supplier(QStringLiteral("f_Unit"), QStringLiteral("采购供应商"), 180);
    supplier.setFooterText(QStringLiteral("合 计"));
    d.columns = {supplier, moneyColumn(QStringLiteral("F_Begin"), QStringLiteral("期初应付款"), true),
                 moneyColumn(QStringLiteral("F_Enter"), QStringLiteral("本期借方发生"), true),
                 moneyColumn(QStringLiteral("F_Out"), QStringLiteral("本期贷方发生"), true),
                 moneyColumn(QStringLiteral("F_End"), QStringLiteral("期末应付款"), true)};
    d.query = buildQuery;
    return d;
}

} // namespace

TfrmFkChangeTotalFx::TfrmFkChangeTotalFx(QWidget *parent) : ReportWindowBase(descriptor(), parent)
{
    // qobject_cast returns null when the control is missing or is not a check box, and then no
    // connection is made.
    if (auto *box = qobject_cast<QCheckBox *>(filterControl(QStringLiteral("CheckBox1"))))
        connect(box, &QCheckBox::toggled, this, &TfrmFkChangeTotalFx::zeroRowsToggled);
}

const ReportDescriptor &TfrmFkChangeTotalFx::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}

// Does nothing before any query has run or while the model is closed. The query has no steps, so
// tempUnit is neither emptied nor filled again.
void TfrmFkChangeTotalFx::zeroRowsToggled()
{
    // The last run's rows stay in the window's scratch table: only the select is repeated.
    if (!queried() || !model()->isOpen())
        return;
    ReportQuery q;
    // The box's state is read back from filterValues rather than taken from the toggled signal, so
    // the select follows the current value of the control.
    q.select = resultSelect(filterValues().value(QStringLiteral("CheckBox1")).toBool());
    q.fields = kFields;
    runQuery(q);
}
