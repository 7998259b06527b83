/*
 * Turns a name into blank-separated pinyin search keys, and typed text into the form compared with
 * them. The constructor builds one ICU compound transliterator. readings() asks it for a
 * character's syllable, adds that character's extra readings from kPolyphones and caches the list
 * per character. keys() walks the name: each Han character multiplies the partial keys by its
 * readings, up to kMaxKeys, and narrowed Latin letters and digits are added to every partial key.
 * searchText() narrows typed text the same way, so both sides compare alike.
 */
#include "pinyinkeys.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QSet>

namespace {

// Characters with more than one reading in everyday names: the readings besides ICU's.
struct Polyphone {
    char32_t c;
    const char *readings; // blank-separated
};
// Searched linearly for each character not yet cached. A reading that ICU already gave is not
// added twice.
const Polyphone kPolyphones[] = {
    {U'行', "hang xing"},  {U'长', "chang zhang"}, {U'重', "zhong chong"}, {U'乐', "le yue"},
    {U'厦', "xia sha"},    {U'单', "dan shan"},    {U'调', "tiao diao"},   {U'藏', "cang zang"},
    {U'区', "qu ou"},      {U'曾', "zeng ceng"},   {U'查', "cha zha"},     {U'解', "jie xie"},
    {U'传', "chuan zhuan"}, {U'角', "jiao jue"},   {U'薄', "bo bao"},      {U'石', "shi dan"},
    {U'还', "hai huan"},   {U'都', "du dou"},      {U'率', "lv lu shuai"}, {U'系', "xi ji"},
    {U'着', "zhe zhao zhuo"}, {U'便', "bian pian"}, {U'校', "xiao jiao"},  {U'差', "cha chai"},
    {U'参', "can shen"},   {U'省', "sheng xing"},  {U'强', "qiang jiang"}, {U'露', "lu lou"},
    {U'降', "jiang xiang"}, {U'折', "zhe she"},    {U'弹', "dan tan"},     {U'盛', "sheng cheng"},
    {U'仇', "chou qiu"},   {U'卡', "ka qia"},      {U'扎', "zha za"},      {U'塞', "sai se"},
    {U'刨', "pao bao"},    {U'模', "mo mu"},       {U'地', "di de"},       {U'得', "de dei"},
    {U'了', "le liao"},    {U'和', "he huo"},      {U'会', "hui kuai"},    {U'朝', "chao zhao"},
    {U'给', "gei ji"},     {U'大', "da dai"},      {U'的', "de di"},       {U'称', "cheng chen"},
    {U'铅', "qian yan"},   {U'钥', "yao yue"},     {U'柏', "bai bo"},      {U'秘', "mi bi"},
    {U'缪', "miao mou"},   {U'翟', "zhai di"},     {U'尉', "wei yu"},      {U'覃', "qin tan"},
    {U'绿', "lv lu"},      {U'女', "nv nu"},       {U'吕', "lv lu"},       {U'铝', "lv lu"},
};

// Matches only lower-case letters, so callers pass characters through narrow() first.
bool isLatinOrDigit(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A full-width letter or digit as its ASCII one.
char32_t narrow(char32_t c)
{
    // The full-width forms U+FF01 to U+FF5E sit 0xFEE0 above ASCII: full-width Ａ (U+FF21) becomes
    // 'A', and then 'a' below.
    if (c >= 0xFF01 && c <= 0xFF5E)
        c -= 0xFEE0;
    if (c >= 'A' && c <= 'Z')
        c += 'a' - 'A';
    return c;
}

} // namespace

struct PinyinKeys::Transliterator {
    std::unique_ptr<icu::Transliterator> icu;
};

PinyinKeys::PinyinKeys()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
    // On failure m_han stays null and ok() is false; readings() then returns only the readings
    // from kPolyphones.
    if (U_FAILURE(status) || !t)
        m_error = QStringLiteral("ICU Han-Latin: %1").arg(QLatin1String(u_errorName(status)));
    else
        m_han = std::make_unique<Transliterator>(Transliterator{std::move(t)});
}

PinyinKeys::~PinyinKeys() = default;

bool PinyinKeys::ok() const { return bool(m_han); }

