/*
 * Drives backup and restore through the backup window, the DatabaseBackup engine, AutoBackup and
 * the main window, once per database backend. Messages and dialogs are scripted: MessageScript
 * records every text shown and answers with queued choices, and DialogScript supplies passwords
 * and file choices. Each test fills or changes the data, acts, and compares table dumps taken
 * before and after. init clears Config.ini and resets the session to operator 000 with no backup
 * schedule, so that no test sees another's settings.
 */
#include "backupfixture.h"
#include "support/testpasswords.h"
#include "support/testdatabase.h"
#include "app/shellfixture.h"

#include "admin/autobackup.h"
#include "admin/backupschedule.h"
#include "admin/databasebackup.h"
#include "admin/tfrmdataback.h"
#include "app/tfrmmain.h"
#include "data/session.h"
#include "platform/dialogscript.h"
#include "platform/inifile.h"
#include "platform/password.h"
#include "platform/showmess.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace BackupFixture;
using namespace ShellFixture;

namespace {

// The restore window asks for this password. roundTrip stores its hash for operator 000.
const QString kAdminPassword = QStringLiteral("admin-pw");

void setBackupFolder(TdmData &dm, const QString &folder)
{
    QVERIFY(dm.ExecCommand("update SysInfo set F_BakPath = :p", {{"p", folder}}));
}

// An unreadable or missing file reads as empty, which the tests treat as "no file".
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Changes that a restore must undo: a changed document, deleted documents and lines, a new
// operator.
void changeData(TdmData &dm)
{
    QVERIFY(dm.ExecCommand("update depotM set F_Mem = 'changed after the backup' where F_ID = (select min(F_ID) from depotM)"));
    // Lines are deleted before their heads because they are found through the heads' F_Code.
    QVERIFY(dm.ExecCommand("delete from depotD where F_Code in (select F_Code from depotM where F_Flag = -1)"));
    QVERIFY(dm.ExecCommand("delete from depotM where F_Flag = -1"));
    QVERIFY(dm.ExecCommand("delete from ddDepotD"));
    QVERIFY(addOperator(dm, {"late", "后来者", "x", ""}));
}

} // namespace

// Backup and restore on both backends, the automatic backup of the start and the backup
// window.
class TestBackup : public QObject
{
    Q_OBJECT
private:
    // Holds Config.ini for the session; one folder serves all tests, and init removes the file
    // before each one.
    QTemporaryDir m_dir;

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init()
    {
        QFile::remove(m_dir.filePath("Config.ini"));
        resetSession(m_dir.path());
        Session::instance().sOperCode = "000";
        Session::instance().iBakMode = 0;
    }

    // Back up the demo company, change and delete documents, restore through the window:
    // every table equals its state at backup time.
    void roundTrip()
    {
        REQUIRE_TEST_DB(t);
        QString why;
        QVERIFY2(fillDemo(t.dm(), &why), qPrintable(why));
        // Operator 000 is the current operator after init, so the restore checks the password
        // against this hash.
        QVERIFY(t.dm().ExecCommand("update OperList set F_PassWord = :p where F_Code = '000'", {{"p", TestPasswords::cheapHash(kAdminPassword)}}));
        QTemporaryDir backups;
        const QString folder = backups.filePath("bak/daily");
        setBackupFolder(t.dm(), folder);
        const QMap<QString, QStringList> before = dumpTables(t.dm());
        QVERIFY(before.value("depotM").size() > 0);

        MessageScript msgs;
        DialogScript dialogs;
        TFrmDataBack w;
        // A fixed day makes the backup's file name predictable.
        w.setToday(QDate(2026, 3, 2));
        w.show();
        QCOMPARE(w.backPath()->text(), folder);
        // The folder does not exist yet: asked, created, backed up.
        w.BackDataClick();
        // With no answer queued, the question to create the folder is accepted.
        QCOMPARE(msgs.texts(), (QStringList{"当前目录" + folder + " 不存在，是否创建！", "数据备份成功！"}));
        const QString file = BackupSchedule::fileName(folder, QDate(2026, 3, 2));
        QVERIFY(QFileInfo(file).size() > 0);
        QVERIFY(file.endsWith("/dp20260302.back"));

        changeData(t.dm());
        // Guards the test: if the changes had no effect, a successful restore would prove nothing.
        QVERIFY(!firstDifference(before, dumpTables(t.dm())).isEmpty());

        // A wrong password changes nothing and leaves the button enabled.
        msgs.clear();
        dialogs.enterText("wrong");
        w.RecoverDataClick();
        QCOMPARE(msgs.texts(), QStringList{"对不起,恢复密码错误，你没有恢复数据的权限！"});
        QVERIFY(w.findChild<QPushButton *>("RecoverData")->isEnabled());

        msgs.clear();
        // Answers are consumed in the order the questions appear.
        msgs.answer(1);  // lose the data since the backup
        msgs.answer(2);  // do not restart
        // The surrounding spaces are ignored by the password check, because the padded password is
        // accepted.
        dialogs.enterText(" " + kAdminPassword + " ");
        dialogs.chooseFile(file);
        w.RecoverDataClick();
        QCOMPARE(msgs.texts(), (QStringList{"此操作将使上次备份以来的所有数据丢失，是否继续？", "数据恢复成功,重新启动当前程序吗？"}));
        QVERIFY(!w.restartRequested());
        QVERIFY(w.findChild<QPushButton *>("RecoverData")->isEnabled());
        QCOMPARE(w.windowTitle(), QString("数据备份及恢复"));
        QVERIFY(t.dm().connected());
        // The data is the backup's; its log gained the restore, with the file and what it holds.
        QMap<QString, QStringList> restored = dumpTables(t.dm());
        // The restore adds exactly one log entry. Putting back the old log lets every other table
        // and row be compared strictly.
        QCOMPARE(restored.value("ChangeLog").size(), before.value("ChangeLog").size() + 1);
        restored["ChangeLog"] = before.value("ChangeLog");
        QCOMPARE(firstDifference(before, restored), QString());
        QCOMPARE(t.dm().QueryString("select F_Action from ChangeLog"), QString("恢复"));
        QCOMPARE(t.dm().QueryString("select F_Code from ChangeLog"), QString("dp20260302.back"));
        QVERIFY(t.dm().QueryString("select F_Memo from ChangeLog").startsWith(QStringLiteral("订货单 ")));
        // The connection works for writing after the restore.
        QVERIFY(addOperator(t.dm(), {"after", "恢复后", "", ""}));
    }

