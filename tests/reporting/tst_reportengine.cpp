/*
 * Tests report preparation and output end to end. A template, built in code or loaded from the
 * demo XML fixture, is handed to ReportEngine together with named data sources, an optional value
 * handler, a function registry and a print time. prepare() then returns a PreparedReport: pages of
 * items, where each item points by index into the report's shared object list and, for pictures,
 * its image list. The helpers build bands and text objects, gather item texts by object name, and
 * measure dark pixels in pages rendered to images. The slots cover lookup and warnings, footer
 * sums, fill rows, page breaks, template XML round trips and errors, model-backed sources, and
 * PDF/PNG output.
 */
#include "reportfixtures.h"

#include "reporting/moneymintobig.h"
#include "reporting/reportengine.h"
#include "reporting/reportexporter.h"
#include "reporting/reportfunctionregistry.h"
#include "reporting/reportmodelsource.h"
#include "reporting/reportservice.h"
#include "reporting/reporttemplateio.h"
#include "reporting/reportvalue.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace ReportFixtures;

namespace {
// Builds a text object at x, y with size w by h in page millimetres. Kind and every other property
// keep their ReportObject defaults, so tests change them on the returned copy.
ReportObject text(const QString &name, double x, double y, double w, double h, const QString &t)
{
    ReportObject o;
    o.name = name;
    o.geometry = QRectF(x, y, w, h);
    o.text = t;
    return o;
}

// Builds a band and gives the two data band types the same source names the XML loader assigns by
// default (see handWrittenDefaults). MasterData reads "frxDM" and DetailData reads "frxDD"; every
// other type keeps the default dataSource.
ReportBand band(ReportBand::Type type, const QString &name, double height, std::vector<ReportObject> objects = {})
{
    ReportBand b;
    b.type = type;
    b.name = name;
    b.height = height;
    if (type == ReportBand::Type::MasterData)
        b.dataSource = "frxDM";
    if (type == ReportBand::Type::DetailData)
        b.dataSource = "frxDD";
    b.objects = std::move(objects);
    return b;
}

// Texts of the items of one object on one page, top to bottom.
QStringList textsOf(const PreparedReport &r, int page, const QString &object)
{
    QStringList out;
    // A page past the end yields an empty list, so a test can ask for page 1 of a one-page report
    // and compare against an empty list instead of crashing.
    if (page >= r.pageCount())
        return out;
    // Items carry only an index into r.objects, so the name is looked up there. The output follows
    // the page's item order.
    for (const PreparedItem &item : r.pages[page].items)
        if (r.objects[item.object].name == object)
            out << item.text;
    return out;
}

// Concatenates page by page, so list positions run across page breaks. fillToPageMaxRow relies on
// this to address the 20 code cells as one sequence.
QStringList allTextsOf(const PreparedReport &r, const QString &object)
{
    QStringList out;
    for (int p = 0; p < r.pageCount(); ++p)
        out += textsOf(r, p, object);
    return out;
}

// Returned by value so each test owns the registry; the engine only receives its address, so the
// registry must outlive prepare().
ReportFunctionRegistry serviceFunctions()
{
    return ReportService().functions();
}

// Fills the two sources the demo bands expect, plus the demo handler and the caller's functions.
// The print time is fixed so the printed date text in the demo is the same on every run.
PreparedReport prepareDemo(const ReportTemplate &tpl, const ReportFunctionRegistry &functions)
{
    ReportEngine engine(tpl);
    engine.setDataSource("frxDM", demoMaster());
    engine.setDataSource("frxDD", demoDetail());
    engine.setValueHandler(demoHandler());
    engine.setFunctions(&functions);
    engine.setPrintTime(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    return engine.prepare();
}

// Aborts the whole run on any status other than Loaded, because every demo-based slot would
// otherwise fail with misleading comparisons.
ReportTemplate loadDemo()
{
    ReportTemplate tpl;
    QString error;
    const auto status = ReportTemplateIo::load(fixturePath("demo.xml"), &tpl, &error);
    if (status != ReportTemplateIo::LoadStatus::Loaded)
        qFatal("demo.xml: %s", qPrintable(error));
    return tpl;
}

// Fixed two decimals, e.g. 945.1 becomes "945.10", to match the demo's display format.
QString money(double v)
{
    return QString::number(v, 'f', 2);
}

// Columns of the image holding dark pixels inside a row range.
int inkColumns(const QImage &image, int top, int bottom, int *firstCol = nullptr, int *lastCol = nullptr)
{
    int count = 0, first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        // The row loop stops at the first dark pixel, since one is enough to mark the column.
        for (int y = std::max(0, top); y < std::min(image.height(), bottom) && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 128;
        if (ink) {
            ++count;
            if (first < 0)
                first = x;
            last = x;
        }
    }
    if (firstCol)
        *firstCol = first;
    if (lastCol)
        *lastCol = last;
    return count;
}

// Returns at the first dark pixel in [top, bottom). An empty or fully clamped range returns false,
// which the "nothing outside the box" checks rely on.
bool inkInRows(const QImage &image, int top, int bottom)
{
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}
} // namespace

// Each private slot is one test case. A slot ending in _data supplies the rows that its namesake
// fetches with QFETCH.
class TestReportEngine : public QObject
{
    Q_OBJECT
private slots:
    void fieldsVariablesAndHandler()
    {
        // Four template variables. The handler below overrides one of them, and sFax holds an
        // empty string to show that an empty value prints nothing.
        ReportTemplate tpl;
        tpl.variables = {{" 自定义变量", "sCurKHname", QString("模板中的公司")},
                         {" 自定义变量", "sNote", QString("模板中的说明")},
                         {" 自定义变量", "PageMaxRow", qlonglong(3)},
                         {" 自定义变量", "sFax", QString()}};
        tpl.bands.push_back(band(ReportBand::Type::PageHeader, "PageHeader1", 20,
                                 {text("Code", 0, 0, 60, 5, "单号：[frxDM.\"F_Code\"]"), text("Company", 0, 5, 60, 5, "[sCurKHname]"),
                                  text("Note", 0, 10, 60, 5, "[sNote]"), text("Fax", 60, 0, 60, 5, "传真：[sFax]"),
                                  text("Rows", 60, 5, 60, 5, "[PageMaxRow]"), text("Phone", 60, 10, 60, 5, "[bsPhone]")}));
        QStringList asked;
        ReportEngine engine(tpl);
        auto master = demoMaster();
        // The page header sits outside any data band, so its field reads this current row rather
        // than iterating the source.
        master->setCurrentRow(1);
        engine.setDataSource("frxDM", master);
        // The handler records every name it is asked for. Returning nullopt falls back to the
        // template's value; returning a value wins even for names the template never defines.
        engine.setValueHandler([&asked](const QString &name) -> std::optional<QVariant> {
            asked << name;
            if (name == QLatin1String("sCurKHname"))
                return QString("示范贸易有限公司");
            if (name == QLatin1String("bsPhone"))
                return QString("010-88886666");
            return std::nullopt;
        });
        const PreparedReport r = engine.prepare();
        QCOMPARE(r.pageCount(), 1);
        // Outside a data band a field reads the caller's current row.
        QCOMPARE(textsOf(r, 0, "Code"), QStringList{"单号：CGD20240301002"});
        QCOMPARE(textsOf(r, 0, "Company"), QStringList{"示范贸易有限公司"});   // answered by the handler
        QCOMPARE(textsOf(r, 0, "Note"), QStringList{"模板中的说明"});        // not answered: template value
        QCOMPARE(textsOf(r, 0, "Fax"), QStringList{"传真："});
        // A qlonglong variable is printed as a plain whole number.
        QCOMPARE(textsOf(r, 0, "Rows"), QStringList{"3"});
        QCOMPARE(textsOf(r, 0, "Phone"), QStringList{"010-88886666"});       // answered though not defined
        // sNote is defined in the template, yet the handler was still consulted, so the handler is
        // asked before template values are used.
        QVERIFY(asked.contains("sNote"));
        // bsPhone is not a template variable but the handler answered it, so no unknown-name
        // warning is raised.
        QVERIFY(r.warnings.isEmpty());
    }

