/*
 * Checks the operation-log query window against each backend row. The test saves and audits a
 * receipt, then writes one goods change-log entry, so the log holds three entries before the
 * window is opened inside an MDI frame. It then checks four things: each filter narrows the
 * result, no editing tool buttons exist, printing goes through one template, and a row opens its
 * receipt window or goods list. Every log entry must be written before the first query, because
 * the default query counts them.
 */
#include "../documents/receiptfixture.h"
#include "../documents/savereceipt.h"
#include "../reporting/reportfixtures.h"

#include "data/changelog.h"
#include "data/session.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "masterdata/tfrmgoodgl.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"
#include "reporting/reportscript.h"
#include "reports/reportcatalogue.h"
#include "reports/tfrmoperlogcx.h"
#include "support/testdatabase.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <QToolButton>

namespace {

// Top-level frame that windows open into. The QMdiArea is parented to the frame, so the frame owns
// and deletes it. The area is shown at a fixed size so the opened windows are actually visible.
struct MainFrame {
    QMainWindow frame;
    QMdiArea *area;
    MainFrame()
    {
        area = new QMdiArea(&frame);
        area->setObjectName("mdiArea");
        frame.setCentralWidget(area);
        frame.resize(1400, 900);
        frame.show();
    }
};

// Returns the first row whose field, read as a string, equals value, or -1 when no row matches.
// Numeric fields are therefore compared by their text form.
int rowOf(const ReportWindowBase &w, const QString &field, const QString &value)
{
    for (int r = 0; r < w.rowCount(); ++r)
        if (w.rowValue(r, field).toString() == value)
            return r;
    return -1;
}

} // namespace

class TestOperLogWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { ReceiptFixture::loginAs(); }

    // "操作日志查询": the filters narrow the log; a document row opens the document, a goods row
    // the goods list at that goods; the window prints through its template and has no tool
    // that changes a row.
    void queryFilterOpenAndPrint()
    {
        REQUIRE_TEST_DB(db);
        TdmData &dm = db.dm();
        MessageScript messages;
        const QString receipt = TestReceipt::saveNew(dm, 2);
        DocumentStore store(dm, DocKind::Receipt);
        // The audit adds a second log entry for the same receipt code, besides the one from saving
        // it.
        QVERIFY(store.audit(receipt, "审核员"));
        dm.exec("insert into t_goods (F_Code, F_Name) values ('G1', '螺丝')");
        {
            // The goods entry is committed inside its own transaction so the window's query can
            // see it.
            DbTransaction tx(dm);
            ChangeLogEntry goods("t_goods", "货品资料管理", "G1", ChangeLogEntry::Action::Edit);
            goods.addChange("F_EnterPrice", 5.0, 6.5);
            goods.write(dm);
            tx.commit();
        }

        MainFrame main;
        auto *w = Mdi::openOrActivate<TfrmOperLogCX>(main.area);
        QCOMPARE(w->windowTitle(), QString("操作日志查询"));
        for (const char *name : {"tbNew", "tbEdit", "tbDel", "tbSave"})
            QVERIFY2(!w->findChild<QToolButton *>(name), name);
        QVERIFY(w->tbQueryClick());
        // This month by default: new, audit, and the goods entry with its one field.
        QCOMPARE(w->rowCount(), 3);
        const int goodsRow = rowOf(*w, "F_Code", "G1");
        QVERIFY(goodsRow >= 0);
        QCOMPARE(w->rowValue(goodsRow, "F_Field").toString(), QString("F_EnterPrice"));
        QCOMPARE(w->rowValue(goodsRow, "F_FieldCaption").toString(), QString("进货价"));
        QCOMPARE(w->rowValue(goodsRow, "F_OldValue").toString(), QString("5"));
        QCOMPARE(w->rowValue(goodsRow, "F_NewValue").toString(), QString("6.5"));

        // Action index 4 keeps only the audit entry, which belongs to the receipt.
        w->setFilterValue("cbbAction", 4);   // 审核
        QVERIFY(w->tbQueryClick());
        QCOMPARE(w->rowCount(), 1);
        QCOMPARE(w->rowValue(0, "F_Code").toString(), receipt);
        // Index 0 clears the action filter again before the code filter is tried.
        w->setFilterValue("cbbAction", 0);
        w->setFilterValue("edtCode", "G1");
        QVERIFY(w->tbQueryClick());
        QCOMPARE(w->rowCount(), 1);
        w->setFilterValue("edtCode", QString());
        // Limiting to the receipt table leaves its two entries, new and audit, and drops the goods
        // entry.
        w->setFilterValue("cbbTable", "采购入库");
        QVERIFY(w->tbQueryClick());
        QCOMPARE(w->rowCount(), 2);
        w->setFilterValue("cbbOper", "没有此人");
        QVERIFY(w->tbQueryClick());
        QCOMPARE(w->rowCount(), 0);
        // Restoring the current operator alone is not enough: a from-date of tomorrow excludes
        // every entry written today.
        w->setFilterValue("cbbOper", Session::instance().sOperName);
        w->setFilterValue("dtpFromDate", QDate::currentDate().addDays(1));
        QVERIFY(w->tbQueryClick());
        QCOMPARE(w->rowCount(), 0);
        w->setFilterValue("dtpFromDate", QDate::currentDate());
        w->setFilterValue("cbbTable", QString());
        QVERIFY(w->tbQueryClick());
        QCOMPARE(w->rowCount(), 3);

        // The script is created before printing so it captures the print. The template's Cell5 is
        // printed once per listed row, hence three texts.
        ReportScript script;
        w->tbPrintClick();
        QCOMPARE(script.entries().size(), 1);
        QCOMPARE(script.entries().at(0).name, QString("frOperLogCX"));
        QCOMPARE(ReportFixtures::printedTexts(script.entries().at(0).report, "Cell5").size(), 3);

        // The receipt opens on its day; the goods in the goods list.
        QVERIFY(w->openRowDocument(rowOf(*w, "F_Code", receipt)));
        auto *receipts = qobject_cast<TFrmInCaiGouDeptGl *>(Mdi::findOpen(TFrmInCaiGouDeptGl::staticMetaObject, main.area));
        QVERIFY(receipts);
        QCOMPARE(receipts->shownValue("F_Code").toString(), receipt);
        QVERIFY(w->openRowDocument(rowOf(*w, "F_Code", "G1")));
        auto *goods = qobject_cast<TFrmGoodGl *>(Mdi::findOpen(TFrmGoodGl::staticMetaObject, main.area));
        QVERIFY(goods);
        QCOMPARE(goods->currentValue("F_Code").toString(), QString("G1"));
        QVERIFY(messages.shown().isEmpty());

        // Only operators holding the command see the window in the catalogue's terms.
        QCOMPARE(ReportCatalogue::find("TfrmOperLogCX")->command, 111);
    }
};

QTEST_MAIN(TestOperLogWindow)
#include "tst_operlogwindow.moc"
