/*
 * Checks the pinyin search keys built for item names and the LIKE patterns built from what a clerk
 * types. The table-driven slots feed names or typed text, one row at a time, to a single
 * PinyinKeys object or to LookupMatch::pinyinPattern. They compare the results by membership and
 * by prefix, so extra readings do not fail a row. initTestCase stops the run before any row if the
 * keys could not be loaded.
 */
#include "data/lookupmatch.h"
#include "data/pinyinkeys.h"

#include <QTest>

// The pinyin keys of names and the search text compared with them.
class TestPinyinKeys : public QObject
{
    Q_OBJECT
private slots:
    // Failing here reports the load error once, instead of every later row failing on empty keys.
    void initTestCase() { QVERIFY2(m_keys.ok(), qPrintable(m_keys.error())); }

    void keysOfNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("full");     // every one of these is a key
        QTest::addColumn<QStringList>("initials"); // every one of these is a key
        QTest::addColumn<QString>("firstFull");    // the ICU reading comes first
        QTest::newRow("plain") << "螺丝钉" << QStringList{"luosiding"} << QStringList{"lsd"} << "luosiding";
        QTest::newRow("latin and digits kept") << "M8螺栓" << QStringList{"m8luoshuan"} << QStringList{"m8ls"} << "m8luoshuan";
        QTest::newRow("blanks and signs left out") << "不锈钢 螺母（M6）" << QStringList{"buxiugangluomum6"}
                                                   << QStringList{"bxglmm6"} << "buxiugangluomum6";
        QTest::newRow("full-width letters") << "ＰＶＣ管" << QStringList{"pvcguan"} << QStringList{"pvcg"} << "pvcguan";
        // Only membership and the first full key are checked, so the order of the other readings
        // is left open.
        QTest::newRow("polyphone 行") << "银行" << QStringList{"yinxing", "yinhang"} << QStringList{"yx", "yh"} << "yinxing";
        QTest::newRow("polyphone 长") << "长城五金" << QStringList{"zhangchengwujin", "changchengwujin"}
                                     << QStringList{"zcwj", "ccwj"} << "zhangchengwujin";
        QTest::newRow("two polyphones") << "长行" << QStringList{"zhangxing", "changxing", "zhanghang", "changhang"}
                                       << QStringList{"zx", "cx", "zh", "ch"} << "zhangxing";
        QTest::newRow("no letters") << "（）——" << QStringList{} << QStringList{} << "";
    }
    void keysOfNames()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, full);
        QFETCH(QStringList, initials);
        QFETCH(QString, firstFull);
        const PinyinKeys::Keys k = m_keys.keys(name);
        // Keys are joined by single spaces; SkipEmptyParts turns an empty string into an empty
        // list rather than a list holding one empty key.
        const QStringList fullKeys = k.full.split(' ', Qt::SkipEmptyParts);
        const QStringList initialKeys = k.initials.split(' ', Qt::SkipEmptyParts);
        for (const QString &f : full)
            QVERIFY2(fullKeys.contains(f), qPrintable(k.full + " lacks " + f));
        for (const QString &i : initials)
            QVERIFY2(initialKeys.contains(i), qPrintable(k.initials + " lacks " + i));
        // For the "no letters" row fullKeys is empty, and value(0) returns an empty QString, which
        // matches firstFull "".
        QCOMPARE(fullKeys.value(0), firstFull);
        // The loops above pass vacuously on empty lists, so this branch is what proves a name with
        // nothing to spell gets no keys.
        if (full.isEmpty()) {
            QVERIFY(k.full.isEmpty());
            QVERIFY(k.initials.isEmpty());
        }
    }

    // Many polyphones make many readings: the keys stay few and fit their columns.
    void keysAreBounded()
    {
        // Twelve characters, several with more than one reading, so the combinations multiply; the
        // count must still stay capped while the first reading stays whole.
        const QString name = QString("长行重乐调藏").repeated(2);
        const PinyinKeys::Keys k = m_keys.keys(name);
        QVERIFY(k.full.split(' ').size() <= PinyinKeys::kMaxKeys);
        QVERIFY(k.full.startsWith("zhangxingzhonglediaocang"));
        // Three hundred characters spell 900 letters in full and 300 initials. Both are cut to
        // kMaxLength, and the prefix check shows the cut keeps the start.
        const PinyinKeys::Keys longName = m_keys.keys(QString("螺丝钉").repeated(100));
        QVERIFY(longName.full.size() <= PinyinKeys::kMaxLength);
        QVERIFY(longName.initials.size() <= PinyinKeys::kMaxLength);
        QVERIFY(longName.full.startsWith("luosidingluosiding"));
    }

    void searchPatterns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("initials") << "lsd" << "%lsd%";
        // Lower-casing and dropping the blanks turns " Luo Si " into "luosi", which is then
        // wrapped as "%luosi%".
        QTest::newRow("case and blanks") << " Luo Si " << "%luosi%";
        QTest::newRow("with digits") << "M8ls" << "%m8ls%";
        QTest::newRow("full-width") << "ＬＳＤ" << "%lsd%";
        // Texts the keys can never hold give no pinyin search (and no wildcard from the clerk).
        QTest::newRow("han") << "螺丝" << "";
        // A typed % would act as a LIKE wildcard, so the text gets no pattern at all.
        QTest::newRow("wildcard") << "l%d" << "";
        QTest::newRow("sign") << "A-01" << "";
        QTest::newRow("empty") << "  " << "";
    }
    void searchPatterns()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QCOMPARE(LookupMatch::pinyinPattern(typed), pattern);
    }

private:
    PinyinKeys m_keys;
};

QTEST_MAIN(TestPinyinKeys)
#include "tst_pinyinkeys.moc"
