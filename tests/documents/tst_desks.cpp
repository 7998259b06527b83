// Two desks working on the same data, each a real client: nothing one desk saved is
// overwritten unseen by the other (the message names the other change), picked lines never
// take more than is left of their order or receipt, a file database shared with a saving
// program never fails a deletion, and what one desk changes reaches the other's open windows.

#include "deskactions.h"
#include "receiptfixture.h"
#include "savereceipt.h"
#include "support/testdatabase.h"

#include "data/changewatcher.h"
#include "data/session.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "masterdata/tfrmcltman.h"
#include "masterdata/tfrmcodeman.h"
#include "platform/showmess.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridviewmodel.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>

#include <memory>
#include <vector>

namespace {

// Runs the other desk to the end; its output lines.
QStringList runDesk(const QString &configDir, const QStringList &args)
{
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/desk_client", QStringList{configDir, "乙"} + args);
    if (!p.waitForFinished(120000))
        return {"failed timeout"};
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// An order of 30 units of G001 from 供应商甲; its code.
QString seedOrder(TdmData &dm)
{
    const QString code = "CDD" + ReceiptFixture::today() + "001";
    dm.exec("insert into ddDepotM (F_Code, F_Flag, F_OperFlag, F_Client, F_date) values (:c, 1, 1, '供应商甲', :d)",
            {{"c", code}, {"d", Sql::date(QDate::currentDate())}});
    dm.exec("insert into ddDepotD (F_Code, F_GoodCode, F_Amount, F_Price, F_Rate, F_TotalPrice) values (:c, 'G001', 30, 10, 1, 300)",
            {{"c", code}});
    return code;
}

} // namespace

class TestDesks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { ReceiptFixture::loginAs("001", "甲"); }

