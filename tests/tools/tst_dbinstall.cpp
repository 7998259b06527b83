/*
 * Checks the dbinstall and dblink programs end to end by running them as child processes, and
 * drives TDlgDbInstall directly as a widget. Each run is judged by its exit code, its messages,
 * Config.ini and the databases it leaves. runTool starts a program found in the current directory,
 * feeds it stdin and collects its output. digest proves that nothing changed by comparing SHA-256
 * hashes of whole files. PostgreSQL cases take the server from TestDatabase, skip when it is
 * absent, and drop the randomly named databases and roles they make. Message boxes are captured by
 * MessageScript: answer(1) precedes confirmed questions and answer(2) declined ones.
 */
#include "support/testdatabase.h"

#include "deskrole.h"
#include "installrun.h"
#include "tdlgdbinstall.h"

#include "data/demodata.h"
#include "data/tdmdata.h"
#include "platform/inifile.h"
#include "platform/showmess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QTest>

// dbinstall and dblink as the user runs them (the built programs beside the tests), and the
// installation dialog that the program offers when it cannot connect.
class TestDbInstall : public QObject
{
    Q_OBJECT

    struct Run {
        // -1 marks a crash, a timeout or a program that never started, so it never passes a
        // comparison with 0, 1 or 2.
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Closing the write channel after the input gives the tool end-of-file, so a tool reading a
    // password from stdin cannot wait forever. If start fails, waitForFinished returns false and
    // err carries the reason.
    static Run runTool(const QString &name, const QStringList &args, const QByteArray &input = QByteArray())
    {
        QProcess p;
        p.setProgram(QDir::current().filePath(name));
        p.setArguments(args);
        p.start();
        p.write(input);
        p.closeWriteChannel();
        Run r;
        // Waits two minutes at most; after a timeout the QProcess destructor kills the program
        // when runTool returns.
        if (!p.waitForFinished(120000)) {
            r.err = QStringLiteral("%1 did not finish: %2").arg(name, p.errorString());
            return r;
        }
        // After a crash exitCode() is not meaningful, so it is replaced by -1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // An unreadable or missing file gives an empty array, so two missing files compare equal.
    static QByteArray digest(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    static ConnectionSettings sqliteAt(const QString &file)
    {
        ConnectionSettings s;
        s.driver = QStringLiteral("sqlite");
        s.database = file;
        return s;
    }

    // Unlike WidgetDriver::child, this aborts the whole run with qFatal, so the dialog tests never
    // dereference a null widget.
    template <typename T> static T *child(QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no %s", name);
        return c;
    }

private slots:
    // Fails early, with a plain reason, when the tools are not in the working directory that
    // runTool uses.
    void initTestCase()
    {
        QVERIFY2(QFileInfo(QDir::current().filePath("dbinstall")).isExecutable(), "dbinstall is not built beside the tests");
        QVERIFY2(QFileInfo(QDir::current().filePath("dblink")).isExecutable(), "dblink is not built beside the tests");
    }

    void createsEmptyDatabaseAndRefusesToReplaceIt()
    {
        QTemporaryDir dir;
        // The sub folder does not exist yet, so success also shows that the tool creates missing
        // parent folders.
        const QString db = dir.filePath("sub/company.db");
        const QString ini = dir.filePath("Config.ini");
        const Run first = runTool("dbinstall", {"--database", db, "--config", ini});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QVERIFY(first.out.contains(db));
        QVERIFY(QFileInfo(db).isFile());

        IniFile config(ini);
        QVERIFY(config.exists());
        QCOMPARE(config.readString("DBconn", "driver"), QString("sqlite"));
        QCOMPARE(config.readString("DBconn", "Database"), db);

        {
            TdmData dm;
            QString error;
            QVERIFY2(dm.open(ConnectionSettings::fromIni(config), dir.path(), &error), qPrintable(error));
            // Exactly one SysInfo row and one operator with code 000 are seeded.
            QCOMPARE(dm.QueryInt("select count(*) from SysInfo"), 1);
            QCOMPARE(dm.QueryInt("select count(*) from OperList where F_Code = '000'"), 1);
            // Without --demo the company is empty.
            QCOMPARE(dm.QueryInt("select count(*) from t_goods"), 0);
            QCOMPARE(dm.QueryInt("select count(*) from depotM"), 0);
            // This row marks the database: the refused run must keep it and the forced run must
            // lose it, which the final count of 0 shows.
            dm.exec("insert into t_code (F_type, F_name) values ('depot', 'X')");
        }

        // A second run without --force changes neither the database nor Config.ini.
        const QByteArray dbBefore = digest(db);
        const QByteArray iniBefore = digest(ini);
        // The modification time is checked besides the hash, so even rewriting identical bytes
        // would fail.
        const QDateTime modified = QFileInfo(db).lastModified();
        const Run second = runTool("dbinstall", {"--database", db, "--config", ini});
        // Exit code 1 is a refusal at run time; refused arguments give 2 in the tests further
        // down.
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.err.contains("already exists"), qPrintable(second.err));
        QCOMPARE(digest(db), dbBefore);
        QCOMPARE(QFileInfo(db).lastModified(), modified);
        QCOMPARE(digest(ini), iniBefore);

        // --force replaces it with a new, empty database.
        const Run forced = runTool("dbinstall", {"--database", db, "--config", ini, "--force"});
        QVERIFY2(forced.exitCode == 0, qPrintable(forced.err));
        TdmData dm;
        QVERIFY(dm.open(sqliteAt(db), dir.path()));
        QCOMPARE(dm.QueryInt("select count(*) from t_code"), 0);
    }

    void demoCompanyOnTheCommandLine()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("demo.db");
        // --no-config must leave no Config.ini behind.
        const Run r = runTool("dbinstall", {"--database", db, "--demo", "--no-config"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.out.contains("Demo company: 30 suppliers, 300 goods"));
        QVERIFY(!QFile::exists(dir.filePath("Config.ini")));
        TdmData dm;
        QVERIFY(dm.open(sqliteAt(db), dir.path()));
        // The company name is stored in SysInfo.F_Code.
        QCOMPARE(dm.QueryString("select F_Code from SysInfo"), DemoData::companyName());
        QCOMPARE(dm.QueryInt("select count(*) from t_goods"), 300);
        QVERIFY(dm.QueryInt("select count(*) from depotM") > 0);
    }

    void dblinkWritesConfigForAWorkingDatabase()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("linked.db");
        QCOMPARE(runTool("dbinstall", {"--database", db, "--no-config"}).exitCode, 0);
        const QString ini = dir.filePath("Config.ini");
        {
            // The block closes this IniFile before dblink rewrites the file; the [config] entry
            // must survive the rewrite.
            IniFile keep(ini);
            QVERIFY(keep.writeString("config", "iPrintNum", "7"));
        }
        const Run r = runTool("dblink", {"--database", db, "--config", ini});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        IniFile config(ini);
        QCOMPARE(config.readString("DBconn", "Database"), db);
        QCOMPARE(config.readString("DBconn", "driver"), QString("sqlite"));
        // Other sections stay.
        QCOMPARE(config.readString("config", "iPrintNum"), QString("7"));
    }

