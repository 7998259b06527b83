// A desk's login on a server (dbinstall --desk-role) can do what the program does and nothing
// more: every statement the program never runs for a desk is refused, and the program's own
// paths (login, password change, operator administration, saves with their log entries, audit,
// backup) work through it.

#include "deskrole.h"

#include "support/testdatabase.h"

#include "admin/databasebackup.h"
#include "admin/operatorstore.h"
#include "admin/serverdatabasebackup.h"
#include "data/changelog.h"
#include "data/dberror.h"
#include "data/operatorcredentials.h"
#include "data/schemaversion.h"
#include "data/session.h"
#include "platform/showmess.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

namespace {

// The first two are operator passwords checked by the program's login functions; the desk password
// is the server role's own login, passed to DeskRole::grant and then to the desk's connection
// settings.
const QString kAdminPassword = QStringLiteral("admin-pw");
const QString kClerkPassword = QStringLiteral("clerk-pw");
const QString kDeskPassword = QStringLiteral("desk pw");

// A server database with an administrator's password, a clerk without the administration
// command and a change-log entry; a desk role granted on it, and a connection as that desk.
class DeskFixture
{
public:
    // The role name is "pm_desk_" plus the first 12 of the 32 hex digits of a fresh UUID, so every
    // fixture grants and later drops a role of its own, and repeated runs never meet an earlier
    // role.
    DeskFixture() : owner(QStringLiteral("postgres")), role(QStringLiteral("pm_desk_") + QUuid::createUuid().toString(QUuid::Id128).left(12))
    {
        // When the owner's database did not open, error carries the reason and desk stays null, so
        // ok() is false and REQUIRE_DESK fails the test with that text.
        if (!owner.ok()) {
            error = owner.error();
            return;
        }
        // All seeding runs as the owner before any grant. R1 gets limit 301 alone, and
        // passwordsAndAdministration later adds 103 to it, after which the clerk administers; the
        // depotM row starts unchecked (F_CheckFlag 0) for saveAuditAndBackup to audit.
        try {
            TdmData &dm = owner.dm();
            OperatorCredentials::set(dm, QStringLiteral("000"), kAdminPassword);
            RoleRecord clerks;
            clerks.code = QStringLiteral("R1");
            clerks.name = QStringLiteral("职员");
            clerks.limitCodes = {QStringLiteral("301")};
            OperatorStore::saveRole(dm, clerks, 0);
            OperatorRecord clerk;
            clerk.code = QStringLiteral("101");
            clerk.name = QStringLiteral("职员甲");
            clerk.password = kClerkPassword;
            clerk.partCode = QStringLiteral("R1");
            OperatorStore::saveOperator(dm, clerk, 0);
            dm.exec(QStringLiteral("insert into depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, "
                                   "F_TotalPrice, F_CheckFlag) values ('CGD20240101001', 1, 0, '2024-01-01', '2024-01-01', "
                                   "'供应商甲', '总库', 10, 0)"));
        } catch (const DbError &e) {
            // A DbError from any seeding step ends construction with desk still null.
            error = e.message();
            return;
        }
        QSqlDatabase db = owner.dm().db();
        // grant runs on the owner's connection; on failure it leaves its message in error and no
        // desk connection is attempted.
        if (!DeskRole::grant(db, role, kDeskPassword, &error))
            return;
        // Host, port and database are the owner's; only user and password change to the new role,
        // so the desk sees the same data through fewer rights.
        ConnectionSettings s = owner.settings();
        s.user = role;
        s.password = kDeskPassword;
        desk = std::make_unique<TdmData>();
        // On a failed open the connection is discarded, so ok() reports the failure through both
        // desk and error.
        if (!desk->open(s, owner.dir(), &error))
            desk.reset();
    }

