// Data files the program writes are its owner's only, and so are the folders it makes for
// them, under the common umask 022; what an interrupted backup or restore left is cleared at the
// next start, but not what another running copy is still writing.

#include "support/testdatabase.h"

#include "admin/databasebackup.h"
#include "admin/interruptedwork.h"
#include "admin/upgradebackup.h"
#include "data/dberrorlog.h"
#include "data/sqlparams.h"
#include "platform/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <sys/stat.h>

namespace {

// The permission bits as `ls -l` shows them, in octal.
int modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

bool setBackupFolder(TdmData &dm, const QString &folder)
{
    QSqlQuery q(dm.db());
    QString error;
    return Sql::execute(q, QStringLiteral("update SysInfo set F_BakPath = :path"), {{QStringLiteral("path"), folder}}, &error);
}

} // namespace

class TestPrivateFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void initTestCase() { m_oldMask = ::umask(022); }
    void cleanupTestCase() { ::umask(m_oldMask); }

    void foldersAndFilesMadeHere()
    {
        QTemporaryDir tmp;
        const QString existing = tmp.filePath("shared");
        QVERIFY(QDir().mkdir(existing));
        QCOMPARE(modeOf(existing), 0755);
        const QString deep = existing + "/backups/2026";
        QString error;
        QVERIFY2(PrivateFile::makeFolder(deep, &error), qPrintable(error));
        // Folders made here are private; the one that was there keeps its mode.
        QCOMPARE(modeOf(existing + "/backups"), 0700);
        QCOMPARE(modeOf(deep), 0700);
        QCOMPARE(modeOf(existing), 0755);
        QVERIFY(PrivateFile::makeFolder(deep));

        const QString made = deep + "/new.back";
        QVERIFY2(PrivateFile::create(made, &error), qPrintable(error));
        QCOMPARE(modeOf(made), 0600);

        // An existing log of an earlier version is made private when it is next written.
        const QString old = existing + "/old.log";
        QVERIFY(touch(old));
        QCOMPARE(modeOf(old), 0644);
        QFile log(old);
        QVERIFY2(PrivateFile::open(log, QIODevice::WriteOnly | QIODevice::Append, &error), qPrintable(error));
        QCOMPARE(modeOf(old), 0600);
        QFile fresh(existing + "/fresh.log");
        QVERIFY(PrivateFile::open(fresh, QIODevice::WriteOnly | QIODevice::Append));
        QCOMPARE(modeOf(fresh.fileName()), 0600);

        // A path under a file is refused with a reason.
        QVERIFY(!PrivateFile::makeFolder(old + "/sub", &error));
        QVERIFY(!error.isEmpty());
    }

    void dataFilesOfTheProgram()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TdmData &dm = t.dm();
        if (backend == QLatin1String("sqlite"))
            QCOMPARE(modeOf(t.settings().sqliteFile(t.dir())), 0600);

        QTemporaryDir tmp;
        const QString folder = tmp.filePath("backups/daily");
        QVERIFY(setBackupFolder(dm, folder));
        // The backup taken before an upgrade makes the configured folder.
        QString file, error;
        QVERIFY2(UpgradeBackup::take(dm, 3, &file, &error), qPrintable(error));
        QCOMPARE(modeOf(tmp.filePath("backups")), 0700);
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(file), 0600);

        // A backup into a folder that exists, over an older file others could read.
        const QString daily = QDir(tmp.path()).filePath("dp20261213.back");
        QVERIFY(touch(daily));
        auto engine = DatabaseBackup::create(dm);
        QVERIFY2(engine->backup(daily, &error), qPrintable(error));
        QCOMPARE(modeOf(daily), 0600);
        QVERIFY(!QFileInfo::exists(daily + ".part"));

        // A restore leaves neither its working copy nor a readable file behind.
        QVERIFY2(engine->restore(daily, &error), qPrintable(error));
        QCOMPARE(QDir(tmp.path()).entryList({"*.part*"}, QDir::Files), QStringList());
        if (backend == QLatin1String("sqlite")) {
            const QString db = t.settings().sqliteFile(t.dir());
            QVERIFY(!QFileInfo::exists(db + ".before-restore"));
            QCOMPARE(modeOf(db), 0600);
        }

        // The error log.
        DbErrorLog log(dm, DbErrorLog::defaultFileName(tmp.path()));
        QVERIFY(log.record("no such table: x", "打开操作失败，请检查数据连接... "));
        QCOMPARE(modeOf(log.fileName()), 0600);
    }

    void leftoversClearedAtStart()
    {
        QFETCH_GLOBAL(QString, backend);
        if (backend == QLatin1String("postgres") && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL test server");
        TestDatabase t(backend);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QTemporaryDir tmp;
        QVERIFY(setBackupFolder(t.dm(), tmp.path()));
        const QDir dir(tmp.path());
        const QStringList leftovers{"dp20261212.back.part", "dp20261212.back.part-journal", "dp20261211120000_v3.back.part"};
        const QStringList kept{"dp20261211.back", "notes.part", "dp20261213.back.part"};
        for (const QString &name : leftovers + kept)
            QVERIFY(touch(dir.filePath(name)));
        // Another copy of the program is writing today's backup right now.
        PrivateFile::InUse writing(dir.filePath("dp20261213.back.part"));
        QVERIFY(writing.hold());
        QStringList expected;
        for (const QString &name : leftovers)
            expected << dir.filePath(name);
        QString db;
        if (backend == QLatin1String("sqlite")) {
            db = t.settings().sqliteFile(t.dir());
            QVERIFY(touch(db + ".before-restore"));
            QVERIFY(touch(db + ".before-restore-journal"));
            expected << QFileInfo(db + ".before-restore").absoluteFilePath() << QFileInfo(db + ".before-restore-journal").absoluteFilePath();
        }

        QStringList removed = InterruptedWork::clearLeftovers(t.dm());
        removed.sort();
        expected.sort();
        QCOMPARE(removed, expected);
        for (const QString &name : kept)
            QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        if (!db.isEmpty())
            QVERIFY(QFileInfo::exists(db));
    }

private:
    mode_t m_oldMask = 022;
};

QTEST_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"
