// Every report window's result as purchase-report writes it, against the reference CSV files
// made by hand from the fixture (reference/cases.txt lists the cases). The cases run in this
// process through the code purchase-report runs; a few run the program itself. A missing
// reference fails; the output is then left in the build folder to be checked and copied by hand.

#include "reportfixture.h"

#include "support/testdatabase.h"

#include "app/operatorprofile.h"
#include "app/systemsettings.h"
#include "data/numberformats.h"
#include "data/session.h"
#include "platform/showmess.h"
#include "reports/reportcatalogue.h"
#include "reports/reportheadless.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

namespace {

struct Case {
    QString name;
    QString window;
    QStringList arguments;
    QString extra;   // rows added to the fixture (files beside fixture.sql), or none
};

// "name  window  --filter A=B ..." per line; # starts a comment. A line "fixture: FILE ..." adds
// the rows of the files to the fixture of the cases below it ("fixture: -": none again).
QList<Case> readCases()
{
    QFile file(QStringLiteral(PM_REPORT_TEST_DIR "/reference/cases.txt"));
    QList<Case> cases;
    if (!file.open(QIODevice::ReadOnly))
        return cases;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString extra;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
            continue;
        if (t.startsWith(QLatin1String("fixture:"))) {
            extra = t.mid(8).trimmed();
            if (extra == QLatin1String("-"))
                extra.clear();
            continue;
        }
        QStringList parts = t.split(blanks);
        if (parts.size() < 2)
            continue;
        Case c;
        c.name = parts.takeFirst();
        c.window = parts.takeFirst();
        c.arguments = parts;
        c.extra = extra;
        cases << c;
    }
    return cases;
}

// Runs a case as purchase-report does, in this process: the operator's rights and depots,
// the filters over the window's defaults, and the CSV text (stored values with --raw).
QByteArray runInProcess(TdmData &dm, const QString &window, const QStringList &arguments, QString *error)
{
    ReportHeadless::Request request;
    request.report = ReportCatalogue::find(window);
    if (!request.report) {
        *error = QStringLiteral("unknown window ") + window;
        return {};
    }
    QStringList filters;
    QString oper = QStringLiteral("000");
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--raw"))
            request.raw = true;
        else if (a == QLatin1String("--filter") && i + 1 < arguments.size())
            filters << arguments.at(++i);
        else if (a == QLatin1String("--operator") && i + 1 < arguments.size())
            oper = arguments.at(++i);
        else {
            *error = QStringLiteral("a case may use --filter, --operator and --raw, not ") + a;
            return {};
        }
    }
    if (!ReportHeadless::setFilters(&request, filters, error))
        return {};
    Session &s = Session::instance();
    OperatorProfile profile;
    if (OperatorProfile::load(dm, oper, &profile) != OperatorProfile::LoadResult::Loaded) {
        *error = QStringLiteral("no operator ") + oper;
        return {};
    }
    profile.applyTo(s);
    if (!SystemSettings::readSysInfo(dm, s)) {
        *error = dm.lastError();
        return {};
    }
    NumberFormats::BuildNumberFormats();
    QTemporaryDir dir;
    request.output = dir.filePath(QStringLiteral("out.csv"));
    MessageScript messages;
    if (!ReportHeadless::run(dm, request, error))
        return {};
    if (!messages.shown().isEmpty()) {
        *error = QStringLiteral("a message was shown: ") + messages.shown().constFirst().text;
        return {};
    }
    QFile file(request.output);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    return file.readAll();
}

// Compares with reference/NAME.csv; a missing reference fails and leaves the output beside the
// test program to be checked and copied by hand.
void compareWithReference(const QString &name, const QByteArray &out)
{
    QFile reference(QStringLiteral(PM_REPORT_TEST_DIR "/reference/%1.csv").arg(name));
    if (!reference.open(QIODevice::ReadOnly)) {
        const QString actual = QDir::current().filePath(QStringLiteral("report-reference-%1.csv").arg(name));
        QFile f(actual);
        if (f.open(QIODevice::WriteOnly))
            f.write(out);
        QFAIL(qPrintable(QStringLiteral("no reference %1; the output is in %2").arg(reference.fileName(), actual)));
    }
    QCOMPARE(QString::fromUtf8(out), QString::fromUtf8(reference.readAll()));
}

QString program()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("purchase-report"));
}

} // namespace

