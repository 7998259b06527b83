#include "platform/filelocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Where a portable copy and an installed program keep their files.
class TestFileLocations : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_root;
    QString m_config;
    QString m_data;

    QString makeDir(const QString &relative)
    {
        const QString path = m_root.filePath(relative);
        if (!QDir().mkpath(path))
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The user's XDG folders of this run.
        m_config = m_root.filePath("home/config");
        m_data = m_root.filePath("home/data");
        qputenv("XDG_CONFIG_HOME", m_config.toUtf8());
        qputenv("XDG_DATA_HOME", m_data.toUtf8());
    }

    void locations_data()
    {
        QTest::addColumn<QString>("programDir"); // relative to the root
        QTest::addColumn<QStringList>("made");   // folders that exist, relative to the root
        QTest::addColumn<bool>("portable");
        QTest::addColumn<QString>("shared");   // relative to the root
        QTest::addColumn<bool>("userFolders"); // config and data in the XDG folders

        QTest::newRow("build folder") << "build/bin" << QStringList{"build/bin", "build/lib"} << true << "build/bin"
                                      << false;
        QTest::newRow("portable copy") << "copy" << QStringList{"copy", "copy/Qr"} << true << "copy" << false;
        QTest::newRow("installed tree") << "usr/bin" << QStringList{"usr/bin", "usr/share/purchase/Qr"} << false
                                        << "usr/share/purchase" << true;
        // share/ without the program's folder is not its installed tree.
        QTest::newRow("other share") << "opt/bin" << QStringList{"opt/bin", "opt/share/other"} << true << "opt/bin" << false;
    }

    void locations()
    {
        QFETCH(QString, programDir);
        QFETCH(QStringList, made);
        QFETCH(bool, portable);
        QFETCH(QString, shared);
        QFETCH(bool, userFolders);
        for (const QString &d : made)
            QVERIFY(!makeDir(d).isEmpty());
        const QString program = m_root.filePath(programDir);
        const FileLocations l = FileLocations::forProgramDir(program);
        QCOMPARE(l.isPortable(), portable);
        QCOMPARE(l.programDir(), program);
        QCOMPARE(l.sharedDir(), m_root.filePath(shared));
        const QString config = userFolders ? m_config + "/purchase" : program;
        const QString data = userFolders ? m_data + "/purchase" : program;
        QCOMPARE(l.configDir(), config);
        QCOMPARE(l.configFile(), config + "/Config.ini");
        QCOMPARE(l.dataDir(), data);
        QCOMPARE(l.errorLogFile(), data + "/dberror.log");
        QCOMPARE(l.installedTemplateDir(), m_root.filePath(shared) + "/Qr");
        QCOMPARE(l.userTemplateDir(), data + "/Qr");
        QCOMPARE(l.helpIndexFile(), m_root.filePath(shared) + "/docs/help/index.html");
        QCOMPARE(l.samplesDir(), m_root.filePath(shared) + "/samples");
        // Helper programs live with the private libraries of an installed tree, beside the
        // program otherwise.
        const QString helper = l.helperProgram("xlsreader");
        if (l.isInstalledTree())
            QVERIFY2(helper.startsWith(m_root.filePath("usr/lib/")) && helper.endsWith("/purchase/xlsreader"),
                     qPrintable(helper));
        else
            QCOMPARE(helper, program + "/xlsreader");
        // In a portable copy the user's templates and the shipped ones are the same folder.
        QCOMPARE(l.userTemplateDir() == l.installedTemplateDir(), portable);

        const QString where = l.describe();
        QVERIFY2(where.contains("config: " + QDir::toNativeSeparators(l.configFile())), qPrintable(where));
        QVERIFY(where.startsWith(portable ? "mode: portable" : "mode: installed"));
    }

    // A copy in a folder its user cannot write keeps its files in the user's folders, but still
    // reads its templates beside itself.
    void readOnlyCopy()
    {
        const QString program = makeDir("cdrom");
        QVERIFY(!program.isEmpty());
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        const bool writable = QFileInfo(program).isWritable();
        const FileLocations l = FileLocations::forProgramDir(program);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (writable)
            QSKIP("running as a user who may write into any folder");
        QVERIFY(!l.isPortable());
        QCOMPARE(l.sharedDir(), program);
        QCOMPARE(l.configFile(), m_config + "/purchase/Config.ini");
    }

    void userFoldersAreMadeOnDemand()
    {
        QVERIFY(!makeDir("inst/bin").isEmpty());
        QVERIFY(!makeDir("inst/share/purchase").isEmpty());
        const FileLocations l = FileLocations::forProgramDir(m_root.filePath("inst/bin"));
        QVERIFY(l.makeUserDirs());
        QVERIFY(QFileInfo(l.configDir()).isDir());
        QVERIFY(QFileInfo(l.dataDir()).isDir());
        // Nothing is written into the installed tree.
        QCOMPARE(QDir(m_root.filePath("inst/bin")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestFileLocations)
#include "tst_filelocations.moc"
