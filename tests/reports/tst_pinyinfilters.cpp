// The goods and supplier filters of the report windows: their matching of names and codes as
// before, and the pinyin keys as one more alternative.

#include "support/testdatabase.h"

#include "data/pinyinindex.h"
#include "reports/documentqueryparts.h"
#include "reports/supplyparts.h"

#include <QSqlQuery>

namespace {

// Inserts two suppliers, two goods and one depotM header with flag 1 per supplier, each with a
// single depotD line. It then builds the pinyin keys once the names are in the tables. If building
// the keys fails, qFatal ends the whole run, because every pinyin case below depends on those
// keys.
void seed(TdmData &dm)
{
    dm.exec("insert into t_client (F_operFlag, F_Code, F_Name, F_UseFlag) values (0, 'S01', '长城五金行', 0)");
    dm.exec("insert into t_client (F_operFlag, F_Code, F_Name, F_UseFlag) values (0, 'S02', '南方电器', 0)");
    dm.exec("insert into t_goods (F_Code, F_Name, F_Flag) values ('P001', '螺丝钉', 0)");
    dm.exec("insert into t_goods (F_Code, F_Name, F_Flag) values ('G002', '扳手', 0)");
    // Each tuple is a document code, its supplier's name, and the goods code and name of its one
    // line: D1 is 长城五金行 with P001 螺丝钉, and D2 is 南方电器 with G002 扳手.
    for (const auto &[code, client, goods, name] :
         {std::tuple{"D1", "长城五金行", "P001", "螺丝钉"}, std::tuple{"D2", "南方电器", "G002", "扳手"}}) {
        dm.exec("insert into depotM (F_Code, F_Flag, F_Client) values (:c, 1, :cl)", {{"c", code}, {"cl", client}});
        dm.exec("insert into depotD (F_Code, F_GoodCode, F_GoodName) values (:c, :g, :n)", {{"c", code}, {"g", goods}, {"n", name}});
    }
    QSqlDatabase db = dm.db();
    QString error;
    if (!PinyinIndex::fillAll(db, dm.pinyinKeys(), PinyinIndex::Scope::Missing, &error))
        qFatal("pinyin keys: %s", qPrintable(error));
}

// The builder's SQL is pasted right after (1=1), so its fragment must be empty or begin with its
// own connector. distinct collapses a header repeated once per joined line. On failure the single
// "failed: " entry makes the comparison print the database error instead of an empty list.
QStringList documents(TdmData &dm, const QString &from, const ReportSqlBuilder &b)
{
    QSqlQuery q = dm.newQuery();
    const SqlStatement &w = b.statement();
    if (!dm.OpenQuery(QStringLiteral("select distinct m.F_Code from %1 where (1=1)%2 order by m.F_Code").arg(from, w.sql), q, w.params))
        return {QStringLiteral("failed: ") + dm.lastError()};
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}

// Linear search by name. A missing name ends the run through qFatal, so the reference is returned
// only on a match.
const FilterSpec &named(const QList<FilterSpec> &filters, const QString &name)
{
    for (const FilterSpec &f : filters)
        if (f.name == name)
            return f;
    qFatal("no filter %s", qPrintable(name));
}

} // namespace

class TestPinyinFilters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void supplierBox_data()
    {
        QTest::addColumn<bool>("anywhere");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // Under the start rule a typed name matches only the beginning of the supplier name, so
        // "城五" finds nothing until anywhere is set.
        QTest::newRow("name at the start") << false << "长城" << QStringList{"D1"};
        QTest::newRow("middle of the name, start rule") << false << "城五" << QStringList{};
        QTest::newRow("middle of the name, anywhere rule") << true << "城五" << QStringList{"D1"};
        QTest::newRow("initials") << false << "ccwjh" << QStringList{"D1"};
        QTest::newRow("polyphone, full syllables") << true << "zhangchengwujin" << QStringList{"D1"};
        // "wj" sits in the middle of the initials, yet it matches under the start rule, so the
        // pinyin alternative is not tied to the start of the keys.
        QTest::newRow("pinyin inside the keys") << false << "wj" << QStringList{"D1"};
        QTest::newRow("other supplier") << true << "nfdq" << QStringList{"D2"};
        // A typed % is taken literally and matches nothing, where an unescaped wildcard would
        // match both documents.
        QTest::newRow("wildcard literal") << true << "%" << QStringList{};
        // Text of only blanks adds no condition, so both documents are listed.
        QTest::newRow("empty") << true << "  " << QStringList{"D1", "D2"};
    }
    void supplierBox()
    {
        REQUIRE_TEST_DB(t);
        QFETCH(bool, anywhere);
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        seed(t.dm());
        ReportSqlBuilder b;
        // The anywhere flag picks between the two matching rules; the typed text is given only to
        // fragment, which extends b's statement.
        DocumentQueryParts::supplierBox(QStringLiteral("m.F_Client"), anywhere).fragment(b, typed);
        QCOMPARE(documents(t.dm(), QStringLiteral("depotM m"), b), codes);
    }

    void goodsFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("code at the start") << "cbeGoodCode" << "P0" << QStringList{"D1"};
        QTest::newRow("code by initials") << "cbeGoodCode" << "lsd" << QStringList{"D1"};
        QTest::newRow("code by syllables") << "cbeGoodCode" << "banshou" << QStringList{"D2"};
        QTest::newRow("name contains") << "edtGoodName" << "丝" << QStringList{"D1"};
        QTest::newRow("name by initials") << "edtGoodName" << "bs" << QStringList{"D2"};
        QTest::newRow("nothing") << "edtGoodName" << "xyz" << QStringList{};
    }
    // The document queries (goods lines in a sub-select) and the supply statistics (lines
    // joined) take the same alternatives.
    void goodsFilters()
    {
        REQUIRE_TEST_DB(t);
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        seed(t.dm());

        ReportSqlBuilder query;
        FilterValues values;
        values.set(filter, typed);
        // The document-query path names depotD as its lines table and reads the typed value from
        // the FilterValues.
        DocumentQueryParts::goodsCondition(query, values, QStringLiteral("depotD"));
        QCOMPARE(documents(t.dm(), QStringLiteral("depotM m"), query), codes);

        ReportSqlBuilder supply;
        // The supply path takes the filter of the same name from the detail window's list and
        // joins depotD as d; distinct in documents keeps one code per header, so both paths must
        // give the same list.
        named(SupplyParts::filters(SupplyParts::Window::Detail), filter).fragment(supply, typed);
        QCOMPARE(documents(t.dm(), QStringLiteral("depotM m inner join depotD d on d.F_Code = m.F_Code"), supply), codes);
    }
};

QTEST_MAIN(TestPinyinFilters)
#include "tst_pinyinfilters.moc"
