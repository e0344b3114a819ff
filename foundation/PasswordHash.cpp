/*
 * Turns a password into a salted text that describes itself, and checks an entered password
 * against such a text or against clear text. Making one draws a random salt, derives 32 bytes and
 * joins scheme, count, salt and hash with dollar signs. Checking splits the text, repeats the
 * derivation with the stored salt and count, and compares the bytes.
 */
#include "foundation/PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

bool Derive(const QByteArray& password, const QByteArray& salt, int iterations, QByteArray& out)
{
    out.resize(HashBytes);
    return PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                             reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                             iterations, EVP_sha256(), HashBytes, reinterpret_cast<unsigned char*>(out.data())) == 1;
}

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    // The size test comes first because CRYPTO_memcmp reads a.size() bytes from both buffers.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<std::size_t>(a.size())) == 0;
}

QByteArray FromBase64(const QString& text, bool& ok)
{
    // Without the abort option Qt skips invalid characters, so a damaged field would still decode
    // to some bytes. An empty field is refused too.
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    ok = result.decodingStatus == QByteArray::Base64DecodingStatus::Ok && !result.decoded.isEmpty();
    return ok ? result.decoded : QByteArray();
}

} // namespace

QString MakePasswordHash(const QString& password, int iterations)
{
    if (iterations < 1 || iterations > MaxPasswordHashIterations)
        return {};
    QByteArray salt(SaltBytes, '\0');
    QByteArray hash;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SaltBytes) != 1 ||
        !Derive(password.toUtf8(), salt, iterations, hash))
        return {};
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QString::fromLatin1(PasswordHashScheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QString::fromLatin1(PasswordHashScheme) + QLatin1Char('$'));
}

bool PasswordMatchesStored(const QString& entered, const QString& stored)
{
    if (!IsPasswordHash(stored))
        return SameBytes(entered.toUtf8(), stored.toUtf8());
    // Base64 text has no dollar sign, so a well made value splits into exactly four fields.
    const QStringList fields = stored.split(QLatin1Char('$'));
    if (fields.size() != 4)
        return false;
    bool ok = false;
    const int iterations = fields[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > MaxPasswordHashIterations)
        return false;
    const QByteArray salt = FromBase64(fields[2], ok);
    if (!ok)
        return false;
    const QByteArray expected = FromBase64(fields[3], ok);
    QByteArray derived;
    // The cheap tests stand first, so the derivation runs only for a complete, well-sized hash.
    return ok && expected.size() == HashBytes && Derive(entered.toUtf8(), salt, iterations, derived) &&
           SameBytes(derived, expected);
}