// Narrows before dropping blanks, so a full-width letter typed by the clerk matches the ASCII
// keys.
QString PinyinKeys::searchText(const QString &typed)
{
    QString out;
    for (const char32_t c : typed.toUcs4()) {
        const char32_t n = narrow(c);
        if (!QChar::isSpace(n))
            out += QString::fromUcs4(&n, 1);
    }
    return out.toLower();
}

const QStringList &PinyinKeys::readings(char32_t c)
{
    auto found = m_cache.constFind(c);
    if (found != m_cache.constEnd())
        return *found;
    QStringList list;
    if (m_han) {
        icu::UnicodeString u(static_cast<UChar32>(c));
        m_han->icu->transliterate(u);
        std::string utf8;
        u.toUTF8String(utf8);
        QString reading;
        // Keeps ASCII letters only, dropping any blank, apostrophe or mark left by the
        // transliteration. An empty result contributes no ICU reading.
        for (const QChar ch : QString::fromStdString(utf8).toLower())
            if (ch.unicode() < 128 && ch.isLetter())
                reading += ch;
        if (!reading.isEmpty())
            list << reading;
    }
    for (const Polyphone &p : kPolyphones)
        if (p.c == c)
            for (const QString &r : QString::fromLatin1(p.readings).split(QLatin1Char(' ')))
                if (!list.contains(r))
                    list << r;
    // A character with no reading is cached as an empty list, so it is looked up only once.
    return *m_cache.insert(c, list);
}

PinyinKeys::Keys PinyinKeys::keys(const QString &name)
{
    // Each key under construction: full syllables and initials.
    QList<std::pair<QString, QString>> partial{{QString(), QString()}};
    for (const char32_t raw : name.toUcs4()) {
        const char32_t c = narrow(raw);
        // Letters and digits extend every partial key, in both forms: "M8" adds "m8" to the full
        // key and to the initials alike.
        if (isLatinOrDigit(c)) {
            const QString s = QString::fromUcs4(&c, 1);
            for (auto &[full, initials] : partial) {
                full += s;
                initials += s;
            }
            continue;
        }
        // Punctuation, blanks and characters of other scripts add nothing to either key.
        if (QChar::script(c) != QChar::Script_Han)
            continue;
        const QStringList &r = readings(c);
        if (r.isEmpty())
            continue;
        // Example with three characters of two readings each: the partial keys grow 1, 2, 4, 8. A
        // fourth such character would give 16, but once next holds 8 the second reading is cut
        // off, so all 8 keys kept end in its first reading.
        QList<std::pair<QString, QString>> next;
        for (int i = 0; i < r.size(); ++i)
            for (const auto &[full, initials] : std::as_const(partial)) {
                // Later readings only while there is room: the first reading always goes on.
                if (i > 0 && next.size() >= kMaxKeys)
                    break;
                // The initial is the first letter only: "zhang" adds "z", not "zh".
                next.append({full + r.at(i), initials + r.at(i).at(0)});
            }
        // The combinations with the first reading come first.
        partial = next.mid(0, kMaxKeys);
    }
    Keys k;
    QStringList fulls;
    QStringList inits;
    for (const auto &[full, initials] : std::as_const(partial)) {
        // A name with nothing kept, such as punctuation only, gives two empty keys.
        if (full.isEmpty())
            continue;
        if (!fulls.contains(full))
            fulls << full;
        // Initials can coincide where full keys differ (lv and lu both give l), so each list is
        // deduplicated on its own.
        if (!inits.contains(initials))
            inits << initials;
    }
    auto joinWithin = [](const QStringList &list) {
        if (list.isEmpty())
            return QString();
        // A very long name keeps the start of its first key.
        QString out = list.first().left(kMaxLength);
        for (const QString &key : list.mid(1)) {
            // Only whole alternatives are added: the first key that would pass kMaxLength ends the
            // list rather than being cut.
            if (out.size() + 1 + key.size() > kMaxLength)
                break;
            out += QLatin1Char(' ') + key;
        }
        return out;
    };
    k.full = joinWithin(fulls);
    k.initials = joinWithin(inits);
    return k;
}
