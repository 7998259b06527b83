/*
 * Turns operator passwords into libsodium Argon2id encoded strings and checks them. A stored
 * string can be checked directly, or, for databases that keep it hidden, the digest is split off
 * as a challenge and the full string is rebuilt from a typed password. hash() and verify() use
 * libsodium's string functions, while challenge() and proof() take the same text apart at "$" and
 * put it back together, so proof(challenge(s), p) equals s exactly when p is right. Every
 * libsodium call first goes through sodiumReady().
 */
#include "password.h"

#include <sodium.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

namespace {
bool sodiumReady()
{
    // A function-local static runs sodium_init() once per run; 0 (newly set up) and 1 (already set
    // up) both count as ready, only -1 counts as failure, and a failure is remembered.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
}

namespace Password {

namespace {

// Equal to no stored form (not even the unusable marker "!" of hash()).
const QString kNoMatch = QStringLiteral("!?");
// The parts of "$argon2id$v=19$m=65536,t=2,p=1$SALT$DIGEST" split at "$".
constexpr int kChallengeParts = 5;
// The stored form starts with "$", so splitting gives an empty first part: 6 parts with the
// digest, 5 without.
constexpr int kStoredParts = 6;
constexpr size_t kDigestBytes = 32;

QByteArray base64Decode(const QString &text)
{
    const QByteArray in = text.toLatin1();
    // Decoding never yields more bytes than there are characters, so a buffer of the input's size
    // is enough; a text that does not decode gives an empty array, which then fails the
    // salt-length check.
    QByteArray out(in.size(), Qt::Uninitialized);
    size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(out.data()), size_t(out.size()), in.constData(), size_t(in.size()),
                          nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)
        != 0)
        return QByteArray();
    out.truncate(qsizetype(length));
    return out;
}

QString base64Encode(const unsigned char *bytes, size_t length)
{
    // ENCODED_LEN counts the terminating NUL: 32 bytes need 43 characters plus 1, and fromLatin1
    // stops at the NUL.
    QByteArray out(qsizetype(sodium_base64_ENCODED_LEN(length, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)), Qt::Uninitialized);
    sodium_bin2base64(out.data(), size_t(out.size()), bytes, length, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    return QString::fromLatin1(out.constData());
}

} // namespace

QString challenge(const QString &stored)
{
    // An empty stored form splits into one empty part and comes back empty; a 5-part challenge
    // passes through unchanged.
    QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() == kStoredParts)
        parts.removeLast();
    return parts.join(QLatin1Char('$'));
}

QString proof(const QString &challenge, const QString &typed)
{
    // The empty stored form is compared as a text (bound as '', never as NULL).
    if (challenge.isEmpty())
        return typed.isEmpty() ? QStringLiteral("") : kNoMatch;
    const QStringList parts = challenge.split(QLatin1Char('$'));
    static const QRegularExpression costs(QStringLiteral("^m=(\\d+),t=(\\d+),p=1$"));
    if (parts.size() != kChallengeParts || parts.at(1) != QLatin1String("argon2id") || parts.at(2) != QLatin1String("v=19"))
        return kNoMatch;
    const QRegularExpressionMatch m = costs.match(parts.at(3));
    if (!m.hasMatch() || !sodiumReady())
        return kNoMatch;
    const QByteArray salt = base64Decode(parts.at(4));
    const unsigned long long memKiB = m.captured(1).toULongLong();
    const unsigned long long ops = m.captured(2).toULongLong();
    // The costs come from the text itself, so before any hashing they are checked against
    // libsodium's ops limits, its memory minimum and a cap of 2^32 KiB; m is in KiB, so m=65536
    // asks for 67108864 bytes.
    if (salt.size() != crypto_pwhash_SALTBYTES || ops < crypto_pwhash_OPSLIMIT_MIN || ops > crypto_pwhash_OPSLIMIT_MAX
        || memKiB * 1024 < crypto_pwhash_MEMLIMIT_MIN || memKiB > (1ULL << 32))
        return kNoMatch;
    const QByteArray pw = typed.toUtf8();
    unsigned char digest[kDigestBytes];
    if (crypto_pwhash(digest, sizeof digest, pw.constData(), static_cast<unsigned long long>(pw.size()),
                      reinterpret_cast<const unsigned char *>(salt.constData()), ops, size_t(memKiB * 1024),
                      crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return kNoMatch;
    // A 32-byte digest in unpadded base64 after the challenge rebuilds the layout of the encoded
    // string, so the result can be compared with the stored form as plain text.
    return challenge + QLatin1Char('$') + base64Encode(digest, sizeof digest);
}

QString hash(const QString &clear)
{
    if (clear.isEmpty())
        return QString();
    // A hash that cannot be made must never be stored as "empty password": the marker below
    // matches no password at all.
    static const QString unusable = QStringLiteral("!");
    // Failing here or in crypto_pwhash_str gives "!", which verify() rejects for every password
    // and which no proof() result equals.
    if (!sodiumReady())
        return unusable;
    const QByteArray bytes = clear.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: fast enough for a login box, slow enough for an offline guesser.
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return unusable;
    return QString::fromLatin1(out);
}

bool verify(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!sodiumReady())
        return false;
    // Encoded strings are ASCII, so Latin-1 keeps them byte for byte; the typed password goes in
    // as UTF-8, as hash() and proof() feed it.
    const QByteArray s = stored.toLatin1();
    const QByteArray t = typed.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), t.constData(), static_cast<unsigned long long>(t.size())) == 0;
}

} // namespace Password
