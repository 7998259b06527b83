// The document lifecycle on the session alone: no window, no widget, a QCoreApplication.

#include "receiptfixture.h"
#include "savereceipt.h"
#include "support/testdatabase.h"

#include "data/session.h"
#include "documents/documentlinemodel.h"
#include "documents/documentsession.h"
#include "widgets/gridresultmodel.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

// What a scripted document writes of its master row: the supplier, the maker, the total of the
// lines and the entry date, in the kind's own columns.
struct KindColumns {
    DocKind kind;
    const char *supplier; // the master's supplier column
    const char *lineKey;  // goods code, or the settled document's code
};

const KindColumns kColumns[] = {
    {DocKind::Order, "F_Client", "F_GoodCode"},     {DocKind::Receipt, "F_Client", "F_GoodCode"},
    {DocKind::Return, "F_Client", "F_GoodCode"},    {DocKind::Invoice, "F_CLTname", "F_CGDcode"},
    {DocKind::Payment, "F_Client", "F_CGDcode"},
};

const KindColumns &columnsOf(DocKind kind)
{
    for (const KindColumns &c : kColumns)
        if (c.kind == kind)
            return c;
    Q_UNREACHABLE();
}

// The header of a document as a script holds it, and the operator's answers.
class ScriptForm : public DocumentForm
{
public:
    explicit ScriptForm(DocKind kind) : m_columns(columnsOf(kind)), m_info(documentKind(kind)) {}

    DocumentSession *session = nullptr;
    QString supplier;
    // Answers to the next questions (yes once they are used up); what was asked and told.
    QList<bool> answers;
    QStringList asked;
    QStringList told;
    QString insertOverride;
    QString refusal;

    void showHeader(const GridDataModel &list, int row) override
    {
        supplier = list.value(row, QLatin1String(m_columns.supplier)).toString();
    }
    void clearHeader(bool) override { supplier.clear(); }
    bool checkHeader() override
    {
        if (!supplier.trimmed().isEmpty())
            return true;
        tell(QStringLiteral("供应商名称不能为空！"), DocumentNotice::Warning);
        return false;
    }
    QString insertStatement() const override
    {
        if (!insertOverride.isEmpty())
            return insertOverride;
        return QStringLiteral("insert into %1 (F_Code, F_Flag, %2, F_Maker, F_TotalPrice, F_date, F_MakeDate) "
                              "values (:Code, :Flag, :Supplier, :Maker, :TotalPrice, :date, :date)")
            .arg(QLatin1String(m_info.masterTable), QLatin1String(m_columns.supplier));
    }
    QString updateStatement() const override
    {
        return QStringLiteral("update %1 set %2 = :Supplier, F_Maker = :Maker, F_TotalPrice = :TotalPrice, "
                              "F_date = :date where F_ID = :ID and F_Flag = :Flag and coalesce(F_CheckFlag,0) = 0")
            .arg(QLatin1String(m_info.masterTable), QLatin1String(m_columns.supplier));
    }
    SqlParams masterValues() const override
    {
        return {{QStringLiteral("Flag"), m_info.flag},
                {QStringLiteral("Supplier"), supplier.trimmed()},
                {QStringLiteral("Maker"), Session::instance().sOperName},
                {QStringLiteral("TotalPrice"), Sql::roundMoney(session->lines()->sum(QStringLiteral("F_TotalPrice")))},
                {QStringLiteral("date"), Sql::date(QDate::currentDate())}};
    }
    void appendFinishedLine(const QVariantMap &values) override { session->lines()->appendRow(values); }
    void applyPrefill(const DocumentPrefill &values) override { supplier = values.supplier; }
    QString unauditRefusal() const override { return refusal; }
    void tell(const QString &text, DocumentNotice) override { told << text; }
    bool ask(const QString &question) override
    {
        asked << question;
        return answers.isEmpty() || answers.takeFirst();
    }