    // A truncated or foreign file is refused before anything is replaced.
    void badFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("text") << "text";
        QTest::newRow("empty") << "empty";
        // For "missing", nothing is written, so bad.back does not exist.
        QTest::newRow("missing") << "missing";
    }
    void badFilesAreRefused()
    {
        QFETCH(QString, kind);
        REQUIRE_TEST_DB(t);
        QString why;
        QVERIFY2(fillDemo(t.dm(), &why), qPrintable(why));
        QTemporaryDir backups;
        const QString good = backups.filePath("good.back");
        auto engine = DatabaseBackup::create(t.dm());
        QVERIFY2(engine->backup(good, &why), qPrintable(why));
        // The good file must pass the check, so that a refusal below comes from the damage alone.
        QVERIFY2(engine->check(good, &why), qPrintable(why));
        const QString bad = backups.filePath("bad.back");
        if (kind == "truncated") {
            const QByteArray bytes = readAll(good);
            // Keeps the first two thirds, which cuts the file inside its content.
            writeFile(bad, bytes.left(bytes.size() * 2 / 3));
        } else if (kind == "text") {
            writeFile(bad, "这不是备份文件\nnot a backup at all\n");
        } else if (kind == "empty") {
            writeFile(bad, QByteArray());
        }
        changeData(t.dm());
        // The dump is taken after the changes, so any partial restore from the bad file would show
        // as a difference.
        const QMap<QString, QStringList> before = dumpTables(t.dm());
        QVERIFY(!engine->check(bad, &why));
        QVERIFY(!engine->restore(bad, &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(t.dm().connected());
        QCOMPARE(firstDifference(before, dumpTables(t.dm())), QString());
        // Through the window: the failure is reported.
        MessageScript msgs;
        DialogScript dialogs;
        TFrmDataBack w;
        dialogs.enterText("");
        dialogs.chooseFile(bad);
        w.RecoverDataClick();
        // Only two messages are shown, and the second reports the failure as an error.
        QCOMPARE(msgs.texts().size(), 2);
        QVERIFY(msgs.texts().at(1).startsWith("恢复失败！"));
        QCOMPARE(msgs.shown().at(1).kind, int(MessError));
        QCOMPARE(firstDifference(before, dumpTables(t.dm())), QString());
    }

    // A client connected during the restore: on a server its session ends and its next
    // statement asks to reconnect (and then sees the restored data); on a file it simply
    // sees the restored data.
    void otherClientDuringRestore()
    {
        REQUIRE_TEST_DB(t);
        QTemporaryDir backups;
        const QString file = backups.filePath("x.back");
        auto engine = DatabaseBackup::create(t.dm());
        QString why;
        QVERIFY2(engine->backup(file, &why), qPrintable(why));
        QVERIFY(addOperator(t.dm(), {"gone", "会消失", "", ""}));
        // A second connection to the same database plays the other client.
        std::unique_ptr<TdmData> second = t.secondClient();
        QVERIFY(second->connected());
        QCOMPARE(second->QueryInt("select count(*) from OperList where F_Code = 'gone'"), 1);
        QVERIFY2(engine->restore(file, &why), qPrintable(why));

        MessageScript msgs;
        // This statement is the first the second client runs after the restore, and it is the one
        // that triggers the reconnect question on a server.
        const int after = second->QueryInt("select count(*) from OperList where F_Code = 'gone'");
        if (backend == "postgres") {
            QCOMPARE(msgs.texts(), QStringList{TdmData::MsgConnectionLost});
            QCOMPARE(msgs.shown().first().kind, int(MessQuestion));
            QVERIFY(second->connected());
            // After reconnecting, the second client sees the restored data, in which the operator
            // added after the backup is gone.
            QCOMPARE(second->QueryInt("select count(*) from OperList where F_Code = 'gone'"), 0);
        } else {
            QVERIFY(msgs.shown().isEmpty());
            QCOMPARE(after, 0);
        }
    }

    // A statement that fails inside a failed transaction is a failure, not a lost connection.
    void failureIsNotALostConnection()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        {
            DbTransaction tr(t.dm());
            QVERIFY(!t.dm().ExecCommand("update NoSuchTable set x = 1"));
            // Runs inside the already failed transaction. Neither statement may be reported as a
            // lost connection.
            t.dm().ExecCommand("update OperList set F_Mem = 'x'");
        }
        QVERIFY(!msgs.texts().contains(TdmData::MsgConnectionLost));
        QCOMPARE(msgs.texts().first(), TdmData::MsgOperationFailed);
        QVERIFY(t.dm().connected());
        // The transaction rolled back when it went out of scope, so the second update left
        // nothing.
        QCOMPARE(t.dm().QueryInt("select count(*) from OperList where F_Mem = 'x'"), 0);
    }

    // Restoring needs the backup command; the password is the operator's own.
    void restoreNeedsTheBackupCommand()
    {
        REQUIRE_TEST_DB(t);
        // The role holds only right 101, which does not include the backup command.
        QVERIFY(addRole(t.dm(), "NOBAK", {"101"}));
        QVERIFY(addOperator(t.dm(), {"zs", "张三", "pw", "NOBAK"}));
        QVERIFY(loginDirect(t.dm(), "zs", nullptr));
        MessageScript msgs;
        DialogScript dialogs;
        TFrmDataBack w;
        w.RecoverDataClick();
        QCOMPARE(msgs.texts(), QStringList{"对不起,你没有恢复数据的权限！"});
        // The refusal comes before any password or file dialog opens.
        QVERIFY(dialogs.captions().isEmpty());
    }

    // The schedule: 1 every start, 2 Mondays, 3 the first of the month; one file a day.
    void automaticBackup_data()
    {
        // mode is the schedule code: 0 never, 1 every start, 2 Mondays, 3 the first of the month.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("made");
        QTest::newRow("never") << 0 << QDate(2026, 3, 2) << false;
        QTest::newRow("every start") << 1 << QDate(2026, 3, 4) << true;
        QTest::newRow("Monday") << 2 << QDate(2026, 3, 2) << true;
        QTest::newRow("Tuesday") << 2 << QDate(2026, 3, 3) << false;
        QTest::newRow("first of month") << 3 << QDate(2026, 4, 1) << true;
        QTest::newRow("second of month") << 3 << QDate(2026, 4, 2) << false;
    }
    void automaticBackup()
    {
        QFETCH(int, mode);
        QFETCH(QDate, day);
        QFETCH(bool, made);
        REQUIRE_TEST_DB(t);
        QTemporaryDir backups;
        setBackupFolder(t.dm(), backups.path());
        MessageScript msgs;
        // A null parent means any question would have no window to attach to; none is expected,
        // because the folder exists.
        const AutoBackup::Result r = AutoBackup::run(t.dm(), mode, day, nullptr);
        QVERIFY(msgs.shown().isEmpty());
        const QString file = BackupSchedule::fileName(backups.path(), day);
        QCOMPARE(QFileInfo::exists(file), made);
        // Exactly one file, which shows that nothing else such as a temporary file is left in the
        // folder.
        QCOMPARE(QDir(backups.path()).entryList(QDir::Files).size(), made ? 1 : 0);
        QCOMPARE(r, made ? AutoBackup::Result::Done : AutoBackup::Result::NotDue);
        if (!made)
            return;
        // A second start that day finds the file and leaves it alone.
        const QDateTime written = QFileInfo(file).lastModified();
        const QByteArray bytes = readAll(file);
        QVERIFY(addOperator(t.dm(), {"more", "更多", "", ""}));
        QCOMPARE(AutoBackup::run(t.dm(), mode, day, nullptr), AutoBackup::Result::Exists);
        QCOMPARE(readAll(file), bytes);
        QCOMPARE(QFileInfo(file).lastModified(), written);
        // The backup is a database of the program.
        QString why;
        QVERIFY2(DatabaseBackup::create(t.dm())->check(file, &why), qPrintable(why));
    }

    // Showing the main window runs the backup the schedule in Config.ini asks for.
    void backupAtStart()
    {
        REQUIRE_TEST_DB(t);
        QTemporaryDir backups;
        setBackupFolder(t.dm(), backups.path());
        // Schedule 1 makes a backup on every start. The main window reads it into the session when
        // shown.
        QVERIFY(Session::instance().iniFile->writeInteger("config", "ibak", 1));
        MessageScript msgs;
        TFrmMain main;
        QVERIFY(loginDirect(t.dm(), "000", &main));
        main.show();
        QVERIFY(msgs.shown().isEmpty());
        QCOMPARE(Session::instance().iBakMode, 1);
        // The main window uses the real day, not a fixed one.
        QVERIFY(QFileInfo::exists(BackupSchedule::fileName(backups.path(), QDate::currentDate())));
    }

    // A missing folder is asked for; declining skips the backup without blocking the start.
    void automaticBackupFolder()
    {
        REQUIRE_TEST_DB(t);
        QTemporaryDir backups;
        const QString folder = backups.filePath("new/sub");
        setBackupFolder(t.dm(), folder);
        MessageScript msgs;
        // Answer 2 declines creating the folder.
        msgs.answer(2);
        QCOMPARE(AutoBackup::run(t.dm(), 1, QDate(2026, 3, 2), nullptr), AutoBackup::Result::Declined);
        QCOMPARE(msgs.texts(), QStringList{"当前目录" + folder + " 不存在，是否创建！"});
        QVERIFY(!QFileInfo::exists(folder));
        msgs.clear();
        // The decline left nothing behind, so this run creates the folder and writes the file.
        QCOMPARE(AutoBackup::run(t.dm(), 1, QDate(2026, 3, 2), nullptr), AutoBackup::Result::Done);
        QVERIFY(QFileInfo::exists(BackupSchedule::fileName(folder, QDate(2026, 3, 2))));
    }

    // The manual backup asks before overwriting the day's file; "确定" keeps folder and schedule.
    void backupWindow()
    {
        REQUIRE_TEST_DB(t);
        QTemporaryDir backups;
        setBackupFolder(t.dm(), backups.path());
        // The window shows the session's schedule; mode 2 checks the second radio button.
        Session::instance().iBakMode = 2;
        MessageScript msgs;
        TFrmDataBack w;
        w.setToday(QDate(2026, 5, 5));
        w.show();
        QVERIFY(w.findChild<QRadioButton *>("RadioGroup1_2")->isChecked());
        w.BackDataClick();
        const QString file = BackupSchedule::fileName(backups.path(), QDate(2026, 5, 5));
        const QByteArray first = readAll(file);
        QVERIFY(!first.isEmpty());
        QVERIFY(addOperator(t.dm(), {"more", "更多", "", ""}));
        msgs.clear();
        // Declining the overwrite must leave the first file byte for byte.
        msgs.answer(2);
        w.BackDataClick();
        QCOMPARE(msgs.texts(), QStringList{"真的要覆盖以前备份吗？"});
        QCOMPARE(readAll(file), first);
        msgs.clear();
        // With no answer queued the overwrite is accepted, and the file now also holds the new
        // operator.
        w.BackDataClick();
        QCOMPARE(msgs.texts(), (QStringList{"真的要覆盖以前备份吗？", "数据备份成功！"}));
        QVERIFY(readAll(file) != first);

        // A folder name with a space, non-ASCII letters and an apostrophe, which must be stored
        // unchanged.
        const QString other = backups.filePath("其它 目录's");
        w.backPath()->setText(other);
        w.findChild<QRadioButton *>("RadioGroup1_3")->setChecked(true);
        msgs.clear();
        // Saving asks to create the missing folder, then stores the folder in SysInfo and the
        // schedule in the session and Config.ini, which the checks below confirm.
        w.Button1Click();
        QCOMPARE(msgs.texts(), (QStringList{"当前目录" + other + " 不存在，是否创建！", "当前软件设置更改成功！"}));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(t.dm().QueryString("select F_BakPath from SysInfo"), other);
        QCOMPARE(Session::instance().iBakMode, 3);
        IniFile ini(Session::instance().iniFile->path());
        QVERIFY(ini.load());
        QCOMPARE(ini.readInteger("config", "ibak", 0), 3);
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
