/*
 * Runs the registry wrapper and the encrypted value against temporary folders, with a machine id
 * and a clock that the tests control. A value is encrypted under a key text, written as one binary
 * block, read back and decrypted. Reading depends on the block's layout, checksum and expiry, and
 * decrypting also on the key text, the machine id and the program key. The tests change one of
 * these at a time, so a failure points at the input that caused it.
 */
#include "foundation/BrakvelRegistry.h"
#include "foundation/BufferCipher.h"
#include "foundation/CryptedValue.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/MachineId.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Both lambdas capture the fixture and read its members when called. A test can therefore
    // assign machineId or now halfway through and the next call sees the change.
    void SetUp() override
    {
        sys::SetRegistryFolders(dir.path() + "/user", dir.path() + "/machine");
        sys::SetMachineIdSource([this] { return machineId; });
        rtl::SetClock([this] { return now; });
    }
    void TearDown() override
    {
        // The installed lambdas point into this fixture, so they have to be replaced before it is
        // destroyed; otherwise a later call would use a dead object.
        sys::SetRegistryFolders(QString(), QString());
        sys::SetMachineIdSource({});
        rtl::SetClock({});
    }

    QTemporaryDir dir;
    QByteArray machineId = "0123456789abcdef0123456789abcdef";
    // Dates count in days, so adding 0.5 gives noon and adding 1 moves the clock by a day.
    double now = rtl::EncodeDate(2024, 5, 1) + 0.5;
};

using BrakvelRegistryTest = SettingsTest;
using CryptedValueTest = SettingsTest;

QByteArray StoredBlock(TBrakvelRegistry& reg)
{
    return reg.ReadBinaryData("UserData");
}

} // namespace

