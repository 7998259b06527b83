// purchase-backup on both backends: the backup it writes (private, checked), the round trip of
// a restore (every table equal), and the files and situations it refuses.

#include "backupfixture.h"

#include "support/testdatabase.h"

#include "platform/showmess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace BackupFixture;

namespace {

// exitCode stays -1 when the tool did not finish in time or crashed.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the purchase-backup tool built next to the test binary, pointed at the test database's
// Config.ini.
Run backupTool(const TestDatabase &db, const QStringList &arguments)
{
    QProcess p;
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("purchase-backup")),
            QStringList{QStringLiteral("--config"), QDir(db.dir()).filePath(QStringLiteral("Config.ini"))} + arguments);
    Run r;
    // Two minutes, so that a hanging tool fails the test instead of blocking the run.
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString describe(const Run &r) { return QStringLiteral("exit %1: %2%3").arg(r.exitCode).arg(r.out, r.err); }

// A demo company, its Config.ini and the tool's backup of it in `file`; the failure, if any.
QString demoBackedUp(TestDatabase &t, const QString &file)
{
    QString why;
    if (!fillDemo(t.dm(), &why))
        return why;
    // The tool finds the database only through Config.ini, so the config must be written before
    // any run.
    t.writeConfig(t.dir());
    const Run backup = backupTool(t, {QStringLiteral("--output"), file});
    // An empty result means success; otherwise it holds the exit status and the tool's output.
    return backup.exitCode == 0 ? QString() : describe(backup);
}

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Changes a restore must undo.
void changeData(TdmData &dm)
{
    QVERIFY(dm.ExecCommand("update depotM set F_Mem = 'changed after the backup' where F_ID = (select min(F_ID) from depotM)"));
    QVERIFY(dm.ExecCommand("delete from depotD where F_Code in (select F_Code from depotM where F_Flag = -1)"));
    QVERIFY(dm.ExecCommand("delete from depotM where F_Flag = -1"));
    // Removes every employee, which a restore must bring back.
    QVERIFY(dm.ExecCommand("delete from t_employee"));
}

} // namespace