class TestReportReference : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }

    void reference_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("extra");
        const QList<Case> cases = readCases();
        QVERIFY2(!cases.isEmpty(), "reference/cases.txt lists no case");
        for (const Case &c : cases)
            QTest::newRow(qPrintable(c.name)) << c.window << c.arguments << c.extra;
    }

    void reference()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, window);
        QFETCH(QStringList, arguments);
        QFETCH(QString, extra);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase *db = database(backend, extra);
        QVERIFY(db);
        QString error;
        const QByteArray out = runInProcess(db->dm(), window, arguments, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        compareWithReference(QString::fromLatin1(QTest::currentDataTag()), out);
    }

    // The command line itself gives the same text as the cases run in this process.
    void commandLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("filters") << "deptcx_all";
        QTest::newRow("operator") << "deptcx_operator_depot";
        QTest::newRow("raw") << "ddcx_raw";
    }
    void commandLine()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, name);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        const QList<Case> cases = readCases();
        const auto c = std::find_if(cases.begin(), cases.end(), [&](const Case &x) { return x.name == name; });
        QVERIFY2(c != cases.end(), qPrintable(name));
        TestDatabase *db = database(backend, c->extra);
        QVERIFY(db);
        QProcess p;
        p.setProgram(program());
        p.setArguments(QStringList{QStringLiteral("--config"), QDir(db->dir()).filePath(QStringLiteral("Config.ini")),
                                   QStringLiteral("--window"), c->window}
                       + (c->arguments.contains(QStringLiteral("--operator"))
                              ? QStringList()
                              : QStringList{QStringLiteral("--operator"), QStringLiteral("000")})
                       + c->arguments);
        p.start();
        QVERIFY2(p.waitForFinished(60000), "purchase-report did not finish");
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
        compareWithReference(name, out);
    }

    // The other formats: a workbook of the grid's columns, or the print template as PDF.
    void otherFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("xlsx") << "xlsx" << QByteArray("PK");
        QTest::newRow("xls") << "xls" << QByteArray("\xD0\xCF\x11\xE0");
        QTest::newRow("pdf") << "pdf" << QByteArray("%PDF");
    }
    void otherFormats()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QString, format);
        QFETCH(QByteArray, magic);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase *db = database(backend);
        QVERIFY(db);
        const QString file = QDir(db->dir()).filePath(QStringLiteral("out.") + format);
        QFile::remove(file);
        QProcess p;
        p.start(program(), {QStringLiteral("--config"), QDir(db->dir()).filePath(QStringLiteral("Config.ini")),
                            QStringLiteral("--operator"), QStringLiteral("000"), QStringLiteral("--window"), QStringLiteral("TFrmInCaiGouDeptCX"), QStringLiteral("--filter"),
                            QStringLiteral("dtpFromDate=off"), QStringLiteral("--format"), format, QStringLiteral("--output"), file});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QFile out(file);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QVERIFY(out.size() > 100);
        QCOMPARE(out.read(magic.size()), magic);
    }

    // Wrong arguments end with a message and a non-zero status, before anything is written.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString w = QStringLiteral("--window");
        const QString f = QStringLiteral("--filter");
        QTest::newRow("unknown window") << QStringList{w, QStringLiteral("TFrmNothing")} << QStringLiteral("unknown window");
        QTest::newRow("unknown filter") << QStringList{w, QStringLiteral("TFrmInCaiGouDeptCX"), f, QStringLiteral("edtNothing=1")}
                                        << QStringLiteral("unknown filter");
        QTest::newRow("bad date") << QStringList{w, QStringLiteral("TFrmInCaiGouDeptCX"), f, QStringLiteral("dtpFromDate=2024-13-01")}
                                  << QStringLiteral("not a date");
        QTest::newRow("bad item") << QStringList{w, QStringLiteral("TFrmInCaiGouDeptCX"), f, QStringLiteral("RadioGroup1=3")}
                                  << QStringLiteral("not an item index");
        QTest::newRow("bad format") << QStringList{w, QStringLiteral("TfrmFkCaigouCX"), QStringLiteral("--format"), QStringLiteral("doc")}
                                    << QStringLiteral("unknown format");
        QTest::newRow("no operator") << QStringList{w, QStringLiteral("TfrmFkCaigouCX"), QStringLiteral("--operator"), QStringLiteral("999")}
                                     << QStringLiteral("no operator");
    }

    void refusals()
    {
        QFETCH_GLOBAL(QString, backend);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase *db = database(backend);
        QVERIFY(db);
        QProcess p;
        p.start(program(), QStringList{QStringLiteral("--config"), QDir(db->dir()).filePath(QStringLiteral("Config.ini")),
                                       QStringLiteral("--operator"), QStringLiteral("000")}
                               + arguments);
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY(p.readAllStandardOutput().isEmpty());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
    }

private:
    // The fixture database of a backend and set of added rows, made on first use. One is open at
    // a time (the cases come grouped by backend and rows), so the data module of the case is the
    // program's one.
    TestDatabase *database(const QString &backend, const QString &extra = QString())
    {
        const QString key = backend + QLatin1Char('|') + extra;
        auto it = m_databases.find(key);
        if (it != m_databases.end())
            return it->second.get();
        m_databases.clear();
        auto db = std::make_unique<TestDatabase>(backend);
        if (!db->ok()) {
            qWarning("%s", qPrintable(db->error()));
            return nullptr;
        }
        QString error;
        if (!ReportFixture::load(db->dm(), &error, extra)) {
            qWarning("fixture: %s", qPrintable(error));
            return nullptr;
        }
        db->writeConfig(db->dir());
        TestDatabase *raw = db.get();
        m_databases.emplace(key, std::move(db));
        return raw;
    }

    std::map<QString, std::unique_ptr<TestDatabase>> m_databases;
};

QTEST_MAIN(TestReportReference)
#include "tst_reportreference.moc"