TEST_F(BrakvelRegistryTest, OpeningKeys)
{
    EXPECT_TRUE(IsRelative(""));
    EXPECT_TRUE(IsRelative("A\\B"));
    EXPECT_FALSE(IsRelative("\\A"));

    TBrakvelRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brakvel", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Brakvel");
    const sys::HKEY before = reg.CurrentKey();

    // A failed open must leave the current key and path as they were, so the caller can go on with
    // the old key.
    EXPECT_FALSE(reg.OpenKey("Missing", false));
    EXPECT_EQ(reg.CurrentKey(), before);
    EXPECT_EQ(reg.CurrentPath(), "Software\\Brakvel");

    ASSERT_TRUE(reg.OpenKey("ZURAROVO", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Brakvel\\ZURAROVO");
    reg.WriteInteger("Written", 1); // created keys carry the object's access

    ASSERT_TRUE(reg.OpenKey("\\Software\\Brakvel\\ZURAROVO", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Brakvel\\ZURAROVO");
    EXPECT_EQ(reg.ReadInteger("Written"), 1);
    EXPECT_THROW(reg.WriteInteger("Written", 2), sys::ERegistryException); // only opened: read access

    // An empty key is the base key itself, read-only, and nothing is created.
    ASSERT_TRUE(reg.OpenKey("", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Brakvel\\ZURAROVO");
    EXPECT_THROW(reg.WriteInteger("Written", 3), sys::ERegistryException);
    EXPECT_EQ(reg.GetKeyNames(), QStringList());
}

TEST_F(BrakvelRegistryTest, ExistenceTestsAndHandles)
{
    TBrakvelRegistry reg(sys::KEY_ALL_ACCESS);
    ASSERT_TRUE(reg.CreateKey("\\Software\\Brakvel"));
    EXPECT_TRUE(reg.KeyExistsReadOnly("\\Software\\Brakvel"));
    // The existence test looks with read-only access for its own use; the access set on the object
    // has to be back afterwards, whether the key was found or not.
    EXPECT_EQ(reg.Access(), sys::KEY_ALL_ACCESS);
    EXPECT_FALSE(reg.KeyExistsReadOnly("\\Software\\Other"));
    EXPECT_EQ(reg.Access(), sys::KEY_ALL_ACCESS);

    const sys::HKEY handle = reg.GetKey("\\Software\\Brakvel");
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(reg.CurrentKey(), 0u); // GetKey leaves the current key alone
    EXPECT_TRUE(sys::RegSetValueEx(handle, "v", sys::RegInteger(4)));
    // The handle from GetKey belongs to the caller, who has to close it.
    sys::RegCloseKey(handle);
    EXPECT_EQ(reg.GetKey("\\Software\\Other"), 0u);

    reg.SetRootKey(sys::HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKeyView("\\SOFTWARE\\Vendor", false, 2));
    ASSERT_TRUE(reg.CreateKey("\\SOFTWARE\\Vendor"));
    EXPECT_TRUE(reg.OpenKeyView("\\SOFTWARE\\Vendor", false, 2));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Vendor");
}

TEST_F(CryptedValueTest, RoundTripThroughTheRegistryWithTheDocumentedLayout)
{
    TBrakvelRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brakvel\\ZURAROVO\\Viewer", true));
    TCryptedValue value;
    ASSERT_TRUE(value.Encrypt("jan", QString::fromUtf8("geheim€")));
    value.SetStored(true);
    ASSERT_TRUE(value.Write(reg, "UserData"));

    const QByteArray block = StoredBlock(reg);
    // One marker byte, eight of expiry, one stored flag, 256 of secret area and four of checksum:
    // 1 + 8 + 1 + 256 + 4 = 270.
    ASSERT_EQ(block.size(), 270);
    EXPECT_EQ(block[0], 1);
    // The expiry is a little-endian double at offset 1, which is unaligned, hence the byte-wise
    // read. A new value is valid for 14 days.
    EXPECT_EQ(qFromLittleEndian<double>(block.constData() + 1), now + 14);
    EXPECT_EQ(block[9], 1);
    // The checksum covers bytes 1 to 265: expiry, flag and secret area. The marker at 0 and the
    // checksum itself stay outside.
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(block.constData() + 266),
              crc32(0, reinterpret_cast<const Bytef*>(block.constData()) + 1, 265));

    // Deciphered by hand: outer layer (machine id, program key), then inner (program key, expiry, key text).
    TByteBuffer area = TByteBuffer::FromBytes(block.constData() + 10, 256);
    const QByteArray programKey = CryptedValueProgramKey();
    auto buffer = [](const QByteArray& b) { return TByteBuffer::FromBytes(b.constData(), int(b.size())); };
    // RC4 combines the data with a key stream by exclusive or, so the encrypting call with the
    // same keys also deciphers.
    EncryptBufferRC4(area, buffer(machineId), buffer(programKey));
    // The eight expiry bytes are part of the inner key, exactly as stored. A block with another
    // expiry would decipher to something else.
    EncryptBufferRC4(area, buffer(programKey), buffer(block.mid(1, 8) + "jan"));
    const QByteArray secretBytes = QString::fromUtf8("geheim€").toUtf8();
    // The first byte of the area is the secret's length in UTF-8 bytes, not characters: "geheim€"
    // has seven characters but takes 6 + 3 = 9 bytes.
    EXPECT_EQ(area.Data()[0], secretBytes.size());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(area.Data()) + 1, secretBytes.size()), secretBytes);

    TCryptedValue loaded;
    ASSERT_TRUE(loaded.Read(reg, "UserData"));
    EXPECT_TRUE(loaded.IsStored());
    QString secret;
    ASSERT_TRUE(loaded.Decrypt("jan", secret));
    EXPECT_EQ(secret, QString::fromUtf8("geheim€"));
}

TEST_F(CryptedValueTest, DamagedOrForeignBlocksReadAsNotValid)
{
    TBrakvelRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brakvel", true));
    TCryptedValue value;
    ASSERT_TRUE(value.Encrypt("jan", "pw"));
    ASSERT_TRUE(value.Write(reg, "UserData"));
    const QByteArray good = StoredBlock(reg);

    // Works on a copy, so each case differs from the good block in one byte.
    auto withByte = [&](int index, char byte) {
        QByteArray b = good;
        b[index] = byte;
        return b;
    };
    // Marker 2 is a case of its own because byte 0 lies outside the checksum. The expiry, area and
    // flag cases change bytes that the checksum does cover, and the lengths 269 and 271 sit just
    // beside the valid 270.
    struct Case {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"269 bytes", good.left(269)},
        {"271 bytes", good + 'x'},
        {"marker 2", withByte(0, 2)},
        {"expiry changed", withByte(3, static_cast<char>(good[3] ^ 0x01))},
        {"secret area changed", withByte(100, static_cast<char>(good[100] ^ 0x80))},
        {"stored flag changed", withByte(9, 1)},
        {"crc changed", withByte(267, static_cast<char>(good[267] ^ 0x01))},
        {"one byte", good.left(1)},
    };
    for (const auto& c : cases) {
        reg.WriteBinaryData("UserData", c.data);
        TCryptedValue read;
        EXPECT_FALSE(read.Read(reg, "UserData")) << c.what;
        QString secret;
        // A failed Read must also leave nothing that Decrypt would accept.
        EXPECT_FALSE(read.Decrypt("jan", secret)) << c.what;
    }
    // The same name now holds a string, so the read fails on the type of the value.
    reg.WriteString("UserData", QString(200, 'x'));
    TCryptedValue wrongType;
    EXPECT_FALSE(wrongType.Read(reg, "UserData"));

    reg.WriteBinaryData("UserData", good);
    TCryptedValue ok;
    EXPECT_TRUE(ok.Read(reg, "UserData"));

    now += 15; // past the expiry moment
    TCryptedValue expired;
    EXPECT_FALSE(expired.Read(reg, "UserData"));
    QString secret;
    // Expiry is tested at decryption as well as at reading, so an object kept in memory does not
    // outlive its 14 days.
    EXPECT_FALSE(ok.Decrypt("jan", secret)); // read while valid, expired since
}

TEST_F(CryptedValueTest, WrongKeyTextOrMachineFailsInsteadOfReturningOtherText)
{
    TCryptedValue value;
    ASSERT_TRUE(value.Encrypt("jan", "secret password"));
    QString secret = "untouched";
    // Case and trailing blanks count in the key text. The run of one-letter keys gives a wrong key
    // several chances to decipher into something that looks plausible.
    for (const char* wrong : {"Jan", "piet", "", "jan ", "a", "b", "c", "d", "e", "f", "g", "h"})
        EXPECT_FALSE(value.Decrypt(wrong, secret)) << wrong;
    // On failure the output argument keeps its old content.
    EXPECT_EQ(secret, "untouched");

    machineId = "another machine";
    EXPECT_FALSE(value.Decrypt("jan", secret));
    machineId = "0123456789abcdef0123456789abcdef";
    // The block itself has not changed; with the old machine id back, it can be read again.
    EXPECT_TRUE(value.Decrypt("jan", secret));
    EXPECT_EQ(secret, "secret password");

    // Another program key, set by the machine's administrator, makes old values unreadable.
    TBrakvelRegistry machine;
    machine.SetRootKey(sys::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey("\\Software\\Brakvel\\ZURAROVO\\Viewer", true));
    machine.WriteBinaryData("UserDataKey", QByteArray(32, '\x42'));
    EXPECT_EQ(CryptedValueProgramKey(), QByteArray(32, '\x42'));
    // The program key is looked up at the time of decryption, so a value encrypted earlier under
    // the default key fails at once.
    EXPECT_FALSE(value.Decrypt("jan", secret));
    machine.WriteBinaryData("UserDataKey", QByteArray(31, '\x42')); // wrong size: the default serves
    EXPECT_TRUE(value.Decrypt("jan", secret));
}

TEST_F(CryptedValueTest, SecretLengthLimitsAndValidityChanges)
{
    TCryptedValue value;
    EXPECT_TRUE(value.Encrypt("jan", ""));
    QString secret;
    // An empty secret can be encrypted, but Decrypt reports failure for it, so callers cannot tell
    // it from a wrong key.
    EXPECT_FALSE(value.Decrypt("jan", secret));

    // Each 'x' is one byte in UTF-8, so here the character count equals the byte count that the
    // limit applies to.
    EXPECT_TRUE(value.Encrypt("jan", QString(TCryptedValue::MaxSecretBytes, 'x')));
    EXPECT_TRUE(value.Decrypt("jan", secret));
    EXPECT_EQ(secret.size(), TCryptedValue::MaxSecretBytes);
    EXPECT_FALSE(value.Encrypt("jan", QString(TCryptedValue::MaxSecretBytes + 1, 'x')));
    // A refused Encrypt also drops the value that the object held before.
    EXPECT_FALSE(value.Valid);

    ASSERT_TRUE(value.Encrypt("jan", "pw"));
    const auto before = value.Block;
    // Asking for the 14 days it already has returns false and leaves the block alone, so false
    // does not always mean a wrong key.
    EXPECT_FALSE(value.ChangeValidity("jan", 14));
    EXPECT_EQ(value.Block, before);
    EXPECT_FALSE(value.ChangeValidity("piet", 30));
    EXPECT_EQ(value.ValidDays, 14u);
    now += 1;
    ASSERT_TRUE(value.ChangeValidity("jan", 30));
    EXPECT_EQ(value.ValidDays, 30u);
    // The new term runs from the current moment, not from the first encryption: the clock moved
    // one day, and the expiry is that moment plus 30.
    EXPECT_EQ(qFromLittleEndian<double>(value.Block.data() + 1), now + 30);
    EXPECT_TRUE(value.Decrypt("jan", secret));
    EXPECT_EQ(secret, "pw");
}

TEST_F(CryptedValueTest, WritingAnInvalidValueRemovesIt)
{
    TBrakvelRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brakvel", true));
    TCryptedValue value;
    // There is nothing to delete yet, so the result is false.
    EXPECT_FALSE(value.DeleteValue(reg, "UserData"));
    ASSERT_TRUE(value.Encrypt("jan", "pw"));
    value.Write(reg, "UserData");
    EXPECT_TRUE(reg.ValueExists("UserData"));
    value.Clear();
    // Writing a cleared value succeeds by deleting the stored one, so no old secret stays behind.
    EXPECT_TRUE(value.Write(reg, "UserData"));
    EXPECT_FALSE(reg.ValueExists("UserData"));

    ASSERT_TRUE(value.Encrypt("jan", "pw"));
    value.Write(reg, "UserData");
    EXPECT_TRUE(value.DeleteValue(reg, "UserData"));
    EXPECT_FALSE(reg.ValueExists("UserData"));
}