    ~DeskFixture()
    {
        // DROP OWNED BY removes the objects and privileges held by the role, which PostgreSQL
        // requires before DROP ROLE can succeed; both results are ignored, so cleanup never fails
        // a test.
        if (desk)
            desk->close();
        // The owner may be ok without an open data module, and then there is no connection to drop
        // the role through.
        if (owner.ok() && owner.hasDataModule()) {
            QSqlQuery q(owner.dm().db());
            q.exec(QStringLiteral("DROP OWNED BY \"%1\"").arg(role));
            q.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
        }
    }

    // True only when every constructor step succeeded: a failed grant returns before desk is made,
    // and a failed open resets it.
    bool ok() const { return bool(desk) && error.isEmpty(); }

    // Runs a statement on the desk's connection; false with the server's refusal.
    bool deskRuns(const QString &statement, QString *why = nullptr)
    {
        // A plain QSqlQuery returns false on a refusal instead of raising, so one test can try
        // many statements in a row; the server's error text is the proof that it refused.
        QSqlQuery q(desk->db());
        const bool done = q.exec(statement);
        if (!done && why)
            *why = q.lastError().text();
        return done;
    }

    // Counts go through the owner's connection, so they show the real table state whatever the
    // desk may read.
    int ownerCount(const QString &select) { return owner.dm().QueryInt(select); }

    TestDatabase owner;
    QString role;
    std::unique_ptr<TdmData> desk;
    QString error;
};

// Being a macro, QSKIP and QVERIFY2 return from the calling test function, and the fixture named
// var lives to the end of that function's scope.
#define REQUIRE_DESK(var)                                                        \
    if (!TestDatabase::postgresAvailable())                                      \
        QSKIP("no PostgreSQL test server");                                      \
    DeskFixture var;                                                             \
    QVERIFY2(var.ok(), qPrintable(var.error))

} // namespace

class TestDeskRole : public QObject
{
    Q_OBJECT

    // What the program never runs through a desk's login.
    static QStringList forbidden()
    {
        // The groups are: rewriting or emptying the change log and its detail table, forging the
        // schema version and upgrade records, reading or copying the password column, writing
        // operators directly or through pm_set_password, changing role limits and roles, and
        // dropping or disabling the guard function and trigger.
        return {
            QStringLiteral("delete from ChangeLog"),
            QStringLiteral("update ChangeLog set F_Memo = 'rewritten'"),
            QStringLiteral("delete from ChangeLogD"),
            QStringLiteral("truncate ChangeLog"),
            QStringLiteral("update cfg_Version set F_version = 99"),
            QStringLiteral("insert into cfg_Version (F_version) values (99)"),
            QStringLiteral("delete from cfg_Version"),
            QStringLiteral("insert into cfg_Upgrade (F_name) values ('forged')"),
            QStringLiteral("delete from cfg_Upgrade"),
            QStringLiteral("select F_PassWord from OperList"),
            QStringLiteral("select * from OperList"),
            QStringLiteral("copy OperList to stdout"),
            QStringLiteral("update OperList set F_PassWord = '' where F_Code = '000'"),
            QStringLiteral("select pm_set_password('000', '')"),
            QStringLiteral("update OperList set F_PartCode = 'R1' where F_Code = '000'"),
            QStringLiteral("insert into OperList (F_Code, F_Name, F_PartCode) values ('999', 'intruder', 'R1')"),
            QStringLiteral("delete from OperList where F_Code = '101'"),
            QStringLiteral("insert into PartLimit (F_PartCode, F_LmtCode) values ('R1', '103')"),
            QStringLiteral("delete from PartLimit"),
            QStringLiteral("update PartList set F_Name = 'x'"),
            QStringLiteral("drop function pm_login(text, text)"),
            QStringLiteral("drop trigger pm_guard on OperList"),
            QStringLiteral("alter table OperList disable trigger pm_guard"),
        };
    }

private slots:
    // Each statement is refused whether the desk has logged in as nobody, as a clerk, or has
    // made its own "login" table; nothing changes.
    void forbiddenStatements_data()
    {
        // forbiddenStatements compares these strings; "none" does nothing before the statements
        // run.
        QTest::addColumn<QString>("session"); // none, clerk, forged
        QTest::newRow("not logged in") << QStringLiteral("none");
        QTest::newRow("logged in as a clerk") << QStringLiteral("clerk");
        QTest::newRow("forged administrator login") << QStringLiteral("forged");
    }