    void unknownNamesAreReported()
    {
        ReportTemplate tpl;
        // Five expressions fail in different ways: unknown variable, unknown source, unknown
        // field, unknown function and a syntax error. Each is replaced by empty text, leaving only
        // the four separators, and each adds exactly one warning.
        tpl.bands.push_back(band(ReportBand::Type::ReportTitle, "ReportTitle1", 10,
                                 {text("A", 0, 0, 50, 5, "[nosuch]|[frxXX.\"F_A\"]|[frxDM.\"F_Nope\"]|[Nofunc(1)]|[1 +]")}));
        ReportEngine engine(tpl);
        engine.setDataSource("frxDM", demoMaster());
        const PreparedReport r = engine.prepare();
        QCOMPARE(textsOf(r, 0, "A"), QStringList{"||||"});
        QCOMPARE(r.warnings.size(), 5);
    }

    void demoTemplateUsesEveryBand()
    {
        const ReportTemplate tpl = loadDemo();
        QSet<ReportBand::Type> types;
        QSet<ReportObject::Kind> kinds;
        for (const ReportBand &b : tpl.bands) {
            types.insert(b.type);
            for (const ReportObject &o : b.objects)
                kinds.insert(o.kind);
        }
        // Compared with allTypes(), so a new band type makes this fail until the fixture uses it
        // too.
        QCOMPARE(types.size(), ReportBand::allTypes().size());
        QCOMPARE(kinds.size(), 4);

        const ReportFunctionRegistry functions = serviceFunctions();
        const PreparedReport r = prepareDemo(tpl, functions);
        // The joined warnings are printed on failure to show which expression in the fixture went
        // wrong.
        QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join('\n')));
        QCOMPARE(r.pageCount(), 2);
        const QString all = r.text();
        for (const char *expected : {"示范贸易有限公司", "采购入库单汇总", "电话：010-88886666  传真：010-88886667",
                                     "联系人：王经理  电话：021-55550000  地址：上海市浦东新区张江路 88 号", "供应商：华东电子有限公司",
                                     "供应商：南方五金商行", "单号：CGD20240302001  日期：2024-03-02  仓库：二号仓", "单据数：3",
                                     "备注：本单一式三联", "打印日期：2024-03-05"})
            QVERIFY2(all.contains(QString::fromUtf8(expected)), expected);
        // Total page count is known while page 1 is printed, so page numbers are resolved after
        // pagination.
        QCOMPARE(textsOf(r, 0, "HeadPage"), QStringList{"第 1 页 / 共 2 页"});
        QCOMPARE(textsOf(r, 1, "HeadPage"), QStringList{"第 2 页 / 共 2 页"});
        QCOMPARE(textsOf(r, 1, "FootPage"), QStringList{"2/2"});
        // The picture is decoded and placed on the first page only (report title).
        int pictures = 0;
        // r.images is indexed like r.objects; a null image means the picture was not decoded.
        for (const PreparedItem &item : r.pages[0].items)
            if (r.objects[item.object].kind == ReportObject::Kind::Picture && !r.images[item.object].isNull())
                ++pictures;
        QCOMPARE(pictures, 1);
    }

    void sumsInFooters()
    {
        const ReportFunctionRegistry functions = serviceFunctions();
        const PreparedReport r = prepareDemo(loadDemo(), functions);
        // Detail footer: the lines of each receipt, formatted by the object's display format.
        QCOMPARE(allTextsOf(r, "DocTotal"),
                 (QStringList{"小计：390.60", "小计：456.00", "小计：98.50"}));
        // Ties the first printed subtotal to the fixture's own arithmetic rather than to a literal
        // alone.
        QCOMPARE(demoTotal("CGD20240301001"), 390.6);
        // Group footer: the lines of the supplier's receipts.
        QCOMPARE(allTextsOf(r, "GroupTotal"),
                 (QStringList{"华东电子有限公司 合计：846.60", "南方五金商行 合计：98.50"}));
        // Report summary: every line.
        QCOMPARE(allTextsOf(r, "GrandTotal"),
                 QStringList{"总计：945.10  大写：" + MoneyMinToBig(demoTotal())});
        QCOMPARE(money(demoTotal()), QString("945.10"));
        // Checks the capital-amount conversion directly, so a failure here separates formatting
        // errors from summing errors.
        QCOMPARE(MoneyMinToBig(demoTotal()), QString("玖佰肆拾伍元壹角零分"));
    }

    void userFunctionInLowerCase()
    {
        const ReportFunctionRegistry functions = serviceFunctions();
        const PreparedReport r = prepareDemo(loadDemo(), functions);
        // The demo writes "moneymintobig(...)" in lower case.
        QCOMPARE(allTextsOf(r, "DocCapital").first(), QString("金额大写：叁佰玖拾零元陆角零分"));
        // Guards the fixture: if it ever spelled the call in its registered case, the check above
        // would prove nothing.
        QVERIFY(loadDemo().object("DocCapital")->text.contains("moneymintobig("));
    }

    void fillToPageMaxRow()
    {
        const ReportFunctionRegistry functions = serviceFunctions();
        const PreparedReport r = prepareDemo(loadDemo(), functions);
        // Receipt 1 has 3 lines: 2 empty rows follow. Receipt 2 has 7 lines: 5 on the first page,
        // then a new page with 2 lines and 3 empty rows. Receipt 3: 2 lines and 3 empty rows.
        const QStringList codes = allTextsOf(r, "Cell2");
        QCOMPARE(codes.size(), 20);
        QCOMPARE(codes.mid(15, 5), (QStringList{"HP0011", "HP0012", "", "", ""}));
        QCOMPARE(codes.mid(0, 5), (QStringList{"HP0001", "HP0002", "HP0003", "", ""}));
        QCOMPARE(codes.mid(5, 5), (QStringList{"HP0004", "HP0005", "HP0006", "HP0007", "HP0008"}));
        QCOMPARE(codes.mid(10, 5), (QStringList{"HP0009", "HP0010", "", "", ""}));
        // The continued receipt starts the second page, so the break happens at the fill boundary,
        // not part-way through a block.
        QCOMPARE(textsOf(r, 1, "Cell2").mid(0, 2), (QStringList{"HP0009", "HP0010"}));
        // The line numbers restart for each receipt and empty rows have none.
        QCOMPARE(allTextsOf(r, "Cell1").mid(5, 10), (QStringList{"1", "2", "3", "4", "5", "6", "7", "", "", ""}));
    }

    // Runs every row count with the handler either silent or answering 5, so both the template
    // value and the handler override are checked.
    void fillRowsFollowsHandler()
    {
        ReportTemplate tpl;
        tpl.variables = {{" 自定义变量", "PageMaxRow", qlonglong(3)}};
        tpl.bands.push_back(band(ReportBand::Type::PageHeader, "PageHeader1", 10, {text("Head", 0, 0, 50, 5, "头 [Page#]")}));
        ReportBand detail = band(ReportBand::Type::DetailData, "DetailData1", 6, {text("Name", 0, 0, 50, 6, "[frxDD.\"F_Name\"]")});
        // fillRows is an expression evaluated at prepare time, so its value can come from a
        // variable or the handler.
        detail.fillRows = "[PageMaxRow]";
        tpl.bands.push_back(detail);
        tpl.bands.push_back(band(ReportBand::Type::DetailFooter, "DetailFooter1", 6,
                                 {text("Sum", 0, 0, 50, 6, "[SUM(<frxDD.\"F_Amount\">)]")}));

        // 0 rows checks that an empty source still gives one padded page. 3 fills a page exactly,
        // 4 spills one row, and 12 spans several pages.
        for (int rows : {0, 3, 4, 12}) {
            for (const auto &answer : {std::optional<QVariant>(), std::optional<QVariant>(5)}) {
                ReportEngine engine(tpl);
                engine.setDataSource("frxDD", numberedList(rows));
                engine.setValueHandler([answer](const QString &name) -> std::optional<QVariant> {
                    return name == QLatin1String("PageMaxRow") ? answer : std::nullopt;
                });
                const PreparedReport r = engine.prepare();
                const int n = answer ? 5 : 3;  // the handler's value wins over the template's
                // Pages = ceil(rows / n), at least 1. For 12 rows and n = 5: (12 + 4) / 5 = 3
                // pages holding 15 slots, of which the last 3 are empty.
                const int pages = std::max(1, (rows + n - 1) / n);
                QCOMPARE(r.pageCount(), pages);
                for (int p = 0; p < pages; ++p) {
                    const QStringList names = textsOf(r, p, "Name");
                    QCOMPARE(names.size(), n);
                    for (int i = 0; i < n; ++i) {
                        // Slot i on page p shows source row p * n + i + 1; slots beyond the data
                        // print empty.
                        const int row = p * n + i + 1;
                        QCOMPARE(names[i], row <= rows ? QString("货品%1").arg(row) : QString());
                    }
                    QCOMPARE(textsOf(r, p, "Head"), QStringList{QString("头 %1").arg(p + 1)});
                }
                double sum = 0;
                for (int i = 1; i <= rows; ++i)
                    sum += i * 1.5;
                // Row i's amount is 1.5 × i, so 12 rows sum to 1.5 × 78 = 117. The footer appears
                // only after the last padded page.
                QCOMPARE(textsOf(r, pages - 1, "Sum"), QStringList{ReportValue::toText(sum)});
            }
        }
    }

    // A fixed row count without a 64-bit whole-number form fills nothing; a large one fills the
    // page and no more.
    void fillRowsOutOfRange_data()
    {
        // The row count must convert to a 64-bit whole number. 1e9 does, but filling stops at the
        // page: 277 mm of body (297 minus 20 of margins) over 6 mm rows gives 46 slots. The other
        // values do not convert, so only the two data rows print.
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("names");
        QTest::newRow("large") << QVariant(1e9) << 46;
        QTest::newRow("huge") << QVariant(1e30) << 2;
        QTest::newRow("huge negative") << QVariant(-1e30) << 2;
        QTest::newRow("not a number") << QVariant(std::nan("")) << 2;
        QTest::newRow("text") << QVariant("abc") << 2;
    }
    // The handler answers every name with the row's value. One page is expected in all rows, so an
    // unusable count never paginates either.
    void fillRowsOutOfRange()
    {
        QFETCH(QVariant, answer);
        QFETCH(int, names);
        ReportTemplate tpl;
        ReportBand detail = band(ReportBand::Type::DetailData, "DetailData1", 6, {text("Name", 0, 0, 50, 6, "[frxDD.\"F_Name\"]")});
        detail.fillRows = "[PageMaxRow]";
        tpl.bands.push_back(detail);
        ReportEngine engine(tpl);
        engine.setDataSource("frxDD", numberedList(2));
        engine.setValueHandler([answer](const QString &) -> std::optional<QVariant> { return answer; });
        const PreparedReport r = engine.prepare();
        QCOMPARE(r.pageCount(), 1);
        QCOMPARE(textsOf(r, 0, "Name").size(), names);
    }

    void pageBreaksRepeatHeaders()
    {
        ReportTemplate tpl;
        tpl.bands.push_back(band(ReportBand::Type::ReportTitle, "ReportTitle1", 12, {text("Title", 0, 0, 100, 10, "货品清单")}));
        tpl.bands.push_back(band(ReportBand::Type::PageHeader, "PageHeader1", 10,
                                 {text("Head", 0, 0, 100, 5, "表头 [Page#]/[TotalPages#]")}));
        tpl.bands.push_back(band(ReportBand::Type::ColumnHeader, "ColumnHeader1", 5, {text("Col", 0, 0, 40, 5, "名称")}));
        tpl.bands.push_back(band(ReportBand::Type::MasterData, "MasterData1", 10,
                                 {text("No", 0, 0, 20, 5, "[frxDM.\"F_No\"]"), text("Name", 20, 0, 40, 5, "[frxDM.\"F_Name\"]")}));
        tpl.bands.push_back(band(ReportBand::Type::ReportSummary, "ReportSummary1", 10,
                                 {text("Total", 0, 0, 100, 5, "合计 [SUM(<frxDM.\"F_Amount\">)] 共 [COUNT()] 行")}));
        tpl.bands.push_back(band(ReportBand::Type::PageFooter, "PageFooter1", 5,
                                 {text("Foot", 0, 0, 190, 5, "本页 [SUM(<frxDM.\"F_Amount\">)] 第[Page#]页共[TotalPages#]页")}));
        ReportEngine engine(tpl);
        // numberedList(100) amounts are 1.5 × the row number, which the page and grand sums below
        // rely on.
        engine.setDataSource("frxDM", numberedList(100));
        const PreparedReport r = engine.prepare();

        // Body: 297 - 20 margins - 10 header - 5 column header - 5 footer = 257 mm; the title takes
        // 12 mm on page 1: 24 rows there, 25 on the others.
        QCOMPARE(r.pageCount(), 5);
        QCOMPARE(textsOf(r, 0, "Title"), QStringList{"货品清单"});
        QCOMPARE(textsOf(r, 1, "Title"), QStringList{});
        QStringList numbers;
        const QList<int> perPage = {24, 25, 25, 25, 1};
        for (int p = 0; p < r.pageCount(); ++p) {
            QCOMPARE(textsOf(r, p, "Head"), QStringList{QString("表头 %1/5").arg(p + 1)});
            QCOMPARE(textsOf(r, p, "Col"), QStringList{"名称"});
            const QStringList rows = textsOf(r, p, "No");
            QCOMPARE(rows.size(), perPage[p]);
            numbers += rows;
            double pageSum = 0;
            for (const QString &n : rows)
                pageSum += n.toInt() * 1.5;
            // The page footer's SUM covers only that page's rows, unlike the summary's. Expected
            // values are recomputed from the printed numbers.
            QCOMPARE(textsOf(r, p, "Foot"), QStringList{QString("本页 %1 第%2页共5页").arg(ReportValue::toText(pageSum)).arg(p + 1)});
        }
        for (int i = 0; i < 100; ++i)
            QCOMPARE(numbers[i], QString::number(i + 1));
        // 1.5 × (1 + … + 100) = 1.5 × 5050 = 7575, and COUNT() counts all 100 rows.
        QCOMPARE(textsOf(r, 4, "Total"), QStringList{"合计 7575 共 100 行"});
        // Rows are placed in order down the page, the page footer at the bottom margin.
        const PreparedPage &second = r.pages[1];
        double lastTop = 0;
        for (const PreparedItem &item : second.items) {
            if (r.objects[item.object].name == "No") {
                QVERIFY(item.rect.top() > lastTop);
                lastTop = item.rect.top();
            }
            if (r.objects[item.object].name == "Foot")
                QCOMPARE(item.rect.top(), 297.0 - 10 - 5);
        }
    }

    // Rows are 100 mm high, so two fit a page and five rows make three pages. The header is
    // suppressed on page 1 only and the footer on the last page only.
    void pageHeaderAndFooterOptions()
    {
        ReportTemplate tpl;
        ReportBand header = band(ReportBand::Type::PageHeader, "PageHeader1", 10, {text("Head", 0, 0, 50, 5, "H")});
        header.printOnFirstPage = false;
        ReportBand footer = band(ReportBand::Type::PageFooter, "PageFooter1", 10, {text("Foot", 0, 0, 50, 5, "F")});
        footer.printOnLastPage = false;
        tpl.bands.push_back(header);
        tpl.bands.push_back(band(ReportBand::Type::MasterData, "MasterData1", 100, {text("No", 0, 0, 20, 5, "[frxDM.\"F_No\"]")}));
        tpl.bands.push_back(footer);
        ReportEngine engine(tpl);
        engine.setDataSource("frxDM", numberedList(5));
        const PreparedReport r = engine.prepare();
        QCOMPARE(r.pageCount(), 3);
        QCOMPARE(textsOf(r, 0, "Head").size(), 0);
        QCOMPARE(textsOf(r, 1, "Head").size(), 1);
        QCOMPARE(textsOf(r, 0, "Foot").size(), 1);
        QCOMPARE(textsOf(r, 2, "Foot").size(), 0);
    }

    void masterRangeCurrentAndLink()
    {
        ReportTemplate tpl;
        ReportBand master = band(ReportBand::Type::MasterData, "MasterData1", 6, {text("Code", 0, 0, 50, 5, "[frxDM.\"F_Code\"]")});
        // Range Current prints only the source's current row (row 2 here) instead of every row.
        master.range = ReportBand::Range::Current;
        ReportBand detail = band(ReportBand::Type::DetailData, "DetailData1", 6, {text("Good", 0, 0, 50, 5, "[frxDD.\"F_GoodCode\"]")});
        // The link keeps only detail rows whose F_Code equals the master row's F_Code, so only the
        // selected receipt's goods appear.
        detail.link = "F_Code = F_Code";
        tpl.bands = {master, detail};
        auto m = demoMaster();
        m->setCurrentRow(2);
        ReportEngine engine(tpl);
        engine.setDataSource("frxDM", m);
        engine.setDataSource("frxDD", demoDetail());
        const PreparedReport r = engine.prepare();
        QCOMPARE(allTextsOf(r, "Code"), QStringList{"CGD20240302001"});
        QCOMPARE(allTextsOf(r, "Good"), (QStringList{"HP0011", "HP0012"}));
    }

    void emptyTemplateGivesNoPages()
    {
        ReportTemplate tpl;
        QTemporaryDir dir;
        // A missing file is its own status, distinct from a parse error, and leaves the template
        // empty.
        QCOMPARE(ReportTemplateIo::load(dir.filePath("none.xml"), &tpl), ReportTemplateIo::LoadStatus::Missing);
        QVERIFY(tpl.isEmpty());
        ReportEngine engine(tpl);
        engine.setDataSource("frxDM", demoMaster());
        // An empty template yields no pages at all, not one blank page, even with a data source
        // set.
        QCOMPARE(engine.prepare().pageCount(), 0);
    }

    void pdfTextComesOut()
    {
        const ReportFunctionRegistry functions = serviceFunctions();
        const PreparedReport r = prepareDemo(loadDemo(), functions);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("demo.pdf");
        QString error;
        // The last argument is passed through to exportPdf, and on failure the error text is
        // shown.
        QVERIFY2(ReportExporter::exportPdf(r, pdf, &error, "demo"), qPrintable(error));

        // Relies on the external pdfinfo and pdftotext tools being on the search path; if they
        // fail to start, waitForFinished returns false and the slot fails.
        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(infoText.contains(QRegularExpression("Pages:\\s+2\\b")), qPrintable(infoText));
        // A4's 210 × 297 mm at 72 points per inch is 595 × 842 points, so the exported page size
        // matches the template's paper.
        QVERIFY2(infoText.contains("595 x 842 pts (A4)"), qPrintable(infoText));

        QProcess text;
        text.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        // pdftotext places blanks by the gaps it sees: compare without them. The characters must
        // be the drawn ones (not look-alike radicals such as ⼊ for 入).
        QString out = QString::fromUtf8(text.readAllStandardOutput());
        // Removing every whitespace character makes the check independent of how the extractor
        // spaces columns.
        out.remove(QRegularExpression("\\s"));
        for (const char *expected : {"示范贸易有限公司", "采购入库单汇总", "CGD20240301002", "联系人：王经理", "小计：456.00",
                                     "金额大写：叁佰玖拾零元陆角零分", "本单一式三联", "华东电子有限公司合计：846.60", "第2页/共2页",
                                     "打印日期：2024-03-05"})
            QVERIFY2(out.contains(QString::fromUtf8(expected)), expected);
    }

    void pngPages()
    {
        const ReportFunctionRegistry functions = serviceFunctions();
        const PreparedReport r = prepareDemo(loadDemo(), functions);
        QTemporaryDir dir;
        QStringList files;
        // The base path points into a subdirectory that does not exist yet. The exporter creates
        // it and numbers files with three digits from 001.
        QVERIFY(ReportExporter::exportPng(r, dir.filePath("sub/demo"), 50, &files));
        QCOMPARE(files, (QStringList{dir.filePath("sub/demo-001.png"), dir.filePath("sub/demo-002.png")}));
        const QImage first(files.first());
        // At 50 dpi, 210 mm is 210 / 25.4 × 50 ≈ 413.4 px, rounded up to 414.
        QCOMPARE(first.width(), int(std::ceil(210 / 25.4 * 50)));
        QVERIFY(inkInRows(first, 0, first.height()));
    }

    void wrapAndShrink()
    {
        const QString longText = "采购入库单备注：本批货品须于到货后三日内完成验收并入库登记";
        auto render = [&](bool wrap, bool shrink) {
            ReportTemplate tpl;
            // Zero left and top margins put the object at page millimetres 10–50 by 10–20. At 254
            // dpi that is pixels 100–500 by 100–200, matching the bounds below.
            tpl.page.marginLeft = tpl.page.marginTop = 0;
            ReportObject o = text("T", 10, 10, 40, 10, longText);
            o.wrap = wrap;
            o.shrink = shrink;
            // 12 pt is about 4.2 mm, or 42 px at this resolution, so one line occupies roughly
            // rows 100–142. The row offsets below are derived from that.
            o.fontSize = 12;
            tpl.bands.push_back(band(ReportBand::Type::ReportTitle, "ReportTitle1", 30, {o}));
            return ReportExporter::renderPage(ReportEngine(tpl).prepare(), 0, 254);  // 10 px per mm
        };
        const int left = 100, right = 500, top = 100, bottom = 200;
        // Nothing is drawn outside the box in any mode.
        for (bool wrap : {false, true}) {
            for (bool shrink : {false, true}) {
                const QImage img = render(wrap, shrink);
                // The bounds are exclusive, so one pixel row just outside each edge is left
                // unchecked as slack for antialiasing.
                QVERIFY(!inkInRows(img, 0, top - 1));
                QVERIFY(!inkInRows(img, bottom + 1, img.height()));
                int first = 0, last = 0;
                QVERIFY(inkColumns(img, 0, img.height(), &first, &last) > 0);
                QVERIFY(first >= left && last <= right);
            }
        }
        // Without wrapping the text stays on one line, cut at the box.
        const QImage cut = render(false, false);
        // Nothing beyond top + 62 means the unwrapped text stayed on its first line.
        QVERIFY(!inkInRows(cut, top + 62, bottom));
        // Wrapped, it continues on further lines.
        QVERIFY(inkInRows(render(true, false), top + 50, bottom));
        // Shrunk on one line: the whole text fits, so it ends before the box's right edge and
        // uses less height than the cut line.
        const QImage shrunk = render(false, true);
        int first = 0, last = 0;
        inkColumns(shrunk, top, bottom, &first, &last);
        // Ending more than 3 px before the right edge shows the shrunk line was scaled to fit, not
        // clipped at the box.
        QVERIFY(last < right - 3);
        // The shrunk glyphs end above top + 40, lower than a full 12 pt line reaches.
        QVERIFY(!inkInRows(shrunk, top + 40, bottom));
    }

    void shrinkOnHighResolution_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("screen") << 96;
        QTest::newRow("600 dpi") << 600;
        QTest::newRow("pdf 1200 dpi") << 1200;
    }
    // A shrunk text is laid out for the device it is drawn on: on a printer or a PDF it is a
    // little smaller than the unshrunk text, not a few points high as at screen resolution.
    void shrinkOnHighResolution()
    {
        QFETCH(int, dpi);
        // Page and box are in millimetres on a 60 × 20 mm custom paper with no margins, so dpi
        // alone sets the pixel scale.
        auto render = [&](double width, bool shrink) {
            ReportTemplate tpl;
            tpl.page.paper = ReportPageSetup::customPaper();
            tpl.page.paperWidth = 60;
            tpl.page.paperHeight = 20;
            tpl.page.marginLeft = tpl.page.marginTop = tpl.page.marginRight = tpl.page.marginBottom = 0;
            ReportObject o = text("T", 2, 2, width, 8, "采购收货");
            // Expression parsing is off so the text is printed literally.
            o.expressions = false;
            o.shrink = shrink;
            o.fontSize = 12;
            tpl.bands.push_back(band(ReportBand::Type::ReportTitle, "ReportTitle1", 12, {o}));
            return ReportExporter::renderPage(ReportEngine(tpl).prepare(), 0, dpi);
        };
        // Height of the inked band in pixels, from the first to the last row with ink; 0 when the
        // image is blank.
        auto inkHeight = [](const QImage &img) {
            int first = -1, last = -1;
            for (int y = 0; y < img.height(); ++y)
                if (inkInRows(img, y, y + 1)) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
            return first < 0 ? 0 : last - first + 1;
        };
        // Four characters of 12 points take about 17 mm: a 14 mm box shrinks them a little.
        const int full = inkHeight(render(50, false));
        const QImage shrunkImage = render(14, true);
        const int shrunk = inkHeight(shrunkImage);
        // The unshrunk text must be over 3 mm tall at any dpi: at 96 dpi more than about 11.3 px,
        // at 1200 dpi more than about 141.7 px.
        QVERIFY2(full > dpi / 25.4 * 3, qPrintable(QString::number(full)));
        // Shrinking must reduce the height but keep more than 60% of it, so the layout was not
        // done at a coarser device resolution.
        QVERIFY2(shrunk < full && shrunk > full * 6 / 10, qPrintable(QStringLiteral("%1 of %2").arg(shrunk).arg(full)));
        // And the whole text still fits the box.
        int left = 0, right = 0;
        QVERIFY(inkColumns(shrunkImage, 0, shrunkImage.height(), &left, &right) > 0);
        // The right edge of the box is 2 + 14 = 16 mm; at 600 dpi that is about 378 px.
        QVERIFY(right < (2 + 14) * dpi / 25.4);
    }

    void hugeTextInSmallBox_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("shrink");
        QTest::newRow("wrapped") << true << false;
        QTest::newRow("wrapped and shrunk") << true << true;
        QTest::newRow("one line") << false << false;
        QTest::newRow("one line shrunk") << false << true;
        // Same flags as "one line", but its data tag makes the text one long paragraph with no
        // line breaks.
        QTest::newRow("one long paragraph") << false << false;
    }
    // A million characters in a 10 mm box draw exactly what their first few thousand draw: the
    // layout stops at the box's height instead of laying out every line.
    void hugeTextInSmallBox()
    {
        QFETCH(bool, wrap);
        QFETCH(bool, shrink);
        // The data tag, not a column, picks the unit: a space-joined unit gives a single
        // paragraph, a newline-joined one gives many short lines.
        const QString unit = QTest::currentDataTag() == QLatin1String("one long paragraph") ? "采购入库单备注 Receipt note 12345 "
                                                                                             : "采购入库单备注 Receipt note 12345\n";
        QString huge;
        while (huge.size() < 1000000)
            huge += unit;
        auto render = [&](const QString &value) {
            ReportTemplate tpl;
            tpl.page.marginLeft = tpl.page.marginTop = 0;
            ReportObject o = text("T", 10, 10, 10, 10, value);
            o.expressions = false;
            o.wrap = wrap;
            o.shrink = shrink;
            o.vAlign = ReportObject::VAlign::Center;
            tpl.bands.push_back(band(ReportBand::Type::ReportTitle, "ReportTitle1", 30, {o}));
            return ReportExporter::renderPage(ReportEngine(tpl).prepare(), 0, 100);
        };
        const QImage all = render(huge);
        // Pixel-for-pixel equality with only the first 4000 characters: a 10 mm box at 100 dpi is
        // about 39 px, so later text can never reach it.
        QCOMPARE(all, render(huge.left(4000)));
        QVERIFY(inkInRows(all, 0, all.height()));
    }

    void templateRoundTrip()
    {
        ReportTemplate tpl = loadDemo();
        ReportTemplate again;
        QString error;
        QVERIFY2(ReportTemplateIo::fromXml(ReportTemplateIo::toXml(tpl), &again, &error), qPrintable(error));
        // Round trip through toXml and fromXml must give an equal template, using ReportTemplate's
        // operator==.
        QVERIFY(again == tpl);
        // The leading space in the category survives the round trip.
        QCOMPARE(again.variables.front().category, QString(" 自定义变量"));
        // The variable keeps its qlonglong type, not just its printed form.
        QCOMPARE(again.variable("PageMaxRow")->value, QVariant(qlonglong(5)));

        // Custom paper, landscape, every object property away from its default.
        ReportTemplate custom;
        custom.page.paper = ReportPageSetup::customPaper();
        custom.page.paperWidth = 241;
        custom.page.paperHeight = 140;
        custom.page.orientation = ReportPageSetup::Orientation::Landscape;
        ReportObject o = text("M1", 1.25, 2.5, 30, 6, "多行\n文本 [Page#]");
        o.fontFamily = "Noto Serif CJK SC";
        o.fontSize = 9.5;
        o.bold = o.italic = o.underline = true;
        o.color = QColor("#123456");
        o.fill = QColor("#fedcba");
        o.hAlign = ReportObject::HAlign::Right;
        o.vAlign = ReportObject::VAlign::Bottom;
        o.format = "#,##0.00";
        o.hideZeros = true;
        o.wrap = false;
        o.shrink = true;
        o.expressions = false;
        o.frame = ReportObject::FrameLeft | ReportObject::FrameBottom;
        o.frameWidth = 1.5;
        o.frameColor = QColor("#ff0000");
        ReportObject line;
        line.kind = ReportObject::Kind::Line;
        line.name = "L1";
        // A line's geometry may have a negative width, and the round trip must keep it.
        line.geometry = QRectF(5, 5, -3, 4);
        line.lineStyle = ReportObject::LineStyle::Dot;
        ReportBand b = band(ReportBand::Type::DetailData, "DetailData1", 7.5, {o, line});
        b.range = ReportBand::Range::Current;
        // Here fillRows is a bare variable name rather than a bracketed expression; it is stored
        // as written.
        b.fillRows = "PageMaxRow";
        b.link = "F_Code=F_Code";
        custom.bands.push_back(b);
        custom.variables.push_back({QString(), "Ratio", 0.25});
        QVERIFY(ReportTemplateIo::fromXml(ReportTemplateIo::toXml(custom), &again, &error));
        QVERIFY(again == custom);
        // With landscape orientation the page size comes out as 140 × 241, the stored paper width
        // and height swapped.
        QCOMPARE(again.page.pageSize(), QSizeF(140, 241));

        QTemporaryDir dir;
        // The intermediate directories do not exist, so save() has to create them before writing.
        const QString path = dir.filePath("Qr/new/custom.xml");
        QVERIFY(ReportTemplateIo::save(path, custom, &error));
        QCOMPARE(ReportTemplateIo::load(path, &again, &error), ReportTemplateIo::LoadStatus::Loaded);
        QVERIFY(again == custom);
    }

    void invalidTemplates_data()
    {
        // Each row holds malformed XML and a fragment the error text must contain.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");
        QTest::newRow("not xml") << QByteArray("<report><band") << "第 1 行";
        QTest::newRow("wrong root") << QByteArray("<page/>") << "<report>";
        QTest::newRow("band type") << QByteArray("<report>\n<band type=\"middle\"/></report>") << "第 2 行：未知带区类型";
        QTest::newRow("number") << QByteArray("<report><band type=\"masterData\" height=\"ten\"/></report>") << "height";
        QTest::newRow("negative") << QByteArray("<report><band type=\"masterData\" height=\"-1\"/></report>") << "负数";
        QTest::newRow("object") << QByteArray("<report><band type=\"masterData\"><memo/></band></report>") << "<memo>";
        QTest::newRow("duplicate") << QByteArray("<report><band type=\"masterData\"><text name=\"A\"/><line name=\"A\"/></band></report>")
                                   << "名称重复";
        QTest::newRow("paper") << QByteArray("<report><page paper=\"A9\"/></report>") << "未知纸张";
        QTest::newRow("margins") << QByteArray("<report><page left=\"150\" right=\"100\"/></report>") << "页边距";
        QTest::newRow("group") << QByteArray("<report><band type=\"groupHeader\"/></report>") << "condition";
        QTest::newRow("variable") << QByteArray("<report><variables><variable name=\"N\" type=\"number\">x</variable></variables></report>")
                                  << "不是数字";
        QTest::newRow("frame") << QByteArray("<report><band type=\"masterData\"><text frame=\"lx\"/></band></report>") << "frame";
        QTest::newRow("color") << QByteArray("<report><band type=\"masterData\"><text color=\"blau\"/></band></report>") << "颜色";
        QTest::newRow("boolean") << QByteArray("<report><band type=\"masterData\"><text bold=\"maybe\"/></band></report>") << "bold";
        QTest::newRow("picture data") << QByteArray("<report><band type=\"masterData\"><picture>***</picture></band></report>") << "base64";
    }
    void invalidTemplates()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        ReportTemplate tpl;
        QString error;
        QVERIFY(!ReportTemplateIo::fromXml(xml, &tpl, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        // Every parse error starts with the line prefix, whatever the cause.
        QVERIFY(error.startsWith("第 "));
    }

    void handWrittenDefaults()
    {
        // The smallest useful template: names, sizes and data sources may be left out.
        const QByteArray xml = "<report><band type=\"masterData\" height=\"6\"><text width=\"40\">[frxDM.\"F_Code\"]</text></band>"
                               "<band type=\"detailData\"><text>[frxDD.\"F_GoodCode\"]</text></band></report>";
        ReportTemplate tpl;
        QString error;
        QVERIFY2(ReportTemplateIo::fromXml(xml, &tpl, &error), qPrintable(error));
        // An omitted band name is built from the type and a counter, and an omitted data source
        // follows the type as in band().
        QCOMPARE(tpl.bands[0].name, QString("MasterData1"));
        QCOMPARE(tpl.bands[0].dataSource, QString("frxDM"));
        QCOMPARE(tpl.bands[1].dataSource, QString("frxDD"));
        QCOMPARE(tpl.bands[0].objects[0].name, QString("Memo1"));
        // An omitted position is 0, 0 and an omitted height is 5; the given width is kept.
        QCOMPARE(tpl.bands[0].objects[0].geometry, QRectF(0, 0, 40, 5));
        // Without a page element the paper is A4 portrait.
        QCOMPARE(tpl.page.pageSize(), QSizeF(210, 297));
    }

    void modelSources()
    {
        QStandardItemModel model(0, 2);
        model.setHorizontalHeaderLabels({"F_Code", "F_Amount"});
        const QList<QPair<QString, double>> rows = {{"B", 2}, {"A", 1}, {"C", 3}};
        for (const auto &row : rows) {
            auto *code = new QStandardItem(row.first);
            auto *amount = new QStandardItem;
            amount->setData(row.second, Qt::EditRole);
            model.appendRow({code, amount});
        }
        QSortFilterProxyModel sorted;
        sorted.setSourceModel(&model);
        // The report reads the proxy, so rows come in its descending order rather than the order
        // they were appended.
        sorted.sort(0, Qt::DescendingOrder);

        ReportTemplate tpl;
        // "f_code" is lower case on purpose: field lookup ignores case, so it still resolves to
        // F_Code.
        tpl.bands.push_back(band(ReportBand::Type::MasterData, "MasterData1", 6,
                                 {text("Code", 0, 0, 20, 5, "[frxDM.\"f_code\"]"), text("Amount", 20, 0, 20, 5, "[frxDM.\"F_Amount\"]")}));
        tpl.bands.push_back(band(ReportBand::Type::ReportSummary, "ReportSummary1", 6,
                                 {text("Sum", 0, 0, 40, 5, "[SUM(<frxDM.\"F_Amount\">)]")}));
        // The second argument is the current row, reported back by currentRow(); field names come
        // from the header labels.
        auto source = std::make_shared<ReportModelSource>(&sorted, 1);
        QCOMPARE(source->fieldNames(), (QStringList{"F_Code", "F_Amount"}));
        QCOMPARE(source->currentRow(), 1);
        ReportEngine engine(tpl);
        engine.setDataSource("frxDM", source);
        const PreparedReport r = engine.prepare();
        QCOMPARE(allTextsOf(r, "Code"), (QStringList{"C", "B", "A"}));
        // 2 + 1 + 3 = 6 in the summary.
        QCOMPARE(allTextsOf(r, "Sum"), QStringList{"6"});

        // Explicit field names for a model whose headers are captions.
        model.setHorizontalHeaderLabels({"单号", "数量"});
        // Explicit field names replace the header captions. A current row of -1 is reported as row
        // 0.
        ReportModelSource named(&model, -1, {"F_Code", "F_Amount"});
        QCOMPARE(named.fieldIndex("F_AMOUNT"), 1);
        // Reads the unsorted model directly: its row 0 is the first appended row, amount 2.
        QCOMPARE(named.value(0, 1).toDouble(), 2.0);
        QCOMPARE(named.currentRow(), 0);

        // A model that goes away leaves an empty source.
        auto *temporary = new QStandardItemModel(2, 2);
        ReportModelSource gone(temporary);
        QCOMPARE(gone.rowCount(), 2);
        delete temporary;
        // After the model is deleted the source reports no rows and an invalid value instead of
        // touching the freed model.
        QCOMPARE(gone.rowCount(), 0);
        QCOMPARE(gone.value(0, 0), QVariant());
    }
};

// Generates main() for the test class. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
