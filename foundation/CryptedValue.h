#pragma once
#include "foundation/BrakvelRegistry.h"

#include <QString>
#include <array>
#include <cstdint>

// One secret text (a remembered password) kept in a binary registry value of 270 bytes, bound to
// this machine and to a key text (the user name), valid for a number of days.
//
// Block: byte 0 format marker 1; bytes 1-8 expiry moment (little-endian date-time double, local
// time); byte 9 the caller's stored flag, in clear; bytes 10-265 the secret area enciphered twice
// with RC4, first under MD5(program key, expiry bytes, key text) and then under MD5(machine id,
// program key); bytes 266-269 CRC-32 of bytes 1-265.
// Secret area in clear: byte 0 the length n of the secret's UTF-8 form, bytes 1..n the secret,
// the next 8 bytes a check of secret and key text, random bytes after that. The check lets a
// wrong key text fail instead of handing back unrelated text.
class TCryptedValue {
public:
    static constexpr int BlockSize = 270;
    static constexpr int AreaSize = 256;
    static constexpr int CheckSize = 8;
    static constexpr int MaxSecretBytes = AreaSize - 1 - CheckSize;

    TCryptedValue();
    virtual ~TCryptedValue();

    void Clear();
    bool Read(TBrakvelRegistry& registry, const QString& valueName);
    bool Write(TBrakvelRegistry& registry, const QString& valueName);
    bool DeleteValue(TBrakvelRegistry& registry, const QString& valueName);
    // False, and nothing kept, for a secret whose UTF-8 form exceeds MaxSecretBytes.
    bool Encrypt(const QString& keyText, const QString& secret);
    bool Decrypt(const QString& keyText, QString& secret);
    bool ChangeValidity(const QString& keyText, std::uint32_t days);
    bool IsStored() const { return Block[9] != 0; }
    void SetStored(bool stored) { Block[9] = stored ? 1 : 0; }
    std::uint32_t Checksum() const;
    // The block as it is stored, its checksum filled in (what `Load` and `Read` take back).
    QByteArray StoredBytes() const;
    // Takes a stored block: usable only with 270 bytes, marker 1 and an expiry still to come.
    void Load(const QByteArray& bytes);

    std::uint32_t ValidDays = 14;
    std::array<std::uint8_t, BlockSize> Block{};
    bool Valid = false;

private:
    double Expiry() const;
};

// The machine identity the values are bound to.
QByteArray ReadMachineProductId();
// The 32-byte program key of the encrypted values: the binary value "UserDataKey" of the
// machine's "\Software\Brakvel\ZURAROVO\Viewer" key when it holds exactly 32 bytes, else the
// built-in default.
QByteArray CryptedValueProgramKey();
