/*
 * Checks the main window's supplier and goods commands and the two Excel import commands against a
 * test database. Each slot resets the session into a temporary directory, logs in directly and
 * shows TFrmMain. It then runs a command either through its CommandRow from findCommand or through
 * the QAction from main.command(). Open MDI children are found through Mdi::findOpen. The modal
 * import dialog is read and rejected from a timer callback, because trigger() blocks while the
 * dialog is shown.
 */
#include "app/shellfixture.h"
#include "suppliergoodsfixture.h"
#include "support/testdatabase.h"

#include "app/commandtable.h"
#include "app/tfrmmain.h"
#include "masterdata/importkind.h"
#include "masterdata/tfrmcltman.h"
#include "masterdata/tfrmexcelimport.h"
#include "masterdata/tfrmgoodgl.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

// The main-window commands 202 (供货厂商管理) and 203 (货品资料管理), and the Excel imports 106
// (导入货品资料) and 107 (导入供应厂商).
class TestSupplierGoodsCommands : public QObject
{
    Q_OBJECT
private slots:
    // QtTest treats these rows as global data, so each slot runs once per row.
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void supplierCommandOpensOneListAndReloadsIt()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        QTemporaryDir dir;
        // The session is reset into the fresh temporary directory before TFrmMain is built; dir is
        // declared before main, so it is destroyed after the window.
        ShellFixture::resetSession(dir.path());
        TFrmMain main;
        QVERIFY(ShellFixture::loginDirect(t.dm(), "000", &main));
        main.show();
        QVERIFY(SupplierGoodsFixture::addPartner(t.dm(), 0, "S1", "甲厂"));
        // The client C1 must stay out of the supplier list, so the list starts with 1 row.
        QVERIFY(SupplierGoodsFixture::addPartner(t.dm(), 1, "C1", "甲客户"));
        const CommandRow *row = findCommand(202);
        QVERIFY(row);
        QCOMPARE(row->caption, QStringLiteral("供货厂商管理"));
        row->execute(main);
        auto *list = qobject_cast<TfrmCltMan *>(Mdi::findOpen(TfrmCltMan::staticMetaObject, main.mdiArea()));
        QVERIFY(list);
        QCOMPARE(list->kind(), 0);
        QCOMPARE(list->windowTitle(), QStringLiteral("供应商资料管理"));
        QCOMPARE(list->rowCount(), 1);
        // S2 is added while the list is open: the second trigger of 202 must reuse that window and
        // reload it, leaving one TfrmCltMan subwindow with 2 rows.
        QVERIFY(SupplierGoodsFixture::addPartner(t.dm(), 0, "S2", "乙厂"));
        main.command(202)->trigger();
        int open = 0;
        for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
            open += qobject_cast<TfrmCltMan *>(sub->widget()) ? 1 : 0;
        QCOMPARE(open, 1);
        QCOMPARE(list->rowCount(), 2);
    }

    void goodsCommandWithoutSupplierRight()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        QTemporaryDir dir;
        ShellFixture::resetSession(dir.path());
        QVERIFY(ShellFixture::addRole(t.dm(), "R1", {"203"}));
        QVERIFY(ShellFixture::addOperator(t.dm(), {"zs", "张三", "", "R1"}));
        TFrmMain main;
        QVERIFY(ShellFixture::loginDirect(t.dm(), "zs", &main));
        main.show();
        QVERIFY(!main.command(202)->isVisible());
        QVERIFY(main.command(203)->isVisible());
        // Running the table row directly goes past the hidden action, yet it still opens no list,
        // so the right is checked when the command runs as well.
        findCommand(202)->execute(main);
        QVERIFY(!Mdi::findOpen(TfrmCltMan::staticMetaObject, main.mdiArea()));
        main.command(203)->trigger();
        auto *goods = qobject_cast<TFrmGoodGl *>(Mdi::findOpen(TFrmGoodGl::staticMetaObject, main.mdiArea()));
        QVERIFY(goods);
        QCOMPARE(goods->windowTitle(), QStringLiteral("货品资料管理"));
    }

    void importCommandsOpenTheWizard_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("kind");
        QTest::newRow("goods") << 106 << QStringLiteral("导入货品资料") << int(ImportKind::Goods);
        QTest::newRow("suppliers") << 107 << QStringLiteral("导入供应厂商") << int(ImportKind::Suppliers);
    }
    void importCommandsOpenTheWizard()
    {
        REQUIRE_TEST_DB(t);
        QFETCH(int, code);
        QFETCH(QString, caption);
        QFETCH(int, kind);
        MessageScript msgs;
        QTemporaryDir dir;
        ShellFixture::resetSession(dir.path());
        TFrmMain main;
        QVERIFY(ShellFixture::loginDirect(t.dm(), "000", &main));
        main.show();
        QVERIFY(SupplierGoodsFixture::addCode(t.dm(), "depot", "一号仓"));
        QVERIFY(main.command(code));
        QCOMPARE(main.command(code)->text(), caption);
        int shownKind = -1;
        QString sample;
        QString title;
        int depots = -1;
        // The import dialog is modal, so trigger() below returns only once it closes. This
        // zero-delay timer fires inside that modal loop, copies the dialog's state into the locals
        // and rejects the dialog. Without an active TfrmExcelImport nothing is copied, and the -1
        // defaults fail the checks.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TfrmExcelImport *>(QApplication::activeModalWidget());
            if (!w)
                return;
            shownKind = w->kind();
            title = w->windowTitle();
            sample = w->findChild<QLineEdit *>(QStringLiteral("edtSample"))->text();
            depots = w->depotBox()->count();
            w->reject();
        });
        main.command(code)->trigger();
        QCOMPARE(shownKind, kind);
        QCOMPARE(title, QStringLiteral("Excel 数据导入"));
        QVERIFY2(sample.endsWith(ImportKind::sampleFile(kind)), qPrintable(sample));
        // The opening-stock depots are listed for the goods import only.
        QCOMPARE(depots, kind == ImportKind::Goods ? 1 : 0);
    }
};

QTEST_MAIN(TestSupplierGoodsCommands)
#include "tst_suppliergoodscommands.moc"
