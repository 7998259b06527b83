// Document lines from an Excel workbook: the "Excel导入" button of the receipt, return and order
// windows runs the import wizard, whose rows become unsaved lines of the document.
#include "receiptfixture.h"
#include "support/testdatabase.h"
#include "../data/workbookfixtures.h"

#include "documents/documentlinemodel.h"
#include "documents/tfrmincaigouddgl.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "documents/tfrmoutcaigoudeptgl.h"
#include "masterdata/tfrmexcelimport.h"
#include "platform/showmess.h"
#include "widgets/valueexporttable.h"
#include "widgets/xlsworkbookwriter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace ReceiptFixture;

namespace {

// Column titles of the test workbook, in the order of the values in each row of rows().
const QStringList kTitles{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("规格"),
                          QStringLiteral("单位"), QStringLiteral("产地"), QStringLiteral("数量"), QStringLiteral("单价"),
                          QStringLiteral("折扣"), QStringLiteral("金额")};

QList<QVariantList> rows()
{
    // The first row has no amount, so the window must compute it from 2 × 1000 × 0.9. The second
    // row has no discount and gives an amount of 140 that the window must override.
    return {
        {QStringLiteral("G001"), QStringLiteral("电视机"), QStringLiteral("\\\\电器\\电视"), QStringLiteral("29寸"),
         QStringLiteral("台"), QStringLiteral("深圳"), 2.0, 1000.0, 0.9, QVariant()},
        {QStringLiteral("G002"), QStringLiteral("音箱"), QVariant(), QVariant(), QStringLiteral("只"), QVariant(), 3.0,
         50.0, QVariant(), 140.0},
    };
}

// Maps a data-row name to its document window; any name other than receipt or return opens the
// order window.
std::unique_ptr<GoodsDocumentWindow> newDocument(const QString &window)
{
    std::unique_ptr<GoodsDocumentWindow> w;
    if (window == QLatin1String("receipt"))
        w = std::make_unique<TFrmInCaiGouDeptGl>();
    else if (window == QLatin1String("return"))
        w = std::make_unique<TFrmOutCaigouDeptGl>();
    else
        w = std::make_unique<TFrmInCaigouDdGl>();
    w->show();
    // A window that is not exposed only logs a warning, and the test carries on.
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    return w;
}

} // namespace