// Drives purchase-backup as a separate process, once per backend, and checks its exit status,
// messages and the database afterwards.
class TestBackupTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    // The modes of the written files must not come from a strict umask of the test run.
    void initTestCase() { ::umask(022); }

    // Backup, change, restore: every table as it was at the backup; the restore's own log entry
    // is the only addition. The backup is its owner's alone and checks.
    void roundTrip()
    {
        REQUIRE_TEST_DB(t);
        QTemporaryDir backups;
        const QString file = backups.filePath(QStringLiteral("nightly.back"));
        const QString failed = demoBackedUp(t, file);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QMap<QString, QStringList> before = dumpTables(t.dm());
        QVERIFY(QFileInfo::exists(file));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // Group and others get no access, even under umask 022 as set in initTestCase.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        // No partial file may remain next to the finished backup.
        QVERIFY(!QFileInfo::exists(file + QStringLiteral(".part")));
        const Run checked = backupTool(t, {QStringLiteral("--check"), file});
        QVERIFY2(checked.exitCode == 0, qPrintable(describe(checked)));

        changeData(t.dm());
        QVERIFY(!firstDifference(before, dumpTables(t.dm())).isEmpty());

        // Without --yes nothing happens.
        const Run unconfirmed = backupTool(t, {QStringLiteral("--restore"), file});
        // Status 4 is the refusal to restore; here the cause is the missing --yes flag.
        QCOMPARE(unconfirmed.exitCode, 4);
        QVERIFY2(unconfirmed.err.contains(QLatin1String("--yes")), qPrintable(unconfirmed.err));

        // The test's own connection is another client: refused without --force.
        const QMap<QString, QStringList> changed = dumpTables(t.dm());
        const Run busy = backupTool(t, {QStringLiteral("--restore"), file, QStringLiteral("--yes")});
        QCOMPARE(busy.exitCode, 4);
        QVERIFY2(busy.err.contains(QLatin1String("other client")), qPrintable(busy.err));
        // The refused run changed nothing.
        QCOMPARE(firstDifference(changed, dumpTables(t.dm())), QString());

        // Closing the test's connection removes the other client, so the restore may go ahead.
        t.dm().close();
        const Run restored = backupTool(t, {QStringLiteral("--restore"), file, QStringLiteral("--yes")});
        QVERIFY2(restored.exitCode == 0, qPrintable(describe(restored)));
        QString error;
        // The restore replaced the database, so the connection is opened again before reading.
        QVERIFY2(t.dm().reopen(&error), qPrintable(error));
        QMap<QString, QStringList> after = dumpTables(t.dm());
        QCOMPARE(after.value("ChangeLog").size(), before.value("ChangeLog").size() + 1);
        after["ChangeLog"] = before.value("ChangeLog");
        QCOMPARE(firstDifference(before, after), QString());
        QCOMPARE(t.dm().QueryString("select F_Action from ChangeLog"), QString("恢复"));
        // The log entry names the tool as its operator.
        QCOMPARE(t.dm().QueryString("select F_OperName from ChangeLog"), QString("purchase-backup"));
    }

    // --force restores while another client is connected.
    void forcedRestore()
    {
        REQUIRE_TEST_DB(t);
        QTemporaryDir backups;
        const QString file = backups.filePath(QStringLiteral("forced.back"));
        const QString failed = demoBackedUp(t, file);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const int employees = t.dm().QueryInt("select count(*) from t_employee");
        QVERIFY(employees > 0);
        QVERIFY(t.dm().ExecCommand("delete from t_employee"));
        // With --force the restore goes ahead even though the test's connection is still open.
        const Run forced = backupTool(t, {QStringLiteral("--restore"), file, QStringLiteral("--yes"), QStringLiteral("--force")});
        QVERIFY2(forced.exitCode == 0, qPrintable(describe(forced)));
        // A server ended this session: connect again to look.
        t.dm().close();
        QString error;
        QVERIFY2(t.dm().reopen(&error), qPrintable(error));
        QCOMPARE(t.dm().QueryInt("select count(*) from t_employee"), employees);
    }

    // A damaged or foreign file is refused by --check and by --restore, and the database keeps
    // every row.
    void damagedFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("text") << "text";
        QTest::newRow("empty") << "empty";
        QTest::newRow("missing") << "missing";
    }

    void damagedFileRefused()
    {
        QFETCH(QString, kind);
        REQUIRE_TEST_DB(t);
        QTemporaryDir backups;
        const QString good = backups.filePath(QStringLiteral("good.back"));
        const QString failed = demoBackedUp(t, good);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString bad = backups.filePath(QStringLiteral("bad.back"));
        // For "missing", no file is written at all.
        if (kind != QLatin1String("missing")) {
            QByteArray bytes;
            if (kind == QLatin1String("truncated"))
                bytes = readAll(good).left(readAll(good).size() * 2 / 3);
            else if (kind == QLatin1String("text"))
                bytes = "这不是备份文件\nnot a backup at all\n";
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        changeData(t.dm());
        const QMap<QString, QStringList> before = dumpTables(t.dm());
        // Closing first ensures that any refusal comes from the file, not from a connected client.
        t.dm().close();

        const Run checked = backupTool(t, {QStringLiteral("--check"), bad});
        // Status 1 is a failed check or restore, as opposed to 2 for wrong arguments and 4 for a
        // refused restore.
        QCOMPARE(checked.exitCode, 1);
        QVERIFY(!checked.err.isEmpty());
        const Run restored = backupTool(t, {QStringLiteral("--restore"), bad, QStringLiteral("--yes")});
        QCOMPARE(restored.exitCode, 1);
        QVERIFY2(restored.err.contains(QLatin1String("nothing restored")), qPrintable(restored.err));

        QString error;
        QVERIFY2(t.dm().reopen(&error), qPrintable(error));
        QCOMPARE(firstDifference(before, dumpTables(t.dm())), QString());
    }

    // Wrong arguments end with status 2 before anything is touched.
    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // With neither --output, --check nor --restore, the tool has nothing to do.
        QTest::newRow("nothing to do") << QStringList{} << QStringLiteral("give one of");
        QTest::newRow("two actions") << QStringList{QStringLiteral("--output"), QStringLiteral("a"), QStringLiteral("--check"),
                                                    QStringLiteral("b")}
                                     << QStringLiteral("give one of");
        QTest::newRow("yes without restore") << QStringList{QStringLiteral("--check"), QStringLiteral("a"), QStringLiteral("--yes")}
                                             << QStringLiteral("go with --restore");
        // A backup cannot be written into a folder that does not exist; it is refused as an
        // argument error.
        QTest::newRow("no folder") << QStringList{QStringLiteral("--output"), QStringLiteral("/nonexistent/folder/x.back")}
                                   << QStringLiteral("no folder");
    }

    void wrongArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        REQUIRE_TEST_DB(t);
        // The config is written so that the arguments alone decide the outcome.
        t.writeConfig(t.dir());
        const Run r = backupTool(t, arguments);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

QTEST_MAIN(TestBackupTool)
#include "tst_backuptool.moc"