    // A line worth `money`: goods at price 10, or that much of a settled document.
    QVariantMap line(const QString &key, double money) const
    {
        QVariantMap v{{QLatin1String(m_columns.lineKey), key}, {QStringLiteral("F_TotalPrice"), money}};
        if (m_info.goodsLines) {
            v.insert(QStringLiteral("F_Amount"), money / 10);
            v.insert(QStringLiteral("F_Price"), 10.0);
        }
        return v;
    }
    void addLine(const QString &key, double money) { session->lines()->appendRow(line(key, money)); }

private:
    const KindColumns &m_columns;
    const DocumentKindInfo &m_info;
};

// A session of one kind with its script.
struct Desk {
    Desk(TdmData &dm, DocKind kind) : form(kind), session(dm, kind, form) { form.session = &session; }
    ScriptForm form;
    DocumentSession session;
};

using Row = QVariantList;

// The stored master rows of a kind (code, supplier, total, audited) by code.
QList<Row> storedMasters(TdmData &dm, DocKind kind)
{
    const DocumentKindInfo &k = documentKind(kind);
    QSqlQuery q = dm.newQuery();
    dm.exec(q, QStringLiteral("select F_Code, %1, F_TotalPrice, coalesce(F_CheckFlag,0) from %2 where F_Flag = :flag order by F_Code")
                   .arg(QLatin1String(columnsOf(kind).supplier), QLatin1String(k.masterTable)),
            {{QStringLiteral("flag"), k.flag}});
    QList<Row> rows;
    while (q.next())
        rows << Row{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toInt()};
    return rows;
}

// The stored lines of a document (key, total) in the order they were written.
QList<Row> storedLines(TdmData &dm, DocKind kind, const QString &code)
{
    QSqlQuery q = dm.newQuery();
    dm.exec(q, QStringLiteral("select %1, F_TotalPrice from %2 where F_Code = :code order by F_ID")
                   .arg(QLatin1String(columnsOf(kind).lineKey), QLatin1String(documentKind(kind).lineTable)),
            {{QStringLiteral("code"), code}});
    QList<Row> rows;
    while (q.next())
        rows << Row{q.value(0).toString(), q.value(1).toDouble()};
    return rows;
}

