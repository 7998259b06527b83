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

#include <QColor>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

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

// Runs a window's query over every date with the values given into `model` (through the
// window's filter of loaded rows, if it has one); the database's message on failure.
QString runWindow(TdmData &dm, const QString &window, const QList<QPair<QString, QVariant>> &set, GridResultModel &model)
{
    const ReportDescriptor *d = ReportCatalogue::find(window);
    if (!d)
        return "no window " + window;
    FilterValues v = FilterValues::defaults(d->filters);
    v.set("dtpFromDate", QDate());
    v.set("dtpToDate", QDate());
    for (const auto &p : set)
        v.set(p.first, p.second);
    if (d->resultFilter)
        model.setRowFilter(d->resultFilter(v));
    const ReportRunner::Result r = ReportRunner::run(dm, d->query(ReportInput{*d, v, DepotFilter()}), model);
    return r.ok() ? QString() : r.error;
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
        // The steps that fill a scratch table and the final select alike.
        QCOMPARE(odd.steps.size(), plain.steps.size());
        QList<SqlStatement> oddStatements{odd.select};
        QList<SqlStatement> plainStatements{plain.select};
        for (qsizetype i = 0; i < odd.steps.size(); ++i) {
            oddStatements << odd.steps.at(i).statement;
            plainStatements << plain.steps.at(i).statement;
        }
        bool escaped = false;
        for (qsizetype i = 0; i < oddStatements.size(); ++i) {
            const SqlStatement &st = oddStatements.at(i);
            QCOMPARE(st.sql, plainStatements.at(i).sql);
            QVERIFY(!st.sql.contains(QLatin1Char('\'') + QStringLiteral("a'")));
            QCOMPARE(Sql::placeholders(st.sql), paramNames(st.params));
            // The typed characters stand for themselves inside the LIKE patterns.
            for (const auto &p : st.params)
                escaped = escaped || p.second.toString().contains(QStringLiteral("a'b\\%c\\_d\\\\e"));
        }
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

    // Invoice statistics beyond the fixture: invoices without a kind (null or empty) form one
    // group with an empty name; an invoice without lines is listed once in the detail with
    // empty line columns; the purchase-number filter keeps whole invoices in the summary and
    // only the matching lines in the detail.
    void invoiceStatisticsEdges()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        const QString insert = "insert into KPdepotM (F_Code, F_Flag, F_MakeDate, F_date, F_CLTname, F_KPtype, F_KPname,"
                               " F_KPprice, F_TotalPrice, F_CGDcode, F_CheckFlag) values (:c, -1, :d1, :d2, :s, :t, :n, :kp, :tp, :g, 0)";
        db.dm().exec(insert, {{":c", "CKP20240501001"}, {":d1", "2024-05-01"}, {":d2", "2024-05-01"}, {":s", "华南五金"}, {":t", QVariant()},
                              {":n", "无行发票"}, {":kp", 100}, {":tp", 100}, {":g", QVariant()}});
        db.dm().exec(insert, {{":c", "CKP20240502001"}, {":d1", "2024-05-02"}, {":d2", "2024-05-02"}, {":s", "华南五金"}, {":t", ""},
                              {":n", "空类型"}, {":kp", 50}, {":tp", 40}, {":g", "CGD20240305001,CGD20240402001"}});
        db.dm().exec("insert into KPdepotD (F_Code, F_CGDcode, F_TotalPrice, F_Mem) values"
                     " ('CKP20240502001', 'CGD20240305001', 40, '')");
        // Not an invoice (another flag): counted nowhere.
        db.dm().exec("insert into KPdepotM (F_Code, F_Flag, F_MakeDate, F_KPtype, F_KPprice, F_TotalPrice)"
                     " values ('CKP20240503001', 1, '2024-05-03', '普通发票', 999, 999)");

        const auto run = [&](const QString &window, const QList<QPair<QString, QVariant>> &set, GridResultModel &model) {
            const QString failed = runWindow(db.dm(), window, set, model);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        };
        GridResultModel byKind;
        run("TfrmKPcaigouTotalTJ", {{"RadioGroup1", 2}}, byKind);
        QStringList kinds;
        for (int r = 0; r < byKind.rowCount(); ++r)
            kinds << QString("%1|%2|%3").arg(byKind.value(r, "F_name").toString())
                         .arg(byKind.value(r, "F_KPprice").toDouble()).arg(byKind.value(r, "F_totalprice").toDouble());
        QCOMPARE(kinds, (QStringList{"|150|140", "增值税发票|800|800", "普通发票|36|36"}));

        GridResultModel wholeInvoices;
        run("TfrmKPcaigouTotalTJ", {{"edtCGDcode", "0305"}}, wholeInvoices);
        QCOMPARE(wholeInvoices.rowCount(), 1);
        QCOMPARE(wholeInvoices.value(0, "F_name").toString(), QString("华南五金"));
        QCOMPARE(wholeInvoices.value(0, "F_KPprice").toDouble(), 50.0);

        GridResultModel detail;
        run("TfrmKPcaigouDetailTJ", {}, detail);
        QStringList lines;
        for (int r = 0; r < detail.rowCount(); ++r)
            lines << QString("%1|%2|%3").arg(detail.value(r, "F_code").toString(),
                                            detail.value(r, "F_CGDcode").isNull() ? QString("<null>") : detail.value(r, "F_CGDcode").toString(),
                                            detail.value(r, "F_totalprice").isNull() ? QString("<null>")
                                                                                     : QString::number(detail.value(r, "F_totalprice").toDouble()));
        QCOMPARE(lines, (QStringList{"CKP20240312001|CGD20240301001|800", "CKP20240406001|CGD20240402001|36",
                                     "CKP20240406001|<null>|0", "CKP20240501001|<null>|<null>",
                                     "CKP20240502001|CGD20240305001|40"}));

        // The header names CGD20240402001 too, but the detail looks at the lines.
        GridResultModel matching;
        run("TfrmKPcaigouDetailTJ", {{"edtCGDcode", "0402"}}, matching);
        QCOMPARE(matching.rowCount(), 1);
        QCOMPARE(matching.value(0, "F_code").toString(), QString("CKP20240406001"));
    }

    // Supply statistics: returns lower the received figures; a goods whose returns cancel its
    // receipts shows net 0 in red, the detail shows return lines negative and red.
    void supplyReturnsAndRedRows()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        db.dm().exec("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, F_EmpName,"
                     " F_Amount, F_TotalPrice, F_CheckFlag) values ('CTD20240320001', -1, -1, '2024-03-20', '2024-03-20',"
                     " '华东电子', '一号仓库', '张三', 8, 800, 1)");
        db.dm().exec("insert into depotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price, F_Rate,"
                     " F_TotalPrice) values ('CTD20240320001', 'G001', '螺丝', '五金|紧固件', 'M6', '个', 8, 100, 1, 800)");
        const auto run = [&](const QString &window, GridResultModel &model) {
            const QString failed = runWindow(db.dm(), window, {}, model);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        };
        for (const QString window : {"TFrmGYScaigouTotalTj", "TFrmHPcaigouTotalTj"}) {
            GridResultModel summary;
            run(window, summary);
            const ReportDescriptor *d = ReportCatalogue::find(window);
            QStringList red;
            for (int r = 0; r < summary.rowCount(); ++r) {
                if (d->rowStyle(summary, r, r).text == QColor(Qt::red))
                    red << summary.value(r, "F_goodcode").toString();
            }
            QCOMPARE(red, QStringList{"G001"});
            QCOMPARE(summary.value(0, "F_enter").toDouble(), 10.0);
            QCOMPARE(summary.value(0, "F_out").toDouble(), 10.0);
            QCOMPARE(summary.value(0, "F_outPrice").toDouble(), 1000.0);
            QCOMPARE(summary.value(0, "F_end").toDouble(), 0.0);
            QCOMPARE(summary.value(0, "F_endPrice").toDouble(), 0.0);
        }
        GridResultModel detail;
        run("TfrmGYScaigouDetailTJ", detail);
        const ReportDescriptor *d = ReportCatalogue::find("TfrmGYScaigouDetailTJ");
        QStringList red;
        for (int r = 0; r < detail.rowCount(); ++r)
            if (d->rowStyle(detail, r, r).text == QColor(Qt::red))
                red << detail.value(r, "F_Code").toString() + ":" + QString::number(detail.value(r, "F_Amount").toDouble());
        QCOMPARE(red, (QStringList{"CTD20240310001:-2", "CTD20240320001:-8"}));
    }

    // Order execution beyond the reference files: which rows are red in the summary (outstanding
    // rounded to a whole number) and in the detail (as it is), "显示已完" hiding finished rows from
    // the loaded result, and a bound date leaving out the lines whose order is gone.
    void orderExecutionEdges()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error, "orderexecution.sql"), qPrintable(error));
        const auto run = [&](const QString &window, const QList<QPair<QString, QVariant>> &set, GridResultModel &model) {
            const QString failed = runWindow(db.dm(), window, set, model);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        };
        const auto rows = [](const ReportDescriptor &d, const GridResultModel &m, const QString &key) {
            QStringList out;
            for (int r = 0; r < m.rowCount(); ++r)
                out << QString("%1/%2:%3%4")
                           .arg(m.value(r, key).toString(), m.value(r, "F_code").toString())
                           .arg(std::round(m.value(r, "F_weiWG").toDouble() * 1e4) / 1e4)
                           .arg(d.rowStyle(m, r, r).text == QColor(Qt::red) ? "R" : "");
            return out;
        };
        const ReportDescriptor &summary = *ReportCatalogue::find("TFrmCaigouDdTotalTj");
        const ReportDescriptor &detail = *ReportCatalogue::find("TFrmCaigouDdDetailTj");

        GridResultModel open;
        run("TFrmCaigouDdTotalTj", {{"rgXM", 3}}, open);
        QCOMPARE(open.loadedRowCount(), 8);
        // 0.4 outstanding is done in the summary (red) but still shown.
        QCOMPARE(rows(summary, open, "F_client"),
                 (QStringList{"CDD20240225001/G001:2", "CDD20240301001/G002:10", "CDD20240320001/G003:10",
                              "CDD20240501001/G001:6", "CDD20240501001/G002:1", "CDD20240503001/G003:0.4R"}));
        // Received 6 at 95 counts at the order's price 100 x 0.9.
        QCOMPARE(open.value(3, "F_yiWG2").toDouble(), 540.0);
        QCOMPARE(open.value(3, "F_weiWG2").toDouble(), 540.0);
        // "显示已完" shows the finished rows again, red, without a new query.
        open.setRowFilter(summary.resultFilter(FilterValues()));
        QCOMPARE(open.rowCount(), 6);
        FilterValues ticked;
        ticked.set("CheckBox1", true);
        open.setRowFilter(summary.resultFilter(ticked));
        QCOMPARE(open.rowCount(), 8);
        QCOMPARE(rows(summary, open, "F_client").first(), QString("/:-3R"));
        QVERIFY(rows(summary, open, "F_client").contains("CDD20240502001/G002:0R"));
        QCOMPARE(open.value(0, "F_yiWG").toDouble(), 3.0);
        QVERIFY(open.value(0, "F_yiWG2").isNull());

        GridResultModel lines;
        run("TFrmCaigouDdDetailTj", {{"CheckBox1", true}}, lines);
        // The line whose order is gone comes first (no order date); 0.4 is not done here.
        QCOMPARE(rows(detail, lines, "F_JHcode"),
                 (QStringList{"/:-3R", "CDD20240225001/G001:2", "CDD20240301001/G002:10", "CDD20240320001/G003:10",
                              "CDD20240501001/G001:6", "CDD20240501001/G002:1", "CDD20240502001/G002:0R",
                              "CDD20240503001/G003:0.4"}));
        // The goods ordered on two lines of one order: one row, the first line's price.
        QCOMPARE(lines.value(5, "F_yinWG").toDouble(), 5.0);
        QCOMPARE(lines.value(5, "F_price").toDouble(), 50.0);

        // With a date bound the line whose order is gone is not listed.
        GridResultModel fromJanuary;
        run("TFrmCaigouDdDetailTj", {{"CheckBox1", true}, {"dtpFromDate", QDate(2024, 1, 1)}}, fromJanuary);
        QCOMPARE(fromJanuary.rowCount(), 7);
        QCOMPARE(fromJanuary.value(0, "F_JHcode").toString(), QString("CDD20240225001"));

        // A goods name that only a later line of the order carries: that line's quantity
        // counts, the row is still described and priced by the order's first line of the goods.
        db.dm().exec("insert into ddDepotD (F_Code, F_GoodCode, F_GoodName, F_Type, F_Spec, F_Unit, F_Amount, F_Price,"
                     " F_Rate, F_TotalPrice) values ('CDD20240503001', 'G003', '特价布', '纺织', '1.5m', '匹', 1, 8, 1, 8)");
        for (const QString &name : {QStringLiteral("特价"), QString()}) {
            GridResultModel named;
            run("TFrmCaigouDdDetailTj", {{"CheckBox1", true}, {"edtGoodName", name}}, named);
            int row = -1;
            for (int r = 0; r < named.rowCount(); ++r)
                if (named.value(r, "F_JHcode").toString() == "CDD20240503001")
                    row = r;
            QVERIFY(row >= 0);
            QCOMPARE(named.rowCount(), name.isEmpty() ? 8 : 1);
            QCOMPARE(named.value(row, "F_yinWG").toDouble(), name.isEmpty() ? 3.4 : 1.0);
            QCOMPARE(named.value(row, "F_name").toString(), QString("棉布_100%"));
            QCOMPARE(named.value(row, "F_price").toDouble(), 10.0);
            QCOMPARE(named.value(row, "F_yinWG2").toDouble(), name.isEmpty() ? 34.0 : 10.0);
        }
    }

    // An exact filter (supplier, goods code) finds the same rows on both backends whatever the
    // letter case typed: the column is compared under its own collation.
    void exactFiltersIgnoreLetterCase()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error, "orderexecution.sql"), qPrintable(error));
        db.dm().exec("update ddDepotM set F_Client = 'Zeta Supply' where F_Code = 'CDD20240502001'");
        const auto codes = [&](const QList<QPair<QString, QVariant>> &set) {
            GridResultModel model;
            QList<QPair<QString, QVariant>> all = set;
            all.append({"CheckBox1", true});
            const QString failed = runWindow(db.dm(), "TFrmCaigouDdDetailTj", all, model);
            if (!failed.isEmpty())
                return QStringList{failed};
            QStringList out;
            for (int r = 0; r < model.rowCount(); ++r)
                out << model.value(r, "F_JHcode").toString() + "/" + model.value(r, "F_code").toString();
            return out;
        };
        const QStringList zeta = codes({{"cbeClient", "Zeta Supply"}});
        QCOMPARE(zeta, QStringList{"CDD20240502001/G002"});
        for (const char *typed : {"ZETA SUPPLY", "zeta supply", " zeta SUPPLY "})
            QCOMPARE(codes({{"cbeClient", QString::fromUtf8(typed)}}), zeta);
        QVERIFY(codes({{"cbeClient", "Zeta"}}).isEmpty());
        const QStringList g002 = codes({{"cbeGoodCode", "G002"}});
        QVERIFY(!g002.isEmpty());
        QCOMPARE(codes({{"cbeGoodCode", "g002"}}), g002);
    }

    // Two clients running the same statistics at once with different filters each select the
    // rows of their own run: the scratch table belongs to each connection.
    void twoClientsAtOnce_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QStringList>("suppliers");
        QTest::addColumn<QStringList>("firstRows");
        QTest::newRow("supplier supply") << "TFrmGYScaigouTotalTj" << QStringList{}
                                         << QStringList{"华东", "华南"} << QStringList{"华东电子|G001|", "华南五金|G002|"};
        // tempDdGood, filled by the order execution build; grouped by supplier.
        QTest::newRow("order execution") << "TFrmCaigouDdTotalTj" << QStringList{"rgXM=1"}
                                         << QStringList{"华东电子", "华南五金"}
                                         << QStringList{"华东电子|G001|螺丝|10|1000|10|1000|2|200|0|0|2|200",
                                                        "华南五金|G002|电线|10|500|0|0|0|0|0|0|10|500"};
    }
    void twoClientsAtOnce()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(QString, window);
        QFETCH(QStringList, filters);
        QFETCH(QStringList, suppliers);
        QFETCH(QStringList, firstRows);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        QTemporaryDir cfg;
        db.writeConfig(cfg.path());
        std::vector<std::unique_ptr<QProcess>> clients;
        for (const QString &s : suppliers) {
            clients.push_back(std::make_unique<QProcess>());
            clients.back()->start(QCoreApplication::applicationDirPath() + "/report_step_client",
                                  QStringList{cfg.path(), window, "dtpFromDate=off", "dtpToDate=off", "cbeClient=" + s} + filters);
        }
        // Both build before either selects.
        for (const auto &p : clients) {
            QVERIFY(p->waitForStarted(30000));
            while (!p->canReadLine())
                QVERIFY2(p->waitForReadyRead(60000), qPrintable(p->readAllStandardError()));
            QCOMPARE(p->readLine().trimmed(), QByteArray("built"));
        }
        for (const auto &p : clients)
            p->write("go\n");
        for (std::size_t i = 0; i < clients.size(); ++i) {
            QVERIFY(clients.at(i)->waitForFinished(60000));
            QCOMPARE(clients.at(i)->exitCode(), 0);
            const QString output = QString::fromUtf8(clients.at(i)->readAllStandardOutput());
            // One row of its own supplier, then the end.
            QVERIFY2(output.startsWith(firstRows.at(qsizetype(i))) && output.count('\n') == 2, qPrintable(output));
        }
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
