// The goods selection dialog in its two uses: adding lines to a receipt being edited, and
// picking one goods code.

#include "receiptfixture.h"
#include "support/testdatabase.h"

#include "data/session.h"
#include "documents/documentlinegrid.h"
#include "documents/documentlinemodel.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "masterdata/tdlggoodxz.h"
#include "masterdata/typenoderecord.h"
#include "platform/showmess.h"
#include "widgets/datagrid.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridviewmodel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace ReceiptFixture;

namespace {

// Starts a new receipt in a shown window and enters the supplier, so the goods dialog has a
// receipt to add lines to. QVERIFY cannot be used in a function that returns a value, so a window
// that never appears only gives a warning here.
std::unique_ptr<TFrmInCaiGouDeptGl> newReceipt()
{
    auto w = std::make_unique<TFrmInCaiGouDeptGl>();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    click(w.get(), "tbNew");
    w->findChild<QLineEdit *>("cbeClient")->setText(QStringLiteral("供应商甲"));
    return w;
}

// Reads F_Code from every listed row in row order, so comparisons against a code list also check
// the order the dialog lists them in.
QStringList listedCodes(TDlgGoodXz &dlg)
{
    QStringList codes;
    for (int r = 0; r < dlg.rowCount(); ++r)
        codes << dlg.model()->value(r, QStringLiteral("F_Code")).toString();
    return codes;
}

// Matches the whole text at any depth of the type tree and returns the first match, or null if no
// node has that name; callers that need the node check it with QVERIFY.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// initTestCase_data adds global data rows, so QtTest runs every test once per row. init logs in
// again before each test, and each test seeds its own data.
class TestGoodsDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { loginAs(); }

    // Worked trace: the root lists G001–G005. Taking the current row adds G001, which drops out of
    // the list. btnSLT adds G002 and moves on to G003. 确定 on G005 adds it. The receipt ends with
    // G001, G002 and G005.
    void addingGoodsToTheReceipt()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        MessageScript messages;
        auto w = newReceipt();
        {
            // The dialog lives only in this block, so it is destroyed before the receipt's lines
            // are read.
            TDlgGoodXz dlg(w.get());
            dlg.prepareAdd(w.get());
            // Nothing is listed until a type is chosen.
            QCOMPARE(dlg.rowCount(), 0);
            dlg.show();
            QTreeWidget *tree = dlg.tree();
            QCOMPARE(tree->topLevelItem(0)->text(0), QString("商品类别"));
            tree->setCurrentItem(tree->topLevelItem(0));
            // search reports whether the listing ran; the counts below only mean something if it
            // did.
            QVERIFY(dlg.search());
            // The root covers every type, disabled goods included.
            QCOMPARE(listedCodes(dlg), (QStringList{"G001", "G002", "G003", "G004", "G005"}));
            // The label counts the rows listed, so it reads 5 for the root listing above.
            QCOMPARE(dlg.findChild<QLabel *>("Label2")->text(), QString("当前货品数量： 5 个"));

            // Takes the current row, the first one (G001), into the receipt and removes it from
            // the listing. G002 becomes current.
            dlg.chooseCurrent();
            QCOMPARE(listedCodes(dlg), (QStringList{"G002", "G003", "G004", "G005"}));
            QCOMPARE(dlg.currentGoodsCode(), QString("G002"));
            // btnSLT takes the current goods (G002) and leaves the dialog open with the next row
            // current.
            dlg.findChild<QPushButton *>("btnSLT")->click();
            QCOMPARE(dlg.currentGoodsCode(), QString("G003"));
            // The last one: "确定" adds it and closes.
            QVERIFY(dlg.locate("G005"));
            // BitBtn1 takes the located G005 and accepts the dialog; result() shows it was
            // accepted and not cancelled.
            dlg.findChild<QPushButton *>("BitBtn1")->click();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        // Three lines with quantity 1 and the default price; the placeholder made way.
        DocumentLineModel *lines = w->lines();
        QCOMPARE(lines->rowCount(), 3);
        const QStringList codes{"G001", "G002", "G005"};
        const QList<double> prices{1200.5, 85.25, 12};
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(lines->value(r, "F_GoodCode").toString(), codes.at(r));
            QCOMPARE(lines->value(r, "F_Amount").toDouble(), 1.0);
            QCOMPARE(lines->value(r, "F_Price").toDouble(), prices.at(r));
            QCOMPARE(lines->value(r, "F_Rate").toDouble(), 1.0);
            QCOMPARE(lines->value(r, "F_TotalPrice").toDouble(), prices.at(r));
            // Every line carries the receipt's own code, which ties it to this receipt when it is
            // saved.
            QCOMPARE(lines->value(r, "F_Code").toString(), w->currentCode());
        }
        QCOMPARE(lines->value(0, "F_Unit").toString(), QString("台"));

