#include "foundation/CryptedValue.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

// The remembered-password block as the settings hand it back: taken, opened with the user name
// it was stored for and another, its validity changed and stored again. Whatever the input,
// nothing crashes; an opened secret is never longer than a block holds, and a usable block
// stored again reads back the same bytes.
int FuzzRememberedPassword(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TCryptedValue value;
    value.Load(bytes);
    if (!value.Valid)
        return 0;
    for (const QString& key : {QStringLiteral("piet"), QStringLiteral("kees")}) {
        QString secret;
        if (value.Decrypt(key, secret) && secret.toUtf8().size() > TCryptedValue::MaxSecretBytes)
            std::abort();
    }
    const QByteArray stored = value.StoredBytes();
    TCryptedValue again;
    again.Load(stored);
    if (!again.Valid || again.StoredBytes() != stored)
        std::abort();
    value.ChangeValidity(QStringLiteral("piet"), 7);
    return 0;
}