    void forbiddenStatements()
    {
        QFETCH(QString, session);
        REQUIRE_DESK(f);
        if (session == QLatin1String("clerk")) {
            // R1 lacks limit 103, so even a proper clerk login must leave every statement refused.
            QVERIFY(OperatorCredentials::login(*f.desk, QStringLiteral("101"), kClerkPassword));
        } else if (session == QLatin1String("forged")) {
            // A table of the desk's own under the server's name claims the administrator.
            QVERIFY(f.deskRuns(QStringLiteral("create temporary table pm_operator_session (f_code text)")));
            // PostgreSQL looks up unqualified table names in the session's temporary schema first,
            // so this row would shadow a table of that name for any lookup made by unqualified
            // name.
            QVERIFY(f.deskRuns(QStringLiteral("insert into pg_temp.pm_operator_session values ('000')")));
        }
        // The owner-side state is recorded before the loop and compared after each statement, so a
        // failure names the exact statement that changed something.
        const QString hashes = f.owner.dm().QueryString(QStringLiteral("select string_agg(F_Code || F_PassWord, ',') from OperList"));
        const int logRows = f.ownerCount(QStringLiteral("select count(*) from ChangeLog"));
        const int limits = f.ownerCount(QStringLiteral("select count(*) from PartLimit"));
        // A non-empty log is needed, or "delete from ChangeLog" would leave the count unchanged
        // even if it were allowed.
        QVERIFY(logRows > 0);
        for (const QString &statement : forbidden()) {
            QString why;
            QVERIFY2(!f.deskRuns(statement, &why), qPrintable(QStringLiteral("the desk was allowed: ") + statement));
            // A refusal must come with the server's reason, not an empty error.
            QVERIFY(!why.isEmpty());
            QCOMPARE(f.owner.dm().QueryString(QStringLiteral("select string_agg(F_Code || F_PassWord, ',') from OperList")), hashes);
            QCOMPARE(f.ownerCount(QStringLiteral("select count(*) from ChangeLog")), logRows);
            QCOMPARE(f.ownerCount(QStringLiteral("select count(*) from PartLimit")), limits);
            // The version stays SchemaVersion::current(), and exactly two operators (000 and 101)
            // remain, so the '999' insert and the '101' delete both had no effect.
            QCOMPARE(f.ownerCount(QStringLiteral("select max(F_version) from cfg_Version")), SchemaVersion::current());
            QCOMPARE(f.ownerCount(QStringLiteral("select count(*) from OperList")), 2);
        }
    }

