#include "foundation/CryptedValue.h"

#include "foundation/BufferCipher.h"
#include "foundation/TextUtils.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/OSError.h"
#include "platform/sys/MachineId.h"

#include <QStringDecoder>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

namespace {

constexpr std::uint8_t DefaultProgramKey[32] = {
    0x5a, 0x17, 0xc3, 0x8e, 0x21, 0x9b, 0x44, 0xd0, 0x6f, 0x02, 0xb8, 0x73, 0xe5, 0x3c, 0x91, 0x4a,
    0xad, 0x58, 0x0e, 0xf6, 0x37, 0xc9, 0x82, 0x1b, 0x64, 0xde, 0x29, 0x95, 0x70, 0x0b, 0xbf, 0x46,
};

TByteBuffer Buffer(const QByteArray& bytes)
{
    return TByteBuffer::FromBytes(bytes.constData(), static_cast<std::int32_t>(bytes.size()));
}

// A buffer whose bytes are cleared before they are freed.
class SecretBuffer {
public:
    explicit SecretBuffer(std::int32_t length) : buffer(TByteBuffer::WithSize(length)) { buffer.Zero(); }
    ~SecretBuffer() { buffer.Zero(); }
    TByteBuffer& Get() { return buffer; }
    std::uint8_t* Data() { return buffer.Data(); }

private:
    TByteBuffer buffer;
};

void FillRandom(std::uint8_t* bytes, std::size_t count)
{
    if (count > 0 && RAND_bytes(bytes, static_cast<int>(count)) != 1)
        throw rtl::EOSError("The random generator failed", ERR_get_error());
}

void WipeBytes(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

// Inner and outer layer, in the order of enciphering; deciphering runs them backwards.
void Inner(TByteBuffer& area, const std::uint8_t* expiryBytes, const QString& keyText)
{
    QByteArray part2(reinterpret_cast<const char*>(expiryBytes), 8);
    QByteArray keyBytes = keyText.toUtf8();
    part2 += keyBytes;
    EncryptBufferRC4(area, Buffer(CryptedValueProgramKey()), Buffer(part2));
    WipeBytes(part2);
    WipeBytes(keyBytes);
}

void Outer(TByteBuffer& area)
{
    EncryptBufferRC4(area, Buffer(ReadMachineProductId()), Buffer(CryptedValueProgramKey()));
}

// First bytes of MD5(length, secret, key text): tells the right key text from a wrong one.
void SecretCheck(const std::uint8_t* lengthAndSecret, int secretLength, const QString& keyText,
                 std::uint8_t out[TCryptedValue::CheckSize])
{
    QByteArray input(reinterpret_cast<const char*>(lengthAndSecret), 1 + secretLength);
    QByteArray keyBytes = keyText.toUtf8();
    input += keyBytes;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(input.constData(), static_cast<std::size_t>(input.size()), digest, &digestLength, EVP_md5(), nullptr);
    std::memcpy(out, digest, TCryptedValue::CheckSize);
    OPENSSL_cleanse(digest, sizeof digest);
    WipeBytes(input);
    WipeBytes(keyBytes);
}

} // namespace

QByteArray ReadMachineProductId()
{
    return sys::MachineId();
}

QByteArray CryptedValueProgramKey()
{
    TBrakvelRegistry registry;
    registry.SetRootKey(sys::HKEY_LOCAL_MACHINE);
    if (registry.OpenKey("\\Software\\Brakvel\\ZURAROVO\\Viewer", false) &&
        registry.GetDataType("UserDataKey") == sys::RegDataType::Binary) {
        const QByteArray key = registry.ReadBinaryData("UserDataKey");
        if (key.size() == 32)
            return key;
    }
    return QByteArray(reinterpret_cast<const char*>(DefaultProgramKey), sizeof DefaultProgramKey);
}

TCryptedValue::TCryptedValue()
{
    Clear();
}

TCryptedValue::~TCryptedValue()
{
    OPENSSL_cleanse(Block.data(), Block.size());
}

void TCryptedValue::Clear()
{
    OPENSSL_cleanse(Block.data(), Block.size());
    Block[0] = 1;
    Valid = false;
}

double TCryptedValue::Expiry() const
{
    return qFromLittleEndian<double>(Block.data() + 1);
}

std::uint32_t TCryptedValue::Checksum() const
{
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), Block.data() + 1, 265));
}