QString todaysCode(DocKind kind, int n)
{
    return QLatin1String(documentKind(kind).prefix) + ReceiptFixture::today() + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

Q_DECLARE_METATYPE(DocKind)

class TestDocumentSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init() { ReceiptFixture::loginAs(); }

    void kinds_data()
    {
        QTest::addColumn<DocKind>("kind");
        QTest::newRow("order") << DocKind::Order;
        QTest::newRow("receipt") << DocKind::Receipt;
        QTest::newRow("return") << DocKind::Return;
        QTest::newRow("invoice") << DocKind::Invoice;
        QTest::newRow("payment") << DocKind::Payment;
    }

    // The operator's answer to the question a step asks.
    void answers_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }

    // A whole session replayed: two documents entered, one given up, one edited (header
    // changed, a line changed, one removed, one added), audited, refused while audited,
    // un-audited, the other deleted; then the stored rows are compared.
    void replay_data() { kinds_data(); }
    void replay()
    {
        QFETCH(DocKind, kind);
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        const bool goods = documentKind(kind).goodsLines;
        // Settled documents draw on a stored receipt of 100.
        const QString source = goods ? QString() : TestReceipt::saveNew(dm, 10);
        const auto key = [&](const char *goodsCode) { return goods ? QString::fromLatin1(goodsCode) : source; };

        Desk d(dm, kind);
        DocumentSession &s = d.session;
        QSignalSpy saved(&s, &DocumentSession::documentSaved);
        s.start();
        QVERIFY(s.listEmpty());
        QCOMPARE(s.row(), -1);

        // Entered and saved.
        QVERIFY(s.newDocument());
        QCOMPARE(s.mode(), DocumentSession::Mode::New);
        QCOMPARE(s.code(), todaysCode(kind, 1));
        d.form.supplier = QStringLiteral("供应商甲");
        d.form.addLine(key("A"), 20);
        d.form.addLine(key("B"), 30);
        QVERIFY(s.save());
        QCOMPARE(s.mode(), DocumentSession::Mode::Browse);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(s.code(), todaysCode(kind, 1));

        // Given up: nothing stored, the saved document shows again.
        QVERIFY(s.newDocument());
        d.form.supplier = QStringLiteral("供应商乙");
        d.form.addLine(key("X"), 5);
        s.cancel();
        QCOMPARE(s.count(), 1);
        QCOMPARE(s.code(), todaysCode(kind, 1));
        QCOMPARE(d.form.supplier, QStringLiteral("供应商甲"));
        QCOMPARE(s.lines()->rowCount(), 2);

        // A second one; the cursor goes to it.
        QVERIFY(s.newDocument());
        QCOMPARE(s.code(), todaysCode(kind, 2));
        d.form.supplier = QStringLiteral("供应商乙");
        d.form.addLine(key("C"), 10);
        QVERIFY(s.save());
        QCOMPARE(s.count(), 2);
        QCOMPARE(s.row(), 1);

        // The first one edited.
        s.first();
        QCOMPARE(s.code(), todaysCode(kind, 1));
        QVERIFY(s.edit());
        QVERIFY(s.editFlag());
        d.form.supplier = QStringLiteral("供应商丙");
        QVERIFY(s.lines()->setValue(0, QStringLiteral("F_TotalPrice"), 40.0));
        if (goods)
            QVERIFY(s.lines()->setValue(0, QStringLiteral("F_Amount"), 4.0));
        QVERIFY(s.lines()->removeRows(1, 1));
        d.form.addLine(key("D"), 10);
        QVERIFY(s.save());
        QCOMPARE(s.code(), todaysCode(kind, 1));
        QCOMPARE(s.row(), 0);
        QCOMPARE(saved.count(), 3);

        // Audited: neither edited nor deleted; un-audited by the administrator.
        QVERIFY(s.audit());
        QVERIFY(s.shownAudited());
        d.form.told.clear();
        QVERIFY(!s.edit());
        QVERIFY(!s.remove());
        QCOMPARE(d.form.told,
                 (QStringList{QStringLiteral("此单据已经审核，不能再修改！"), QString::fromUtf8(documentKind(kind).auditedDeleteText)}));
        QCOMPARE(s.mode(), DocumentSession::Mode::Browse);
        QVERIFY(s.unaudit());
        QVERIFY(!s.shownAudited());

        // The second one deleted after the question.
        s.next();
        QCOMPARE(s.code(), todaysCode(kind, 2));
        d.form.asked.clear();
        QVERIFY(s.remove());
        QCOMPARE(d.form.asked.size(), 1);
        QVERIFY(d.form.asked.first().contains(todaysCode(kind, 2)));
        QCOMPARE(s.count(), 1);

        const double total = 50;
        QCOMPARE(storedMasters(dm, kind), (QList<Row>{Row{todaysCode(kind, 1), QStringLiteral("供应商丙"), total, 0}}));
        QCOMPARE(storedLines(dm, kind, todaysCode(kind, 1)), (QList<Row>{Row{key("A"), 40.0}, Row{key("D"), 10.0}}));
        QCOMPARE(storedLines(dm, kind, todaysCode(kind, 2)), QList<Row>{});
        // What the session shows is what is stored.
        QCOMPARE(s.lines()->rowCount(), 2);
        QCOMPARE(s.lines()->sum(QStringLiteral("F_TotalPrice")), total);
        QCOMPARE(d.form.supplier, QStringLiteral("供应商丙"));
    }

    // Each step refused without its right (and un-auditing for anyone but the administrator):
    // nothing is asked, stored or changed.
    void refusedWithoutRight_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("new") << "new";
        QTest::newRow("edit") << "edit";
        QTest::newRow("delete") << "delete";
        QTest::newRow("audit") << "audit";
        QTest::newRow("unaudit") << "unaudit";
    }
    void refusedWithoutRight()
    {
        QFETCH(QString, step);
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        Desk d(dm, DocKind::Receipt);
        DocumentSession &s = d.session;
        s.start();
        QVERIFY(s.newDocument());
        d.form.supplier = QStringLiteral("供应商甲");
        d.form.addLine(QStringLiteral("A"), 10);
        QVERIFY(s.save());
        if (step == QLatin1String("unaudit"))
            QVERIFY(s.audit());
        const QList<Row> before = storedMasters(dm, DocKind::Receipt);

        Session &who = Session::instance();
        if (step == QLatin1String("unaudit"))
            who.sOperCode = QStringLiteral("001");
        else
            (step == QLatin1String("new") ? who.bNew : step == QLatin1String("edit") ? who.bEdit
                                                     : step == QLatin1String("delete") ? who.bDel : who.bCheck) = false;
        d.form.asked.clear();
        d.form.told.clear();
        const bool done = step == QLatin1String("new") ? s.newDocument()
            : step == QLatin1String("edit")            ? s.edit()
            : step == QLatin1String("delete")          ? s.remove()
            : step == QLatin1String("audit")           ? s.audit()
                                                       : s.unaudit();
        QVERIFY(!done);
        QCOMPARE(s.mode(), DocumentSession::Mode::Browse);
        QVERIFY(d.form.asked.isEmpty());
        QVERIFY(d.form.told.isEmpty());
        QCOMPARE(storedMasters(dm, DocKind::Receipt), before);
    }

    // A document the form refuses to un-audit stays audited; nothing is asked.
    void unauditRefusedByTheForm()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        TestReceipt::saveNew(dm, 1);
        Desk d(dm, DocKind::Receipt);
        DocumentSession &s = d.session;
        s.start();
        QVERIFY(s.audit());
        d.form.refusal = QStringLiteral("此单据不能反审核。");
        d.form.asked.clear();
        QVERIFY(!s.unaudit());
        QCOMPARE(d.form.told, QStringList{d.form.refusal});
        QVERIFY(d.form.asked.isEmpty());
        QVERIFY(s.shownAudited());
        QCOMPARE(storedMasters(dm, DocKind::Receipt).value(0).value(3).toInt(), 1);
        d.form.refusal.clear();
        QVERIFY(s.unaudit());
        QVERIFY(!s.shownAudited());
    }

    // A save the database refuses tells why and keeps everything entered; the next save works.
    void failedSaveKeepsTheEntry()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        Desk d(dm, DocKind::Order);
        DocumentSession &s = d.session;
        s.start();
        QVERIFY(s.newDocument());
        d.form.supplier = QStringLiteral("供应商甲");
        d.form.addLine(QStringLiteral("A"), 10);
        d.form.addLine(QStringLiteral("B"), 20);
        d.form.insertOverride = QStringLiteral("insert into ddDepotM (F_Code, F_NoSuchColumn) values (:Code, 1)");
        QVERIFY(!s.save());
        QCOMPARE(d.form.told.size(), 1);
        QVERIFY(d.form.told.first().startsWith(QStringLiteral("保存失败，请检测数据库连接！")));
        QCOMPARE(s.mode(), DocumentSession::Mode::New);
        QCOMPARE(s.code(), todaysCode(DocKind::Order, 1));
        QCOMPARE(s.lines()->rowCount(), 2);
        QCOMPARE(d.form.supplier, QStringLiteral("供应商甲"));
        QCOMPARE(storedMasters(dm, DocKind::Order), QList<Row>{});
        QCOMPARE(dm.QueryInt(QStringLiteral("select count(*) from ddDepotD")), 0);

        // A header the form refuses is not saved either (and says so itself).
        d.form.insertOverride.clear();
        d.form.supplier.clear();
        QVERIFY(!s.save());
        QCOMPARE(d.form.told.last(), QStringLiteral("供应商名称不能为空！"));
        QCOMPARE(s.mode(), DocumentSession::Mode::New);

        d.form.supplier = QStringLiteral("供应商甲");
        QVERIFY(s.save());
        QCOMPARE(storedLines(dm, DocKind::Order, todaysCode(DocKind::Order, 1)),
                 (QList<Row>{Row{QStringLiteral("A"), 10.0}, Row{QStringLiteral("B"), 20.0}}));
    }

    // Another desk saved the document meanwhile: the operator keeps the typing, or gives way
    // and sees the stored document.
    void conflictWithAnotherDesk_data() { answers_data(); }
    void conflictWithAnotherDesk()
    {
        QFETCH(bool, yes);
        const bool giveWay = yes;
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        auto otherDm = t.secondClient();
        Desk mine(dm, DocKind::Receipt), other(*otherDm, DocKind::Receipt);
        mine.session.start();
        QVERIFY(mine.session.newDocument());
        mine.form.supplier = QStringLiteral("供应商甲");
        mine.form.addLine(QStringLiteral("A"), 10);
        QVERIFY(mine.session.save());

        other.session.start();
        QVERIFY(mine.session.edit());
        QVERIFY(other.session.edit());
        other.form.supplier = QStringLiteral("供应商乙");
        QVERIFY(other.session.save());

        mine.form.supplier = QStringLiteral("供应商丙");
        mine.form.answers = {giveWay};
        QVERIFY(!mine.session.save());
        QCOMPARE(mine.form.asked.size(), 1);
        QVERIFY(mine.form.asked.first().endsWith(QStringLiteral("要放弃修改，重新读取此单据吗？")));
        QCOMPARE(mine.session.mode(), giveWay ? DocumentSession::Mode::Browse : DocumentSession::Mode::Edit);
        QCOMPARE(mine.form.supplier, giveWay ? QStringLiteral("供应商乙") : QStringLiteral("供应商丙"));
        QCOMPARE(storedMasters(dm, DocKind::Receipt).value(0).value(1).toString(), QStringLiteral("供应商乙"));
    }

    // Lines that take more of a settled document than is left: saved only when confirmed.
    void overdrawnAsksFirst_data() { answers_data(); }
    void overdrawnAsksFirst()
    {
        QFETCH(bool, yes);
        const bool confirm = yes;
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        const QString source = TestReceipt::saveNew(dm, 3);
        Desk d(dm, DocKind::Payment);
        DocumentSession &s = d.session;
        s.start();
        QVERIFY(s.newDocument());
        d.form.supplier = QStringLiteral("供应商甲");
        d.form.addLine(source, 45);
        d.form.answers = {confirm};
        QCOMPARE(s.save(), confirm);
        QCOMPARE(d.form.asked.size(), 1);
        QVERIFY(d.form.asked.first().endsWith(QStringLiteral("仍然保存吗？")));
        QVERIFY(d.form.told.isEmpty());
        QCOMPARE(s.mode(), confirm ? DocumentSession::Mode::Browse : DocumentSession::Mode::New);
        QCOMPARE(storedMasters(dm, DocKind::Payment).size(), confirm ? 1 : 0);
        QCOMPARE(s.lines()->rowCount(), 1);
    }

    // Moving in the day's list: each move offers what is left in its direction.
    void navigation()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        for (int i = 0; i < 3; ++i)
            TestReceipt::saveNew(dm, 1);
        Desk d(dm, DocKind::Receipt);
        DocumentSession &s = d.session;
        QSignalSpy moves(&s, &DocumentSession::navigationChanged);
        s.start();
        QCOMPARE(s.count(), 3);
        QCOMPARE(s.row(), 2);
        s.first();
        QCOMPARE(s.row(), 0);
        QVERIFY(!s.canMoveBack());
        QVERIFY(s.canMoveForward());
        s.next();
        s.next();
        QCOMPARE(s.row(), 2);
        QCOMPARE(s.code(), todaysCode(DocKind::Receipt, 3));
        s.next();
        QCOMPARE(s.row(), 2);
        QVERIFY(!s.canMoveForward());
        QVERIFY(s.canMoveBack());
        s.prior();
        QCOMPARE(s.row(), 1);
        QVERIFY(s.canMoveForward());
        QVERIFY(moves.count() >= 5);
        // No moves while a document is entered.
        QVERIFY(s.newDocument());
        QVERIFY(!s.canMoveBack() && !s.canMoveForward());
        s.first();
        QCOMPARE(s.mode(), DocumentSession::Mode::New);
        QCOMPARE(s.code(), todaysCode(DocKind::Receipt, 4));
    }

    // Another day lists its own documents; a document is found by its code and day, but not
    // while one is entered.
    void browseDateAndLocate()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        for (int i = 0; i < 3; ++i)
            TestReceipt::saveNew(dm, 1);
        Desk d(dm, DocKind::Receipt);
        DocumentSession &s = d.session;
        s.start();
        s.setBrowseDate(QDate::currentDate().addDays(-1));
        QVERIFY(s.listEmpty());
        QCOMPARE(s.code(), QString());
        QCOMPARE(s.currentCode(), QStringLiteral("1"));
        QCOMPARE(s.lines()->rowCount(), 0);

        QVERIFY(s.locateDocument(todaysCode(DocKind::Receipt, 2), QDate::currentDate()));
        QCOMPARE(s.browseDate(), QDate::currentDate());
        QCOMPARE(s.row(), 1);
        QCOMPARE(s.code(), todaysCode(DocKind::Receipt, 2));
        QCOMPARE(s.lines()->rowCount(), 1);

        // An unknown code shows the day's first document.
        QVERIFY(s.locateDocument(QStringLiteral("CGD19990101001"), QDate::currentDate()));
        QCOMPARE(s.row(), 0);

        QVERIFY(s.edit());
        QVERIFY(!s.locateDocument(todaysCode(DocKind::Receipt, 3), QDate::currentDate()));
        QCOMPARE(s.row(), 0);
        QCOMPARE(s.mode(), DocumentSession::Mode::Edit);
    }

    // A document started from another one: its lines carry the new code, its header the
    // values handed over; a document being edited gives way to it.
    void prefill()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        TestReceipt::saveNew(dm, 1);
        Desk d(dm, DocKind::Receipt);
        DocumentSession &s = d.session;
        s.start();
        QVERIFY(s.edit());
        d.form.supplier = QStringLiteral("改了一半");

        DocumentPrefill p;
        p.supplier = QStringLiteral("供应商乙");
        p.lines = {d.form.line(QStringLiteral("G1"), 10), d.form.line(QStringLiteral("G2"), 20)};
        QVERIFY(s.startNew(p));
        QCOMPARE(s.mode(), DocumentSession::Mode::New);
        QCOMPARE(s.code(), todaysCode(DocKind::Receipt, 2));
        QCOMPARE(d.form.supplier, QStringLiteral("供应商乙"));
        QCOMPARE(s.lines()->rowCount(), 2);
        for (int r = 0; r < 2; ++r)
            QCOMPARE(s.lines()->value(r, QStringLiteral("F_Code")).toString(), todaysCode(DocKind::Receipt, 2));
        QVERIFY(s.save());
        QCOMPARE(storedMasters(dm, DocKind::Receipt).value(0).value(1).toString(), QStringLiteral("供应商甲"));
        QCOMPARE(storedLines(dm, DocKind::Receipt, todaysCode(DocKind::Receipt, 2)),
                 (QList<Row>{Row{QStringLiteral("G1"), 10.0}, Row{QStringLiteral("G2"), 20.0}}));

        // Without the right to start one, nothing is started.
        Session::instance().bNew = false;
        QVERIFY(!s.startNew(p));
        QCOMPARE(s.mode(), DocumentSession::Mode::Browse);
    }
};

QTEST_GUILESS_MAIN(TestDocumentSession)
#include "tst_documentsession.moc"
