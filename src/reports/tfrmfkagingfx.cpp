#include "tfrmfkagingfx.h"

#include "payablesparts.h"
#include "reportchart.h"

#include "data/dberror.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QTabWidget>

#include <array>

namespace {

using namespace PayablesParts;

const std::array<QString, 3> kLimitNames{QStringLiteral("edtDays1"), QStringLiteral("edtDays2"),
                                         QStringLiteral("edtDays3")};
const std::array<int, 3> kDefaultLimits{30, 60, 90};
const std::array<QString, 4> kBucketFields{QStringLiteral("F_Days1"), QStringLiteral("F_Days2"),
                                           QStringLiteral("F_Days3"), QStringLiteral("F_Days4")};

// The bucket limits in days: the edited values, the default where a box holds no whole number
// (the window's boxes take digits only); nothing unless they are from 0 up, each above the one
// before.
std::optional<std::array<int, 3>> limits(const FilterValues &values)
{
    std::array<int, 3> days = kDefaultLimits;
    for (size_t i = 0; i < kLimitNames.size(); ++i) {
        bool ok = false;
        const int typed = values.text(kLimitNames[i]).trimmed().toInt(&ok);
        if (ok)
            days[i] = typed;
        if (days[i] < 0)
            return std::nullopt;
    }
    if (days[0] >= days[1] || days[1] >= days[2])
        return std::nullopt;
    return days;
}

// "0-30天", "31-60天", "61-90天", "90天以上" for the limits.
std::array<QString, 4> bucketTitles(const std::array<int, 3> &days)
{
    return {QStringLiteral("0-%1天").arg(days[0]), QStringLiteral("%1-%2天").arg(days[0] + 1).arg(days[1]),
            QStringLiteral("%1-%2天").arg(days[1] + 1).arg(days[2]), QStringLiteral("%1天以上").arg(days[2])};
}

// The as-of date: the ticked date, today while unticked.
QDate asOf(const FilterValues &values)
{
    const QDate d = values.date(QStringLiteral("dtpToDate"));
    return d.isValid() ? d : QDate::currentDate();
}

// One row per item of a supplier's account up to the as-of date: F_Debit what it owes (the
// opening payable, order 0, oldest bucket; receipts, order 1, in the bucket of their age),
// F_Credit what settles it (returns and payments, order 2).
SqlStatement itemsStatement(ReportSqlBuilder &b, const QString &supplier, const QDate &date,
                            const std::array<int, 3> &days)
{
    ReportSqlBuilder opening = b.child();
    opening.contains(QStringLiteral("F_Name"), supplier);
    SqlStatement s{QStringLiteral("select F_Name as F_Unit,"
                                  " case when coalesce(F_BegPrice,0) > 0 then F_BegPrice else 0 end as F_Debit,"
                                  " case when coalesce(F_BegPrice,0) < 0 then -F_BegPrice else 0 end as F_Credit,"
                                  " 4 as F_Bucket, 0 as F_Ord, null as F_DocDate, '' as F_DocCode"
                                  " from t_client where coalesce(F_OperFlag,0) = 0 and coalesce(F_UseFlag,0) = 0"),
                   {}};
    s += opening.statement();

    const auto documents = [&](const QString &columns, const QString &table, const QString &flags) {
        ReportSqlBuilder d = b.child();
        QString sql = columns;
        // The receipts' columns name the bucket bounds %1..%3: the oldest date of each bucket.
        // Bound one by one: the values go in the order the placeholders appear.
        if (sql.contains(QLatin1String("%1"))) {
            const QString first = d.bind(Sql::date(date.addDays(-days[0])));
            const QString second = d.bind(Sql::date(date.addDays(-days[1])));
            const QString third = d.bind(Sql::date(date.addDays(-days[2])));
            sql = sql.arg(first, second, third);
        }
        const QString until = d.bind(Sql::date(date));
        SqlStatement part{QStringLiteral(" union all select m.F_client, %1 from %2 as m").arg(sql, table)
                              + countedSupplierJoin(QStringLiteral("m.F_client"))
                              + QStringLiteral(" where (%1) and m.F_MakeDate <= %2").arg(flags, until)
                              + countedSupplierCondition(),
                          {}};
        d.contains(QStringLiteral("m.F_client"), supplier);
        part += d.statement();
        s += part;
    };
    documents(QStringLiteral("coalesce(m.F_TotalPrice,0) * m.F_OperFlag, 0, case when m.F_MakeDate >= %1 then 1"
                             " when m.F_MakeDate >= %2 then 2 when m.F_MakeDate >= %3 then 3 else 4 end,"
                             " 1, m.F_MakeDate, m.F_Code"),
              QStringLiteral("depotM"), QStringLiteral("m.F_Flag = 1"));
    documents(QStringLiteral("0, -coalesce(m.F_TotalPrice,0) * m.F_OperFlag, 0, 2, null, ''"), QStringLiteral("depotM"),
              QStringLiteral("m.F_Flag = -1"));
    documents(QStringLiteral("0, coalesce(m.F_SKprice,0), 0, 2, null, ''"), QStringLiteral("cashPayM"),
              QStringLiteral("m.F_Flag = -1 or m.F_Flag = -8"));
    return s;
}

// Each receipt's open part: with F_Cum the supplier's debits up to and including it (oldest
// first) and F_Paid all its credits, the credits cover the debits up to F_Paid and leave the
// rest open. Summed per supplier into the buckets; suppliers whose balance is 0 are left out.
SqlStatement agingSelect(const ReportInput &in, const std::array<int, 3> &days)
{
    ReportSqlBuilder b;
    SqlStatement s{QStringLiteral(
                       "select F_Unit, round(sum(F_Debit) - sum(F_Credit),4) as F_Balance,"
                       " round(sum(case when F_Bucket = 1 then F_Open else 0 end),4) as F_Days1,"
                       " round(sum(case when F_Bucket = 2 then F_Open else 0 end),4) as F_Days2,"
                       " round(sum(case when F_Bucket = 3 then F_Open else 0 end),4) as F_Days3,"
                       " round(sum(case when F_Bucket = 4 then F_Open else 0 end),4) as F_Days4"
                       " from (select F_Unit, F_Debit, F_Credit, F_Bucket, case when F_Cum <= F_Paid then 0"
                       " when F_Cum - F_Debit >= F_Paid then F_Debit else F_Cum - F_Paid end as F_Open"
                       " from (select F_Unit, F_Debit, F_Credit, F_Bucket,"
                       " sum(F_Debit) over (partition by F_Unit order by F_Ord, F_DocDate, F_DocCode"
                       " rows between unbounded preceding and current row) as F_Cum,"
                       " sum(F_Credit) over (partition by F_Unit) as F_Paid from ("),
                   {}};
    s += itemsStatement(b, in.values.text(QStringLiteral("cbeClient")), asOf(in.values), days);
    s += SqlStatement{QStringLiteral(") as x) as c) as o group by F_Unit"
                                     " having round(sum(F_Debit) - sum(F_Credit),4) <> 0 order by F_Unit"),
                      {}};
    return s;
}

// A bar per bucket and supplier, the legend naming the buckets of the limits.
ReportChartSpec chartSpec(const std::array<int, 3> &days)
{
    ReportChartSpec c;
    c.title = QStringLiteral("应付帐款帐龄分布");
    c.leftTitle = QStringLiteral("金额");
    c.bottomTitle = QStringLiteral("采购供应商");
    c.xAxis = ReportChartSpec::XAxis::Categories;
    c.xField = QStringLiteral("F_Unit");
    const auto titles = bucketTitles(days);
    const std::array<QColor, 4> colours{QColor(Qt::darkGreen), QColor(Qt::blue), QColor(255, 140, 0), QColor(Qt::red)};
    for (size_t i = 0; i < kBucketFields.size(); ++i)
        c.series << ReportChartSeries{titles[i], kBucketFields[i], colours[i], ReportChartSeries::Kind::Bar};
    return c;
}

ReportQuery buildQuery(const ReportInput &in)
{
    ReportQuery q;
    const auto days = limits(in.values);
    if (!days) {
        // Nothing is read with limits that make no buckets: the run stops with the reason.
        q.steps << ReportStep::call(
            [](TdmData &) { throw DbError(QStringLiteral("帐龄天数须为递增的非负整数")); }, QStringLiteral("帐龄"));
        return q;
    }
    q.select = agingSelect(in, *days);
    q.fields = {QStringLiteral("F_Unit"), QStringLiteral("F_Balance")};
    for (const QString &f : kBucketFields)
        q.fields << f;
    return q;
}

ReportDescriptor make()
{
    ReportDescriptor d;
    d.className = QStringLiteral("TfrmFkAgingFx");
    d.caption = QStringLiteral("应付帐款帐龄分析");
    d.command = 505;
    d.layoutName = QStringLiteral("FKagingFx");
    d.numberProfile = 5;
    d.templateName = QStringLiteral("frFKagingFx");
    d.exportName = QStringLiteral("应付帐款帐龄分析");
    d.filters = {FilterSpec::valueOnly(QStringLiteral("dtpToDate"), QStringLiteral("截止日期："), FilterSpec::Kind::Date),
                 FilterSpec::valueOnly(QStringLiteral("cbeClient"), QStringLiteral("供 应 商："), FilterSpec::Kind::Pick,
                                       FilterSpec::Picker::Supplier),
                 FilterSpec::valueOnly(kLimitNames[0], QStringLiteral("帐龄一段至(天)："), FilterSpec::Kind::Text),
                 FilterSpec::valueOnly(kLimitNames[1], QStringLiteral("二段至(天)："), FilterSpec::Kind::Text),
                 FilterSpec::valueOnly(kLimitNames[2], QStringLiteral("三段至(天)："), FilterSpec::Kind::Text)};
    GridColumn supplier(QStringLiteral("F_Unit"), QStringLiteral("采购供应商"), 180);
    supplier.setFooterText(QStringLiteral("合 计"));
    const auto titles = bucketTitles(kDefaultLimits);
    d.columns = {supplier, moneyColumn(QStringLiteral("F_Balance"), QStringLiteral("应付余额"), true)};
    for (size_t i = 0; i < kBucketFields.size(); ++i)
        d.columns << moneyColumn(kBucketFields[i], titles[i], true);
    // The bucket columns are titled after the limits of the run.
    d.adjustGrid = [](DataGrid &grid, const FilterValues &v) {
        const auto days = limits(v);
        if (!days)
            return;
        const auto captions = bucketTitles(*days);
        for (size_t i = 0; i < kBucketFields.size(); ++i) {
            const int column = grid.findColumn(kBucketFields[i]);
            if (column >= 0)
                grid.editColumn(column, [caption = captions[i]](GridColumn &c) { c.caption = caption; });
        }
    };
    d.memoCaption = [](const FilterValues &v) {
        return QStringLiteral("截止日期：") + asOf(v).toString(QStringLiteral("yyyy-MM-dd"));
    };
    d.query = buildQuery;

    d.chart = std::make_shared<ReportChartSpec>(chartSpec(kDefaultLimits));
    // The legend and the printed headings name the buckets of the run's limits.
    d.chartFor = [](const FilterValues &v) { return chartSpec(limits(v).value_or(kDefaultLimits)); };
    d.printValue = [](const QString &name, const FilterValues &v) -> std::optional<QVariant> {
        const auto titles = bucketTitles(limits(v).value_or(kDefaultLimits));
        for (size_t i = 0; i < titles.size(); ++i)
            if (name == QStringLiteral("memoDays%1").arg(i + 1))
                return titles[i];
        return std::nullopt;
    };
    return d;
}

} // namespace

TfrmFkAgingFx::TfrmFkAgingFx(QWidget *parent)
    : ReportWindowBase(descriptor(), parent), m_chart(new ReportChart(*descriptor().chart, this))
{
    m_chart->setObjectName(QStringLiteral("Chart1"));
    m_pages = putGridAndPictureOnPages(m_chart);
    for (const QString &name : kLimitNames)
        if (auto *edit = qobject_cast<QLineEdit *>(filterControl(name)))
            edit->setValidator(new QIntValidator(0, 99999, edit));
    connect(this, &ReportWindowBase::resultLoaded, this, [this] {
        descriptor().adjustGrid(*grid(), filterValues());
        m_chart->setSpec(descriptor().chartSpec(filterValues()));
        m_chart->showRows(*model());
    });
}

void TfrmFkAgingFx::firstShow()
{
    ReportWindowBase::firstShow();
    for (size_t i = 0; i < kLimitNames.size(); ++i)
        setFilterValue(kLimitNames[i], QString::number(kDefaultLimits[i]));
}

const ReportDescriptor &TfrmFkAgingFx::descriptor()
{
    static const ReportDescriptor d = make();
    return d;
}