    // The other desk saves, deletes or audits the receipt this desk is editing: this desk's
    // save writes nothing and names who did what.
    void documentChangedMeanwhile_data()
    {
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("gone");
        QTest::newRow("edit/edit") << QStringList{"edit-remark", "%code", "%version", "乙的备注"} << "修改" << false;
        QTest::newRow("edit/delete") << QStringList{"delete", "%code", "%version"} << "删除" << true;
        QTest::newRow("audit/edit") << QStringList{"audit", "%code", "%version"} << "审核" << false;
    }
    void documentChangedMeanwhile()
    {
        QFETCH(QStringList, other);
        QFETCH(QString, named);
        QFETCH(bool, gone);
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        const QString code = TestReceipt::saveNew(dm, 2);
        const qint64 id = DocumentStore(dm, DocKind::Receipt).idOfCode(code);
        // This desk reads the receipt (and starts editing it) ...
        const qint64 version = DeskActions::versionOf(dm, "depotM", "F_ID", id);
        QVERIFY(version >= 0);
        // ... the other desk changes it and saves first.
        other.replaceInStrings("%code", code).replaceInStrings("%version", QString::number(version));
        QCOMPARE(runDesk(cfg.path(), other), QStringList{"saved " + code});

        try {
            DeskActions::editRemark(dm, code, version, "甲的备注", id);
            QFAIL("the save went through");
        } catch (const DocumentSaveError &e) {
            QCOMPARE(e.failure(), DocumentSaveError::Failure::Conflict);
            QVERIFY2(e.message().contains("乙") || e.message().contains("审核员"), qPrintable(e.message()));
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QDate::currentDate().toString("yyyy-MM-dd")), qPrintable(e.message()));
        }
        QCOMPARE(dm.QueryInt("select count(*) from depotM where F_Code = :c", {{"c", code}}), gone ? 0 : 1);
        if (!gone)
            QVERIFY(dm.QueryString("select coalesce(F_Mem,'') from depotM where F_Code = :c", {{"c", code}}) != "甲的备注");
        // Deleting or auditing at the old version is refused the same way.
        QVERIFY_THROWS_EXCEPTION(RowConflict, DocumentStore(dm, DocKind::Receipt).remove(code, version));
        QCOMPARE(dm.QueryInt("select count(*) from depotM where F_Code = :c", {{"c", code}}), gone ? 0 : 1);
        // Read again, the record takes this desk's change.
        if (!gone) {
            const qint64 fresh = DeskActions::versionOf(dm, "depotM", "F_ID", id);
            QVERIFY(fresh > version);
            if (named != "审核") {
                DeskActions::editRemark(dm, code, fresh, "甲的备注", id);
                QCOMPARE(dm.QueryString("select F_Mem from depotM where F_Code = :c", {{"c", code}}), QString("甲的备注"));
            }
        }
    }

    // Two desks on one supplier: the later save (or deletion) is refused and names the
    // earlier change.
    void supplierChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("gone");
        QTest::newRow("edit/edit") << "supplier-name" << false;
        QTest::newRow("edit/delete") << "supplier-delete" << true;
    }
    void supplierChangedMeanwhile()
    {
        QFETCH(QString, other);
        QFETCH(bool, gone);
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        ReceiptFixture::seed(dm);
        const qint64 id = dm.QueryInt("select F_ID from t_client where F_Name = '供应商乙'");
        const qint64 version = DeskActions::versionOf(dm, "t_client", "F_ID", id);
        const QString code = dm.QueryString("select F_Code from t_client where F_ID = :id", {{"id", id}});
        QStringList args{other, QString::number(id), QString::number(version)};
        if (!gone)
            args << "乙改的名称";
        const QStringList out = runDesk(cfg.path(), args);
        QCOMPARE(out.size(), 1);
        QVERIFY2(out.first().startsWith("saved"), qPrintable(out.first()));
        try {
            DeskActions::renameSupplier(dm, id, version, "甲改的名称", code);
            QFAIL("the save went through");
        } catch (const RowConflict &e) {
            QCOMPARE(e.deleted(), gone);
            QCOMPARE(e.who(), QString("乙"));
            QVERIFY2(e.message().contains("乙") && e.message().contains(gone ? "删除" : "修改"), qPrintable(e.message()));
        }
        QCOMPARE(dm.QueryInt("select count(*) from t_client where F_ID = :id", {{"id", id}}), gone ? 0 : 1);
        if (!gone)
            QCOMPARE(dm.QueryString("select F_Name from t_client where F_ID = :id", {{"id", id}}), QString("乙改的名称"));
        // The other desk's change was logged once; this desk's refused one not at all.
        QCOMPARE(dm.QueryInt("select count(*) from ChangeLog where F_Table = 't_client'"), 1);
    }

    // Two desks on one entry of a code list, one goods type, one operator or one role, each
    // changed the way its window changes it: the later change is refused, names the earlier
    // one, and writes nothing.
    void masterRecordChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("gone");
        for (const char *kind : {"codelist", "goodstype", "operator", "role"}) {
            QTest::addRow("%s edit/edit", kind) << QString(kind) << false;
            QTest::addRow("%s edit/delete", kind) << QString(kind) << true;
        }
        QTest::addRow("settings edit/edit") << QString("settings") << false;
    }
    void masterRecordChangedMeanwhile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, gone);
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        ReceiptFixture::seed(dm);
        struct Stored {
            QString table, keyField, nameField;
        };
        const QMap<QString, Stored> stored{{"codelist", {"t_code", "F_ID", "F_name"}},
                                           {"goodstype", {"t_treecode", "F_code", "F_name"}},
                                           {"operator", {"OperList", "F_Code", "F_Name"}},
                                           {"role", {"PartList", "F_Code", "F_Name"}},
                                           {"settings", {"SysInfo", "F_ID", "F_Name"}}};
        QString key;
        if (kind == "codelist") {
            dm.exec("insert into t_code (F_type, F_name) values ('goodunit', '箱')");
            key = QString::number(dm.QueryInt("select F_ID from t_code where F_type = 'goodunit' and F_name = '箱'"));
        } else if (kind == "goodstype") {
            dm.exec("insert into t_treecode (F_code, F_name, F_likecode, F_flag) values ('01', '电器', :p, :k)",
                    {{"p", TypeTree::RootPath() + "电器"}, {"k", TypeTree::GoodsKind()}});
            key = "01";
        } else if (kind == "operator") {
            dm.exec("insert into OperList (F_Code, F_Name, F_PartCode) values ('009', '丙', '001')");
            key = "009";
        } else if (kind == "role") {
            dm.exec("insert into PartList (F_Code, F_Name) values ('09', '仓管')");
            key = "09";
        } else {
            if (dm.QueryInt("select count(*) from SysInfo") == 0)
                dm.exec("insert into SysInfo (F_Name) values ('本公司')");
            key = QString::number(dm.QueryInt("select min(F_ID) from SysInfo"));
        }
        const Stored &where = stored[kind];
        DeskActions::MasterChange mine(dm, kind, key); // this desk reads the record
        QStringList args{"master", kind, key};
        if (!gone)
            args << "乙改的名称";
        const QStringList out = runDesk(cfg.path(), args);
        QCOMPARE(out.size(), 1);
        QVERIFY2(out.first().startsWith("saved"), qPrintable(out.first()));
        try {
            mine.run("甲改的名称");
            QFAIL("the change went through");
        } catch (const RowConflict &e) {
            QCOMPARE(e.deleted(), gone);
            QCOMPARE(e.who(), QString("乙"));
            QVERIFY2(e.message().contains("乙"), qPrintable(e.message()));
        }
        const SqlParams byKey{{"k", key}};
        QCOMPARE(dm.QueryInt(QString("select count(*) from %1 where %2 = :k").arg(where.table, where.keyField), byKey), gone ? 0 : 1);
        if (!gone)
            QCOMPARE(dm.QueryString(QString("select %1 from %2 where %3 = :k").arg(where.nameField, where.table, where.keyField), byKey),
                     QString("乙改的名称"));
        QCOMPARE(dm.QueryInt("select count(*) from ChangeLog where F_Table = :t", {{"t", where.table}}), 1);
    }

    // The code list window as a clerk uses it: an entry typed over and saved with Ctrl+S after
    // another desk renamed it is refused, naming that desk; the clerk keeps the typed value
    // (declines reading the list again) and the stored name stays the other desk's.
    void codeListWindowRefusesAnOverwrite()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        ReceiptFixture::seed(dm);
        dm.exec("insert into t_code (F_type, F_name) values ('goodunit', '箱')");
        const QString id = QString::number(dm.QueryInt("select F_ID from t_code where F_type = 'goodunit' and F_name = '箱'"));
        MessageScript msgs;
        TFrmCodeMan w;
        w.show();
        QTabWidget *tabs = w.pageControl();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == "tgoodunit")
                tabs->setCurrentIndex(i);
        DataGrid *grid = w.grid();
        int row = -1;
        for (int r = 0; r < grid->viewModel()->rowCount(); ++r)
            if (grid->viewModel()->cellText(r, 0) == "箱")
                row = r;
        QVERIFY(row >= 0);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(w.isEditing());
        const QModelIndex cell = grid->viewModel()->index(row, 0);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
            if (!e->isHidden())
                editor = e;
        QVERIFY(editor);
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, "Box");

        const QStringList out = runDesk(cfg.path(), {"master", "codelist", id, "乙改的名称"});
        QVERIFY2(out.value(0).startsWith("saved"), qPrintable(out.join('|')));
        msgs.answer(2); // keep the typed value
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(msgs.texts().join('|').contains("乙"), qPrintable(msgs.texts().join('|')));
        QVERIFY(w.isEditing());
        QCOMPARE(grid->viewModel()->cellText(row, 0), QString("Box"));
        QCOMPARE(dm.QueryString("select F_name from t_code where F_ID = :id", {{"id", id}}), QString("乙改的名称"));
        QCOMPARE(dm.QueryInt("select count(*) from ChangeLog where F_Table = 't_code'"), 1);
    }

    // Two desks receive the same order of 30, each picking all 30 before the other saved:
    // the second save stops with what is left.
    void twoDesksPickTheSameOrder()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        const QString order = seedOrder(dm);
        // This desk has picked 30 (not saved yet); the other desk picks 30 and saves.
        const QStringList out = runDesk(cfg.path(), {"receive", order, "G001", "30"});
        QCOMPARE(out.size(), 1);
        QVERIFY2(out.first().startsWith("saved CGD"), qPrintable(out.first()));
        try {
            DeskActions::receive(dm, order, "G001", 30);
            QFAIL("the save went through");
        } catch (const DocumentSaveError &e) {
            QCOMPARE(e.failure(), DocumentSaveError::Failure::Overdrawn);
            QVERIFY2(e.message().contains("订单 " + order + " 货品 G001：剩余 0，本单 30"), qPrintable(e.message()));
        }
        QCOMPARE(dm.QueryFloat("select sum(F_Amount) from depotD where F_JHcode = :o", {{"o", order}}), 30.0);
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 1);
        // A return gives back what was received; then that much is outstanding again.
        DocumentStore returns(dm, DocKind::Return);
        DocumentStore::Save r;
        r.code = returns.nextCode();
        r.insertStatement = "insert into depotM (F_Code, F_Flag, F_OperFlag, F_Client, F_date) values (:Code, -1, -1, '供应商甲', :date)";
        r.values = {{"date", Sql::date(QDate::currentDate())}};
        r.writeLines = [&](const QString &c) {
            dm.exec("insert into depotD (F_Code, F_GoodCode, F_JHcode, F_Amount) values (:c, 'G001', :o, 40)", {{"c", c}, {"o", order}});
        };
        // More than was received cannot be returned ...
        try {
            returns.save(r);
            QFAIL("the return went through");
        } catch (const DocumentSaveError &e) {
            QCOMPARE(e.failure(), DocumentSaveError::Failure::Overdrawn);
            QVERIFY2(e.message().contains("剩余 30，本单 40"), qPrintable(e.message()));
        }
        // ... unless the clerk confirms it.
        r.acceptOverdrawn = true;
        returns.save(r);
        QCOMPARE(DeskActions::receive(dm, order, "G001", 30).left(3), QString("CGD"));
    }

    // Two desks pay the same receipt of 100 in full: the second payment stops.
    void twoDesksPayTheSameReceipt()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        const QString receipt = TestReceipt::saveNew(dm, 10); // 100
        const QStringList out = runDesk(cfg.path(), {"pay", receipt, "100"});
        QCOMPARE(out.size(), 1);
        QVERIFY2(out.first().startsWith("saved FKD"), qPrintable(out.first()));
        try {
            DeskActions::pay(dm, receipt, 100);
            QFAIL("the payment went through");
        } catch (const DocumentSaveError &e) {
            QCOMPARE(e.failure(), DocumentSaveError::Failure::Overdrawn);
            QVERIFY2(e.message().contains("单据 " + receipt + "：剩余 0，本单 100"), qPrintable(e.message()));
        }
        QCOMPARE(dm.QueryFloat("select sum(F_TotalPrice) from cashPayD where F_CGDcode = :r", {{"r", receipt}}), 100.0);
        // Part of it is still open to another payment.
        dm.exec("delete from cashPayD");
        dm.exec("delete from cashPayM");
        DeskActions::pay(dm, receipt, 60);
        QVERIFY_THROWS_EXCEPTION(DocumentSaveError, DeskActions::pay(dm, receipt, 50));
        DeskActions::pay(dm, receipt, 40);
        QCOMPARE(dm.QueryFloat("select sum(F_TotalPrice) from cashPayD where F_CGDcode = :r", {{"r", receipt}}), 100.0);
    }

    // Four desks at once, each receiving 1 unit of the same order of 30 fifteen times: exactly
    // 30 go through, every other save stops, none fails.
    void fourDesksDrawOnOneOrder()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        const QString order = seedOrder(dm);
        std::vector<std::unique_ptr<QProcess>> desks;
        for (int d = 0; d < 4; ++d) {
            auto p = std::make_unique<QProcess>();
            p->start(QCoreApplication::applicationDirPath() + "/desk_client",
                     {cfg.path(), QString("desk%1").arg(d), "receive", order, "G001", "1", "15"});
            desks.push_back(std::move(p));
        }
        int saved = 0, overdrawn = 0, failed = 0;
        for (const auto &p : desks) {
            QVERIFY(p->waitForFinished(300000));
            for (const QString &line : QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
                saved += line.startsWith("saved") ? 1 : 0;
                overdrawn += line.startsWith("overdrawn") ? 1 : 0;
                failed += line.startsWith("failed") ? 1 : 0;
            }
        }
        qInfo("%s: 4 desks, 60 receipts tried on an order of 30: %d saved, %d stopped, %d failed", qPrintable(backend),
              saved, overdrawn, failed);
        QCOMPARE(failed, 0);
        QCOMPARE(saved, 30);
        QCOMPARE(overdrawn, 30);
        QCOMPARE(dm.QueryFloat("select sum(F_Amount) from depotD where F_JHcode = :o", {{"o", order}}), 30.0);
    }

    // Deleting documents one after another while another program saves receipts all the time:
    // every deletion goes through.
    void deleteBesideASavingProgram()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        QStringList codes;
        for (int i = 0; i < 200; ++i)
            codes << TestReceipt::saveNew(dm, 1);
        QProcess saver;
        // 400 receipts of 5 lines, each holding the write lock a few milliseconds.
        saver.start(QCoreApplication::applicationDirPath() + "/doc_save_client", {cfg.path(), "400", "5", "3"});
        QVERIFY(saver.waitForReadyRead(30000));
        DocumentStore store(dm, DocKind::Receipt);
        int failures = 0;
        for (const QString &code : std::as_const(codes)) {
            try {
                store.remove(code, DeskActions::versionOf(dm, "depotM", "F_Code", code));
            } catch (const DbError &e) {
                ++failures;
                qWarning("%s", qPrintable(e.message()));
            }
        }
        const bool overlapped = saver.state() != QProcess::NotRunning;
        QVERIFY(saver.waitForFinished(300000));
        QVERIFY2(saver.exitCode() == 0, saver.readAllStandardError().constData());
        qInfo("%s: 200 deletions beside a program saving 400 receipts (still saving at the end: %s): %d failed",
              qPrintable(backend), overlapped ? "yes" : "no", failures);
        QCOMPARE(failures, 0);
        QCOMPARE(dm.QueryInt("select count(*) from depotM"), 400);
    }

    // What the other desk saves reaches an open supplier list and an open receipt window
    // within 2 seconds, without a query.
    void changesReachOpenWindows()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        QTemporaryDir cfg;
        t.writeConfig(cfg.path());
        ReceiptFixture::seed(dm);
        const QString code = TestReceipt::saveNew(dm, 2);
        MessageScript ms;
        TfrmCltMan list(0);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        TFrmInCaiGouDeptGl receipts;
        receipts.show();
        QVERIFY(QTest::qWaitForWindowExposed(&receipts));
        QCOMPARE(receipts.shownValue("F_Code").toString(), code);
        // Let the watcher take its first reading.
        QTest::qWait(700);

        const qint64 id = dm.QueryInt("select F_ID from t_client where F_Name = '供应商乙'");
        const qint64 version = DeskActions::versionOf(dm, "t_client", "F_ID", id);
        QVERIFY(runDesk(cfg.path(), {"supplier-name", QString::number(id), QString::number(version), "新名称"})
                    .value(0).startsWith("saved"));
        auto names = [&] {
            QStringList n;
            for (int r = 0; r < list.rowCount(); ++r)
                n << list.rowValue(r, "F_Name").toString();
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(names().contains("新名称"), 2000);

        const qint64 docVersion = DeskActions::versionOf(dm, "depotM", "F_Code", code);
        QVERIFY(runDesk(cfg.path(), {"edit-remark", code, QString::number(docVersion), "乙改过"}).value(0).startsWith("saved"));
        QTRY_COMPARE_WITH_TIMEOUT(receipts.shownValue("F_Mem").toString(), QString("乙改过"), 2000);
        auto *notice = receipts.findChild<QLabel *>("StatusPanel0");
        QVERIFY(notice);
        QVERIFY2(notice->text().contains("已被其他操作员修改"), qPrintable(notice->text()));

        // A receipt saved on the other desk joins the day's list; the shown one stays shown.
        const QString order = seedOrder(dm);
        QVERIFY(runDesk(cfg.path(), {"receive", order, "G001", "1"}).value(0).startsWith("saved"));
        QTRY_COMPARE_WITH_TIMEOUT(receipts.dayList()->rowCount(), 2, 2000);
        QCOMPARE(receipts.shownValue("F_Code").toString(), code);
        QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
    }
};

QTEST_MAIN(TestDesks)
#include "tst_desks.moc"
