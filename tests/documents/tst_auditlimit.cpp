// Audit limits (审核限额): an operator whose limit is below a document's total may neither audit
// nor un-audit it; the limit compares at the stored four decimals, returns count by their amount,
// and an operator without a limit audits any amount.

#include "orderfixture.h"
#include "receiptfixture.h"
#include "support/testdatabase.h"
#include "support/widgetdriver.h"

#include "data/auditlimit.h"
#include "data/session.h"
#include "documents/tfrmincaigouddgl.h"
#include "documents/tfrmoutcaigoudeptgl.h"
#include "platform/showmess.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

using namespace ReceiptFixture;
using WidgetDriver::child;

namespace {

// %1 is the limit with two decimals, e.g. a limit of 1000.0 shows as "1000.00".
const QString kRefusal = QStringLiteral("单据金额超出您的审核限额（%1），请由有权限的操作员审核。");

// Writes the limit directly to OperList; an invalid QVariant stores NULL, which means no limit.
void setLimit(TdmData &dm, const QString &oper, const QVariant &limit)
{
    dm.exec("update OperList set F_AuditLimit = :l where F_Code = :c", {{"l", limit}, {"c", oper}});
}

// Returns the audit flag, counting NULL as 0.
int audited(TdmData &dm, const QString &table, const QString &code)
{
    return dm.QueryInt(QStringLiteral("select coalesce(F_CheckFlag,0) from %1 where F_Code = :c").arg(table), {{"c", code}});
}

} // namespace

// The database cases run once per backend row added by initTestCase_data.
class TestAuditLimit : public QObject
{
    Q_OBJECT
private slots:
    void refusal_data()
    {
        QTest::addColumn<QVariant>("limit");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("message");
        // The invalid QVariant becomes std::nullopt in refusal(), so it stands for an operator
        // without a limit.
        const QVariant none;
        QTest::newRow("no limit") << none << 1e9 << QString();
        QTest::newRow("below") << QVariant(1000.0) << 999.99 << QString();
        QTest::newRow("equal") << QVariant(1000.0) << 1000.0 << QString();
        // 1000.00004 rounds to 1000.0000 at four decimals, which is not above 1000, so it is
        // allowed.
        QTest::newRow("equal at four decimals") << QVariant(1000.0) << 1000.00004 << QString();
        QTest::newRow("a cent above") << QVariant(1000.0) << 1000.01 << kRefusal.arg("1000.00");
        // A total of -1500 is refused against a limit of 1000, so the comparison goes by size, not
        // sign.
        QTest::newRow("a return's amount") << QVariant(1000.0) << -1500.0 << kRefusal.arg("1000.00");
        QTest::newRow("zero limit") << QVariant(0.0) << 0.5 << kRefusal.arg("0.00");
        // Only totals above the limit are refused, so 0 passes a zero limit.
        QTest::newRow("zero limit, empty document") << QVariant(0.0) << 0.0 << QString();
    }
    void refusal()
    {
        QFETCH(QVariant, limit);
        QFETCH(double, total);
        QFETCH(QString, message);
        const std::optional<double> l = limit.isValid() ? std::optional<double>(limit.toDouble()) : std::nullopt;
        QCOMPARE(AuditLimit::refusal(l, total), message);
    }

    void initTestCase_data() { TestDatabase::addBackendRows(); }
    // Each case starts logged in as "000", the operator whose limit setLimit changes.
    void init() { loginAs(); }