class TestExcelLines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { loginAs(); }

    void linesFromWorkbook_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        const struct {
            const char *window;
            int kind;
            const char *table;
        } windows[] = {{"receipt", 10, "depotD"}, {"return", 20, "depotD"}, {"order", 101, "ddDepotD"}};
        for (const auto &w : windows)
            for (const char *writer : {"xls", "lxw"})
                QTest::newRow(qPrintable(QStringLiteral("%1 from %2").arg(QLatin1String(w.window), QLatin1String(writer))))
                    << QString::fromLatin1(w.window) << QString::fromLatin1(writer) << w.kind << QString::fromLatin1(w.table);
    }

    void linesFromWorkbook()
    {
        REQUIRE_TEST_DB(t);
        QFETCH(QString, window);
        QFETCH(QString, writer);
        QFETCH(int, kind);
        QFETCH(QString, table);
        seed(t.dm());
        QTemporaryDir dir;
        const QString path = dir.filePath(writer == QLatin1String("xls") ? "lines.xls" : "lines.xlsx");
        QString error;
        if (writer == QLatin1String("xls"))
            QVERIFY2(XlsWorkbookWriter::write(ValueExportTable(kTitles, rows()), path, QStringLiteral("明细"), &error),
                     qPrintable(error));
        else
            QVERIFY(WorkbookFixtures::writeWithLibxlsxwriter(path, {{QStringLiteral("明细"), kTitles, rows()}}, false));

        MessageScript messages;
        auto w = newDocument(window);
        auto *excel = w->findChild<QToolButton *>(QStringLiteral("sbExcel"));
        QVERIFY(excel);
        QCOMPARE(excel->text(), QStringLiteral("Excel导入"));
        // The import button stays disabled until a new document is started with tbNew.
        QVERIFY(!excel->isEnabled());
        click(w.get(), "tbNew");
        QVERIFY(excel->isEnabled());
        // Row count before the import, so the check below can tell the imported lines apart from
        // rows already present.
        const int before = w->lines()->rowCount();

        int shownKind = -1;
        // excel->click() blocks in the wizard's modal loop, so this zero timer runs once the
        // wizard is the active modal widget and drives it from there.
        QTimer::singleShot(0, [&] {
            auto *wizard = qobject_cast<TfrmExcelImport *>(QApplication::activeModalWidget());
            if (!wizard)
                return;
            shownKind = wizard->kind();
            wizard->findChild<QLineEdit *>(QStringLiteral("edtXlsFileName"))->setText(path);
            // Button4Click is pressed at most four times while the wizard stays open; if it is
            // still open afterwards, reject closes it so the test cannot hang.
            for (int i = 0; i < 4 && wizard->isVisible(); ++i)
                wizard->Button4Click();
            if (wizard->isVisible())
                wizard->reject();
        });
        excel->click();
        // shownKind stays -1 if no wizard appeared, so this also fails when the button opened
        // nothing.
        QCOMPARE(shownKind, kind);
        QVERIFY2(messages.contains(TfrmExcelImport::MsgSucceeded), qPrintable(messages.texts().join('|')));

        DocumentLineModel *lines = w->lines();
        QList<int> imported;
        for (int r = 0; r < lines->rowCount(); ++r)
            if (!lines->value(r, "F_GoodCode").toString().isEmpty())
                imported << r;
        QCOMPARE(imported.size(), 2);
        // The two imported lines may fill rows that already existed, so the count can grow by less
        // than two.
        QVERIFY(lines->rowCount() <= before + 2);
        const int a = imported.at(0);
        const int b = imported.at(1);
        QCOMPARE(lines->value(a, "F_GoodCode").toString(), QStringLiteral("G001"));
        QCOMPARE(lines->value(a, "F_GoodName").toString(), QStringLiteral("电视机"));
        QCOMPARE(lines->value(a, "F_Spec").toString(), QStringLiteral("29寸"));
        QCOMPARE(lines->value(a, "F_Unit").toString(), QStringLiteral("台"));
        QCOMPARE(lines->value(a, "F_Address").toString(), QStringLiteral("深圳"));
        QCOMPARE(lines->value(a, "F_Amount").toDouble(), 2.0);
        QCOMPARE(lines->value(a, "F_Price").toDouble(), 1000.0);
        QCOMPARE(lines->value(a, "F_Rate").toDouble(), 0.9);
        // A missing amount follows the document's rule: the return ignores the discount.
        QCOMPARE(lines->value(a, "F_TotalPrice").toDouble(), window == QLatin1String("return") ? 2000.0 : 1800.0);
        QCOMPARE(lines->value(a, "F_Code").toString(), w->currentCode());
        // A missing discount is 1; the line-amount rule holds over an amount the workbook gives.
        QCOMPARE(lines->value(b, "F_Rate").toDouble(), 1.0);
        // The workbook gives 140 for this line, but the line rule recomputes it as 3 × 50 × 1 =
        // 150.
        QCOMPARE(lines->value(b, "F_TotalPrice").toDouble(), 150.0);

        // Nothing is stored until the document is saved; cancelling drops the lines.
        const QString countLines = QStringLiteral("select count(*) from %1").arg(table);
        QCOMPARE(t.dm().QueryInt(countLines), 0);
        // Answer 1 is queued before tbCancel, so a question raised by cancelling is answered
        // without blocking the test.
        messages.answer(1);
        click(w.get(), "tbCancel");
        QCOMPARE(t.dm().QueryInt(countLines), 0);
        // Neither master table holds a row, so cancelling stored no document header in any window.
        QCOMPARE(t.dm().QueryInt(QStringLiteral("select count(*) from depotM")) + t.dm().QueryInt(QStringLiteral("select count(*) from ddDepotM")), 0);
    }
};

QTEST_MAIN(TestExcelLines)
#include "tst_excellines.moc"
