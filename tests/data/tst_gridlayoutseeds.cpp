// The designed grid layouts: one for every layout name the windows use, written when a
// database is made and filled in at start for databases that lack some, without touching the
// layouts already there. Also the database error log.

#include "support/testdatabase.h"

#include "data/dberrorlog.h"
#include "data/gridlayoutseed.h"
#include "data/session.h"
#include "platform/showmess.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Every layout name the windows pass to the layout services.
const QStringList &windowLayoutNames()
{
    static const QStringList names{
        "incaigoudept", "incaigouddgl", "dlgcgddxz", "outcaigoudept", "dlggoodxz", "goodgl", "cltman", "supman",
        "empman", "incaigoudeptcx", "incaigouddcx", "KPcaigouCX", "fkcaigoucx", "caigouddtotaltj", "caigoudddetailtj",
        "ddcaigoudetailtj", "gyscaigoutotaltj", "gyscaigoudetailtj", "hpcaigoutotaltj", "hpcaigoudetailtj",
        "kpcaigoutotaltj", "kpcaigoudetailtj", "fkcaigoutotaltj", "fkcaigoudetailtj", "FKchangeTotalFx",
        "fkchangedetailfx"};
    return names;
}

int rows(TdmData &dm, const QString &layout)
{
    return dm.QueryInt(QStringLiteral("select count(*) from cfg_Grid where F_name = :n"), {{QStringLiteral("n"), layout}});
}

} // namespace

class TestGridLayoutSeeds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void everyLayoutIsSeeded()
    {
        QCOMPARE(windowLayoutNames().size(), 26);
        QStringList lower;
        for (const QString &n : windowLayoutNames())
            lower << n.toLower();
        QStringList seeded = gridLayoutNames();
        lower.sort();
        seeded.sort();
        QCOMPARE(seeded, lower);

        // Within a layout every field once, a caption and a width.
        QSet<QString> keys;
        for (const GridSeedColumn &g : gridLayoutSeeds()) {
            const QString key = QString::fromUtf8(g.layout) + QLatin1Char('/') + QString::fromUtf8(g.field).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(key));
            keys.insert(key);
            QVERIFY2(QString::fromUtf8(g.caption).trimmed().size() > 0 && g.width > 0, qPrintable(key));
            QVERIFY(g.footerType >= 0 && g.footerType <= 2 && g.alignment >= 0 && g.alignment <= 2);
        }

        // A new database holds them all, found by the name as the windows write it.
        REQUIRE_TEST_DB(t);
        for (const QString &n : windowLayoutNames())
            QVERIFY2(rows(t.dm(), n) > 0, qPrintable(n));
    }

    void missingLayoutsFilledInWithoutTouchingOthers()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        const int payables = rows(dm, QStringLiteral("fkchangetotalfx"));
        // A database made before two windows existed, and a layout the operator saved.
        QVERIFY(dm.ExecCommand(QStringLiteral("delete from cfg_Grid where F_name in ('fkchangetotalfx', 'dlgcgddxz')")));
        QVERIFY(dm.ExecCommand(QStringLiteral("delete from cfg_Grid where F_name = 'goodgl' and F_fieldname <> 'F_Code'")));
        QVERIFY(dm.ExecCommand(QStringLiteral("update cfg_Grid set F_caption = '我的编号', F_width = 33 where F_name = 'goodgl'")));

        int written = -1;
        QString error;
        QVERIFY2(fillMissingGridLayouts(dm.db(), &written, &error), qPrintable(error));
        QCOMPARE(rows(dm, QStringLiteral("FKchangeTotalFx")), payables);
        QVERIFY(rows(dm, QStringLiteral("dlgcgddxz")) > 0);
        QCOMPARE(written, payables + rows(dm, QStringLiteral("dlgcgddxz")));
        // The operator's layout keeps its one row as saved.
        QCOMPARE(rows(dm, QStringLiteral("goodgl")), 1);
        QCOMPARE(dm.QueryString(QStringLiteral("select F_caption from cfg_Grid where F_name = 'goodgl'")), QStringLiteral("我的编号"));
        QCOMPARE(dm.QueryInt(QStringLiteral("select F_width from cfg_Grid where F_name = 'goodgl'")), 33);
        // Restored in the designed order.
        QSqlQuery q(dm.db());
        QVERIFY(q.exec(QStringLiteral("select F_order from cfg_Grid where F_name = 'dlgcgddxz' order by F_order")));
        for (int i = 0; q.next(); ++i)
            QCOMPARE(q.value(0).toInt(), i);

        // Running again changes nothing.
        const int after = dm.QueryInt(QStringLiteral("select count(*) from cfg_Grid"));
        QVERIFY(fillMissingGridLayouts(dm.db(), &written, &error));
        QCOMPARE(written, 0);
        QCOMPARE(dm.QueryInt(QStringLiteral("select count(*) from cfg_Grid")), after);
    }

    void databaseErrorsLogged()
    {
        REQUIRE_TEST_DB(t);
        QTemporaryDir dir;
        Session::instance().sOperCode = QStringLiteral("007");
        const DbErrorLog log(t.dm(), DbErrorLog::defaultFileName(dir.path()));
        QCOMPARE(log.fileName(), dir.filePath(QStringLiteral("dberror.log")));
        MessageScript msgs;
        QVERIFY(!t.dm().ExecCommand(QStringLiteral("update no_such_table set x = 1")));
        QCOMPARE(t.dm().QueryInt(QStringLiteral("select count(*) from no_such_table")), 0);
        QVERIFY(t.dm().ExecCommand(QStringLiteral("update cfg_Grid set F_width = F_width where 1 = 0")));
        QFile f(log.fileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);   // the two failures, not the success
        for (const QString &line : lines) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            QCOMPARE(parts.size(), 4);
            QCOMPARE(parts.at(1), QStringLiteral("007"));
            QCOMPARE(parts.at(2), TdmData::MsgOperationFailed.trimmed());
            QVERIFY(parts.at(3).contains(QLatin1String("no_such_table"), Qt::CaseInsensitive));
        }
        QCOMPARE(msgs.texts(), (QStringList{TdmData::MsgOperationFailed, TdmData::MsgOperationFailed}));
        Session::instance().sOperCode.clear();
    }
};

QTEST_MAIN(TestGridLayoutSeeds)
#include "tst_gridlayoutseeds.moc"
