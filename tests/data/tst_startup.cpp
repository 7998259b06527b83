#include "support/testdatabase.h"

#include "data/databaseinstaller.h"
#include "data/depotfilter.h"
#include "data/schema.h"
#include "data/schemaversion.h"
#include "data/session.h"
#include "data/sessionmark.h"
#include "platform/inifile.h"
#include "platform/showmess.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Records the messages Qt and the program print while it lives.
class WarningLog
{
public:
    WarningLog()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&WarningLog::handler);
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;
    static QStringList lines() { return s_lines; }
    static bool mentions(const QString &text)
    {
        for (const QString &l : std::as_const(s_lines))
            if (l.contains(text))
                return true;
        return false;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg) { s_lines << msg; }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(bytes) == bytes.size();
}

// A new SQLite database of the program at the given path, with no connection left open.
bool installSqlite(const QString &file, QString *error)
{
    DatabaseInstaller::Options o;
    o.settings.driver = QStringLiteral("sqlite");
    o.settings.database = file;
    o.baseDir = QFileInfo(file).absolutePath();
    return DatabaseInstaller::install(o, error);
}

// Leaves the mark of a session on the file that ended without closing: a child process starts
// one and dies at once, as a program does in a crash or a power cut.
bool leaveUncleanSession(const QString &file)
{
    const pid_t child = fork();
    if (child == 0) {
        SessionMark mark(file);
        mark.begin();
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status);
}

// A program database with a few hundred rows, closed cleanly.
bool fillSqlite(const QString &file, QString *error)
{
    if (!installSqlite(file, error))
        return false;
    TdmData fill;
    ConnectionSettings s;
    s.driver = "sqlite";
    s.database = file;
    if (!fill.open(s, QFileInfo(file).absolutePath(), error))
        return false;
    for (int i = 0; i < 400; ++i)
        fill.exec("insert into t_code (F_type, F_name) values ('depot', :n)", {{"n", QString("仓库%1").arg(i)}});
    return fill.checkIntegrity(error);
}

// Overwrites the header of a b-tree page in the middle of a database file.
bool damagePage(const QString &file)
{
    QFile f(file);
    const qint64 pageSize = 4096;
    if (!f.open(QIODevice::ReadWrite) || f.size() <= 8 * pageSize)
        return false;
    f.seek((f.size() / pageSize / 2) * pageSize);
    return f.write(QByteArray(64, '\xA5')) == 64;
}

int fileMode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

} // namespace