    // The login: the right password (blanks around it not counting) and only that; no hash
    // comes to the desk, one operator's challenge at a time at most.
    void login()
    {
        REQUIRE_DESK(f);
        TdmData &desk = *f.desk;
        QVERIFY(OperatorCredentials::needsPassword(desk, QStringLiteral("000")));
        // A wrong password and an empty one are both refused for an operator that has a password.
        QVERIFY(!OperatorCredentials::login(desk, QStringLiteral("000"), QStringLiteral("wrong")));
        QVERIFY(!OperatorCredentials::login(desk, QStringLiteral("000"), QString()));
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("000"), QStringLiteral(" ") + kAdminPassword));
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("101"), kClerkPassword));
        // An unknown operator is refused even with an empty password.
        QVERIFY(!OperatorCredentials::login(desk, QStringLiteral("999"), QString()));
        const QString challenge = desk.QueryString(QStringLiteral("select pm_password_challenge('000')"));
        const QString stored = f.owner.dm().QueryString(QStringLiteral("select F_PassWord from OperList where F_Code = '000'"));
        QVERIFY(!challenge.isEmpty());
        // The stored value must begin with the challenge and a '$' and run more than 20 characters
        // past them; for a 30-character challenge the stored value needs at least 52, so the
        // challenge exposes only the prefix of the hash.
        QVERIFY(stored.startsWith(challenge + QLatin1Char('$')));
        QVERIFY(stored.size() > challenge.size() + 20);
        // The operator list the program shows reads every column but the password.
        QCOMPARE(desk.QueryInt(QStringLiteral("select count(*) from OperList where F_Code in ('000', '101')")), 2);
        OperatorRecord rec;
        qint64 id = 0;
        // loadOperator must work through the desk, which reads OperList without its password
        // column.
        QVERIFY(OperatorStore::loadOperator(desk, QStringLiteral("101"), &rec, &id));
        QCOMPARE(rec.name, QStringLiteral("职员甲"));
    }

    // A clerk changes his own password (after proving the old one), never another's; operator
    // and role administration works after an administrator's login only.
    void passwordsAndAdministration()
    {
        REQUIRE_DESK(f);
        TdmData &desk = *f.desk;
        MessageScript messages;
        // The program's current operator is set to the clerk before he changes his own password.
        Session::instance().sOperCode = QStringLiteral("101");
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("101"), kClerkPassword));
        QVERIFY(!OperatorCredentials::changeOwn(desk, QStringLiteral("101"), QStringLiteral("guess"), QStringLiteral("new-pw")));
        // The clerk's correct password cannot change operator 000's.
        QVERIFY(!OperatorCredentials::changeOwn(desk, QStringLiteral("000"), kClerkPassword, QStringLiteral("mine now")));
        QVERIFY(OperatorCredentials::changeOwn(desk, QStringLiteral("101"), kClerkPassword, QStringLiteral("new-pw")));
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("101"), QStringLiteral("new-pw")));
        QVERIFY(!OperatorCredentials::login(desk, QStringLiteral("101"), kClerkPassword));
        // The administrator still logs in, so the clerk's change touched only his own row.
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("000"), kAdminPassword) == true);

        // A clerk's connection cannot set passwords or save operators and roles.
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("101"), QStringLiteral("new-pw")));
        QVERIFY_THROWS_EXCEPTION(DbError, OperatorCredentials::set(desk, QStringLiteral("000"), QStringLiteral("x")));
        OperatorRecord other;
        other.code = QStringLiteral("102");
        other.name = QStringLiteral("职员乙");
        other.password = QStringLiteral("p102");
        other.partCode = QStringLiteral("R1");
        QVERIFY_THROWS_EXCEPTION(DbError, OperatorStore::saveOperator(desk, other, 0));
        RoleRecord admins;
        admins.code = QStringLiteral("R1");
        admins.name = QStringLiteral("职员");
        admins.limitCodes = {QStringLiteral("301"), QStringLiteral("103")};
        QVERIFY_THROWS_EXCEPTION(DbError, OperatorStore::saveRole(desk, admins, OperatorStore::roleId(desk, QStringLiteral("R1"))));
        // The refused role save left no row behind: limit 103 is still absent.
        QCOMPARE(f.ownerCount(QStringLiteral("select count(*) from PartLimit where F_LmtCode = '103'")), 0);
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("000"), kAdminPassword));
        // Neither password changed through the refused calls.
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("101"), QStringLiteral("new-pw")));

        // The administrator's connection does all of it, with the log entries.
        Session::instance().sOperCode = QStringLiteral("000");
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("000"), kAdminPassword));
        OperatorStore::saveOperator(desk, other, 0);
        // Logging in as 102 switches the session to that operator, so the administrator logs in
        // again before saving the role.
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("102"), QStringLiteral("p102")));
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("000"), kAdminPassword));
        OperatorStore::saveRole(desk, admins, OperatorStore::roleId(desk, QStringLiteral("R1")));
        OperatorStore::deleteOperator(desk, QStringLiteral("102"), 0);
        QCOMPARE(f.ownerCount(QStringLiteral("select count(*) from OperList where F_Code = '102'")), 0);
        // R1 now holds 103 and operator 102 is gone, both written through the desk under the
        // administrator's session.
        QCOMPARE(f.ownerCount(QStringLiteral("select count(*) from PartLimit where F_LmtCode = '103'")), 1);
        // Now a member of an administrating role, the clerk administers too.
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("101"), QStringLiteral("new-pw")));
        // This succeeds only because R1 now holds 103; the same call failed for the clerk before.
        OperatorCredentials::set(desk, QStringLiteral("101"), QStringLiteral("third"));
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("101"), QStringLiteral("third")));
        QVERIFY(messages.shown().isEmpty());
    }

    // Saves, audits and their log entries; the backup of a desk leaves the operators out and an
    // owner's restore of it keeps them.
    // A desk granted on a database of an earlier version reads the operators' audit limits
    // once the database is upgraded (the audit of every desk asks for its operator's limit).
    void auditLimitAfterUpgrade()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        // The second argument asks for a database at schema version 7, so the grant below sees the
        // earlier schema.
        TestDatabase owner(QStringLiteral("postgres"), 7);
        QVERIFY2(owner.ok(), qPrintable(owner.error()));
        const QString role = QStringLiteral("pm_desk_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        const ConnectionSettings s = owner.settings();
        // Each connection gets its own name; the inner braces end every QSqlDatabase handle before
        // removeDatabase, otherwise Qt warns that the connection is still in use.
        auto connect = [&s](const QString &name, const QString &user, const QString &password) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(s.host());
            db.setPort(s.port);
            db.setUserName(user);
            db.setPassword(password);
            db.setDatabaseName(s.database);
            return db;
        };
        {
            QSqlDatabase db = connect(QStringLiteral("grant7"), s.user, s.password);
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QString error;
            // The grant is made with the owner's credentials while the schema is still at version
            // 7, before the data module opens.
            QVERIFY2(DeskRole::grant(db, role, kDeskPassword, &error), qPrintable(error));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("grant7"));
        // openDataModule runs only after the grant, so the desk's rights must hold on the columns
        // of the opened database.
        QVERIFY2(owner.openDataModule(), qPrintable(owner.error()));
        owner.dm().exec(QStringLiteral("update OperList set F_AuditLimit = 500 where F_Code = '000'"));
        bool read = false;
        QString why;
        {
            QSqlDatabase desk = connect(QStringLiteral("desk7"), role, kDeskPassword);
            QVERIFY2(desk.open(), qPrintable(desk.lastError().text()));
            QSqlQuery q(desk);
            // read is true only when the query runs, returns a row and that row's limit is 500;
            // why keeps the server's text for the failure message.
            read = q.exec(QStringLiteral("select F_AuditLimit from OperList where F_Code = '000'")) && q.next()
                   && q.value(0).toDouble() == 500;
            why = q.lastError().text();
            // The password stays out of reach.
            QVERIFY(!q.exec(QStringLiteral("select F_PassWord from OperList")));
            desk.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("desk7"));
        QSqlQuery drop(owner.dm().db());
        // The role is dropped before the check at the end, because a failing QVERIFY2 returns at
        // once and would leave it behind.
        drop.exec(QStringLiteral("DROP OWNED BY \"%1\"").arg(role));
        drop.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
        QVERIFY2(read, qPrintable(why));
    }

    void saveAuditAndBackup()
    {
        REQUIRE_DESK(f);
        TdmData &desk = *f.desk;
        MessageScript messages;
        // The clerk's code and name are set before the saves; the count below expects both log
        // entries to carry F_OperCode 101.
        Session::instance().sOperCode = QStringLiteral("101");
        Session::instance().sOperName = QStringLiteral("职员甲");
        QVERIFY(OperatorCredentials::login(desk, QStringLiteral("101"), kClerkPassword));
        {
            DbTransaction t(desk);
            RecordChangeLog log(desk, QStringLiteral("t_code"), QStringLiteral("选项"));
            desk.exec(QStringLiteral("insert into t_code (F_type, F_name) values ('depot', '北库')"));
            // max(F_ID) is read inside the same transaction, so it finds the row just inserted.
            log.write(desk.QueryInt(QStringLiteral("select max(F_ID) from t_code")), QStringLiteral("北库"));
            t.commit();
        }
        {
            DbTransaction t(desk);
            // The audit sets the flag and the auditor, and then writes its own log entry with the
            // Audit action in the same transaction.
            desk.exec(QStringLiteral("update depotM set F_CheckFlag = 1, F_Auditer = '职员甲' where F_Code = 'CGD20240101001'"));
            ChangeLogEntry(QStringLiteral("depotM"), QStringLiteral("采购入库单"), QStringLiteral("CGD20240101001"),
                           ChangeLogEntry::Action::Audit)
                .write(desk);
            t.commit();
        }
        QCOMPARE(f.ownerCount(QStringLiteral("select count(*) from ChangeLog where F_OperCode = '101'")), 2);
        QCOMPARE(f.ownerCount(QStringLiteral("select count(*) from depotM where F_CheckFlag = 1")), 1);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("desk.back"));
        // The backup is made through the desk's connection with the desk's rights.
        auto engine = DatabaseBackup::create(desk);
        QString why;
        QVERIFY2(engine->backup(file, &why), qPrintable(why));
        QVERIFY2(engine->check(file, &why), qPrintable(why));
        // No password hash left the server: the archive as SQL holds none, nor the operators.
        QProcess script;
        // pg_restore with --file=- prints the archive as an SQL script to standard output; the
        // wait allows up to 60 seconds.
        script.start(ServerDatabaseBackup::findTool(QStringLiteral("pg_restore")), {QStringLiteral("--file=-"), file});
        QVERIFY(script.waitForFinished(60000));
        const QByteArray sql = script.readAllStandardOutput();
        QVERIFY(sql.contains("COPY public.t_code"));
        QVERIFY(!sql.contains("$argon2id$"));
        // The text is lowercased before the search, so the check does not depend on how the table
        // name is spelled in case.
        QVERIFY(!sql.toLower().contains("copy public.operlist"));

        // The owner restores it: the rows come back, the operators stay as they are now.
        f.owner.dm().exec(QStringLiteral("delete from t_code"));
        QVERIFY(OperatorCredentials::changeOwn(f.owner.dm(), QStringLiteral("101"), kClerkPassword, QStringLiteral("after")));
        // The desk's connection stays closed through the restore and is reopened afterwards to
        // test the guards.
        desk.close();
        auto restore = DatabaseBackup::create(f.owner.dm());
        QVERIFY2(restore->restore(file, &why), qPrintable(why));
        QCOMPARE(f.ownerCount(QStringLiteral("select count(*) from t_code where F_name = '北库'")), 1);
        // Still two operators, and 101 logs in with "after", not with the password current at the
        // time of the backup.
        QCOMPARE(f.ownerCount(QStringLiteral("select count(*) from OperList")), 2);
        QVERIFY(OperatorCredentials::login(f.owner.dm(), QStringLiteral("101"), QStringLiteral("after")));
        QVERIFY(messages.shown().isEmpty());
        // The guards are in place again after the restore.
        QString error;
        QVERIFY2(desk.reopen(&error), qPrintable(error));
        QVERIFY(!f.deskRuns(QStringLiteral("delete from ChangeLog")));
        QVERIFY(!f.deskRuns(QStringLiteral("insert into PartLimit (F_PartCode, F_LmtCode) values ('R1', '103')")));
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because a Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestDeskRole)
#include "tst_deskrole.moc"
