// purchase-report as a command: the operator proves who he is as at the login (password file,
// standard input, none for an empty password) and runs only the windows his role holds.

#include "support/testdatabase.h"

#include "platform/password.h"
#include "reports/reportcatalogue.h"
#include "reports/reportdescriptor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// The window the clerk's role holds and one it does not.
const QString kHeld = QStringLiteral("TfrmFkCaigouCX");
// The role R1 is not granted this window's command by addOperators; depotRestriction grants it
// separately.
const QString kNotHeld = QStringLiteral("TFrmInCaiGouDeptCX");

// exitCode stays -1 when the process fails to start, does not finish in time, or does not exit
// normally.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

} // namespace

class TestReportCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void authentication_data()
    {
        // In these cases success exits with 0, a refused password, window or operator state exits
        // with 4, misuse of the arguments with 2, and an unknown operator code with 3.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("passwordFile"); // written and passed as --password-file
        QTest::addColumn<QByteArray>("stdinText"); // with --password-stdin
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString op = QStringLiteral("--operator");
        const QString w = QStringLiteral("--window");
        QTest::newRow("password file") << QStringList{op, QStringLiteral("101"), w, kHeld} << QStringLiteral("secret\n")
                                       << QByteArray() << 0 << QString();
        QTest::newRow("password stdin") << QStringList{op, QStringLiteral("101"), w, kHeld} << QString()
                                        << QByteArray("secret\n") << 0 << QString();
        // The file holds the password with blanks around it and no newline, and it is still
        // accepted.
        QTest::newRow("blanks around typed password") << QStringList{op, QStringLiteral("101"), w, kHeld} << QStringLiteral(" secret ")
                                                      << QByteArray() << 0 << QString();
        QTest::newRow("wrong password") << QStringList{op, QStringLiteral("101"), w, kHeld} << QStringLiteral("Secret")
                                        << QByteArray() << 4 << QStringLiteral("wrong password");
        // A lone newline on standard input counts as an empty password. It is refused as wrong for
        // 101, which has a password, unlike the case below where no way of giving a password is
        // used.
        QTest::newRow("empty password for a password") << QStringList{op, QStringLiteral("101"), w, kHeld} << QString()
                                                       << QByteArray("\n") << 4 << QStringLiteral("wrong password");
        QTest::newRow("no password given") << QStringList{op, QStringLiteral("101"), w, kHeld} << QString() << QByteArray()
                                           << 4 << QStringLiteral("has a password");
        QTest::newRow("window not held") << QStringList{op, QStringLiteral("101"), w, kNotHeld} << QStringLiteral("secret")
                                         << QByteArray() << 4 << QStringLiteral("does not hold");
        QTest::newRow("disabled operator") << QStringList{op, QStringLiteral("102"), w, kHeld} << QStringLiteral("gone")
                                           << QByteArray() << 4 << QStringLiteral("disabled");
        // Operator 000 is not inserted by addOperators. It runs the window R1 does not hold,
        // without any password argument.
        QTest::newRow("built-in, empty password") << QStringList{op, QStringLiteral("000"), w, kNotHeld} << QString()
                                                  << QByteArray() << 0 << QString();
        QTest::newRow("no operator given") << QStringList{w, kHeld} << QString() << QByteArray() << 2
                                           << QStringLiteral("--operator CODE is required");
        QTest::newRow("unknown operator") << QStringList{op, QStringLiteral("999"), w, kHeld} << QString() << QByteArray()
                                          << 3 << QStringLiteral("no operator");
        // A password file and --password-stdin given together are refused as a usage error before
        // any check of the operator.
        QTest::newRow("two ways at once") << QStringList{op, QStringLiteral("101"), w, kHeld} << QStringLiteral("secret")
                                          << QByteArray("secret\n") << 2 << QStringLiteral("one way only");
    }

    void authentication()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, passwordFile);
        QFETCH(QByteArray, stdinText);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        REQUIRE_TEST_DB(db);
        QVERIFY2(addOperators(db), qPrintable(db.error()));
        // The Config.ini written here is what run passes to the program with --config, so it must
        // exist before the process starts.
        db.writeConfig(db.dir());

        if (!passwordFile.isEmpty()) {
            const QString file = QDir(db.dir()).filePath(QStringLiteral("password.txt"));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(passwordFile.toUtf8());
            f.close();
            arguments << QStringLiteral("--password-file") << file;
        }
        // The flag is added only when there is text to send, so no case sends --password-stdin
        // with empty input.
        if (!stdinText.isEmpty())
            arguments << QStringLiteral("--password-stdin");
        const Run r = run(db, arguments, stdinText);
        QVERIFY2(r.exitCode == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(r.exitCode).arg(r.err)));
        // On success the output has at least a header row. On failure stdout must stay empty and
        // stderr must carry the expected reason.
        if (exitCode == 0) {
            QVERIFY2(!r.out.isEmpty(), qPrintable(r.err)); // at least the header row
        } else {
            QVERIFY(r.out.isEmpty());
            QVERIFY2(r.err.contains(message), qPrintable(r.err));
        }
    }

    // The operator's depot restriction applies: a clerk limited to a depot sees only its rows.
    void depotRestriction()
    {
        REQUIRE_TEST_DB(db);
        QVERIFY2(addOperators(db), qPrintable(db.error()));
        db.writeConfig(db.dir());
        QString error;
        // F_depot is stored with its own single quotes, written doubled inside the SQL literal.
        // The second statement grants R1 kNotHeld's command so that 101 may run it.
        QVERIFY2(db.runStatements({QStringLiteral("UPDATE OperList SET F_CKflag = 1, F_depot = '''北库''' WHERE F_Code = '101'"),
                                   QStringLiteral("INSERT INTO PartLimit (F_PartCode, F_LmtCode) VALUES ('R1', '%1')")
                                       .arg(ReportCatalogue::find(kNotHeld)->command)},
                                  &error),
                 qPrintable(error));
        // dtpFromDate=off removes the lower date bound, so the receipts dated 2024-01-01 are not
        // dropped by the default start date.
        const QStringList base{QStringLiteral("--operator"), QStringLiteral("101"), QStringLiteral("--password-stdin"),
                               QStringLiteral("--window"), kNotHeld, QStringLiteral("--filter"), QStringLiteral("dtpFromDate=off"),
                               QStringLiteral("--raw")};
        const Run r = run(db, base, "secret\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString csv = QString::fromUtf8(r.out);
        // Only the 北库 receipt may appear; the 南库 one is filtered out by the operator's depot.
        QVERIFY(csv.contains(QLatin1String("CGD20240101001")));
        QVERIFY(!csv.contains(QLatin1String("CGD20240101002")));
    }

private:
    // 101: a clerk with a password whose role R1 holds only kHeld's command; 102 a disabled
    // operator of the same role. Two receipts, one per depot.
    static bool addOperators(TestDatabase &db)
    {
        // Both windows must be in the catalogue, since their commands are used in the grants here
        // and in depotRestriction.
        const ReportDescriptor *held = ReportCatalogue::find(kHeld);
        if (!held || !ReportCatalogue::find(kNotHeld))
            return false;
        // Each operator gets role R1, a hashed password and every edit flag set. F_CKflag 0 with
        // an empty depot list leaves the operator unrestricted until depotRestriction changes it;
        // disabled goes into F_Flag.
        const auto insertOperator = [](const QString &code, const QString &password, int disabled) {
            return QStringLiteral("INSERT INTO OperList (F_Code, F_Name, F_PassWord, F_PartCode, F_Flag, F_new, F_edit, F_del, "
                                  "F_check, F_set, F_YGedit, F_HPedit, F_KHedit, F_price, F_CKflag, F_depot) "
                                  "VALUES ('%1', '操作员%1', '%2', 'R1', %3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, '')")
                .arg(code, Password::hash(password))
                .arg(disabled);
        };
        // The two receipts differ only in code and depot: the same dates, supplier, total of 10,
        // and F_CheckFlag 0.
        const auto receipt = [](const QString &code, const QString &depot) {
            return QStringLiteral("INSERT INTO depotM (F_Code, F_Flag, F_OperFlag, F_MakeDate, F_date, F_Client, F_Depot, "
                                  "F_TotalPrice, F_CheckFlag) VALUES ('%1', 1, 0, '2024-01-01', '2024-01-01', '供应商甲', '%2', 10, 0)")
                .arg(code, depot);
        };
        QString error;
        // The role is created before its grant, and both come before the operators that refer to
        // R1.
        const bool ok = db.runStatements({QStringLiteral("INSERT INTO PartList (F_Code, F_Name, F_Flag) VALUES ('R1', '职员', 0)"),
                                          QStringLiteral("INSERT INTO PartLimit (F_PartCode, F_LmtCode) VALUES ('R1', '%1')")
                                              .arg(held->command),
                                          insertOperator(QStringLiteral("101"), QStringLiteral("secret"), 0),
                                          insertOperator(QStringLiteral("102"), QStringLiteral("gone"), 1),
                                          receipt(QStringLiteral("CGD20240101001"), QStringLiteral("北库")),
                                          receipt(QStringLiteral("CGD20240101002"), QStringLiteral("南库"))},
                                         &error);
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok;
    }

    // The program is started from the test binary's directory, with --config placed before the
    // case's own arguments.
    static Run run(const TestDatabase &db, const QStringList &arguments, const QByteArray &stdinText)
    {
        QProcess p;
        p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("purchase-report")),
                QStringList{QStringLiteral("--config"), QDir(db.dir()).filePath(QStringLiteral("Config.ini"))} + arguments);
        Run r;
        // A process that does not start within 10 s returns the default Run, with exit code -1.
        if (!p.waitForStarted(10000))
            return r;
        if (!stdinText.isEmpty())
            p.write(stdinText);
        // The write channel is closed in every case, so a program reading standard input sees the
        // end of input instead of waiting for more.
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return r;
        // A crash is reported as -1, never as the exit code Qt reports for it.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

QTEST_MAIN(TestReportCommandLine)
#include "tst_reportcommandline.moc"
