// Finding goods and suppliers by pinyin where a clerk types to find them: the goods and
// supplier selection dialogs and the code cell of a document line. Code matches come first,
// then name matches, then pinyin matches.

#include "receiptfixture.h"
#include "support/testdatabase.h"

#include "data/pinyinindex.h"
#include "data/pinyinkeys.h"
#include "documents/documentlinegrid.h"
#include "documents/documentlinemodel.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "masterdata/tdlgcltxz.h"
#include "masterdata/tdlggoodxz.h"
#include "platform/showmess.h"
#include "widgets/gridresultmodel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

using namespace ReceiptFixture;

namespace {

// Beside the goods of the receipt fixture (电视机, 收音机, 铅笔, 旧款电话, 钢笔).
void seedNames(TdmData &dm)
{
    // The fixture's goods come first, then eight more goods chosen for the pinyin cases.
    seed(dm);
    const struct {
        const char *code, *name;
        // A flag of 1 marks P007: the code search in the goods dialog still lists it, while the
        // line code cell rejects it.
        int flag;
    } goods[] = {
        {"LSD01", "扳手", 0},     {"P001", "螺丝钉", 0},     {"P002", "螺丝刀", 0},     {"P003", "lsd灯泡", 0},
        {"P004", "M8螺栓", 0},    {"P005", "银行专用锁", 0}, {"P006", "长城胶带", 0},   {"P007", "停用螺母", 1},
    };
    for (const auto &g : goods)
        dm.exec("insert into t_goods (F_Code, F_Name, F_Type, F_Unit, F_EnterPrice, F_Flag) values (:c, :n, :t, '个', 1, :f)",
                {{"c", g.code}, {"n", QString::fromUtf8(g.name)}, {"t", QStringLiteral("\\\\电器")}, {"f", g.flag}});
    dm.exec("insert into t_client (F_operFlag, F_Code, F_Name, F_UseFlag) values (0, 'S03', '长城五金行', 0)");
    dm.exec("insert into t_client (F_operFlag, F_Code, F_Name, F_UseFlag) values (0, 'S04', 'ABC五金', 0)");
    // As the editors and the import do after writing rows.
    QSqlDatabase db = dm.db();
    QString error;
    // qFatal ends the whole run if the keys cannot be written, since every lookup case depends on
    // them.
    if (!PinyinIndex::fillAll(db, dm.pinyinKeys(), PinyinIndex::Scope::Missing, &error))
        qFatal("pinyin keys: %s", qPrintable(error));
}

// Reads one field from each listed row in display order, because the cases check that order.
QStringList listed(PickDialogBase &dlg, const char *field)
{
    QStringList codes;
    for (int r = 0; r < dlg.rowCount(); ++r)
        codes << dlg.model()->value(r, QLatin1String(field)).toString();
    return codes;
}

// Returns a receipt in new mode with a supplier and focus in the line grid, so typeCell lands in
// the first line's code cell.
std::unique_ptr<TFrmInCaiGouDeptGl> newReceipt()
{
    auto w = std::make_unique<TFrmInCaiGouDeptGl>();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    click(w.get(), "tbNew");
    w->findChild<QLineEdit *>("cbeClient")->setText(QStringLiteral("供应商甲"));
    w->lineGrid()->setFocus();
    return w;
}

} // namespace