void TCryptedValue::Load(const QByteArray& bytes)
{
    if (bytes.size() != BlockSize || static_cast<std::uint8_t>(bytes[0]) != 1)
        return;
    const double expiry = qFromLittleEndian<double>(bytes.constData() + 1);
    if (!(rtl::Now() < expiry))
        return;
    std::memcpy(Block.data(), bytes.constData(), BlockSize);
    Valid = qFromLittleEndian<std::uint32_t>(Block.data() + 266) == Checksum() && !std::isnan(expiry);
}

bool TCryptedValue::Read(TBrakvelRegistry& registry, const QString& valueName)
{
    Clear();
    try {
        if (registry.GetDataSize(valueName) >= 2) {
            QByteArray bytes = registry.ReadBinaryData(valueName);
            Load(bytes);
            WipeBytes(bytes);
        }
    } catch (const sys::ERegistryException&) {
        // A value of another type is as unusable as a damaged one.
        Clear();
    }
    return Valid;
}

QByteArray TCryptedValue::StoredBytes() const
{
    QByteArray bytes(reinterpret_cast<const char*>(Block.data()), BlockSize);
    qToLittleEndian<std::uint32_t>(Checksum(), bytes.data() + 266);
    return bytes;
}

bool TCryptedValue::Write(TBrakvelRegistry& registry, const QString& valueName)
{
    if (Valid) {
        qToLittleEndian<std::uint32_t>(Checksum(), Block.data() + 266);
        registry.WriteBinaryData(valueName, StoredBytes());
    } else {
        registry.DeleteValue(valueName);
    }
    return true;
}

bool TCryptedValue::DeleteValue(TBrakvelRegistry& registry, const QString& valueName)
{
    return registry.ValueExists(valueName) && registry.DeleteValue(valueName);
}

bool TCryptedValue::Encrypt(const QString& keyText, const QString& secret)
{
    Clear();
    QByteArray utf8 = secret.toUtf8();
    if (utf8.size() > MaxSecretBytes) {
        WipeBytes(utf8);
        return false;
    }
    qToLittleEndian<double>(rtl::Now() + ValidDays, Block.data() + 1);

    SecretBuffer area(AreaSize);
    std::uint8_t* a = area.Data();
    const int n = static_cast<int>(utf8.size());
    a[0] = static_cast<std::uint8_t>(n);
    std::memcpy(a + 1, utf8.constData(), static_cast<std::size_t>(n));
    WipeBytes(utf8);
    SecretCheck(a, n, keyText, a + 1 + n);
    FillRandom(a + 1 + n + CheckSize, static_cast<std::size_t>(AreaSize - 1 - n - CheckSize));

    Inner(area.Get(), Block.data() + 1, keyText);
    Outer(area.Get());
    std::memcpy(Block.data() + 10, a, AreaSize);
    Valid = true;
    return Valid;
}

bool TCryptedValue::Decrypt(const QString& keyText, QString& secret)
{
    if (!Valid || !(rtl::Now() < Expiry()))
        return false;
    SecretBuffer area(AreaSize);
    std::uint8_t* a = area.Data();
    std::memcpy(a, Block.data() + 10, AreaSize);
    Outer(area.Get());
    Inner(area.Get(), Block.data() + 1, keyText);

    const int n = a[0];
    if (n == 0 || n > MaxSecretBytes)
        return false;
    std::uint8_t check[CheckSize];
    SecretCheck(a, n, keyText, check);
    const bool matches = CRYPTO_memcmp(check, a + 1 + n, CheckSize) == 0;
    OPENSSL_cleanse(check, sizeof check);
    if (!matches)
        return false;

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(a + 1, n));
    if (decoder.hasError() || text.isEmpty()) {
        WipeText(text);
        return false;
    }
    secret = text;
    return true;
}

bool TCryptedValue::ChangeValidity(const QString& keyText, std::uint32_t days)
{
    if (!Valid || days == ValidDays)
        return false;
    QString secret;
    if (!Decrypt(keyText, secret))
        return false;
    ValidDays = days;
    const bool result = Encrypt(keyText, secret);
    WipeText(secret);
    return result;
}
