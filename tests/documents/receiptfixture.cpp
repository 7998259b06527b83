/*
 * Implements the receipt test helpers. loginAs resets the process-wide Session to a fully
 * privileged operator with fixed decimals, and the tests call it before each case. seed inserts
 * depots, an employee, two suppliers, goods types and five goods. cellEditor and typeCell drive a
 * DataGrid's inline editor with QTest key events, the way a clerk types. pdfText runs pdftotext
 * and strips spaces so tests can compare printed text.
 */
#include "receiptfixture.h"

#include "data/session.h"
#include "data/tdmdata.h"
#include "widgets/datagrid.h"
#include "widgets/gridservices.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

namespace ReceiptFixture {

void loginAs(const QString &code, const QString &name)
{
    Session &s = Session::instance();
    // Clearing first keeps nothing from the previous test's operator; every field the tests rely
    // on is then set explicitly.
    s.clearOperator();
    s.sOperCode = code;
    s.sOperName = name;
    s.sPartCode = QStringLiteral("001");
    s.sCorpName = QStringLiteral("测试公司");
    s.sCorpPhone = QStringLiteral("010-12345678");
    s.sCorpFax = QStringLiteral("010-87654321");
    s.bNew = s.bEdit = s.bDel = s.bCheck = s.bSet = s.bPrice = true;
    s.bYGedit = s.bHPedit = s.bKHedit = true;
    s.iCKflag = 0;
    s.operDepotList.clear();
    s.sOperDepots.clear();
    s.sNoPrice.clear();
    s.iAmountDec = 2;
    s.iPriceDec = 4;
    s.iTotalDec = 2;
    BuildNumberFormats();
    s.bLastPrice = false;
    s.bLastClientPrice = false;
    s.bBarcode = false;
    s.iPrintNum = 10;
    // Custom field captions and flags are set for indices 1 to 11; index 0 is left as it is.
    for (int i = 1; i <= 11; ++i) {
        s.KeyValueText[i] = QStringLiteral("自定义%1").arg(i);
        s.KeyValueFlag[i] = false;
    }
}

void seed(TdmData &dm)
{
    // Both depots are t_code rows of type 'depot'.
    for (const char *depot : {"一号仓库", "二号仓库"})
        dm.exec(QStringLiteral("insert into t_code (F_type, F_name) values ('depot', :n)"), {{"n", QString::fromUtf8(depot)}});
    dm.exec(QStringLiteral("insert into t_employee (F_Code, F_Name, F_Flag) values ('E01', '张三', 0)"));
    dm.exec(QStringLiteral("insert into t_client (F_operFlag, F_Code, F_Name, F_LinkMan, F_Phone, F_Fax, F_Address, F_UseFlag) "
                           "values (0, 'S01', '供应商甲', '李四', '021-5550001', '021-5550002', '上海市中山路1号', 0)"));
    dm.exec(QStringLiteral("insert into t_client (F_operFlag, F_Code, F_Name, F_UseFlag) values (0, 'S02', '供应商乙', 0)"));
    // Each C++ literal "\\\\" stores two backslashes, so these paths match the F_Type values given
    // to the goods below. The child 电视 extends its parent's path.
    dm.exec(QStringLiteral("insert into t_treecode (F_code, F_name, F_likecode, F_flag) values ('001', '电器', :p, 'goodtype')"),
            {{"p", QStringLiteral("\\\\电器")}});
    dm.exec(QStringLiteral("insert into t_treecode (F_code, F_name, F_likecode, F_flag) values ('001001', '电视', :p, 'goodtype')"),
            {{"p", QStringLiteral("\\\\电器\\电视")}});
    dm.exec(QStringLiteral("insert into t_treecode (F_code, F_name, F_likecode, F_flag) values ('002', '文具', :p, 'goodtype')"),
            {{"p", QStringLiteral("\\\\文具")}});
    // G004 has flag 1, and each price is stored as both the entry price and the sale price.
    const struct {
        const char *code, *name, *type, *spec, *unit, *barcode;
        double price;
        int flag;
    } goods[] = {
        {"G001", "电视机", "\\\\电器\\电视", "42寸", "台", "690001", 1200.5, 0},
        {"G002", "收音机", "\\\\电器", "便携", "台", "690002", 85.25, 0},
        {"G003", "铅笔", "\\\\文具", "HB", "支", "690003", 0.35, 0},
        {"G004", "旧款电话", "\\\\电器", "", "部", "690004", 60, 1},
        {"G005", "钢笔", "\\\\文具", "", "支", "690005", 12, 0},
    };
    // Every goods row also gets address 北京, F_ZF1 红色 and F_RQ1 set to the missing date.
    for (const auto &g : goods)
        dm.exec(QStringLiteral("insert into t_goods (F_Code, F_Name, F_Type, F_Spec, F_Unit, F_Address, F_BarCode, F_EnterPrice, "
                               "F_SalePrice, F_Flag, F_ZF1, F_RQ1) values (:c, :n, :t, :s, :u, '北京', :b, :p, :p, :f, :z, :rq)"),
                {{"c", QString::fromUtf8(g.code)},
                 {"n", QString::fromUtf8(g.name)},
                 {"t", QString::fromUtf8(g.type)},
                 {"s", QString::fromUtf8(g.spec)},
                 {"u", QString::fromUtf8(g.unit)},
                 {"b", QString::fromUtf8(g.barcode)},
                 {"p", g.price},
                 {"f", g.flag},
                 {"z", QStringLiteral("红色")},
                 {"rq", Sql::date(Sql::missingDate())}});
}

QLineEdit *cellEditor(DataGrid *grid)
{
    // Returns the first visible line edit under the viewport. When no editor is open it returns
    // nullptr, since hidden editors are skipped.
    const QList<QLineEdit *> edits = grid->viewport()->findChildren<QLineEdit *>();
    for (QLineEdit *e : edits)
        if (e->isVisible())
            return e;
    return nullptr;
}

void typeCell(DataGrid *grid, const QString &text, bool pressEnter)
{
    // For "G001", "G" goes to the grid, which opens the editor, and "001" goes into that editor.
    if (!text.isEmpty()) {
        // The first key opens the cell editor; the rest goes to the editor.
        QTest::keyClicks(grid, text.left(1));
        QLineEdit *e = cellEditor(grid);
        // On failure QVERIFY2 returns from this function, so the null editor is never used.
        QVERIFY2(e, "the first key opened no cell editor");
        QTest::keyClicks(e, text.mid(1));
        if (pressEnter)
            QTest::keyClick(e, Qt::Key_Return);
        return;
    }
    // With empty text, Enter goes to the open editor if there is one, and otherwise to the grid
    // itself.
    if (pressEnter)
        QTest::keyClick(cellEditor(grid) ? static_cast<QWidget *>(cellEditor(grid)) : grid, Qt::Key_Return);
}

QString pdfText(const QString &file)
{
    QProcess p;
    // "-" makes pdftotext write to standard output, which is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // Gives up after 30 seconds, or at once if the process does not start, and returns an empty
    // string.
    if (!p.waitForFinished(30000))
        return QString();
    // Removes every space, including those between words.
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char(' '));
}

} // namespace ReceiptFixture