class TestPinyinLookup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { loginAs(); }

    void goodsDialog_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        const QString code = QStringLiteral("edtCode");
        // For lsd, LSD01 matches by code, P003 by its name lsd灯泡, and then 螺丝钉 and 螺丝刀 match by
        // the initials l, s and d.
        QTest::newRow("initials: code, name, then pinyin") << code << "lsd" << QStringList{"LSD01", "P003", "P001", "P002"};
        QTest::newRow("full syllables") << code << "luosiding" << QStringList{"P001"};
        QTest::newRow("syllables, any case") << code << "LuoSi" << QStringList{"P001", "P002"};
        QTest::newRow("latin and digits in the name") << code << "m8ls" << QStringList{"P004"};
        QTest::newRow("latin and digits, full") << code << "M8luoshuan" << QStringList{"P004"};
        QTest::newRow("polyphone 行 as hang") << code << "yinhang" << QStringList{"P005"};
        QTest::newRow("polyphone 行 as xing, initials") << code << "yxzys" << QStringList{"P005"};
        QTest::newRow("polyphone 长 as chang") << code << "changcheng" << QStringList{"P006"};
        QTest::newRow("polyphone 长 as zhang, initials") << code << "zcjd" << QStringList{"P006"};
        QTest::newRow("polyphone 铅 as qian") << code << "qb" << QStringList{"G003"};
        QTest::newRow("polyphone 铅 as yan") << code << "yanbi" << QStringList{"G003"};
        // The code search also lists P007, although it is not in use.
        QTest::newRow("codes as before") << code << "P00" << QStringList{"P001", "P002", "P003", "P004", "P005", "P006", "P007"};
        QTest::newRow("code mixed with pinyin") << code << "g00" << QStringList{"G001", "G002", "G003", "G004", "G005"};
        QTest::newRow("han name") << code << "螺丝" << QStringList{"P001", "P002"};
        // The % is matched as a literal character, so nothing matches.
        QTest::newRow("wildcards literal") << code << "l%d" << QStringList{};
        // The name box skips code matches, so LSD01 (named 扳手) drops out.
        QTest::newRow("name box: name, then pinyin") << QStringLiteral("edtName") << "lsd" << QStringList{"P003", "P001", "P002"};
        QTest::newRow("name box: polyphone") << QStringLiteral("edtName") << "zhangcheng" << QStringList{"P006"};
    }
    void goodsDialog()
    {
        REQUIRE_TEST_DB(t);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        seedNames(t.dm());
        TDlgGoodXz dlg;
        dlg.preparePick(QString());
        dlg.show();
        // The list is read with the tree's first item current.
        dlg.tree()->setCurrentItem(dlg.tree()->topLevelItem(0));
        auto *edit = dlg.findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setText(typed);
        // The code box lists matches as it is typed into; other boxes need search(), which must
        // succeed.
        if (box != QLatin1String("edtCode"))
            QVERIFY(dlg.search());
        QCOMPARE(listed(dlg, "F_Code"), codes);
    }

    void supplierDialog_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        const QString code = QStringLiteral("edtCode");
        QTest::newRow("initials") << code << "gys" << QStringList{"供应商甲", "供应商乙"};
        QTest::newRow("polyphones as chang and hang") << code << "ccwjh" << QStringList{"长城五金行"};
        QTest::newRow("polyphones as zhang and xing") << code << "zhangchengwujinxing" << QStringList{"长城五金行"};
        QTest::newRow("latin letters of the name") << code << "abc" << QStringList{"ABC五金"};
        QTest::newRow("latin and pinyin") << code << "abcwj" << QStringList{"ABC五金"};
        QTest::newRow("codes as before") << code << "S0" << QStringList{"供应商甲", "供应商乙", "长城五金行", "ABC五金"};
        // The initials wj match in the middle of the name, not only at its start.
        QTest::newRow("pinyin in the middle") << code << "wj" << QStringList{"长城五金行", "ABC五金"};
        QTest::newRow("name box") << QStringLiteral("edtName") << "gongyingshang" << QStringList{"供应商甲", "供应商乙"};
    }
    void supplierDialog()
    {
        REQUIRE_TEST_DB(t);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        seedNames(t.dm());
        TDlgCltXz dlg;
        dlg.setKind(0);
        dlg.prepare(QString());
        dlg.findChild<QLineEdit *>(box)->setText(typed);
        QCOMPARE(listed(dlg, "F_Name"), names);
    }

    // The code cell of a receipt line takes pinyin as well: one goods that answers best is
    // taken, several are named in a notice.
    void lineCodeCell_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code"); // empty: no line
        QTest::addColumn<QString>("message");
        QTest::newRow("code") << "P004" << "P004" << "";
        QTest::newRow("full syllables") << "luosiding" << "P001" << "";
        QTest::newRow("initials with digits") << "m8ls" << "P004" << "";
        QTest::newRow("polyphone") << "yinhangzhuanyongsuo" << "P005" << "";
        // The code match LSD01 is taken, although P003, P001 and P002 also match.
        QTest::newRow("a code match beats pinyin matches") << "lsd" << "LSD01" << "";
        // luosi matches both 螺丝钉 and 螺丝刀, so no line is filled and the notice names the typed
        // text.
        QTest::newRow("several pinyin matches") << "luosi" << ""
                                                << "与\"luosi\"相符的商品不止一个，请输入完整的编号或拼音，或从货品选择中挑选。";
        // Goods not in use are reported as not existing, even when the pinyin matches.
        QTest::newRow("goods not in use") << "tingyongluomu" << "" << "商品\"tingyongluomu\"不存在，请检查输入？";
    }
    void lineCodeCell()
    {
        REQUIRE_TEST_DB(t);
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, message);
        seedNames(t.dm());
        MessageScript messages;
        auto w = newReceipt();
        typeCell(w->lineGrid(), typed);
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (code.isEmpty()) {
            // When no goods were taken, the first line has no goods name at all.
            QVERIFY(w->lines()->value(0, "F_GoodName").isNull());
            return;
        }
        QCOMPARE(w->lines()->value(0, "F_GoodCode").toString(), code);
        // The line's name must be the stored name of the goods it took.
        QCOMPARE(w->lines()->value(0, "F_GoodName").toString(),
                 t.dm().QueryString("select F_Name from t_goods where F_Code = :c", {{"c", code}}));
    }
};

QTEST_MAIN(TestPinyinLookup)
#include "tst_pinyinlookup.moc"