    // The stored limit, empty for none, read per operator.
    void storedLimit()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        // A freshly seeded operator has no limit.
        QCOMPARE(AuditLimit::of(dm, "000"), std::optional<double>());
        AuditLimit::set(dm, "000", 2500.5);
        QCOMPARE(AuditLimit::of(dm, "000"), std::optional<double>(2500.5));
        QCOMPARE(AuditLimit::of(dm, "nobody"), std::optional<double>());
        // Clearing the limit stores NULL rather than 0; the raw query below checks this.
        AuditLimit::set(dm, "000", std::nullopt);
        QSqlQuery q = dm.newQuery();
        dm.exec(q, "select F_AuditLimit from OperList where F_Code = '000'");
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
    }

    // The order window: a total above the limit is refused before the question, nothing stored;
    // a limit that covers it audits; un-auditing follows the same rule.
    void windowRefusesAndAllows()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        const QString code = "CDD" + today() + "001";
        // The order is 10 × 150 = 1500, stored unaudited; the window opens on it, as the edtCode
        // check shows.
        OrderFixture::store(dm, 0, code, "供应商甲", {{"G001", 10, 150}}); // 1500
        setLimit(dm, "000", 1000.0);
        MessageScript messages;
        TFrmInCaigouDdGl w;
        QVERIFY(WidgetDriver::showActive(&w));
        QCOMPARE(child<QLineEdit>(&w, "edtCode")->text(), code);

        // With 1500 above 1000, the refusal is the only message shown and the order stays
        // unaudited.
        click(&w, "tbCheck");
        QCOMPARE(messages.texts(), QStringList{kRefusal.arg("1000.00")});
        QCOMPARE(messages.shown().first().kind, int(MessWarning));
        QCOMPARE(audited(dm, "ddDepotM", code), 0);
        QCOMPARE(child<QLabel>(&w, "Label22")->text(), QString("未审核"));

        messages.clear();
        // A limit equal to the total allows the audit: the confirmation question appears and the
        // flag becomes 1.
        setLimit(dm, "000", 1500.0);
        click(&w, "tbCheck");
        QCOMPARE(messages.texts(), QStringList{"审核记帐以后，单据不能再修改，真的要审核记帐吗？"});
        QCOMPARE(audited(dm, "ddDepotM", code), 1);

        // The limit lowered afterwards: the same operator may not un-audit it either.
        messages.clear();
        // 999 is below 1500, so un-auditing is refused too.
        setLimit(dm, "000", 999.0);
        click(&w, "tbFcheck");
        QCOMPARE(messages.texts(), QStringList{kRefusal.arg("999.00")});
        QCOMPARE(audited(dm, "ddDepotM", code), 1);
        // With the limit cleared, un-auditing goes through.
        setLimit(dm, "000", QVariant());
        click(&w, "tbFcheck");
        QCOMPARE(audited(dm, "ddDepotM", code), 0);
    }

    // A return's amount counts as it is, in the return window as everywhere.
    void returnWindow()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        const QString code = "CTD" + today() + "001";
        // A return of 2 × 300 = 600 is over the limit of 500; flag -1 puts it in depotM.
        OrderFixture::store(dm, -1, code, "供应商甲", {{"G001", 2, 300}}); // 600
        setLimit(dm, "000", 500.0);
        MessageScript messages;
        TFrmOutCaigouDeptGl w;
        QVERIFY(WidgetDriver::showActive(&w));
        QCOMPARE(child<QLineEdit>(&w, "edtCode")->text(), code);
        click(&w, "tbCheck");
        QCOMPARE(messages.texts(), QStringList{kRefusal.arg("500.00")});
        QCOMPARE(audited(dm, "depotM", code), 0);
    }

    // What the clerk sees (kept with PM_SHOT_DIR): the refusal over the order window.
    void refusalAsShown()
    {
        const QString keep = qEnvironmentVariable("PM_SHOT_DIR");
        if (keep.isEmpty())
            QSKIP("PM_SHOT_DIR not set");
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        seed(dm);
        // 10 × 1250 = 12500 is above the limit of 10000, so the refusal box appears.
        OrderFixture::store(dm, 0, "CDD" + today() + "001", "供应商甲", {{"G001", 10, 1250}});
        setLimit(dm, "000", 10000.0);
        TFrmInCaigouDdGl w;
        w.resize(1000, 600);
        QVERIFY(WidgetDriver::showActive(&w));
        bool seen = false;
        // click blocks while the modal box is open, so this timer runs inside it. It grabs the
        // window, paints the box in its centre, saves the image and accepts the box so that click
        // returns; if no box is open, seen stays false and the check after click fails.
        QTimer::singleShot(200, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = true;
            QPixmap shot = w.grab();
            QPainter p(&shot);
            const QPixmap b = box->grab();
            // Centres the box, e.g. a 1000-wide shot and a 400-wide box give x = 300.
            p.drawPixmap((shot.width() - b.width()) / 2, (shot.height() - b.height()) / 2, b);
            p.end();
            shot.save(QDir(keep).filePath("audit-limit-refused.png"));
            box->accept();
        });
        click(&w, "tbCheck");
        QVERIFY(seen);
    }
};

QTEST_MAIN(TestAuditLimit)
#include "tst_auditlimit.moc"