        // A second opening lists the goods already on the document again.
        {
            TDlgGoodXz dlg(w.get());
            dlg.prepareAdd(w.get());
            dlg.show();
            dlg.tree()->setCurrentItem(dlg.tree()->topLevelItem(0));
            dlg.search();
            QCOMPARE(dlg.rowCount(), 5);
        }
        // Saving must raise no message. It stores the three lines, and the header total is 1200.5
        // + 85.25 + 12 = 1297.75.
        click(w.get(), "tbSave");
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QCOMPARE(t.dm().QueryInt("select count(*) from depotD"), 3);
        QCOMPARE(t.dm().QueryFloat("select F_TotalPrice from depotM"), 1297.75);
    }

    // Type filters come first, then the code, name and 规格 boxes, each checked against the rows it
    // leaves listed.
    void filters()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        auto w = newReceipt();
        TDlgGoodXz dlg(w.get());
        dlg.prepareAdd(w.get());
        dlg.show();
        QTreeWidget *tree = dlg.tree();
        // A type covers its sub-types.
        tree->setCurrentItem(node(tree, "电器"));
        dlg.search();
        QCOMPARE(listedCodes(dlg), (QStringList{"G001", "G002", "G004"}));
        tree->setCurrentItem(node(tree, "电视"));
        dlg.search();
        QCOMPARE(listedCodes(dlg), QStringList{"G001"});
        // Back at the root, so the text filters below act on all five goods.
        tree->setCurrentItem(tree->topLevelItem(0));
        // The code narrows at each keystroke (prefix), the name by contains, the 规格 field
        // by prefix; wildcards are taken literally.
        auto *code = dlg.findChild<QLineEdit *>("edtCode");
        // keyClicks sends one key at a time. "G00" is a prefix of all five codes, so nothing is
        // narrowed yet.
        QTest::keyClicks(code, "G00");
        QCOMPARE(dlg.rowCount(), 5);
        QTest::keyClicks(code, "3");
        QCOMPARE(listedCodes(dlg), QStringList{"G003"});
        code->clear();
        // A literal "%" is in no code, so the list is empty rather than everything.
        QTest::keyClicks(code, "%");
        QCOMPARE(dlg.rowCount(), 0);
        code->clear();
        dlg.findChild<QLineEdit *>("edtName")->setText("音");
        // Unlike the code box, the name box filters only when BitBtn3 is clicked.
        dlg.findChild<QPushButton *>("BitBtn3")->click();
        QCOMPARE(listedCodes(dlg), QStringList{"G002"});
        dlg.findChild<QLineEdit *>("edtName")->clear();
        // With the padding around it, " 42 " still finds G001.
        dlg.findChild<QLineEdit *>("edtSpec")->setText(" 42 ");
        dlg.findChild<QPushButton *>("BitBtn3")->click();
        QCOMPARE(listedCodes(dlg), QStringList{"G001"});

        // Enter in the name or specification box runs the search; the dialog stays open.
        auto *name = dlg.findChild<QLineEdit *>("edtName");
        auto *spec = dlg.findChild<QLineEdit *>("edtSpec");
        spec->clear();
        name->setText("音");
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(listedCodes(dlg), QStringList{"G002"});
        name->clear();
        spec->setText(" 42 ");
        // Key_Enter is the keypad key; Return is checked above, so both keys are covered.
        QTest::keyClick(spec, Qt::Key_Enter);
        QCOMPARE(listedCodes(dlg), QStringList{"G001"});
        QVERIFY(dlg.isVisible());
    }

    // A click or Enter on a goods type lists its goods; the dialog stays open.
    void typeClickedOrEnteredListsItsGoods()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        auto w = newReceipt();
        TDlgGoodXz dlg(w.get());
        dlg.prepareAdd(w.get());
        dlg.show();
        // The window has to be on screen before a mouse click on its tree can land on an item.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTreeWidget *tree = dlg.tree();
        QTreeWidgetItem *tv = node(tree, "电视");
        QVERIFY(tv);
        // visualItemRect only gives a usable point for an item scrolled into view, so the click
        // point is taken after scrolling.
        tree->scrollToItem(tv);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tv).center());
        QCOMPARE(listedCodes(dlg), QStringList{"G001"});
        tree->setCurrentItem(node(tree, "电器"));
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(listedCodes(dlg), (QStringList{"G001", "G002", "G004"}));
        QVERIFY(dlg.isVisible());
        QCOMPARE(w->lines()->rowCount(), 1); // nothing taken into the receipt
    }

    // Adds goods through the editor opened from the dialog, then checks that the new goods are
    // listed, current, and can be taken into the receipt.
    void newGoodsFromTheDialog()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        MessageScript messages;
        auto w = newReceipt();
        TDlgGoodXz dlg(w.get());
        dlg.prepareAdd(w.get());
        dlg.show();
        dlg.tree()->setCurrentItem(dlg.tree()->topLevelItem(0));
        dlg.search();
        // The goods editor is filled in and saved while it is open.
        QTimer::singleShot(0, [] {
            QWidget *editor = QApplication::activeModalWidget();
            QVERIFY(editor);
            editor->findChild<QLineEdit *>("edtCode")->setText("G100");
            editor->findChild<QLineEdit *>("edtName")->setText("新商品");
            editor->findChild<QPushButton *>("Button1")->click();
            // The editor may stay open after Button1; closing it ends its modal loop so the
            // BitBtn4 click can return.
            if (editor->isVisible())
                editor->close();
        });
        dlg.findChild<QPushButton *>("BitBtn4")->click();
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('|')));
        QVERIFY(listedCodes(dlg).contains("G100"));
        QCOMPARE(dlg.currentGoodsCode(), QString("G100"));
        // The receipt still has one line after this, so the new goods took the place of the empty
        // line rather than adding a second one.
        dlg.chooseCurrent();
        QCOMPARE(w->lines()->rowCount(), 1);
        QCOMPARE(w->lines()->value(0, "F_GoodName").toString(), QString("新商品"));
    }

    void supplierFromTheSelectionDialog()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        auto w = newReceipt();
        auto *box = w->findChild<QLineEdit *>("cbeClient");
        // The box is emptied first, so the later text can only come from the selection dialog.
        box->clear();
        QTimer::singleShot(0, [] {
            QWidget *dlg = QApplication::activeModalWidget();
            QVERIFY(dlg);
            auto *grid = dlg->findChild<DataGrid *>("DBGridEh1");
            // Scans the grid's view rows for 供应商乙 in column 1 and makes that row current before
            // BitBtn1 confirms it.
            for (int r = 0; r < grid->viewModel()->rowCount(); ++r)
                if (grid->viewModel()->index(r, 1).data().toString() == "供应商乙")
                    grid->setCurrentRow(r);
            dlg->findChild<QPushButton *>("BitBtn1")->click();
        });
        // The trigger opens the selection dialog modally and returns only after the timer above
        // has confirmed it.
        w->findChild<QAction *>("cbeClientButton")->trigger();
        QCOMPARE(box->text(), QString("供应商乙"));
    }

    // The dialog has no receipt here. In pick mode it lists goods in use, which leaves out G004,
    // even though the root listing when adding included it.
    void pickingACode()
    {
        REQUIRE_TEST_DB(t);
        seed(t.dm());
        TDlgGoodXz dlg;
        dlg.preparePick(QString());
        // Only goods in use.
        QCOMPARE(listedCodes(dlg), (QStringList{"G001", "G002", "G003", "G005"}));
        // Not accepted gives an empty code; the accepted form gives the current row's code.
        QVERIFY(dlg.pickResult(false).isEmpty());
        QVERIFY(dlg.locate("G003"));
        QCOMPARE(dlg.pickResult(true), QString("G003"));
        // Cancelled through the dialog itself.
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.findChild<QPushButton *>("BitBtn2")->click(); });
        QVERIFY(dlg.PickCode(QString()).isEmpty());
        // Chosen with a double-click equivalent: the floating button.
        QTimer::singleShot(0, &dlg, [&dlg] {
            dlg.locate("G005");
            dlg.findChild<QPushButton *>("btnSLT")->click();
        });
        QCOMPARE(dlg.PickCode(QString()), QString("G005"));
    }
};

// QTEST_MAIN creates the application and runs the private slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestGoodsDialog)
#include "tst_goodsdialog.moc"
