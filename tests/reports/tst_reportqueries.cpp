// The query descriptions of the report windows without their windows: what an operator types
// never changes a statement, every placeholder is bound, and the runner stops a failing run
// with the scratch tables as they were.

#include "reportfixture.h"

#include "data/dberror.h"
#include "data/sqlparams.h"
#include "documents/orderexecution.h"
#include "reports/reportcatalogue.h"
#include "reports/reportdescriptor.h"
#include "reports/reportrunner.h"
#include "support/testdatabase.h"
#include "widgets/gridresultmodel.h"

#include <QTest>

namespace {

// Every text filter set to the same text; indexed filters on their last item, dates ticked.
FilterValues allSet(const ReportDescriptor &d, const QString &text)
{
    FilterValues v = FilterValues::defaults(d.filters, QDate(2024, 3, 15));
    for (const FilterSpec &f : d.filters) {
        if (f.isIndexed())
            v.set(f.name, int(f.items.size()) - 1);
        else if (f.kind != FilterSpec::Kind::Date)
            v.set(f.name, text);
    }
    return v;
}

QStringList paramNames(const SqlParams &params)
{
    QStringList names;
    for (const auto &p : params)
        names << p.first;
    return names;
}

} // namespace

class TestReportQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    // A quote, %, _ or \ typed into any filter reaches the database only as a bound value.
    void typedTextChangesNoStatement_data()
    {
        QTest::addColumn<QString>("window");
        for (const ReportDescriptor *d : ReportCatalogue::all())
            QTest::newRow(qPrintable(d->className)) << d->className;
    }
    void typedTextChangesNoStatement()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend != QLatin1String("sqlite"))
            QSKIP("no database involved: checked once");
        QFETCH(QString, window);
        const ReportDescriptor *d = ReportCatalogue::find(window);
        QVERIFY(d);
        const DepotFilter depots(true, {QStringLiteral("一号仓库"), QStringLiteral("O'Brien%")});
        const ReportQuery plain = d->query(ReportInput{*d, allSet(*d, QStringLiteral("abc")), depots});
        const ReportQuery odd = d->query(ReportInput{*d, allSet(*d, QStringLiteral("a'b%c_d\\e")), depots});
        QCOMPARE(odd.select.sql, plain.select.sql);
        QVERIFY(!odd.select.sql.contains(QLatin1Char('\'') + QStringLiteral("a'")));
        QCOMPARE(Sql::placeholders(odd.select.sql), paramNames(odd.select.params));
        // The typed characters stand for themselves inside the LIKE patterns.
        bool escaped = false;
        for (const auto &p : odd.select.params)
            escaped = escaped || p.second.toString().contains(QStringLiteral("a'b\\%c\\_d\\\\e"));
        QVERIFY(escaped);
    }

    // The same statements run on the database: every fragment is valid SQL on both backends.
    void everyFilterRuns_data() { typedTextChangesNoStatement_data(); }
    void everyFilterRuns()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(QString, window);
        const ReportDescriptor *d = ReportCatalogue::find(window);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        for (const QString &text : {QStringLiteral("a'b%c_d\\e"), QString()}) {
            GridResultModel model;
            const ReportQuery q = d->query(ReportInput{*d, allSet(*d, text), DepotFilter(true, {QStringLiteral("一号仓库")})});
            const ReportRunner::Result r = ReportRunner::run(db.dm(), q, model);
            QVERIFY2(r.ok(), qPrintable(r.error));
            QVERIFY(model.isOpen());
        }
    }

    // Steps run in order in one transaction; a failing step stops the run before the select and
    // leaves the scratch table as it was.
    void failingStepStopsTheRun()
    {
        REQUIRE_TEST_DB(db);
        TdmData &dm = db.dm();
        dm.exec(QStringLiteral("insert into tempCode (F_code) values ('kept')"));
        ReportQuery q;
        q.steps << ReportStep::sql({QStringLiteral("delete from tempCode"), {}})
                << ReportStep::sql({QStringLiteral("insert into tempCode (F_code) values (:c)"), {{QStringLiteral("c"), QStringLiteral("new")}}})
                << ReportStep::call([](TdmData &d) { d.exec(QStringLiteral("insert into tempCode (F_nothing) values (1)")); });
        q.select = {QStringLiteral("select F_code from tempCode"), {}};
        GridResultModel model;
        QList<int> progress;
        const ReportRunner::Result r = ReportRunner::run(dm, q, model, [&](int done, int, const QString &) { progress << done; });
        QCOMPARE(r.failure, ReportRunner::Failure::Step);
        QCOMPARE(r.failedStep, 2);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(progress, (QList<int>{0, 1, 2}));
        QVERIFY(!model.isOpen());
        QCOMPARE(dm.QueryString(QStringLiteral("select F_code from tempCode")), QStringLiteral("kept"));

        // Without the failing step the run ends with the select of the rebuilt table.
        q.steps.removeLast();
        progress.clear();
        const ReportRunner::Result ok = ReportRunner::run(dm, q, model, [&](int done, int, const QString &) { progress << done; });
        QVERIFY2(ok.ok(), qPrintable(ok.error));
        QCOMPARE(progress, (QList<int>{0, 1, 2}));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.value(0, 0).toString(), QStringLiteral("new"));

        // A failing select is told apart from a failing step.
        q.select = {QStringLiteral("select F_nothing from tempCode"), {}};
        QCOMPARE(ReportRunner::run(dm, q, model).failure, ReportRunner::Failure::Select);
        QCOMPARE(model.rowCount(), 1);
    }

    // The order-execution steps of the order picking dialog serve a report run as they are:
    // conditions made by the statement builder for orders and deliveries alike.
    void orderExecutionStepsInARun()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        ReportSqlBuilder header;
        header.prefix("m.F_Client", "华东");
        OrderExecution::Scope scope;
        scope.key = OrderExecution::RowKey::OrderGoods;
        scope.orders = header.statement();
        scope.deliveries = header.statement();
        ReportQuery q;
        q.addSteps(OrderExecution::buildSteps(scope));
        q.select = {"select F_OLDcode, F_code, F_yinWg, F_yiWg, F_yiTH, F_weiWg from tempDdGood order by F_OLDcode", {}};
        GridResultModel model;
        const ReportRunner::Result r = ReportRunner::run(db.dm(), q, model);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.value(0, "F_OLDcode").toString(), QString("CDD20240225001"));
        // Ordered 10, received 10, returned 2: 2 still outstanding.
        QCOMPARE(model.value(0, "F_yinWg").toDouble(), 10.0);
        QCOMPARE(model.value(0, "F_yiWg").toDouble(), 10.0);
        QCOMPARE(model.value(0, "F_yiTH").toDouble(), 2.0);
        QCOMPARE(model.value(0, "F_weiWg").toDouble(), 2.0);
    }

    // The field names of a select as the program spells them.
    void selectFieldNames()
    {
        const ReportQuery q = ReportQuery::selecting(
            {QStringLiteral("m.F_Code"), QStringLiteral("(F_TotalPrice * F_OperFlag) as F_totalprice"), QStringLiteral("F_date")},
            QStringLiteral("from depotM m"));
        QCOMPARE(q.fields, (QStringList{QStringLiteral("F_Code"), QStringLiteral("F_totalprice"), QStringLiteral("F_date")}));
        QCOMPARE(q.select.sql, QStringLiteral("select m.F_Code, (F_TotalPrice * F_OperFlag) as F_totalprice, F_date from depotM m"));
    }

    // Command-line values: dates or off, item numbers in range, unknown names refused.
    void filterValuesFromText()
    {
        const ReportDescriptor *d = ReportCatalogue::find(QStringLiteral("TFrmInCaiGouDeptCX"));
        FilterValues v = FilterValues::defaults(d->filters, QDate(2024, 3, 15));
        QCOMPARE(v.date(QStringLiteral("dtpFromDate")), QDate(2024, 3, 1));
        QCOMPARE(v.date(QStringLiteral("dtpToDate")), QDate(2024, 3, 15));
        QString error;
        QVERIFY(v.setFromText(d->filters, QStringLiteral("dtpFromDate"), QStringLiteral("off"), &error));
        QVERIFY(!v.date(QStringLiteral("dtpFromDate")).isValid());
        QVERIFY(v.setFromText(d->filters, QStringLiteral("dtpToDate"), QStringLiteral("2024-02-29"), &error));
        QCOMPARE(v.date(QStringLiteral("dtpToDate")), QDate(2024, 2, 29));
        QVERIFY(!v.setFromText(d->filters, QStringLiteral("dtpToDate"), QStringLiteral("2023-02-29"), &error));
        QVERIFY(v.setFromText(d->filters, QStringLiteral("RadioGroup2"), QStringLiteral("2"), &error));
        QCOMPARE(v.index(QStringLiteral("RadioGroup2")), 2);
        QVERIFY(!v.setFromText(d->filters, QStringLiteral("RadioGroup2"), QStringLiteral("3"), &error));
        QVERIFY(!v.setFromText(d->filters, QStringLiteral("cbbtype"), QStringLiteral("x"), &error));
        QVERIFY(!v.setFromText(d->filters, QStringLiteral("edtNothing"), QStringLiteral("x"), &error));
        QVERIFY(error.contains(QStringLiteral("unknown filter")));
    }
};

QTEST_MAIN(TestReportQueries)
#include "tst_reportqueries.moc"
