/*
 * Hashes a password with libsodium's crypto_pwhash_str at the minimum operation and memory limits.
 * An empty password yields an empty string, and a failed library start or hash aborts the process.
 */
#include "testpasswords.h"

#include <sodium.h>

#include <QByteArray>

namespace TestPasswords {

QString cheapHash(const QString &clear)
{
    if (clear.isEmpty())
        return QString();
    if (sodium_init() < 0)
        qFatal("libsodium cannot be initialised");
    const QByteArray bytes = clear.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0)
        qFatal("password hash failed");
    return QString::fromLatin1(out);
}

} // namespace TestPasswords
