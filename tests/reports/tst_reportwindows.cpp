// The four document query windows driven offscreen over the report fixture: what they show
// when opened, the query through Ctrl+Q, navigation as a data set has it, printing and design
// with the window's template, row colours and the double-click that opens the document.

#include "reportfixture.h"
#include "support/widgetdriver.h"

#include "../reporting/reportfixtures.h"

#include "../documents/receiptfixture.h"

#include "data/session.h"
#include "documents/tfrmfkcaigoudeptgl.h"
#include "documents/tfrmincaigouddgl.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "documents/tfrmkpcaigoudeptgl.h"
#include "documents/tfrmoutcaigoudeptgl.h"
#include "forms/checkeddateedit.h"
#include "masterdata/listwindowbase.h"
#include "platform/mdiwindows.h"
#include "platform/showmess.h"
#include "reporting/reportdesignerdialog.h"
#include "reporting/reportscript.h"
#include "reports/reportdocuments.h"
#include "reports/reportheadless.h"
#include "reports/tfrmcaigougoodfx.h"
#include "reports/tfrmcaigoupricefx.h"
#include "reports/tfrmcaigoudddetailtj.h"
#include "reports/tfrmcaigouddtotaltj.h"
#include "reports/tfrmddcaigoudetailtj.h"
#include "reports/tfrmfkcaigoucx.h"
#include "reports/tfrmfkcaigoudetailtj.h"
#include "reports/tfrmfkcaigoutotaltj.h"
#include "reports/tfrmfkchangedetailfx.h"
#include "reports/tfrmfkchangetotalfx.h"
#include "reports/tfrmgyscaigoudetailtj.h"
#include "reports/tfrmgyscaigoutotaltj.h"
#include "reports/tfrmhpcaigoudetailtj.h"
#include "reports/tfrmhpcaigoutotaltj.h"
#include "reports/tfrmincaigouddcx.h"
#include "reports/tfrmincaigoudeptcx.h"
#include "reports/tfrmkpcaigoucx.h"
#include "reports/tfrmkpcaigoudetailtj.h"
#include "reports/tfrmkpcaigoutotaltj.h"
#include "support/testdatabase.h"
#include "widgets/datagrid.h"
#include "widgets/datagridexporttable.h"
#include "widgets/gridresultmodel.h"
#include "widgets/gridviewmodel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

using Factory = std::function<ReportWindowBase *()>;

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

QToolButton *button(QWidget *w, const char *name)
{
    return w->findChild<QToolButton *>(QLatin1String(name));
}

// The buttons a window keeps disabled until its first query.
const char *const kResultButtons[] = {"tbFirst", "tbPrior", "tbNext", "tbLast", "tbPrint", "tbset", "tbExport"};

using WidgetDriver::pressKey;

void allPeriods(ReportWindowBase *w)
{
    w->setFilterValue("dtpFromDate", QDate());
    w->setFilterValue("dtpToDate", QDate());
}

void doubleClickRow(ReportWindowBase *w, int row)
{
    DataGrid *grid = w->grid();
    QVERIFY(QTest::qWaitForWindowExposed(grid->window()));
    const QRect r = grid->visualRect(grid->model()->index(row, 1));
    QVERIFY(r.isValid() && grid->viewport()->rect().contains(r.center()));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// A statistics window as the later ones are made: steps that rebuild a scratch table, a second
// print format, no export, no title sort.
class ScratchWindow : public ReportWindowBase
{
public:
    explicit ScratchWindow(const ReportDescriptor &d) : ReportWindowBase(d) {}
    // Selects again from the scratch table of the window's connection, without steps.
    bool selectScratchRows()
    {
        ReportQuery q;
        q.select = {"select F_code from tempCode order by F_code", {}};
        return runQuery(q);
    }
};

// A statement that keeps the database busy for minutes unless it is broken off.
const QString kEndlessCount = "with recursive c(x) as (select 1 union all select x + 1 from c where x < 2000000000)"
                              " select count(*) from c";

ReportDescriptor scratchDescriptor(std::function<void(TdmData &)> during)
{
    ReportDescriptor d;
    d.className = "ScratchWindow";
    d.caption = "采购订货执行汇总统计";
    d.templateName = "frCaigouDdTotalTJ";
    d.secondPrintFormat = true;
    d.titleSort = false;
    d.setToolName = "tbSet";
    d.buttonsBeforeQuery = true;
    d.publisher = ReportDescriptor::Publisher::Empty;
    d.filters = {FilterSpec::dateFrom("订货日期：", "m.F_MakeDate"), FilterSpec::dateTo("m.F_MakeDate"),
                 FilterSpec::prefixText("cbbDepot", "采购仓库：", "m.F_Depot", FilterSpec::Kind::Combo)};
    d.columns = {GridColumn("F_code", "订单号", 120)};
    d.query = [during](const ReportInput &in) {
        ReportQuery q;
        q.steps << ReportStep::sql({"delete from tempCode", {}}, "清空");
        ReportSqlBuilder b;
        in.applyFilters(b);
        SqlStatement fill{"insert into tempCode (F_code) select m.F_Code from ddDepotM m where (1=1)", {}};
        fill += b.statement();
        q.steps << ReportStep::sql(fill, "订单") << ReportStep::call(during, "检查");
        q.select = {"select F_code from tempCode order by F_code", {}};
        return q;
    };
    return d;
}

} // namespace

class TestReportWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { ReceiptFixture::loginAs(); }

    void shownThenQueried_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("exportCaption");
        QTest::addColumn<int>("rows");
        QTest::newRow("receipts") << Factory([] { return new TFrmInCaiGouDeptCX; }) << "采购进货查询" << "输出" << 5;
        QTest::newRow("orders") << Factory([] { return new TfrmInCaiGouDdCx; }) << "采购订单查询" << "输出" << 3;
        QTest::newRow("invoices") << Factory([] { return new TfrmKPcaigouCX; }) << "采购开票查询" << "导出" << 2;
        QTest::newRow("payments") << Factory([] { return new TfrmFkCaigouCX; }) << "采购付款单查询" << "导出" << 2;
        QTest::newRow("invoice summary") << Factory([] { return new TfrmKPcaigouTotalTJ; }) << "采购开票汇总统计" << "导出" << 2;
        QTest::newRow("invoice detail") << Factory([] { return new TfrmKPcaigouDetailTJ; }) << "采购开票明细统计" << "导出" << 3;
        QTest::newRow("payment summary") << Factory([] { return new TfrmFKcaigouTotalTJ; }) << "采购付款汇总统计" << "导出" << 2;
        QTest::newRow("payment detail") << Factory([] { return new TfrmFKcaigouDetailTJ; }) << "采购付款明细统计" << "导出" << 2;
        QTest::newRow("supplier supply") << Factory([] { return new TFrmGYScaigouTotalTj; }) << "供应商供货汇总统计" << "导出" << 4;
        QTest::newRow("supplier supply lines") << Factory([] { return new TfrmGYScaigouDetailTJ; }) << "供应商供货明细统计" << "导出" << 5;
        QTest::newRow("goods supply") << Factory([] { return new TFrmHPcaigouTotalTj; }) << "货品采购汇总统计" << "导出" << 3;
        QTest::newRow("goods supply lines") << Factory([] { return new TfrmHPcaigouDetailTJ; }) << "货品采购明细统计" << "导出" << 5;
        QTest::newRow("payables summary") << Factory([] { return new TfrmFkChangeTotalFx; }) << "应付帐款本期发生汇总" << "导出" << 5;
        QTest::newRow("payables detail") << Factory([] { return new TfrmFkChangeDetailFx; }) << "采购付款发生明细" << "导出" << 7;
    }

    // Opened: the first of the month and today, both ticked, an empty grid, the result buttons
    // disabled. Ctrl+Q in a filter box runs the query and enables them.
    void shownThenQueried()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(Factory, make);
        QFETCH(QString, caption);
        QFETCH(QString, exportCaption);
        QFETCH(int, rows);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        MessageScript messages;
        std::unique_ptr<ReportWindowBase> w(make());
        w->show();
        QCOMPARE(w->windowTitle(), caption);
        const QDate today = QDate::currentDate();
        auto *from = w->findChild<CheckedDateEdit *>("dtpFromDate");
        auto *to = w->findChild<CheckedDateEdit *>("dtpToDate");
        QVERIFY(from && to);
        QCOMPARE(from->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(to->date(), today);
        QVERIFY(from->isChecked() && to->isChecked());
        for (const char *name : kResultButtons)
            QVERIFY2(!button(w.get(), name)->isEnabled(), name);
        QVERIFY(button(w.get(), "tbQuery")->isEnabled());
        QCOMPARE(button(w.get(), "tbExport")->text(), exportCaption);
        QCOMPARE(w->rowCount(), 0);
        QCOMPARE(w->statusPanel(3)->text(), ListWindowBase::publisherCaption());
        QCOMPARE(w->statusPanel(3)->text().right(2), QString("  "));

        allPeriods(w.get());
        auto *supplier = w->findChild<QLineEdit *>("cbeClient");
        supplier->setFocus();
        QTest::keyClick(supplier, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(w->rowCount(), rows);
        QCOMPARE(w->statusPanel(2)->text(), QString("记录数/%1").arg(rows));
        for (const char *name : kResultButtons)
            QVERIFY2(button(w.get(), name)->isEnabled(), name);
        QVERIFY(messages.shown().isEmpty());

        // Nothing found still leaves print and export on; printing then does nothing.
        supplier->setText("没有这个供应商");
        QVERIFY(w->tbQueryClick());
        QCOMPARE(w->rowCount(), 0);
        QCOMPARE(w->statusPanel(2)->text(), QString("记录数/0"));
        QVERIFY(button(w.get(), "tbPrint")->isEnabled());
        QVERIFY(button(w.get(), "tbExport")->isEnabled());
        ReportScript script;
        w->tbPrintClick();
        QVERIFY(script.entries().isEmpty());
    }

    // A server session that ended (another desk restored the database, the server restarted)
    // is met by a report window and by a plain grid alike with the offer of a new connection;
    // accepted, both read again. Never only "打开操作失败" over and over.
    void lostServerSessionOffersReconnect()
    {
        REQUIRE_TEST_DB(db);
        if (backend != QLatin1String("postgres"))
            QSKIP("a file database has no server session");
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        const QString endSessions = "select pg_terminate_backend(pid) from pg_stat_activity"
                                    " where datname = current_database() and pid <> pg_backend_pid()";
        MessageScript messages;
        std::unique_ptr<ReportWindowBase> w(new TFrmInCaiGouDeptCX);
        w->show();
        allPeriods(w.get());
        QVERIFY(w->tbQueryClick());
        QCOMPARE(w->rowCount(), 5);

        QVERIFY2(db.runStatements({endSessions}, &error), qPrintable(error));
        messages.answer(1);
        w->tbQueryClick();
        // Whatever ran the query: either it asked and reconnected, or it needed no question.
        QVERIFY2(messages.texts().isEmpty() || messages.texts() == QStringList{TdmData::MsgConnectionLost},
                 qPrintable(messages.texts().join('|')));
        messages.clear();
        QVERIFY(w->tbQueryClick());
        QCOMPARE(w->rowCount(), 5);
        QVERIFY(messages.shown().isEmpty());

        // A grid's own query (the goods list, a pick list) on the shared connection.
        GridResultModel goods;
        QVERIFY(goods.load(db.dm(), "select F_Code from t_goods order by F_Code", {}));
        const int count = goods.rowCount();
        QVERIFY2(db.runStatements({endSessions}, &error), qPrintable(error));
        messages.answer(1);
        QVERIFY(!goods.load(db.dm(), "select F_Code from t_goods order by F_Code", {}));
        QCOMPARE(messages.texts(), QStringList{TdmData::MsgConnectionLost});
        QCOMPARE(messages.shown().first().kind, int(MessQuestion));
        QVERIFY(db.dm().connected());
        QVERIFY(goods.load(db.dm(), "select F_Code from t_goods order by F_Code", {}));
        QCOMPARE(goods.rowCount(), count);
    }

    // The window shows what purchase-report writes for the same filters: one query code, one
    // grid preparation (the reference file of the same case).
    void windowShowsTheReference()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        TFrmInCaiGouDeptCX w;
        w.show();
        allPeriods(&w);
        w.setFilterValue("RadioGroup2", 2);
        QVERIFY(w.tbQueryClick());
        const DataGridExportTable table(*w.grid(), DataGridExportTable::Columns::Visible);
        QStringList lines;
        QStringList fields;
        for (int c = 0; c < table.columnCount(); ++c)
            fields << table.title(c);
        lines << ReportHeadless::csvLine(fields);
        for (int r = 0; r < table.rowCount(); ++r) {
            fields.clear();
            for (int c = 0; c < table.columnCount(); ++c)
                fields << table.text(r, c);
            lines << ReportHeadless::csvLine(fields);
        }
        QFile reference(PM_REPORT_TEST_DIR "/reference/deptcx_uninvoiced.csv");
        QVERIFY(reference.open(QIODevice::ReadOnly));
        QCOMPARE(lines.join('\n') + '\n', QString::fromUtf8(reference.readAll()));
    }

    // The end of the result is found only by a move past the last row, the begin by a move
    // before the first, as with a data set.
    void navigationLikeADataSet()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        TFrmInCaiGouDeptCX w;
        w.show();
        allPeriods(&w);
        QVERIFY(w.tbQueryClick());
        QCOMPARE(w.rowCount(), 5);
        QCOMPARE(w.currentRow(), 0);
        w.grid()->setFocus();
        for (int i = 1; i < 5; ++i) {
            pressKey(&w, Qt::Key_PageDown);
            QCOMPARE(w.currentRow(), i);
        }
        // On the last row: one more Page Down stays there and changes no button ...
        pressKey(&w, Qt::Key_PageDown);
        QCOMPARE(w.currentRow(), 4);
        QVERIFY(button(&w, "tbNext")->isEnabled());
        QVERIFY(button(&w, "tbLast")->isEnabled());
        // ... the next one finds the end.
        pressKey(&w, Qt::Key_PageDown);
        QCOMPARE(w.currentRow(), 4);
        QVERIFY(!button(&w, "tbNext")->isEnabled());
        QVERIFY(!button(&w, "tbLast")->isEnabled());
        QVERIFY(button(&w, "tbFirst")->isEnabled());
        pressKey(&w, Qt::Key_PageUp);
        QCOMPARE(w.currentRow(), 3);
        QVERIFY(button(&w, "tbNext")->isEnabled());
        pressKey(&w, Qt::Key_Home);
        QCOMPARE(w.currentRow(), 0);
        QVERIFY(!button(&w, "tbFirst")->isEnabled());
        QVERIFY(!button(&w, "tbPrior")->isEnabled());
        pressKey(&w, Qt::Key_End);
        QCOMPARE(w.currentRow(), 4);
        QVERIFY(!button(&w, "tbLast")->isEnabled());
        QVERIFY(button(&w, "tbPrior")->isEnabled());
        // Esc closes the window.
        pressKey(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // Returns show negative totals on the query colour; the footer sums them; the order query
    // colours every second row of the order shown.
    void rowsAndFooters()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        TFrmInCaiGouDeptCX receipts;
        receipts.show();
        allPeriods(&receipts);
        receipts.setFilterValue("cbbtype", 2);
        QVERIFY(receipts.tbQueryClick());
        QCOMPARE(receipts.rowCount(), 1);
        GridViewModel *view = receipts.grid()->viewModel();
        const int total = receipts.grid()->findColumn("F_totalprice");
        const int flag = receipts.grid()->findColumn("F_flag");
        QCOMPARE(view->cellText(0, total), QString("-￥200.00"));
        QCOMPARE(view->footerText(total), QString("-￥200.00"));
        QCOMPARE(view->cellText(0, flag), QString("采购退货"));
        QCOMPARE(view->rowStyle(0).background, QColor(255, 227, 200));
        QCOMPARE(view->footerText(receipts.grid()->findColumn("F_checkFlag")), QString("合计"));

        TfrmInCaiGouDdCx orders;
        orders.show();
        allPeriods(&orders);
        QVERIFY(orders.tbQueryClick());
        QCOMPARE(orders.rowCount(), 3);
        QVERIFY(!orders.grid()->viewModel()->rowStyle(0).background.isValid());
        QCOMPARE(orders.grid()->viewModel()->rowStyle(1).background, QColor(255, 227, 200));
        // After a title-click sort the colour follows the place shown, not the row.
        orders.grid()->titleClick(orders.grid()->findColumn("F_Code"));
        QCOMPARE(orders.rowValue(0, "F_Code").toString(), QString("CDD20240320001"));
        QCOMPARE(orders.grid()->viewModel()->rowStyle(1).background, QColor(255, 227, 200));
        QVERIFY(!orders.grid()->viewModel()->rowStyle(0).background.isValid());
    }

    // Print and design use the window's template, with the price-free suffix where the window
    // appends it, and answer memoDate and sCurKHname.
    void printAndDesign_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("priced");
        QTest::addColumn<QString>("priceFree");
        QTest::newRow("receipts") << Factory([] { return new TFrmInCaiGouDeptCX; }) << "frInCaigouDeptCX" << "frInCaigouDeptCX1";
        QTest::newRow("orders") << Factory([] { return new TfrmInCaiGouDdCx; }) << "frInCaigouDDcx" << "frInCaigouDDcx1";
        QTest::newRow("invoices") << Factory([] { return new TfrmKPcaigouCX; }) << "frKPcaigouCX" << "frKPcaigouCX";
        QTest::newRow("payments") << Factory([] { return new TfrmFkCaigouCX; }) << "frFKcaigouCX" << "frFKcaigouCX";
        QTest::newRow("invoice summary") << Factory([] { return new TfrmKPcaigouTotalTJ; }) << "frKPcaigouTotalTJ" << "frKPcaigouTotalTJ";
        QTest::newRow("invoice detail") << Factory([] { return new TfrmKPcaigouDetailTJ; }) << "frKPcaigouDetailTJ" << "frKPcaigouDetailTJ";
        QTest::newRow("payment summary") << Factory([] { return new TfrmFKcaigouTotalTJ; }) << "frFKcaigouTotalTJ" << "frFKcaigouTotalTJ";
        QTest::newRow("payment detail") << Factory([] { return new TfrmFKcaigouDetailTJ; }) << "frFKcaigouDetailTJ" << "frFKcaigouDetailTJ";
        QTest::newRow("supplier supply") << Factory([] { return new TFrmGYScaigouTotalTj; }) << "frGYScaigouTotalTJ" << "frGYScaigouTotalTJ1";
        QTest::newRow("supplier supply lines") << Factory([] { return new TfrmGYScaigouDetailTJ; }) << "frGYScaigouDetailTJ" << "frGYScaigouDetailTJ1";
        QTest::newRow("goods supply") << Factory([] { return new TFrmHPcaigouTotalTj; }) << "frHPcaigouTotalTJ" << "frHPcaigouTotalTJ1";
        QTest::newRow("goods supply lines") << Factory([] { return new TfrmHPcaigouDetailTJ; }) << "frHPcaigouDetailTJ" << "frHPcaigouDetailTJ1";
        QTest::newRow("payables summary") << Factory([] { return new TfrmFkChangeTotalFx; }) << "frFKchangeTotalFx" << "frFKchangeTotalFx";
        QTest::newRow("payables detail") << Factory([] { return new TfrmFkChangeDetailFx; }) << "frFkChangeDetailFx" << "frFkChangeDetailFx";
        QTest::newRow("period analysis") << Factory([] { return new TfrmCaigouPriceFx; }) << "frCaigouPriceFx" << "frCaigouPriceFx";
        QTest::newRow("goods analysis") << Factory([] { return new TfrmCaigouGoodFx; }) << "frCaigouGoodFx" << "frCaigouGoodFx";
        QTest::newRow("order execution") << Factory([] { return new TFrmCaigouDdTotalTj; }) << "frCaigouDdTotalTJ" << "frCaigouDdTotalTJ1";
        QTest::newRow("order execution lines") << Factory([] { return new TFrmCaigouDdDetailTj; }) << "frCaigouDdDetailTJ" << "frCaigouDdDetailTJ1";
        QTest::newRow("order lines") << Factory([] { return new TFrmDDcaigouDetailTJ; }) << "frDDcaigouDetailTJ" << "frDDcaigouDetailTJ1";
    }
    void printAndDesign()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(Factory, make);
        QFETCH(QString, priced);
        QFETCH(QString, priceFree);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        std::unique_ptr<ReportWindowBase> w(make());
        w->show();
        w->setFilterValue("dtpFromDate", QDate(2024, 3, 1));
        w->setFilterValue("dtpToDate", QDate());
        QVERIFY(w->tbQueryClick());
        QVERIFY(w->rowCount() > 0);
        QCOMPARE(w->periodCaption(), QString("统计日期：自 2024年03月01日 至 记帐最后一天"));
        ReportScript script;
        w->tbPrintClick();
        QCOMPARE(script.entries().size(), 1);
        QCOMPARE(script.entries().at(0).name, priced);
        // The template prints the company, the period and every row.
        const PreparedReport &report = script.entries().at(0).report;
        QCOMPARE(ReportFixtures::printedTexts(report, "TitleCompany"), QStringList{"测试公司"});
        QCOMPARE(ReportFixtures::printedTexts(report, "Period"), QStringList{w->periodCaption()});
        QCOMPARE(ReportFixtures::printedTexts(report, "Cell2").size(), w->rowCount());
        Session::instance().sNoPrice = "1";
        w->tbPrintClick();
        QCOMPARE(script.entries().size(), 2);
        QCOMPARE(script.entries().at(1).name, priceFree);
        // Every operator may design once the window has run a query.
        Session::instance().bSet = false;
        script.setDesignerHandler([](ReportDesignerDialog &) {});
        w->tbSetClick();
        QCOMPARE(script.entries().size(), 3);
        QCOMPARE(script.entries().at(2).kind, ReportScript::Entry::Kind::Designer);
        QStringList variables;
        for (const auto &v : script.entries().at(2).tpl.variables)
            variables << v.name;
        QVERIFY(variables.contains("memoDate"));
        QVERIFY(variables.contains("sCurKHname"));
    }

    // The summaries group by the item chosen above the filters: choosing another item closes the
    // result and retitles the first column; the next query groups by it and the print heads the
    // column with the item (memoCaption).
    void groupingChoice_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("invoices by kind") << Factory([] { return new TfrmKPcaigouTotalTJ; }) << 2 << "票据类型"
                                          << QStringList{"增值税发票", "普通发票"};
        QTest::newRow("invoices by employee") << Factory([] { return new TfrmKPcaigouTotalTJ; }) << 1 << "经 手 人"
                                              << QStringList{"张三", "李四"};
        QTest::newRow("payments by pay mode") << Factory([] { return new TfrmFKcaigouTotalTJ; }) << 4 << "支付方式"
                                              << QStringList{"现金", "转帐"};
        QTest::newRow("payments by account") << Factory([] { return new TfrmFKcaigouTotalTJ; }) << 1 << "付款帐户"
                                             << QStringList{"", "工行帐户"};
    }
    void groupingChoice()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(Factory, make);
        QFETCH(int, item);
        QFETCH(QString, caption);
        QFETCH(QStringList, groups);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        MessageScript messages;
        std::unique_ptr<ReportWindowBase> w(make());
        w->show();
        QCOMPARE(w->grid()->gridColumn(0).caption, QString("供 应 商"));
        QCOMPARE(w->grid()->titleSort(), DataGrid::TitleSort::None);
        allPeriods(w.get());
        QVERIFY(w->tbQueryClick());
        QCOMPARE(w->rowCount(), 2);

        w->findChild<QAbstractButton *>(QString("RadioGroup1Item%1").arg(item))->click();
        QCOMPARE(w->rowCount(), 0);
        QCOMPARE(w->grid()->gridColumn(0).caption, caption);

        QVERIFY(w->tbQueryClick());
        QStringList shown;
        for (int r = 0; r < w->rowCount(); ++r)
            shown << w->rowValue(r, "F_name").toString();
        QCOMPARE(shown, groups);
        ReportScript script;
        w->tbPrintClick();
        QCOMPARE(script.entries().size(), 1);
        QCOMPARE(ReportFixtures::printedTexts(script.entries().at(0).report, "Head1"), QStringList{caption});
        QCOMPARE(ReportFixtures::printedTexts(script.entries().at(0).report, "Cell1"), groups);
        QVERIFY(messages.shown().isEmpty());
    }

    // Double-click opens the row's document in its window on its entry date; a return row the
    // return window. Nothing opens without the command of the document window.
    void doubleClickOpensTheDocument()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        MessageScript messages;
        MainFrame main;
        auto *w = Mdi::openOrActivate<TFrmInCaiGouDeptCX>(main.area);
        allPeriods(w);
        QVERIFY(w->tbQueryClick());
        int returnRow = -1;
        for (int r = 0; r < w->rowCount(); ++r)
            if (w->rowValue(r, "F_code").toString() == "CTD20240310001")
                returnRow = r;
        QVERIFY(returnRow >= 0);
        QSignalSpy clicks(w->grid(), &QAbstractItemView::doubleClicked);
        doubleClickRow(w, returnRow);
        QCOMPARE(clicks.size(), 1);
        auto *returns = qobject_cast<TFrmOutCaigouDeptGl *>(Mdi::findOpen(TFrmOutCaigouDeptGl::staticMetaObject, main.area));
        QVERIFY(returns);
        QCOMPARE(returns->browseDate(), QDate(2024, 3, 11));
        QCOMPARE(returns->shownValue("F_Code").toString(), QString("CTD20240310001"));

        // The order query opens the order window.
        auto *orders = Mdi::openOrActivate<TfrmInCaiGouDdCx>(main.area);
        allPeriods(orders);
        QVERIFY(orders->tbQueryClick());
        doubleClickRow(orders, 2);
        auto *order = qobject_cast<TFrmInCaigouDdGl *>(Mdi::findOpen(TFrmInCaigouDdGl::staticMetaObject, main.area));
        QVERIFY(order);
        QCOMPARE(order->shownValue("F_Code").toString(), orders->rowValue(2, "F_Code").toString());
        QCOMPARE(order->browseDate(), QDate(2024, 3, 20));

        // Without the command of the receipt window nothing opens.
        Session::instance().sOperCode = "101";
        Session::instance().limitCodes = {"307", "303"};
        Mdi::activate(w);
        int receiptRow = -1;
        for (int r = 0; r < w->rowCount(); ++r)
            if (w->rowValue(r, "F_code").toString() == "CGD20240301001")
                receiptRow = r;
        QVERIFY(!w->openRowDocument(receiptRow));
        QVERIFY(!Mdi::findOpen(TFrmInCaiGouDeptGl::staticMetaObject, main.area));
        QVERIFY(messages.shown().isEmpty());
    }

    // The framework for the statistics windows: a run with steps shows the progress bar and
    // the wait cursor while it lasts; "打印" offers the two formats; a window without an export
    // name has no export button; a failing step shows the database's message and keeps the rows.
    void windowWithScratchSteps()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        bool barShown = false;
        bool waiting = false;
        bool fail = false;
        const ReportDescriptor d = scratchDescriptor([&](TdmData &dm) {
            if (fail)
                dm.exec("insert into tempCode (F_nothing) values (1)");
        });
        ScratchWindow w(d);
        // The steps run off the user-interface thread: what the window shows is seen here.
        connect(w.progressBar(), &QProgressBar::valueChanged, &w, [&](int value) {
            if (value == 2) {
                barShown = w.progressBar()->isVisible();
                waiting = w.grid()->cursor().shape() == Qt::WaitCursor;
            }
        });
        w.show();
        QVERIFY(!w.progressBar()->isVisible());
        QVERIFY(!w.toolAction(ReportWindowBase::ToolExport)->isVisible());
        QToolButton *print = button(&w, "tbPrint");
        QVERIFY(print->menu());
        QStringList formats;
        for (QAction *a : print->menu()->actions())
            formats << a->text();
        QCOMPARE(formats, (QStringList{"打印格式一", "打印格式二"}));
        QCOMPARE(w.grid()->titleSort(), DataGrid::TitleSort::None);
        QVERIFY(button(&w, "tbSet") && button(&w, "tbSet")->isEnabled());
        QVERIFY(print->isEnabled());
        QVERIFY(w.statusPanel(3)->text().isEmpty());

        w.setFilterValue("dtpFromDate", QDate());
        w.setFilterValue("dtpToDate", QDate());
        w.setFilterValue("cbbDepot", "一号");
        QVERIFY(w.tbQueryClick());
        QVERIFY(barShown);
        QVERIFY(waiting);
        QVERIFY(!w.progressBar()->isVisible());
        QVERIFY(!w.cancelButton()->isVisible());
        QCOMPARE(w.grid()->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(w.rowCount(), 2);

        MessageScript messages;
        fail = true;
        w.setFilterValue("cbbDepot", QString());
        QVERIFY(!w.tbQueryClick());
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).kind, int(MessError));
        QCOMPARE(w.rowCount(), 2);
        QCOMPARE(w.statusPanel(2)->text(), QString("记录数/2"));
        QVERIFY(!w.progressBar()->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        // The failed run left the window's scratch table as it was; the program's own
        // connection never saw its rows.
        QVERIFY(w.selectScratchRows());
        QCOMPARE(w.rowCount(), 2);
        QCOMPARE(db.dm().QueryInt("select count(*) from tempCode"), 0);
    }

    // "取消" breaks off a long run, in a step or in the select: the window is usable at once,
    // shows no result (neither part of the broken run nor the one before it) and runs again;
    // another window runs its own query to the end while the first one is busy.
    void cancelRunningQuery_data()
    {
        QTest::addColumn<bool>("inSelect");
        QTest::newRow("step") << false;
        QTest::newRow("select") << true;
    }
    void cancelRunningQuery()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(bool, inSelect);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        bool slow = false;
        ReportDescriptor d = scratchDescriptor([&](TdmData &dm) {
            if (slow && !inSelect)
                dm.exec(kEndlessCount);
        });
        const auto steps = d.query;
        d.query = [&, steps](const ReportInput &in) {
            ReportQuery q = steps(in);
            if (slow && inSelect)
                q.select = {kEndlessCount, {}};
            return q;
        };
        ScratchWindow w(d);
        const ReportDescriptor quick = scratchDescriptor([](TdmData &) {});
        ScratchWindow other(quick);
        for (ScratchWindow *x : {&w, &other}) {
            x->show();
            x->setFilterValue("dtpFromDate", QDate());
            x->setFilterValue("dtpToDate", QDate());
            x->setFilterValue("cbbDepot", "一号");
        }
        QVERIFY(w.tbQueryClick());
        QCOMPARE(w.rowCount(), 2);

        MessageScript messages;
        slow = true;
        bool wasRunning = false;
        bool otherRan = false;
        int otherRows = -1;
        bool queryEnabled = true;
        QTimer::singleShot(300, &w, [&] {
            wasRunning = w.running() && w.cancelButton()->isVisible() && w.progressBar()->isVisible();
            queryEnabled = button(&w, "tbQuery")->isEnabled();
            // A second press meanwhile starts nothing.
            QVERIFY(!w.tbQueryClick());
            otherRan = other.tbQueryClick();
            otherRows = other.rowCount();
            QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        });
        QVERIFY(!w.tbQueryClick());
        QVERIFY(wasRunning);
        QVERIFY(!queryEnabled);
        QVERIFY(otherRan);
        QCOMPARE(otherRows, 2);
        QVERIFY(messages.shown().isEmpty());
        QVERIFY(!w.running());
        QCOMPARE(w.rowCount(), 0);
        QVERIFY(!w.model()->isOpen());
        QCOMPARE(w.statusPanel(2)->text(), QString("已取消"));
        QVERIFY(!w.progressBar()->isVisible());
        QVERIFY(!w.cancelButton()->isVisible());
        QVERIFY(button(&w, "tbQuery")->isEnabled());
        QCOMPARE(w.grid()->cursor().shape(), Qt::ArrowCursor);

        // The window's connection is free again.
        slow = false;
        QVERIFY(w.tbQueryClick());
        QCOMPARE(w.rowCount(), 2);
        QCOMPARE(w.statusPanel(2)->text(), QString("记录数/2"));
        QVERIFY(messages.shown().isEmpty());
    }

    // Closing a window while its query runs breaks the run off; the window goes at once.
    void closeWhileRunning()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        const ReportDescriptor endless = scratchDescriptor([](TdmData &dm) { dm.exec(kEndlessCount); });
        auto *w = new ScratchWindow(endless);
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<ScratchWindow> alive(w);
        w->show();
        MessageScript messages;
        QTimer::singleShot(300, w, [w] { w->tbExitClick(); });
        QVERIFY(!w->tbQueryClick());
        QTRY_VERIFY(!alive);
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(db.dm().QueryInt("select count(*) from tempCode"), 0);
    }

    // The order execution windows: the progress bar runs to the window's maximum while the steps
    // run; "显示已完" filters the open result again without a new query; finished rows are red;
    // the grouping retitles the first column and heads the print; "打印" has the second format.
    void orderExecutionWindows_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("all");
        QTest::newRow("summary") << Factory([] { return new TFrmCaigouDdTotalTj; }) << 9 << 6 << 8;
        QTest::newRow("detail") << Factory([] { return new TFrmCaigouDdDetailTj; }) << 10 << 6 << 8;
    }
    void orderExecutionWindows()
    {
        REQUIRE_TEST_DB(db);
        QFETCH(Factory, make);
        QFETCH(int, maximum);
        QFETCH(int, open);
        QFETCH(int, all);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error, "orderexecution.sql"), qPrintable(error));
        MessageScript messages;
        std::unique_ptr<ReportWindowBase> w(make());
        w->show();
        QVERIFY(w->statusPanel(3)->text().isEmpty());
        QToolButton *print = button(w.get(), "tbPrint");
        QVERIFY(print->menu());
        QCOMPARE(print->menu()->actions().size(), 2);
        auto *done = w->findChild<QCheckBox *>("CheckBox1");
        QVERIFY(done && !done->isChecked());
        QCOMPARE(done->text(), QString("显示已完"));

        QList<QPair<int, int>> progress;
        connect(w->progressBar(), &QProgressBar::valueChanged, w.get(),
                [&](int v) { progress << qMakePair(w->progressBar()->maximum(), v); });
        allPeriods(w.get());
        QVERIFY(w->tbQueryClick());
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), qMakePair(maximum, maximum));
        QVERIFY(!w->progressBar()->isVisible());
        QCOMPARE(w->rowCount(), open);
        QCOMPARE(w->statusPanel(2)->text(), QString("记录数/%1").arg(open));

        // Ticking shows the finished rows in red; the scratch table is not read again.
        db.dm().exec("delete from tempDdGood");
        done->setChecked(true);
        QCOMPARE(w->rowCount(), all);
        int red = 0;
        for (int r = 0; r < w->rowCount(); ++r)
            red += w->grid()->viewModel()->rowStyle(r).text == QColor(Qt::red) ? 1 : 0;
        QCOMPARE(red, w->descriptor().className == "TFrmCaigouDdTotalTj" ? 3 : 2);
        const int weiColumn = w->grid()->findColumn("F_weiWG");
        QVERIFY(weiColumn >= 0);
        // The footer follows the rows shown: 2 + 10 + 10 + 6 + 1 + 0.4 - 3 + 0.
        QCOMPARE(w->grid()->viewModel()->footerText(weiColumn), QString("26.4"));
        done->setChecked(false);
        QCOMPARE(w->rowCount(), open);
        QCOMPARE(w->grid()->viewModel()->footerText(weiColumn), QString("29.4"));
        QVERIFY(messages.shown().isEmpty());
    }

    // The summary's grouping: the first column takes the item's text, the result closes until
    // the next query, and the print heads the column with it.
    void orderExecutionGrouping()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        TFrmCaigouDdTotalTj w;
        w.show();
        QCOMPARE(w.grid()->gridColumn(0).caption, QString("业 务 员"));
        QCOMPARE(w.grid()->titleSort(), DataGrid::TitleSort::None);
        allPeriods(&w);
        QVERIFY(w.tbQueryClick());
        QCOMPARE(w.rowCount(), 3);
        w.findChild<QAbstractButton *>("rgXMItem2")->click();
        QCOMPARE(w.rowCount(), 0);
        QCOMPARE(w.grid()->gridColumn(0).caption, QString("仓    库"));
        QVERIFY(w.tbQueryClick());
        QStringList shown;
        for (int r = 0; r < w.rowCount(); ++r)
            shown << w.rowValue(r, "F_client").toString();
        QCOMPARE(shown, (QStringList{"一号仓库", "二号仓库", "一号仓库"}));
        ReportScript script;
        w.tbPrintClick();
        QCOMPARE(script.entries().size(), 1);
        QCOMPARE(ReportFixtures::printedTexts(script.entries().at(0).report, "Head1"), QStringList{"仓    库"});
        QCOMPARE(ReportFixtures::printedTexts(script.entries().at(0).report, "Cell1"), shown);
    }

    // Invoices and payments open as a separate modal window of their kind on the document's
    // entry date, beside an MDI window of the same kind that stays as it is; destroyed when closed.
    void modalDocumentWindow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QDate>("entryDate");
        QTest::newRow("invoice") << int(DocKind::Invoice) << "CKP20240312001" << QDate(2024, 3, 12);
        QTest::newRow("payment") << int(DocKind::Payment) << "FKD20240315001" << QDate(2024, 3, 15);
    }

    void modalDocumentWindow()
    {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(QDate, entryDate);
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        MessageScript messages;
        MainFrame main;
        const bool invoice = kind == int(DocKind::Invoice);
        DocumentWindowBase *mdi = invoice
            ? static_cast<DocumentWindowBase *>(Mdi::openOrActivate<TfrmKPcaigouDeptGL>(main.area))
            : static_cast<DocumentWindowBase *>(Mdi::openOrActivate<TfrmFkCaiGouDeptGl>(main.area));
        const QDate mdiDate = mdi->browseDate();
        QPointer<DocumentWindowBase> modal;
        QString shown;
        QDate shownDate;
        bool wasModal = false;
        QTimer::singleShot(0, [&] {
            modal = qobject_cast<DocumentWindowBase *>(QApplication::activeModalWidget());
            if (!modal || modal == mdi)
                return;
            wasModal = modal->isWindow() && modal->windowModality() == Qt::ApplicationModal;
            shown = modal->shownValue("F_Code").toString();
            shownDate = modal->browseDate();
            modal->tbExitClick();
        });
        QVERIFY(ReportDocuments::open({DocKind(kind), code, entryDate}, &main.frame));
        QVERIFY(wasModal);
        QCOMPARE(shown, code);
        QCOMPARE(shownDate, entryDate);
        QTRY_VERIFY(modal.isNull());
        QCOMPARE(mdi->browseDate(), mdiDate);
        QVERIFY(messages.shown().isEmpty());
    }

    // A window opened again starts with the default filters; combo lists follow the operator's
    // depots and are filled when shown or when entered.
    void reopenedWithDefaultsAndLists()
    {
        REQUIRE_TEST_DB(db);
        QString error;
        QVERIFY2(ReportFixture::load(db.dm(), &error), qPrintable(error));
        MainFrame main;
        auto *w = Mdi::openOrActivate<TFrmInCaiGouDeptCX>(main.area);
        w->findChild<QLineEdit *>("cbeClient")->setText("华东");
        w->setFilterValue("RadioGroup2", 2);
        auto *depots = w->findChild<QComboBox *>("cbbDepot");
        QCOMPARE(depots->count(), 2);
        auto *employees = w->findChild<QComboBox *>("cbbEmpName");
        QStringList names;
        for (int i = 0; i < employees->count(); ++i)
            names << employees->itemText(i);
        QCOMPARE(names, (QStringList{"张三", "李四"}));
        w->closeWindow();
        QTRY_VERIFY(!Mdi::findOpen(TFrmInCaiGouDeptCX::staticMetaObject, main.area));

        Session::instance().iCKflag = 1;
        Session::instance().operDepotList = {"二号仓库"};
        w = Mdi::openOrActivate<TFrmInCaiGouDeptCX>(main.area);
        QVERIFY(w->findChild<QLineEdit *>("cbeClient")->text().isEmpty());
        QCOMPARE(w->filterValues().index("RadioGroup2"), 0);
        depots = w->findChild<QComboBox *>("cbbDepot");
        QCOMPARE(depots->count(), 1);
        QCOMPARE(depots->itemText(0), QString("二号仓库"));
        allPeriods(w);
        QVERIFY(w->tbQueryClick());
        QCOMPARE(w->rowCount(), 2);   // 二号仓库 and the receipt without a depot

        // The invoice query fills its kinds each time the box is entered.
        auto *invoices = Mdi::openOrActivate<TfrmKPcaigouCX>(main.area);
        auto *kinds = invoices->findChild<QComboBox *>("cbbKPtype");
        QCOMPARE(kinds->count(), 0);
        kinds->setFocus();
        QTRY_COMPARE(kinds->count(), 2);
    }
};

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
