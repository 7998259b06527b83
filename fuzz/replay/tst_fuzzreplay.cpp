/*
 * Data-driven Qt test. replay_data adds one row for each file in FUZZ_DIR's corpus/<target> and
 * regressions/<target> folders, across seven targets. replay reads that file and hands its bytes
 * to the matching entry point. A failed invariant stops the process through qFatal, so a bad input
 * fails the whole test program rather than a single QVERIFY.
 */
#include "entries/fuzzentries.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Feeds every seed and every input a fuzzer once stopped on through the fuzz entry points: what
// crashed or tripped a sanitizer then must now run through cleanly. Runs in every build, with
// or without the fuzzers themselves.
class TestFuzzReplay : public QObject
{
    Q_OBJECT
private slots:
    void replay_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        const QDir root(QStringLiteral(FUZZ_DIR));
        for (const char *target : {"displayformat", "expression", "reporttemplate", "inifile", "xlsx", "xls", "csv"}) {
            const QString name = QString::fromLatin1(target);
            const QFileInfoList seeds = QDir(root.filePath(QStringLiteral("corpus/") + name)).entryInfoList(QDir::Files, QDir::Name);
            // Each target must have at least one seed; an empty corpus folder fails the data
            // function.
            QVERIFY2(!seeds.isEmpty(), qPrintable(QStringLiteral("no seed inputs for ") + name));
            // The regressions folder may be empty or absent; either way it adds no rows.
            const QFileInfoList found =
                QDir(root.filePath(QStringLiteral("regressions/") + name)).entryInfoList(QDir::Files, QDir::Name);
            // Row names are paths relative to FUZZ_DIR, which keeps them distinct across targets.
            for (const QFileInfo &f : seeds + found)
                QTest::newRow(qPrintable(root.relativeFilePath(f.absoluteFilePath())))
                    << name << f.absoluteFilePath();
        }
    }
    void replay()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
        const QByteArray bytes = file.readAll();
        const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
        const size_t size = size_t(bytes.size());
        // Dispatch by target name. Anything not matched, which from the list above is only
        // "inifile", goes to iniFile, so a new target needs its own branch here.
        if (target == QLatin1String("displayformat"))
            FuzzEntries::displayFormat(data, size);
        else if (target == QLatin1String("expression"))
            FuzzEntries::expression(data, size);
        else if (target == QLatin1String("reporttemplate"))
            FuzzEntries::reportTemplate(data, size);
        else if (target == QLatin1String("xlsx"))
            FuzzEntries::xlsxWorkbook(data, size);
        else if (target == QLatin1String("xls"))
            FuzzEntries::xlsWorkbook(data, size);
        else if (target == QLatin1String("csv"))
            FuzzEntries::csvWorkbook(data, size);
        else
            FuzzEntries::iniFile(data, size);
    }
};

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