// The data module's part of start-up: reading Config.ini and opening the one connection.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void missingConfigUsesDefaults()
    {
        QTemporaryDir dir;
        TdmData dm;
        QStringList steps;
        QCOMPARE(dm.DataModuleCreate(dir.path(), [&](const QString &s) { steps << s; }), TdmData::CreateResult::ConnectionFailed);
        QCOMPARE(Session::instance().sDBName, QString("doRIZuv"));
        QCOMPARE(dm.settings().backend(), SqlDialect::Backend::SQLite);
        QVERIFY(steps.contains("正在连接数据库 ....."));
        // Opening must not have created an empty database file.
        QVERIFY(!QFile::exists(dir.filePath("doRIZuv.db")));
        QVERIFY(!dm.connected());
    }

    // Started on the defaults without Config.ini: the file the program writes later (the last
    // operator) holds them, and the next start reads it without a configuration error.
    void defaultsSurviveTheFirstWrite()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY2(installSqlite(dir.filePath("doRIZuv.db"), &error), qPrintable(error));
        {
            TdmData dm;
            QCOMPARE(dm.DataModuleCreate(dir.path()), TdmData::CreateResult::Connected);
            QVERIFY(!QFile::exists(dir.filePath("Config.ini")));
            QVERIFY(Session::instance().iniFile->writeString("Config", "CurOperCode", "000"));
        }
        TdmData again;
        QVERIFY2(again.DataModuleCreate(dir.path()) == TdmData::CreateResult::Connected, qPrintable(again.lastError()));
        QCOMPARE(Session::instance().iniFile->readString("Config", "CurOperCode"), QString("000"));
        QCOMPARE(Session::instance().iniFile->readString("DBconn", "Database"), QString("doRIZuv"));
    }

    void blankDatabaseIsNotTried()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("Config.ini"));
        QVERIFY(ini.writeString("DBconn", "Database", "   "));
        TdmData dm;
        QStringList steps;
        QCOMPARE(dm.DataModuleCreate(dir.path(), [&](const QString &s) { steps << s; }), TdmData::CreateResult::ConnectionFailed);
        QVERIFY(!steps.contains("正在连接数据库 ....."));
        QVERIFY(!QSqlDatabase::contains(TdmData::ConnectionName));
    }

    void connectsWithConfigOnEachBackend_data() { TestDatabase::addBackendRows(); }
    void connectsWithConfigOnEachBackend()
    {
        QFETCH(QString, backend);
        if (backend == "postgres" && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QTemporaryDir dir;
        t.writeConfig(dir.path());
        TdmData dm;
        QCOMPARE(dm.DataModuleCreate(dir.path()), TdmData::CreateResult::Connected);
        QVERIFY(dm.connected());
        QCOMPARE(dm.QueryInt("select count(*) from Limits"), 43);
    }

    void wrongPostgresPasswordFails()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        ConnectionSettings s = TestDatabase::postgresServer();
        s.password = "not-the-password";
        s.database = "postgres";
        IniFile ini(dir.filePath("Config.ini"));
        s.writeTo(ini);
        QVERIFY(ini.save());
        TdmData dm;
        QCOMPARE(dm.DataModuleCreate(dir.path()), TdmData::CreateResult::ConnectionFailed);
        QVERIFY(!dm.connected());
    }

    // Each file that does not say clearly where the database is stops the start with the
    // configuration error and its reason; none of them makes or opens a default database.
    // The well-formed ones in odd encodings connect.
    void configFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("reason");
        const int configError = int(TdmData::CreateResult::ConfigError);
        const int connected = int(TdmData::CreateResult::Connected);
        QByteArray random;
        quint32 x = 2463534242u;
        for (int i = 0; i < 600; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            random += char(x & 0xFF);
        }
        random[0] = 'x'; // not a byte-order mark
        const QString good = QStringLiteral("; 采购\r\n[DBconn]\r\ndriver=sqlite\r\nDatabase=@DB@\r\n");
        QTest::newRow("random bytes") << random << configError << "[DBconn]";
        QTest::newRow("cut off before [DBconn]") << QByteArray("[config]\r\nibak=1\r\n[DBc") << configError << "[DBconn]";
        QTest::newRow("empty file") << QByteArray() << configError << "[DBconn]";
        QTest::newRow("unknown driver") << QByteArray("[DBconn]\r\ndriver=postgress\r\nDatabase=@DB@\r\n") << configError << "postgress";
        QTest::newRow("database twice") << QByteArray("[DBconn]\r\nDatabase=@DB@\r\nDatabase=other.db\r\n") << configError << "Database";
        QTest::newRow("port not a number") << QByteArray("[DBconn]\r\nport=54x\r\nDatabase=@DB@\r\n") << configError << "54x";
        QTest::newRow("undecodable line") << QByteArray("[DBconn]\r\nDatabase=@DB@\r\nserver=\xFF\xFF\r\n") << configError << "UTF-8";
        QTest::newRow("utf-16 le with mark") << QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(good)) << connected << "";
        QTest::newRow("utf-16 be with mark") << QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom).encode(good)) << connected << "";
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + good.toUtf8() << connected << "";
        QTest::newRow("gbk comment, utf-8 path") << QByteArray("; \xB2\xC9\xB9\xBA\r\n[DBconn]\r\nDatabase=@DB@\r\n") << connected << "";
    }
    void configFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // A database whose path holds Chinese text, in a folder of its own.
        const QString db = dir.filePath("数据/采购.db");
        QVERIFY(QDir().mkpath(dir.filePath("数据")));
        QString error;
        QVERIFY2(installSqlite(db, &error), qPrintable(error));
        // The path goes in as UTF-8, or as UTF-16 when the file is.
        const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
        if (utf16) {
            const bool le = bytes.startsWith("\xFF\xFE");
            QString text = QStringDecoder(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE).decode(bytes.mid(2));
            text.replace("@DB@", db);
            bytes = bytes.left(2) + QByteArray(QStringEncoder(le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE).encode(text));
        } else {
            bytes.replace("@DB@", db.toUtf8());
        }
        QVERIFY(writeFile(dir.filePath("Config.ini"), bytes));
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);

        TdmData dm;
        const TdmData::CreateResult r = dm.DataModuleCreate(dir.path());
        QVERIFY2(int(r) == result, qPrintable(dm.lastError()));
        if (r == TdmData::CreateResult::Connected) {
            QCOMPARE(dm.settings().database, db);
            QCOMPARE(dm.QueryInt("select count(*) from SysInfo"), 1);
            return;
        }
        QVERIFY(!dm.connected());
        QVERIFY2(dm.lastError().contains(reason), qPrintable(dm.lastError()));
        // Nothing made beside the program.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        QVERIFY(!QFile::exists(dir.filePath("doRIZuv.db")));
    }

    // A damaged database file (or one that is no database) is refused at the start with a
    // clear message, and not a byte of it changes. A file is checked at the start when there is
    // a reason: the last session on it ended without closing, or it is no database at all.
    // Once refused, it is refused at every later start.
    void damagedDatabaseFileIsNotTouched_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("unclean");
        QTest::newRow("overwritten page, session ended without closing") << "page" << true;
        QTest::newRow("not a database") << "garbage" << false;
        QTest::newRow("not a database, session ended without closing") << "garbage" << true;
    }
    void damagedDatabaseFileIsNotTouched()
    {
        QFETCH(QString, damage);
        QFETCH(bool, unclean);
        QTemporaryDir dir;
        const QString db = dir.filePath("shop.db");
        QString error;
        QVERIFY2(fillSqlite(db, &error), qPrintable(error));
        QVERIFY(!QFile::exists(db + "-wal"));
        if (damage == "page") {
            QVERIFY(damagePage(db));
        } else {
            QFile f(db);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.resize(0);
            f.write(QByteArray(8192, '\x5A'));
        }
        if (unclean)
            QVERIFY(leaveUncleanSession(db));
        const QByteArray before = digest(db);
        QVERIFY(writeFile(dir.filePath("Config.ini"), "[DBconn]\r\nDatabase=shop.db\r\n"));

        for (int start = 0; start < 2; ++start) {
            WarningLog log;
            TdmData dm;
            QCOMPARE(dm.DataModuleCreate(dir.path()), TdmData::CreateResult::DatabaseDamaged);
            QVERIFY(dm.damaged());
            QVERIFY(!dm.connected());
            QVERIFY2(dm.lastError().startsWith(TdmData::MsgDatabaseDamaged), qPrintable(dm.lastError()));
            QVERIFY(dm.lastError().contains("shop.db"));
            dm.close();
            QCOMPARE(digest(db), before);
            QVERIFY(!log.mentions("still in use"));
        }
    }

    // Opening a file reads it whole only when there is a reason: after a session that ended
    // without closing (once: a passed check clears it), before an upgrade, never because
    // another program has the file open.
    void startChecksOnlyWhenThereIsAReason()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath("shop.db");
        QString error;
        QVERIFY2(fillSqlite(db, &error), qPrintable(error));
        ConnectionSettings s;
        s.driver = "sqlite";
        s.database = db;
        const SessionMark marks(db);

        TdmData first;
        QVERIFY2(first.open(s, dir.path(), &error), qPrintable(error));
        QVERIFY(!first.checkedAtOpen());
        {
            // Another program with the file open is no reason.
            TdmData second;
            QVERIFY2(second.open(s, dir.path(), &error), qPrintable(error));
            QVERIFY(!second.checkedAtOpen());
        }
        first.close();
        QCOMPARE(QDir(dir.path()).entryList({marks.sessionPattern()}, QDir::Files), QStringList());

        QVERIFY(leaveUncleanSession(db));
        QCOMPARE(QDir(dir.path()).entryList({marks.sessionPattern()}, QDir::Files).size(), 1);
        QVERIFY2(first.open(s, dir.path(), &error), qPrintable(error));
        QVERIFY(first.checkedAtOpen());
        QVERIFY(marks.lastCheck().isValid());
        QVERIFY(!QFile::exists(marks.uncheckedPath()));
        first.close();
        QVERIFY2(first.open(s, dir.path(), &error), qPrintable(error));
        QVERIFY(!first.checkedAtOpen());
        first.close();

        // A database of an earlier version is checked before the upgrade writes to it.
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "older");
            raw.setDatabaseName(db);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QVERIFY(q.prepare("UPDATE cfg_Version SET F_version = :v"));
            q.bindValue(":v", SchemaVersion::current() - 1);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            raw.close();
        }
        QSqlDatabase::removeDatabase("older");
        first.open(s, dir.path(), &error);   // whether the step may run twice is not the point
        QVERIFY(first.checkedAtOpen());
    }

    // The daily check reads the file in the background: a passed one is recorded, a damaged
    // file is told of at once and refused at the next start.
    void dailyCheckRunsInTheBackground_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound file") << false;
        QTest::newRow("damaged page") << true;
    }
    void dailyCheckRunsInTheBackground()
    {
        QFETCH(bool, damaged);
        QTemporaryDir dir;
        const QString db = dir.filePath("shop.db");
        QString error;
        QVERIFY2(fillSqlite(db, &error), qPrintable(error));
        const SessionMark marks(db);
        QFile::remove(marks.checkedPath());
        if (damaged)
            QVERIFY(damagePage(db));
        ConnectionSettings s;
        s.driver = "sqlite";
        s.database = db;
        {
            TdmData dm;
            dm.setDailyCheck(true);
            QSignalSpy problems(&dm, &TdmData::integrityProblem);
            QVERIFY2(dm.open(s, dir.path(), &error), qPrintable(error));
            QVERIFY(!dm.checkedAtOpen());
            QVERIFY(dm.checkingInBackground() || marks.lastCheck().isValid() || !problems.isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(!dm.checkingInBackground(), 20000);
            QCoreApplication::processEvents();
            QCOMPARE(problems.size(), damaged ? 1 : 0);
            QCOMPARE(marks.lastCheck().isValid(), !damaged);
            if (damaged)
                QVERIFY(problems.first().first().toString().startsWith(TdmData::MsgDatabaseDamaged));
            dm.close();
        }
        TdmData next;
        next.setDailyCheck(true);
        QCOMPARE(next.open(s, dir.path(), &error), !damaged);
        QCOMPARE(next.damaged(), damaged);
        // Checked the day it passed: no second check that day.
        QVERIFY(!next.checkingInBackground());
    }

    // Failed connections leave no handle behind: Qt has nothing to warn about.
    void failedConnectionsLeaveNoHandle_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("database");
        QTest::newRow("missing file") << "sqlite" << "missing.db";
        QTest::newRow("file without the tables") << "sqlite" << "empty.db";
        QTest::newRow("wrong password") << "postgres" << "postgres";
    }
    void failedConnectionsLeaveNoHandle()
    {
        QFETCH(QString, backend);
        QFETCH(QString, database);
        if (backend == "postgres" && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        ConnectionSettings s;
        if (backend == "postgres") {
            s = TestDatabase::postgresServer();
            s.password += "-wrong";
        } else {
            s.driver = "sqlite";
            if (database == "empty.db")
                QVERIFY(writeFile(dir.filePath(database), QByteArray()));
        }
        s.database = database;
        WarningLog log;
        {
            TdmData dm;
            QString error;
            QVERIFY(!dm.open(s, dir.path(), &error));
            QVERIFY(!error.isEmpty());
            QVERIFY(!dm.connected());
        }
        QVERIFY2(!log.mentions("still in use"), qPrintable(log.lines().join('\n')));
        QVERIFY2(!log.mentions("removeDatabase"), qPrintable(log.lines().join('\n')));
    }

    // Without a password in Config.ini the client library takes it from a password file.
    void configWithoutPasswordUsesPasswordFile()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t("postgres");
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QTemporaryDir dir;
        const ConnectionSettings pg = t.settings();
        const QString pgpass = dir.filePath("pgpass");
        QVERIFY(writeFile(pgpass, QStringLiteral("%1:%2:*:%3:%4\n").arg(pg.host()).arg(pg.port).arg(pg.user, pg.password).toUtf8()));
        QVERIFY(::chmod(QFile::encodeName(pgpass).constData(), 0600) == 0);
        const QByteArray oldPassFile = qgetenv("PGPASSFILE");
        qputenv("PGPASSFILE", QFile::encodeName(pgpass));
        ConnectionSettings s = pg;
        s.password.clear();
        IniFile ini(dir.filePath("Config.ini"));
        QVERIFY(s.writeTo(ini));
        QVERIFY(ini.save());
        QVERIFY(!ini.holdsSecret());
        TdmData dm;
        const TdmData::CreateResult r = dm.DataModuleCreate(dir.path());
        if (oldPassFile.isNull())
            qunsetenv("PGPASSFILE");
        else
            qputenv("PGPASSFILE", oldPassFile);
        QVERIFY2(r == TdmData::CreateResult::Connected, qPrintable(dm.lastError()));
        QCOMPARE(dm.QueryInt("select count(*) from SysInfo"), 1);
    }

    // Config.ini with a password, written by an older version open to everyone, is made the
    // owner's only at the next start.
    void startRestrictsAnOpenConfigWithAPassword_data() { TestDatabase::addBackendRows(); }
    void startRestrictsAnOpenConfigWithAPassword()
    {
        QFETCH(QString, backend);
        if (backend == "postgres" && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QTemporaryDir dir;
        t.writeConfig(dir.path());
        const QString ini = dir.filePath("Config.ini");
        IniFile withPassword(ini);
        QVERIFY(withPassword.writeString("DBconn", "password", backend == "postgres" ? t.settings().password : "unused"));
        QCOMPARE(fileMode(ini), 0600);
        QVERIFY(::chmod(QFile::encodeName(ini).constData(), 0644) == 0);
        TdmData dm;
        QCOMPARE(dm.DataModuleCreate(dir.path()), TdmData::CreateResult::Connected);
        QCOMPARE(fileMode(ini), 0600);
    }

    // Text with NUL characters is stored without them on either backend.
    void nulCharactersAreDropped_data() { TestDatabase::addBackendRows(); }
    void nulCharactersAreDropped()
    {
        QFETCH(QString, backend);
        if (backend == "postgres" && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        MessageScript msgs;
        const QString name = QString("一") + QChar(0) + "号" + QChar(0);
        QVERIFY(t.dm().ExecCommand("insert into t_code (F_type, F_name) values ('depot', :n)", {{"n", name}}));
        QCOMPARE(t.dm().QueryString("select F_name from t_code where F_type = 'depot'"), QString("一号"));
        // A photograph's bytes keep theirs.
        const QByteArray image("\x00\x01\x00\xFF", 4);
        QVERIFY(t.dm().ExecCommand("insert into t_employee (F_Code, F_Name, F_EmpImage) values ('E1', :n, :img)",
                                   {{"n", name}, {"img", image}}));
        QSqlQuery q = t.dm().newQuery();
        QVERIFY(t.dm().OpenQuery("select F_Name, F_EmpImage from t_employee", q));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("一号"));
        QCOMPARE(q.value(1).toByteArray(), image);
        QVERIFY(msgs.shown().isEmpty());
    }

    // Depot names with blanks around them: an operator restricted to such a depot gets it
    // before the upgrade (names compare trimmed) and after it (names are stored trimmed).
    // The upgrade also makes operator codes unique; it can run again without change.
    void upgradeTrimsDepotNamesAndMakesOperatorCodesUnique_data() { TestDatabase::addBackendRows(); }
    void upgradeTrimsDepotNamesAndMakesOperatorCodesUnique()
    {
        QFETCH(QString, backend);
        if (backend == "postgres" && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        MessageScript msgs;
        TdmData &dm = t.dm();
        // A database of the earlier version: the operator index was not unique.
        dm.exec("DROP INDEX ux_operlist_code");
        dm.exec("CREATE INDEX ix_operlist_code ON OperList (F_Code)");
        dm.exec("insert into t_code (F_type, F_name) values ('depot', ' 二号库 '), ('depot', '一号库'), ('unit', ' 箱 ')");
        dm.exec("insert into depotM (F_Code, F_Depot, F_Flag) values ('CGD1', ' 二号库 ', 1), ('CGD2', '一号库', 1)");
        dm.exec("insert into ddDepotM (F_Code, F_Depot, F_Flag) values ('CDD1', '二号库  ', 1)");
        dm.exec("insert into t_goods (F_Code, F_Name, F_Depot) values ('G1', 'g', ' 二号库')");
        dm.exec("insert into t_begDept (F_GoodCode, F_Depot, F_Amount) values ('G1', ' 二号库 ', 1)");
        dm.exec("insert into OperList (F_Code, F_Name, F_CKflag, F_depot) values ('001', 'a', 1, :d)", {{"d", "' 二号库 '"}});

        const DepotFilter f(true, DepotFilter::parseStored("' 二号库 '"));
        auto offered = [&](TdmData &d) {
            const SqlStatement c = f.nameCond();
            QSqlQuery q = d.newQuery();
            QStringList names;
            if (d.OpenQuery("select F_name from t_code where F_type = 'depot'" + c.sql + " order by F_ID", q, c.params))
                while (q.next())
                    names << q.value(0).toString();
            return names;
        };
        auto documents = [&](TdmData &d) {
            const SqlStatement c = f.docCond();
            QSqlQuery q = d.newQuery();
            QStringList codes;
            if (d.OpenQuery("select F_Code from depotM where 1 = 1" + c.sql + " order by F_Code", q, c.params))
                while (q.next())
                    codes << q.value(0).toString();
            return codes;
        };
        QCOMPARE(offered(dm), QStringList{" 二号库 "});
        QCOMPARE(documents(dm), QStringList{"CGD1"});

        // The next start upgrades.
        std::unique_ptr<TdmData> next = t.secondClient();
        QVERIFY(next->connected());
        QVERIFY2(next->upgradeError().isEmpty(), qPrintable(next->upgradeError()));
        QCOMPARE(offered(*next), QStringList{"二号库"});
        QCOMPARE(documents(*next), QStringList{"CGD1"});
        QCOMPARE(next->QueryInt("select count(*) from depotM where F_Depot = '二号库'"), 1);
        QCOMPARE(next->QueryInt("select count(*) from ddDepotM where F_Depot = '二号库'"), 1);
        QCOMPARE(next->QueryInt("select count(*) from t_goods where F_Depot = '二号库'"), 1);
        QCOMPARE(next->QueryInt("select count(*) from t_begDept where F_Depot = '二号库'"), 1);
        QCOMPARE(next->QueryString("select F_depot from OperList where F_Code = '001'"), QString("'二号库'"));
        // Other lists are not a depot's business.
        QCOMPARE(next->QueryInt("select count(*) from t_code where F_name = ' 箱 '"), 1);

        // Operator codes are unique now.
        QVERIFY(!next->ExecCommand("insert into OperList (F_Code, F_Name) values ('001', 'b')"));
        QCOMPARE(msgs.shown().size(), 1);
        msgs.clear();
        QCOMPARE(next->QueryInt("select count(*) from OperList where F_Code = '001'"), 1);

        // Again: nothing left to do.
        QSqlDatabase db = next->db();
        QString error;
        QVERIFY2(Schema::upgrade(db, &error), qPrintable(error));
    }

    // Operators that share a code block the unique index: the start goes on and says why;
    // the depot names are trimmed all the same.
    void upgradeReportsDuplicateOperatorCodes_data() { TestDatabase::addBackendRows(); }
    void upgradeReportsDuplicateOperatorCodes()
    {
        QFETCH(QString, backend);
        if (backend == "postgres" && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TdmData &dm = t.dm();
        dm.exec("DROP INDEX ux_operlist_code");
        dm.exec("insert into OperList (F_Code, F_Name) values ('007', 'a'), ('007', 'b')");
        dm.exec("insert into t_code (F_type, F_name) values ('depot', ' 库 ')");
        std::unique_ptr<TdmData> next = t.secondClient();
        QVERIFY(next->connected());
        QVERIFY2(next->upgradeError().contains("007"), qPrintable(next->upgradeError()));
        QCOMPARE(next->QueryString("select F_name from t_code where F_type = 'depot'"), QString("库"));
    }

    // A database made before the goods' price-history indexes gets them when it is next
    // opened, with its rows kept.
    void upgradeAddsPriceHistoryIndexes_data() { TestDatabase::addBackendRows(); }
    void upgradeAddsPriceHistoryIndexes()
    {
        QFETCH(QString, backend);
        if (backend == "postgres" && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend, 3);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QString error;
        QVERIFY2(t.runStatements({"insert into depotD (F_Code, F_GoodCode, F_Price) values ('CGD1', 'G1', 3)"}, &error),
                 qPrintable(error));
        QVERIFY2(t.openDataModule(), qPrintable(t.error()));
        TdmData &dm = t.dm();
        QStringList found;
        for (const char *name : {"ix_depotD_goodsprice", "ix_ddDepotD_goodsprice"}) {
            QSqlQuery q = dm.newQuery();
            if (dm.OpenQuery(SqlDialect::indexExistsQuery(dm.backend()), q, {{"name", QString::fromLatin1(name)}}) && q.next())
                found << QString::fromLatin1(name);
        }
        QCOMPARE(found, (QStringList{"ix_depotD_goodsprice", "ix_ddDepotD_goodsprice"}));
        QCOMPARE(dm.QueryFloat("select F_Price from depotD where F_GoodCode = 'G1'"), 3.0);
    }

    void unreadableConfigIsAConfigError()
    {
        if (geteuid() == 0)
            QSKIP("root reads every file");
        QTemporaryDir dir;
        QFile f(dir.filePath("Config.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[DBconn]\nDatabase=x\n");
        f.close();
        f.setPermissions(QFileDevice::Permissions());
        TdmData dm;
        QCOMPARE(dm.DataModuleCreate(dir.path()), TdmData::CreateResult::ConfigError);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
