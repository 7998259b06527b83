// The pinyin keys of suppliers, goods and employees follow every save of their editors.

#include "suppliergoodsfixture.h"
#include "support/testdatabase.h"

#include "masterdata/tfrmcltedit.h"
#include "masterdata/tfrmcltman.h"
#include "masterdata/tfrmempedit.h"
#include "masterdata/tfrmempman.h"
#include "masterdata/tfrmgoodedit.h"
#include "masterdata/tfrmgoodgl.h"
#include "platform/showmess.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace SupplierGoodsFixture;

namespace {

// Finds the line edit by object name anywhere under the widget. When none exists, QVERIFY2 records
// the failure with that name and returns from this helper only, so the calling slot keeps running.
void setText(QWidget *w, const char *name, const QString &text)
{
    auto *e = w->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(e, name);
    e->setText(text);
}

// Joins the full pinyin and the initials as "full/initials" so one comparison covers both keys;
// for example, 华东五金 must read huadongwujin/hdwj. The table name goes into the SQL text, while the
// code is bound as a parameter.
QString keys(TdmData &dm, const char *table, const QString &code)
{
    return value(dm, QStringLiteral("select F_PinYin || '/' || F_PyCode from %1 where F_Code = ?").arg(QLatin1String(table)), {code})
        .toString();
}

} // namespace

class TestPinyinSave : public QObject
{
    Q_OBJECT
private slots:
    // QtTest treats these rows as global data, so each slot below runs once per row.
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void supplierEditor()
    {
        REQUIRE_TEST_DB(t);
        login(t.dm());
        TfrmCltMan list(0);
        list.show();
        MessageScript ms;
        {
            // Each editor lives in its own block and is destroyed before the stored keys are read.
            TfrmCltEdit editor(0, &list);
            editor.openNew(&list);
            setText(&editor, "edtcode", "S01");
            setText(&editor, "edtName", "华东五金");
            editor.Button1Click();
        }
        QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
        QCOMPARE(keys(t.dm(), "t_client", "S01"), QStringLiteral("huadongwujin/hdwj"));
        // A new name gives new keys.
        {
            TfrmCltEdit editor(0, &list);
            // openModify edits the list's current row, the S01 record saved above, so the new name
            // replaces the old one and the keys must be computed again.
            editor.openModify(&list);
            setText(&editor, "edtName", "南方电器");
            editor.Button1Click();
        }
        QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
        QCOMPARE(keys(t.dm(), "t_client", "S01"), QStringLiteral("nanfangdianqi/nfdq"));
    }

    void goodsEditor()
    {
        REQUIRE_TEST_DB(t);
        login(t.dm());
        TFrmGoodGl list;
        list.show();
        MessageScript ms;
        {
            TFrmGoodEdit editor(&list);
            editor.openNew(&list);
            setText(&editor, "edtCode", "G01");
            // Latin letters and digits go into both keys in lower case: M6螺丝钉 gives m6luosiding
            // and m6lsd.
            setText(&editor, "edtName", "M6螺丝钉");
            editor.Button1Click();
        }
        QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
        QCOMPARE(keys(t.dm(), "t_goods", "G01"), QStringLiteral("m6luosiding/m6lsd"));
        // The search reloads the list so that locate can make G01 the current row that openModify
        // edits.
        list.searchButton()->click();
        QVERIFY(list.locate("F_Code", "G01"));
        {
            TFrmGoodEdit editor(&list);
            editor.openModify(&list);
            // Both the code and the name change, and the keys are read back under G02.
            setText(&editor, "edtCode", "G02");
            setText(&editor, "edtName", "扳手");
            editor.Button1Click();
        }
        QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
        QCOMPARE(keys(t.dm(), "t_goods", "G02"), QStringLiteral("banshou/bs"));
    }

    void employeeEditor()
    {
        REQUIRE_TEST_DB(t);
        login(t.dm());
        TfrmEmpMan list;
        list.show();
        MessageScript ms;
        TfrmEmpEdit editor(&list);
        editor.openNew(&list);
        setText(&editor, "edtcode", "E01");
        setText(&editor, "edtName", "李四");
        editor.Button1Click();
        QVERIFY2(ms.shown().isEmpty(), qPrintable(ms.texts().join('|')));
        QCOMPARE(keys(t.dm(), "t_employee", "E01"), QStringLiteral("lisi/ls"));
    }
};

QTEST_MAIN(TestPinyinSave)
#include "tst_pinyinsave.moc"
