#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

// The pinyin search keys of a name: full syllables ("luosiding") and initials ("lsd"), made
// with ICU's Han-Latin transliteration, lower case, tone marks dropped. Latin letters and
// digits of the name are kept as they are ("M8螺栓" gives "m8luoshuan" and "m8ls"); other
// characters are left out.
//
// Polyphonic characters: ICU gives one reading per character; the characters common in goods,
// supplier and staff names that have other readings in use (行 hang/xing, 长 chang/zhang,
// 重 zhong/chong, 厦 xia/sha, ...) add those, and every combination becomes a key of its own,
// at most kMaxKeys, the ICU reading first. The keys are stored separated by blanks, so that a
// search text (which holds no blank) matches within one reading only.
//
// Making the transliterator takes a noticeable fraction of a second: keep one object for a run
// (TdmData::pinyinKeys()) or for one batch.
class PinyinKeys
{
public:
    static constexpr int kMaxKeys = 8;
    static constexpr int kMaxLength = 255; // the width of the key columns

    struct Keys {
        QString full;     // "luosiding" (alternatives blank-separated)
        QString initials; // "lsd"
    };

    PinyinKeys();
    ~PinyinKeys();
    PinyinKeys(const PinyinKeys &) = delete;
    PinyinKeys &operator=(const PinyinKeys &) = delete;

    // False when ICU has no Han-Latin transliterator (error() says why); keys() then keeps
    // only the Latin letters and digits.
    bool ok() const;
    QString error() const { return m_error; }

    Keys keys(const QString &name);

    // What the clerk typed, as it is compared with the keys: lower case, blanks removed.
    static QString searchText(const QString &typed);

private:
    // The readings of one Han character, the ICU one first.
    const QStringList &readings(char32_t c);

    struct Transliterator; // ICU's, kept out of this header
    std::unique_ptr<Transliterator> m_han;
    QString m_error;
    QHash<char32_t, QStringList> m_cache;
};
