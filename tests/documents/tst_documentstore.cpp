/*
 * Tests DocumentStore and LinePrice against each backend row that TestDatabase adds. It covers
 * code numbering per kind and day, and saves that store a master row and its lines together. It
 * also covers how a code taken by another client is recovered, how a failed save is classified,
 * audit, removal, the day list filter and last-price fallbacks. The multi-process cases start
 * doc_save_client programs on a config written by the test database, then check the stored rows.
 * The row counts assume the tables hold only what the test itself inserted.
 */
#include "savereceipt.h"
#include "support/testdatabase.h"

#include "data/dberror.h"
#include "data/session.h"
#include "documents/lastprice.h"

#include <QProcess>
#include <QSqlQuery>

#include <memory>
#include <vector>

class TestDocumentStore : public QObject
{
    Q_OBJECT
private slots:
    // Each test slot runs once for every backend row added here.
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void numberingPerKindAndDay()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        const QDate day(2024, 3, 15);
        DocumentStore receipts(dm, DocKind::Receipt), returns(dm, DocKind::Return), orders(dm, DocKind::Order),
            invoices(dm, DocKind::Invoice), payments(dm, DocKind::Payment);
        // A code is a three-letter kind prefix, the day as yyyyMMdd and a three-digit number, so
        // an empty table starts the receipt series at CGD20240315001.
        QCOMPARE(receipts.nextCode(day), QString("CGD20240315001"));
        // The flags 1, 1 make this row count as a receipt, so the receipt series moves on to 002.
        dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag) values ('CGD20240315001', 1, 1)");
        QCOMPARE(receipts.nextCode(day), QString("CGD20240315002"));
        // Returns share the table but have their own series.
        QCOMPARE(returns.nextCode(day), QString("CTD20240315001"));
        QCOMPARE(orders.nextCode(day), QString("CDD20240315001"));
        QCOMPARE(invoices.nextCode(day), QString("CKP20240315001"));
        QCOMPARE(payments.nextCode(day), QString("FKD20240315001"));
        // Another day starts again at 001.
        QCOMPARE(receipts.nextCode(day.addDays(1)), QString("CGD20240316001"));
    }

    void saveWritesLinesAndMasterTogether()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        // The helper saves a receipt with three lines and returns its code; its master total comes
        // out as 30.
        const QString code = TestReceipt::saveNew(dm, 3);
        QCOMPARE(dm.QueryInt("select count(*) from depotD where F_Code = :c", {{"c", code}}), 3);
        QCOMPARE(dm.QueryFloat("select F_TotalPrice from depotM where F_Code = :c", {{"c", code}}), 30.0);
        // A failing master statement leaves no line behind.
        DocumentStore store(dm, DocKind::Receipt);
        DocumentStore::Save s;
        s.code = store.nextCode();
        s.insertStatement = "insert into depotM (F_Code, F_NoSuchColumn) values (:Code, 1)";
        // If this ran before the failing insert, its row must be rolled back with the master; if
        // it never ran, there is nothing to roll back.
        s.writeLines = [&](const QString &c) { dm.exec("insert into depotD (F_Code, F_GoodCode) values (:c, 'x')", {{"c", c}}); };
        // The column does not exist, so the master insert is refused and save throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, store.save(s));
        QCOMPARE(dm.QueryInt("select count(*) from depotD where F_GoodCode = 'x'"), 0);
    }

    void codeTakenMeanwhileGetsTheNextOne()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        // A second connection acts as another client whose rows this store cannot predict when it
        // hands out a code.
        auto other = t.secondClient();
        DocumentStore store(dm, DocKind::Receipt);
        const QString shown = store.nextCode();
        // The other client stores a receipt under the same code while this one is being entered.
        const QString taken = TestReceipt::saveNew(*other, 1);
        // Both clients saw the same next number, so the second client took the code this store
        // already showed.
        QCOMPARE(taken, shown);
        DocumentStore::Save s;
        s.code = shown;
        s.insertStatement = TestReceipt::kInsert;
        s.values = {{"MakeDate", Sql::date(QDate::currentDate())}, {"Maker", "m"}, {"Depot", "d"}, {"TotalPrice", 0.0},
                    {"Client", "c"}, {"date", Sql::date(QDate::currentDate())}, {"Amount", 0.0}};
        QStringList linesWrittenFor;
        s.writeLines = [&](const QString &c) { linesWrittenFor << c; };
        // Saving under the shown code meets an existing row, and save moves to a later number in
        // the same series instead of failing.
        const QString stored = store.save(s);
        QVERIFY(stored != shown);
        // The first 11 characters are the prefix and the day, so only the three-digit number
        // differs.
        QCOMPARE(stored.left(11), shown.left(11));
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 2);
        // The code is settled before the lines are written: they are written once, under it.
        QCOMPARE(linesWrittenFor, QStringList{stored});
    }

    // A code that the series cannot get past (a row of another kind holds the next number)
    // fails the save as a code clash, never as a connection failure, and stores nothing.
    void clashThatPersistsNamesItself()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        DocumentStore store(dm, DocKind::Receipt);
        const QString head = "CGD" + QDate::currentDate().toString("yyyyMMdd");
        // 001 is held by a receipt, so a save under it must look further along the series.
        dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag) values (:c, 1, 1)", {{"c", head + "001"}});
        // Flags 0, 0 keep this row out of the receipt series, so the series still offers 002,
        // which the table already holds. The clash cannot be got past.
        dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag) values (:c, 0, 0)", {{"c", head + "002"}});
        DocumentStore::Save s;
        s.code = head + "001";
        s.insertStatement = TestReceipt::kInsert;
        s.values = {{"MakeDate", Sql::date(QDate::currentDate())}, {"Maker", "m"}, {"Depot", "d"}, {"TotalPrice", 0.0},
                    {"Client", "c"}, {"date", Sql::date(QDate::currentDate())}, {"Amount", 0.0}};
        int lineWrites = 0;
        // Counts calls so the test can show that no lines are written while the code is unsettled.
        s.writeLines = [&](const QString &) { ++lineWrites; };
        try {
            store.save(s);
            QFAIL("the save went through");
        } catch (const DocumentSaveError &e) {
            QCOMPARE(e.failure(), DocumentSaveError::Failure::CodeClash);
        }
        QCOMPARE(lineWrites, 0);
        // Only the two seeded rows remain, so the failed save left no master row.
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 2);

        // A statement the database refuses is a database failure.
        s.insertStatement = "insert into depotM (F_Code, F_NoSuchColumn) values (:Code, 1)";
        // The refused statement binds only :Code, so the earlier values are cleared.
        s.values.clear();
        try {
            store.save(s);
            QFAIL("the save went through");
        } catch (const DocumentSaveError &e) {
            QCOMPARE(e.failure(), DocumentSaveError::Failure::Database);
        }
    }

    void removeAuditUnaudit()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        DocumentStore store(dm, DocKind::Receipt);
        const QString code = TestReceipt::saveNew(dm, 2);
        // audit sets the check flag, the auditor name and the audit date on the master row.
        QVERIFY(store.audit(code, "审核员", QDate(2026, 5, 1)));
        QCOMPARE(dm.QueryInt("select F_CheckFlag from depotM where F_Code = :c", {{"c", code}}), 1);
        QCOMPARE(dm.QueryString("select F_Auditer from depotM where F_Code = :c", {{"c", code}}), QString("审核员"));
        QVERIFY(dm.QueryString("select F_AudDate from depotM where F_Code = :c", {{"c", code}}).startsWith("2026-05-01"));
        // Un-auditing twice leaves the mark twice, also when the remark was empty.
        QVERIFY(store.unaudit(code, "000管理员"));
        QVERIFY(store.unaudit(code, "000管理员"));
        QCOMPARE(dm.QueryString("select F_Mem from depotM where F_Code = :c", {{"c", code}}), QString("反审反审"));
        QCOMPARE(dm.QueryInt("select F_CheckFlag from depotM where F_Code = :c", {{"c", code}}), 0);
        // remove deletes the master row and its lines; both tables were holding only this receipt.
        store.remove(code);
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 0);
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), 0);
    }

    void dayListKeepsDocumentsWithoutDepot()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        const QDate day(2026, 4, 2);
        // Three receipts on the same day: one in the depot that is asked for, one in another depot
        // and one with an empty depot.
        for (const auto &[code, depot] : {std::pair{"CGD20260402001", "一号仓库"}, {"CGD20260402002", "二号仓库"}, {"CGD20260402003", ""}})
            dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag, F_date, F_Depot) values (:c, 1, 1, :d, :p)",
                    {{"c", code}, {"d", Sql::date(day)}, {"p", depot}});
        // A return on the same day, with flags -1, -1, must not appear in a receipt store's list.
        dm.exec("insert into depotM (F_Code, F_Flag, F_OperFlag, F_date) values ('CTD20260402001', -1, -1, :d)", {{"d", Sql::date(day)}});
        DocumentStore store(dm, DocKind::Receipt);
        // The caller supplies the depot filter; the coalesce keeps rows whose depot is null or
        // empty.
        const QString cond = "and (F_Depot in (:dep0) or coalesce(F_Depot,'') = '')";
        QSqlQuery q = dm.newQuery();
        // dayListParams adds the day's bindings to the caller's dep0, and dayListStatement wraps
        // cond into the store's query.
        QVERIFY(dm.OpenQuery(store.dayListStatement(cond), q, store.dayListParams(day, {{"dep0", "一号仓库"}})));
        QStringList codes;
        while (q.next())
            codes << q.value("F_Code").toString();
        // 002 drops out through the depot filter and the return drops out by kind, leaving 001 and
        // 003 in that order.
        QCOMPARE(codes, (QStringList{"CGD20260402001", "CGD20260402003"}));
    }

    void lastPriceRules()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        // An enter price of 5 on the goods row is the fallback when no document price is chosen.
        dm.exec("insert into t_goods (F_Code, F_Name, F_EnterPrice) values ('G1', 'g', 5)");
        // Writes one master row with the given flag and client and one G1 line at the given price.
        auto line = [&](const char *code, int flag, const char *client, double price) {
            dm.exec("insert into depotM (F_Code, F_Flag, F_Client) values (:c, :f, :cl)", {{"c", code}, {"f", flag}, {"cl", client}});
            dm.exec("insert into depotD (F_Code, F_GoodCode, F_Price) values (:c, 'G1', :p)", {{"c", code}, {"p", price}});
        };
        line("CGD1", 1, "甲", 7);
        line("CGD2", 1, "乙", 8);
        line("CTD1", -1, "甲", 6);
        using LinePrice::Source;
        QCOMPARE(LinePrice::lastPrice(dm, Source::Receipts, 1, "G1", "甲", 1), 8.0);  // latest of any supplier
        QCOMPARE(LinePrice::lastPrice(dm, Source::Receipts, 2, "G1", "甲", 1), 7.0);  // latest of this supplier
        QCOMPARE(LinePrice::lastPrice(dm, Source::Receipts, 2, "G1", "丙", 1), 5.0);  // never delivered: goods price
        // With mode 0 the receipt history is passed over and the goods price of 5 is returned.
        QCOMPARE(LinePrice::lastPrice(dm, Source::Receipts, 0, "G1", "甲", 1), 5.0);
        QCOMPARE(LinePrice::lastPrice(dm, Source::Receipts, 1, "G1", "甲", -1), 6.0); // returns from returns
        // No order lines exist, so the orders source falls back to the goods price.
        QCOMPARE(LinePrice::lastPrice(dm, Source::Orders, 1, "G1", "甲", 1), 5.0);
        // Goods that are neither in t_goods nor on any line give 0.
        QCOMPARE(LinePrice::lastPrice(dm, Source::Receipts, 1, "NONE", "甲", 1), 0.0);
    }

    // Clients in separate processes saving at the same moment never share a code and never lose lines.
    void concurrentClientsKeepCodesUnique()
    {
        REQUIRE_TEST_DB(t);
        // The test only runs on the PostgreSQL backend; other backends skip it.
        if (backend != "postgres")
            QSKIP("several desks share a PostgreSQL server");
        QTemporaryDir cfg;
        // The client processes read the connection settings from this directory, so they reach the
        // same database as the test.
        t.writeConfig(cfg.path());
        QList<QProcess *> clients;
        for (int i = 0; i < 3; ++i) {
            auto *p = new QProcess(this);
            // Three clients save 15 receipts each; the totals below work out as 3 × 15 = 45
            // masters and 45 × 5 = 225 lines, so five lines per receipt.
            p->start(QCoreApplication::applicationDirPath() + "/doc_save_client", {cfg.path(), "15", "5", "5"});
            clients << p;
        }
        for (QProcess *p : clients) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
            delete p;
        }
        TdmData &dm = t.dm();
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 45);
        // A count of distinct codes equal to the row count proves no code was stored twice.
        QCOMPARE(dm.QueryInt("select count(distinct F_Code) from depotM"), 45);
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), 225);
        // No master may have more or fewer than its five lines, so no lines were lost or stored
        // under another code.
        QCOMPARE(dm.QueryInt("select count(*) from depotM m where (select count(*) from depotD d where d.F_Code = m.F_Code) <> 5"), 0);
    }

    // Eight desks saving 50 receipts each at once, of 1 to 100 lines (one desk only 100-line
    // receipts, one only single lines): every save goes through on its first call, no code is
    // given twice and every line is stored under its receipt.
    void eightDesksOfMixedLengthsAllSave()
    {
        REQUIRE_TEST_DB(t);
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        // A length argument of "100" or "1" is fixed; "1-100" lets a desk vary its receipt lengths
        // in that range.
        const QStringList lengths{"100", "1", "1-100", "1-100", "1-100", "1-100", "1-100", "1-100"};
        std::vector<std::unique_ptr<QProcess>> desks;
        for (int d = 0; d < int(lengths.size()); ++d) {
            auto p = std::make_unique<QProcess>();
            p->start(QCoreApplication::applicationDirPath() + "/doc_save_client",
                     {cfg.path(), "50", lengths.at(d), "0", QString::number(d)});
            desks.push_back(std::move(p));
        }
        QHash<QString, int> printed; // code -> lines, as the desks reported them
        for (const auto &p : desks) {
            QVERIFY(p->waitForFinished(300000));
            // A failing desk's stderr becomes the failure message.
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            const QStringList out = QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            // Each desk prints a first line and then one "code lines" line per receipt: 1 + 50 =
            // 51.
            QCOMPARE(out.size(), 51);
            // The first line is skipped; each later line gives the code and the line count the
            // desk saved under it.
            for (const QString &line : out.mid(1)) {
                const QStringList f = line.split(' ');
                QVERIFY2(!printed.contains(f.at(0)), qPrintable("code given twice: " + f.at(0)));
                printed.insert(f.at(0), f.at(1).toInt());
            }
        }
        TdmData &dm = t.dm();
        // Eight desks × 50 receipts = 400 codes, none reported twice.
        QCOMPARE(printed.size(), 400);
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 400);
        QCOMPARE(dm.QueryInt("select count(distinct F_Code) from depotM"), 400);
        int lines = 0;
        for (int n : std::as_const(printed))
            lines += n;
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), lines);
        QSqlQuery q = dm.newQuery();
        QVERIFY(dm.OpenQuery("select m.F_Code, m.F_date, (select count(*) from depotD d where d.F_Code = m.F_Code) "
                             "from depotM m", q));
        while (q.next()) {
            const QString code = q.value(0).toString();
            QVERIFY2(printed.contains(code), qPrintable(code));
            QCOMPARE(q.value(2).toInt(), printed.value(code));
            // The code carries the day the receipt was entered.
            QCOMPARE(code.mid(3, 8), Sql::toDate(q.value(1)).toString("yyyyMMdd"));
        }
    }

    // A client killed in the middle of a save leaves either the whole receipt or nothing.
    void killedClientLeavesNothingHalfSaved()
    {
        REQUIRE_TEST_DB(t);
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        QProcess p;
        // One receipt of 50 lines is saved, and the client prints "ready" before it starts.
        p.start(QCoreApplication::applicationDirPath() + "/doc_save_client", {cfg.path(), "1", "50", "5000"});
        QVERIFY(p.waitForReadyRead(30000));
        QVERIFY(p.readLine().startsWith("ready"));
        // Wait until the lines are written inside the open transaction, then kill the client.
        QTest::qWait(1500);
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        TdmData &dm = t.dm();
        // QTRY waits, because the server may roll back the killed client's open transaction only
        // after it notices the lost connection.
        QTRY_COMPARE_WITH_TIMEOUT(dm.QueryInt("select count(*) from depotD"), 0, 10000);
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 0);
        // The database takes the next save normally.
        TestReceipt::saveNew(dm, 2);
        QCOMPARE(dm.QueryInt("select count(*) from depotD"), 2);
    }
};

QTEST_MAIN(TestDocumentStore)
#include "tst_documentstore.moc"