    // A [DBconn] section the program refuses (an undecodable line, a key twice) is set right by
    // dblink; the other sections stay.
    void dblinkRepairsABrokenSection()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("linked.db");
        QCOMPARE(runTool("dbinstall", {"--database", db, "--no-config"}).exitCode, 0);
        const QString ini = dir.filePath("Config.ini");
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Written as raw bytes with CRLF endings so the section reaches the disk exactly as
            // given: two 0xFF bytes, which are never valid UTF-8, and Database given twice.
            f.write("[DBconn]\r\nserver=\xFF\xFF\r\nDatabase=a.db\r\nDatabase=b.db\r\n[config]\r\niPrintNum=7\r\n");
        }
        {
            TdmData before;
            // Showing the file is refused before dblink runs proves that the later Connected comes
            // from the repair.
            QCOMPARE(before.DataModuleCreate(dir.path()), TdmData::CreateResult::ConfigError);
        }
        const Run r = runTool("dblink", {"--database", db, "--config", ini});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        TdmData after;
        QVERIFY2(after.DataModuleCreate(dir.path()) == TdmData::CreateResult::Connected, qPrintable(after.lastError()));
        // The repaired section names the database from the command line, neither a.db nor b.db.
        QCOMPARE(after.settings().database, db);
        QCOMPARE(IniFile(ini).readString("config", "iPrintNum"), QString("7"));
    }

    // The missing-file row is always present; the wrong-password row appears only when a
    // PostgreSQL server is given.
    void dblinkLeavesConfigAloneWhenTheConnectionFails_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << QStringList{"--database", "no-such-folder/missing.db"} << "does not exist";
        if (TestDatabase::postgresAvailable()) {
            const ConnectionSettings pg = TestDatabase::postgresServer();
            // The real password with -wrong appended, against the server's own postgres database,
            // so only authentication can fail.
            QTest::newRow("wrong password")
                << QStringList{"--driver", "postgres", "--server", pg.server, "--port", QString::number(pg.port),
                               "--user", pg.user, "--password", pg.password + "-wrong", "--database", "postgres"}
                << "password authentication failed";
        }
    }

    void dblinkLeavesConfigAloneWhenTheConnectionFails()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString ini = dir.filePath("Config.ini");
        {
            IniFile before(ini);
            QVERIFY(before.writeString("DBconn", "Database", "old.db"));
        }
        const QByteArray iniBefore = digest(ini);
        // args is the fetched local copy, so appending --config leaves the data row untouched.
        const Run r = runTool("dblink", args << "--config" << ini);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("cannot connect"), qPrintable(r.err));
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        QVERIFY2(r.err.contains("Config.ini was not changed"), qPrintable(r.err));
        // Qt warns that a connection is still in use when it is removed while handles remain; that
        // text must not appear in the tool's errors.
        QVERIFY2(!r.err.contains("still in use"), qPrintable(r.err));
        QCOMPARE(digest(ini), iniBefore);
        // A failed connection must not leave a file or folder behind.
        QVERIFY(!QFile::exists(dir.filePath("no-such-folder/missing.db")));
    }

    // Passwords dblink is given: what Config.ini cannot keep is refused before anything is
    // written; everything else is written so that the next start reads exactly it and
    // connects with it. Config.ini then is its owner's only.
    void dblinkPasswords_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("accepted");
        // Accepted rows hold blanks, tabs, quotes, '=', ';' and non-ASCII text; refused rows hold
        // a line feed, a carriage return or a NUL. Each row picks one way of passing the password.
        QTest::newRow("blanks around") << QByteArray("  p w  ") << "stdin" << true;
        QTest::newRow("tabs and quotes") << QByteArray("\t\"q\"\t") << "file" << true;
        QTest::newRow("leading quote") << QByteArray("\"abc") << "stdin" << true;
        QTest::newRow("equals and semicolon, as an argument") << QByteArray("a=b;c 密") << "argument" << true;
        QTest::newRow("line feed") << QByteArray("a\nb") << "file" << false;
        QTest::newRow("carriage return and a key") << QByteArray("x\r\nDatabase=evil") << "argument" << false;
        // The explicit length of 3 keeps the NUL; without it the array would end after "a".
        QTest::newRow("nul") << QByteArray("a\0b", 3) << "file" << false;
    }
    void dblinkPasswords()
    {
        QFETCH(QByteArray, password);
        QFETCH(QString, way);
        QFETCH(bool, accepted);
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        // The fixture database lives on the test server and is dropped with t at the end of the
        // row.
        TestDatabase t("postgres");
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString pw = QString::fromUtf8(password);
        const QString role = "pm_link_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
        // Only accepted rows get a role, so for refused rows the expected message can come only
        // from the password check, not from a login failure.
        if (accepted) {
            QSqlDatabase db = t.dm().db();
            QString error;
            QVERIFY2(DeskRole::grant(db, role, pw, &error), qPrintable(error));
        }
        QTemporaryDir dir;
        const QString ini = dir.filePath("Config.ini");
        {
            IniFile before(ini);
            QVERIFY(before.writeString("DBconn", "Database", "old.db"));
        }
        const QByteArray iniBefore = digest(ini);
        const ConnectionSettings pg = t.settings();
        QStringList args{"--driver", "postgres", "--server", pg.server, "--port", QString::number(pg.port),
                         "--user", role, "--database", pg.database, "--config", ini};
        QByteArray input;
        if (way == "stdin") {
            args << "--password-stdin";
            // Both stdin and the file end the password with a newline that must be stripped while
            // blanks stay: "  p w  " has to reach Config.ini with both spaces on each side.
            input = password + "\n";
        } else if (way == "file") {
            const QString file = dir.filePath("pw.txt");
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(password + "\n");
            f.close();
            args << "--password-file" << file;
        } else {
            args << "--password" << pw;
        }
        const Run r = runTool("dblink", args, input);
        QVERIFY2(!r.err.contains("still in use"), qPrintable(r.err));
        // Passing the password as an argument must produce a warning even when the run succeeds.
        if (way == "argument")
            QVERIFY2(r.err.contains("warning"), qPrintable(r.err));
        if (!accepted) {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("回车、换行或空字符"), qPrintable(r.err));
            QVERIFY2(r.err.contains("Config.ini was not changed"), qPrintable(r.err));
            QCOMPARE(digest(ini), iniBefore);
            return;
        }
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Every bit other than the owner's read and write must be clear: 0600 passes, while 0644
        // fails on its group and other read bits.
        QCOMPARE(QFileInfo(ini).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                 QFileDevice::Permissions());
        IniFile config(ini);
        // The exact text must round-trip, for example a tab, "q" in quotes and a tab again.
        QCOMPARE(config.readString("DBconn", "password"), pw);
        QCOMPARE(config.readString("DBconn", "user"), role);
        {
            TdmData next;
            // DataModuleCreate reads Config.ini from the folder, so this connects as the new role
            // with the stored password.
            QVERIFY2(next.DataModuleCreate(dir.path()) == TdmData::CreateResult::Connected, qPrintable(next.lastError()));
            QCOMPARE(next.settings().password, pw);
            QCOMPARE(next.QueryInt("select count(*) from SysInfo"), 1);
        }
        // DROP OWNED removes the role's grants in this database, which DROP ROLE needs first; t's
        // destructor then drops the database.
        t.dm().exec(QStringLiteral("DROP OWNED BY \"%1\"").arg(role));
        t.dm().exec(QStringLiteral("DROP ROLE \"%1\"").arg(role));
    }

    // A login role for the desks: it works with the program's rows and can do nothing else;
    // Config.ini names it (not the owner) and is its owner's only. Run again on the existing
    // database it keeps the data.
    void deskRoleReadsAndWritesRowsOnly()
    {
        // No fixture here: dbinstall creates the database itself, named with the same suffix as
        // the role.
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        const ConnectionSettings pg = TestDatabase::postgresServer();
        const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(12);
        const QString database = "pmtest_desk_" + suffix;
        const QString role = "pm_desk_" + suffix;
        const QString ini = dir.filePath("Config.ini");
        const QString ownerFile = dir.filePath("owner.pw");
        {
            QFile f(ownerFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The owner's password goes through a file and the desk password through stdin, so
            // each option is exercised.
            f.write(pg.password.toUtf8() + "\n");
        }
        const QStringList args{"--driver", "postgres", "--server", pg.server, "--port", QString::number(pg.port),
                               "--user", pg.user, "--password-file", ownerFile, "--database", database,
                               "--desk-role", role, "--desk-password-stdin", "--config", ini};
        const Run first = runTool("dbinstall", args, " desk pw \n");
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QVERIFY(first.out.contains("Created database"));
        IniFile config(ini);
        QCOMPARE(config.readString("DBconn", "user"), role);
        QCOMPARE(config.readString("DBconn", "password"), QString(" desk pw "));
        // Only group and other read are required to be clear here, a narrower check than in
        // dblinkPasswords.
        QCOMPARE(QFileInfo(ini).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());

        {
            TdmData desk;
            QVERIFY2(desk.DataModuleCreate(dir.path()) == TdmData::CreateResult::Connected, qPrintable(desk.lastError()));
            // MessageScript captures the boxes shown while it lives. Each of the three refused
            // statements below should show one, and the four accepted ones none.
            MessageScript script;
            QVERIFY(desk.ExecCommand("insert into t_code (F_type, F_name) values ('depot', '总库')"));
            QVERIFY(desk.ExecCommand("update SysInfo set F_Phone = '123'"));
            QCOMPARE(desk.QueryInt("select count(*) from t_code"), 1);
            QVERIFY(desk.ExecCommand("delete from LogRec"));
            // Nothing beyond the rows.
            QVERIFY(!desk.ExecCommand("drop table t_code"));
            QVERIFY(!desk.ExecCommand("create table t_extra (a integer)"));
            QVERIFY(!desk.ExecCommand("alter table OperList add column F_x integer"));
            QCOMPARE(script.shown().size(), 3);
        }

        // Again, on the database that now exists: kept, the role's password renewed.
        const Run second = runTool("dbinstall", args, "second pw\n");
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        QVERIFY(second.out.contains("Kept the existing database"));
        {
            TdmData desk;
            QVERIFY2(desk.DataModuleCreate(dir.path()) == TdmData::CreateResult::Connected, qPrintable(desk.lastError()));
            // Connecting from Config.ini works only when the role's renewed password matches what
            // Config.ini now holds.
            QCOMPARE(desk.QueryString("select F_name from t_code"), QString("总库"));
        }

        // Cleaning up as the owner.
        TdmData owner;
        // DROP OWNED acts only in the current database, so the owner connects to the test database
        // itself.
        ConnectionSettings s = pg;
        s.database = database;
        QVERIFY(owner.open(s, dir.path()));
        owner.exec(QStringLiteral("DROP OWNED BY \"%1\"").arg(role));
        owner.close();
        {
            // A raw connection to the postgres database, since the test database cannot be dropped
            // by a session connected to it. removeDatabase runs after the block, so the handle and
            // query are already gone.
            QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "desk_cleanup");
            admin.setHostName(pg.host());
            admin.setPort(pg.port);
            admin.setUserName(pg.user);
            admin.setPassword(pg.password);
            admin.setDatabaseName("postgres");
            QVERIFY(admin.open());
            QSqlQuery q(admin);
            QVERIFY(q.exec(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(database)));
            // The role is cluster-wide and can be dropped only once nothing in any database
            // depends on it.
            QVERIFY(q.exec(QStringLiteral("DROP ROLE \"%1\"").arg(role)));
        }
        QSqlDatabase::removeDatabase("desk_cleanup");
    }

    void deskRoleRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("reason");
        // A desk role needs a server; with a database file the message points at --driver
        // postgres.
        QTest::newRow("database file") << QStringList{"--database", "x.db", "--desk-role", "desk", "--desk-password-stdin"}
                                       << QByteArray("pw\n") << "--driver postgres";
        // --no-desk-password is refused because a desk role needs a password.
        QTest::newRow("no desk password") << QStringList{"--driver", "postgres", "--database", "x", "--desk-role", "desk",
                                                         "--no-desk-password", "--no-password"}
                                          << QByteArray() << "needs a password";
        // Giving the same password two ways at once is refused.
        QTest::newRow("two ways") << QStringList{"--driver", "postgres", "--database", "x", "--password", "a", "--password-stdin"}
                                  << QByteArray("b\n") << "one way only";
    }
    void deskRoleRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const Run r = runTool("dbinstall", args << "--config" << dir.filePath("Config.ini"), input);
        // Exit code 2 marks refused arguments, and nothing is created: neither Config.ini nor x.db
        // in the folder.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        QVERIFY(!QFile::exists(dir.filePath("Config.ini")));
        QVERIFY(!QFile::exists(dir.filePath("x.db")));
    }

    // A desk that uses a server is not pointed at a new database by accident: the command line
    // wants --replace-config.
    void commandLineKeepsAServerConfig()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Config.ini");
        {
            IniFile config(ini);
            ConnectionSettings server;
            server.driver = "postgres";
            server.server = "db.example";
            server.database = "shop";
            server.password = "pw";
            // Both writeTo and save are checked, so the file exists before the refused run.
            QVERIFY(server.writeTo(config));
            QVERIFY(config.save());
        }
        const QByteArray before = digest(ini);
        const QString db = dir.filePath("local.db");
        const Run refused = runTool("dbinstall", {"--database", db, "--config", ini});
        // The message must name the flag and the server that Config.ini currently points at.
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("--replace-config") && refused.err.contains("db.example"), qPrintable(refused.err));
        QCOMPARE(digest(ini), before);
        // The refused run creates no database either.
        QVERIFY(!QFile::exists(db));
        const Run replaced = runTool("dbinstall", {"--database", db, "--config", ini, "--replace-config"});
        QVERIFY2(replaced.exitCode == 0, qPrintable(replaced.err));
        QCOMPARE(IniFile(ini).readString("DBconn", "driver"), QString("sqlite"));
    }

    // After a failed start the dialog shows the settings that failed and the driver's error,
    // starts from them, and asks before pointing the desk away from its server.
    void dialogAfterAFailedStart()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Config.ini");
        {
            IniFile config(ini);
            ConnectionSettings server;
            server.driver = "postgres";
            server.server = "127.0.0.1";
            server.port = 1;
            server.user = "clerk";
            server.database = "shop";
            server.password = "s3cret";
            QVERIFY(server.writeTo(config));
            QVERIFY(config.writeString("config", "iPrintNum", "7"));
        }
        const QByteArray before = digest(ini);
        InstallRun::Request initial;
        initial.install.settings.driver = "sqlite";
        // prefillFromConfig has to replace these SQLite values with the Config.ini server, as the
        // field checks below show.
        initial.install.settings.database = "doRIZuv";
        initial.install.baseDir = dir.path();
        initial.configPath = ini;
        QVERIFY(InstallRun::prefillFromConfig(&initial));
        TDlgDbInstall dlg(initial);
        // The error text is given as the driver's, so the label must show it unchanged.
        dlg.showFailure(initial.install.settings, "connection to server at \"127.0.0.1\", port 1 failed: Connection refused");
        dlg.show();
        QLabel *failure = child<QLabel>(dlg, "lblFailure");
        QVERIFY(failure->isVisible());
        QVERIFY2(failure->text().contains("127.0.0.1:1") && failure->text().contains("shop")
                     && failure->text().contains("Connection refused"),
                 qPrintable(failure->text()));
        // The password shows in its field but never in the failure text.
        QVERIFY(!failure->text().contains("s3cret"));
        // Index 1 is the server driver and index 0 is SQLite, the same mapping
        // dialogInstallsAndWritesConfig relies on.
        QCOMPARE(child<QComboBox>(dlg, "cbbDriver")->currentIndex(), 1);
        QCOMPARE(child<QLineEdit>(dlg, "edtServer")->text(), QString("127.0.0.1"));
        QCOMPARE(child<QSpinBox>(dlg, "edtPort")->value(), 1);
        QCOMPARE(child<QLineEdit>(dlg, "edtUser")->text(), QString("clerk"));
        QCOMPARE(child<QLineEdit>(dlg, "edtPassword")->text(), QString("s3cret"));
        QCOMPARE(child<QLineEdit>(dlg, "edtDatabase")->text(), QString("shop"));

        // "安装" on the prefilled server: it cannot be reached, nothing changes.
        MessageScript script;
        QLabel *status = child<QLabel>(dlg, "lblStatus");
        // The real install on the prefilled server fails, and Config.ini keeps every byte.
        QTest::mouseClick(child<QPushButton>(dlg, "btnInstall"), Qt::LeftButton);
        QVERIFY2(status->text().startsWith("安装失败"), qPrintable(status->text()));
        QCOMPARE(digest(ini), before);

        // A local file instead: asked first; declined, nothing changes.
        script.clear();
        // Index 0 switches to SQLite, and "local" would become local.db in the folder, which is
        // checked absent below.
        child<QComboBox>(dlg, "cbbDriver")->setCurrentIndex(0);
        child<QLineEdit>(dlg, "edtDatabase")->setText("local");
        script.answer(2);
        QTest::mouseClick(child<QPushButton>(dlg, "btnInstall"), Qt::LeftButton);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().first().kind, int(MessQuestion));
        // The question names the server being left.
        QVERIFY(script.shown().first().text.contains("127.0.0.1"));
        QVERIFY2(status->text().startsWith("已取消"), qPrintable(status->text()));
        QCOMPARE(digest(ini), before);
        QVERIFY(!QFile::exists(dir.filePath("local.db")));

        // Confirmed: installed and written; the other sections stay.
        script.clear();
        script.answer(1);
        QTest::mouseClick(child<QPushButton>(dlg, "btnInstall"), Qt::LeftButton);
        QVERIFY2(status->text().startsWith("安装成功"), qPrintable(status->text()));
        IniFile config(ini);
        QCOMPARE(config.readString("DBconn", "driver"), QString("sqlite"));
        // The server's password is not carried into the SQLite section.
        QCOMPARE(config.readString("DBconn", "password"), QString());
        QCOMPARE(config.readString("config", "iPrintNum"), QString("7"));
    }

    void dialogInstallsAndWritesConfig()
    {
        QTemporaryDir dir;
        InstallRun::Request initial;
        initial.install.settings.driver = "sqlite";
        initial.install.settings.database = "doRIZuv";
        initial.install.baseDir = dir.path();
        initial.configPath = dir.filePath("Config.ini");
        TDlgDbInstall dlg(initial);
        dlg.show();

        // A bare name becomes <folder>/shop.db, as checked after the install.
        child<QLineEdit>(dlg, "edtDatabase")->setText("shop");
        // SQLite needs no server fields.
        QVERIFY(!child<QLineEdit>(dlg, "edtServer")->isEnabled());
        child<QComboBox>(dlg, "cbbDriver")->setCurrentIndex(1);
        QVERIFY(child<QLineEdit>(dlg, "edtServer")->isEnabled());
        child<QComboBox>(dlg, "cbbDriver")->setCurrentIndex(0);

        // Ticking the demo company brings its name, unless another one was typed.
        QLineEdit *company = child<QLineEdit>(dlg, "edtCompany");
        QCOMPARE(company->text(), QString("我的公司"));
        child<QCheckBox>(dlg, "chkDemo")->setChecked(true);
        QCOMPARE(company->text(), DemoData::companyName());
        child<QCheckBox>(dlg, "chkDemo")->setChecked(false);
        QCOMPARE(company->text(), QString("我的公司"));
        // This typed name is what SysInfo.F_Code must hold after the install.
        company->setText("东方贸易有限公司");

        MessageScript script;
        QTest::mouseClick(child<QPushButton>(dlg, "btnInstall"), Qt::LeftButton);
        QLabel *status = child<QLabel>(dlg, "lblStatus");
        QVERIFY2(status->text().startsWith("安装成功"), qPrintable(status->text()));
        QVERIFY(dlg.succeeded());
        // A clean install asks nothing and shows no message.
        QVERIFY(script.shown().isEmpty());
        const QString file = dir.filePath("shop.db");
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(status->text().contains(file));
        IniFile config(dir.filePath("Config.ini"));
        QCOMPARE(config.readString("DBconn", "Database"), file);
        TdmData dm;
        QVERIFY(dm.open(sqliteAt(file), dir.path()));
        QCOMPARE(dm.QueryString("select F_Code from SysInfo"), QString("东方贸易有限公司"));
    }

    void firstStartDialog()
    {
        QTemporaryDir dir;
        InstallRun::Request initial;
        initial.install.settings.driver = "sqlite";
        initial.install.settings.database = "doRIZuv";
        initial.install.baseDir = dir.path();
        initial.install.companyName = DemoData::companyName();
        initial.demo = true;
        initial.configPath = dir.filePath("Config.ini");
        MessageScript script;
        {
            TDlgDbInstall dlg(initial);
            // setFirstStart switches the dialog to its first-start layout, which the visibility
            // checks below test.
            dlg.setFirstStart();
            dlg.show();
            // Waiting for exposure makes isVisible() meaningful for the children below.
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            // The demo company is offered first; the choices stand for the driver and the demo box.
            QVERIFY(child<QRadioButton>(dlg, "rbDemo")->isChecked());
            QVERIFY(!child<QComboBox>(dlg, "cbbDriver")->isVisible());
            QVERIFY(!child<QCheckBox>(dlg, "chkOverwrite")->isVisible());
            QVERIFY(!child<QLineEdit>(dlg, "edtServer")->isVisible());
            QVERIFY(!child<QLabel>(dlg, "lblFailure")->isVisible());
            child<QRadioButton>(dlg, "rbServer")->setChecked(true);
            QVERIFY(child<QLineEdit>(dlg, "edtServer")->isVisible());
            QCOMPARE(dlg.request().install.settings.driver, QString("postgres"));
            QVERIFY(!dlg.request().demo);
            child<QRadioButton>(dlg, "rbDemo")->setChecked(true);
            QVERIFY(dlg.request().demo);
            // Enter starts: the demo company is made, Config.ini written, the dialog done.
            QTest::keyClick(&dlg, Qt::Key_Return);
            QVERIFY(dlg.succeeded());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QVERIFY2(script.shown().isEmpty(), qPrintable(script.texts().join(" | ")));
        }
        // The database file is the initial name plus .db in the base folder.
        const QString file = dir.filePath("doRIZuv.db");
        IniFile config(dir.filePath("Config.ini"));
        QCOMPARE(config.readString("DBconn", "Database"), file);
        {
            TdmData dm;
            QVERIFY(dm.open(sqliteAt(file), dir.path()));
            QCOMPARE(dm.QueryInt("select count(*) from t_goods"), 300);
            QCOMPARE(dm.QueryString("select F_Code from SysInfo"), DemoData::companyName());
        }

        // A database under that name already (Config.ini lost): kept and used, not refused.
        QFile::remove(dir.filePath("Config.ini"));
        TDlgDbInstall again(initial);
        again.setFirstStart();
        // Empty is chosen, yet the existing demo database is kept: the count of 300 goods below
        // proves nothing was replaced.
        child<QRadioButton>(again, "rbEmpty")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(again, "btnInstall"), Qt::LeftButton);
        QVERIFY2(again.succeeded(), qPrintable(child<QLabel>(again, "lblStatus")->text()));
        QCOMPARE(IniFile(dir.filePath("Config.ini")).readString("DBconn", "Database"), file);
        QVERIFY2(script.shown().isEmpty(), qPrintable(script.texts().join(" | ")));
        TdmData dm;
        QVERIFY(dm.open(sqliteAt(file), dir.path()));
        QCOMPARE(dm.QueryInt("select count(*) from t_goods"), 300);
    }

    void dialogProtectsAnExistingDatabase()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("keep.db");
        // The database exists before the dialog sees it, and its hash shows whether anything
        // touched it.
        QCOMPARE(runTool("dbinstall", {"--database", file, "--no-config"}).exitCode, 0);
        const QByteArray before = digest(file);

        InstallRun::Request initial;
        initial.install.settings.driver = "sqlite";
        initial.install.settings.database = file;
        initial.install.baseDir = dir.path();
        initial.configPath = dir.filePath("Config.ini");
        TDlgDbInstall dlg(initial);
        QLabel *status = child<QLabel>(dlg, "lblStatus");
        QPushButton *install = child<QPushButton>(dlg, "btnInstall");
        MessageScript script;

        // Not allowed to overwrite: refused, nothing asked, nothing changed.
        QTest::mouseClick(install, Qt::LeftButton);
        QVERIFY2(status->text().startsWith("安装失败") && status->text().contains("已经存在"), qPrintable(status->text()));
        QVERIFY(script.shown().isEmpty());

        // Allowed, but the question is declined.
        child<QCheckBox>(dlg, "chkOverwrite")->setChecked(true);
        script.answer(2);
        QTest::mouseClick(install, Qt::LeftButton);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().first().kind, int(MessQuestion));
        QVERIFY(status->text().startsWith("已取消"));
        // The unchanged hash, the absent Config.ini and succeeded() all show that the decline
        // changed nothing.
        QCOMPARE(digest(file), before);
        QVERIFY(!QFile::exists(dir.filePath("Config.ini")));
        QVERIFY(!dlg.succeeded());

        // Confirmed: replaced.
        script.answer(1);
        // The script is not cleared, so only the status and Config.ini are checked after the
        // confirmation.
        QTest::mouseClick(install, Qt::LeftButton);
        QVERIFY2(status->text().startsWith("安装成功"), qPrintable(status->text()));
        QVERIFY(QFile::exists(dir.filePath("Config.ini")));
    }

    void dialogReportsAServerItCannotReach()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        const ConnectionSettings pg = TestDatabase::postgresServer();
        InstallRun::Request initial;
        initial.install.settings = pg;
        // A wrong password and a database that is never made, so the failure is the login.
        initial.install.settings.password = pg.password + "-wrong";
        initial.install.settings.database = "pm_never_made";
        initial.install.baseDir = dir.path();
        initial.configPath = dir.filePath("Config.ini");
        TDlgDbInstall dlg(initial);
        MessageScript script;
        QTest::mouseClick(child<QPushButton>(dlg, "btnInstall"), Qt::LeftButton);
        const QString text = child<QLabel>(dlg, "lblStatus")->text();
        QVERIFY2(text.startsWith("安装失败") && text.contains("password authentication failed"), qPrintable(text));
        // Exactly one box, of the error kind, reports the failure, and no Config.ini is written.
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().first().kind, int(MessError));
        QVERIFY(!QFile::exists(dir.filePath("Config.ini")));
    }
};

// QTEST_MAIN creates the application object the dialog tests need and runs every private slot in
// order.
QTEST_MAIN(TestDbInstall)
#include "tst_dbinstall.moc"
