/*
 * Checks RC4 encryption of byte buffers against known key streams and against a separate
 * computation with OpenSSL's MD5, then the text helpers for trimming, wiping and random numbers.
 * The cipher tests build on KeyStream, which draws the bare stream out of Rc4Transform so that
 * expected bytes can be XORed together in the test.
 */
#include "foundation/BufferCipher.h"
#include "foundation/TextUtils.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <vector>

namespace {

std::vector<std::uint8_t> KeyStream(const QByteArray& key, std::size_t length)
{
    // RC4 XORs its stream into the data, so transforming zeros in place leaves the stream itself.
    std::vector<std::uint8_t> stream(length, 0);
    Rc4Transform(reinterpret_cast<const std::uint8_t*>(key.constData()), static_cast<std::size_t>(key.size()),
                 stream.data(), stream.size());
    return stream;
}

TByteBuffer Buffer(const QByteArray& bytes)
{
    return TByteBuffer::FromBytes(bytes.constData(), static_cast<std::int32_t>(bytes.size()));
}

QByteArray Bytes(const TByteBuffer& buffer)
{
    return QByteArray(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

} // namespace

TEST(BufferCipher, Rc4MatchesPublishedKeyStreams)
{
    struct Case {
        const char* key;
        std::size_t offset;
        const char* stream;
    } cases[] = {
        {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
        {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
        {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
    };
    for (const auto& c : cases) {
        // The stream is always made from its start: for offset 16, 32 bytes are produced and bytes
        // 16 to 31 compared.
        const auto stream = KeyStream(QByteArray::fromHex(c.key), c.offset + 16);
        const QByteArray got(reinterpret_cast<const char*>(stream.data()) + c.offset, 16);
        EXPECT_EQ(got.toHex(), c.stream) << c.key << " @" << c.offset;
    }
}

TEST(BufferCipher, KeyIsMd5OfBothPartsAndTheTransformIsItsOwnInverse)
{
    // The zero byte in part2 shows that the parts are hashed by length, not as zero-terminated
    // text.
    const QByteArray part1 = "user name", part2 = QByteArray::fromHex("00ff10");
    const QByteArray plain = "The quick brown fox";
    TByteBuffer data = Buffer(plain);
    EncryptBufferRC4(data, Buffer(part1), Buffer(part2));

    // Independently: RC4 under MD5(part1 || part2).
    unsigned char digest[16];
    unsigned int digestLength = 0;
    const QByteArray both = part1 + part2;
    EVP_Digest(both.constData(), static_cast<std::size_t>(both.size()), digest, &digestLength, EVP_md5(), nullptr);
    const auto stream = KeyStream(QByteArray(reinterpret_cast<const char*>(digest), 16), plain.size());
    QByteArray expected = plain;
    for (qsizetype i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<char>(expected[i] ^ stream[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Bytes(data), expected);
    EXPECT_EQ(data.Length(), plain.size());

    // The stream starts afresh from the key on this call, so the second XOR cancels the first.
    EncryptBufferRC4(data, Buffer(part1), Buffer(part2));
    EXPECT_EQ(Bytes(data), plain);

    // Swapping the parts gives another key.
    TByteBuffer swapped = Buffer(plain);
    EncryptBufferRC4(swapped, Buffer(part2), Buffer(part1));
    EXPECT_NE(Bytes(swapped), expected);

    TByteBuffer empty;
    EXPECT_NO_THROW(EncryptBufferRC4(empty, Buffer(part1), TByteBuffer()));
    EXPECT_EQ(empty.Length(), 0);
}

TEST(TextUtils, Trimming)
{
    EXPECT_EQ(TrimText(QString::fromUtf16(u"\t \u007F")), "");
    // U+205F is not among the characters trimmed, unlike U+3000, U+00A0, U+2028, U+1680 and U+200A
    // in the next two cases.
    EXPECT_EQ(TrimText(QString::fromUtf16(u"\u205Fab\u205F")), QString::fromUtf16(u"\u205Fab\u205F"));
    EXPECT_EQ(TrimText(QString::fromUtf16(u"\u009F a b\u3000\u009F")), "a b");
    EXPECT_EQ(TrimText(QString::fromUtf16(u"\u00A0\u2028x\u1680\u200A")), "x");
    EXPECT_EQ(TrimText("abc"), "abc");
    EXPECT_EQ(TrimText(""), "");
    // A custom test replaces the one for blanks but not the one for control characters. In the
    // second case the leading blank ends the front trim, so the \x01 behind it stays, while the
    // \x02 at the end goes. The literal is split there because \x01ab would be read as one hex
    // escape.
    EXPECT_EQ(TrimText("xxabxx", [](QChar c) { return c == 'x'; }), "ab");
    // A custom test still drops control characters, and no longer drops blanks.
    EXPECT_EQ(TrimText(" \x01" "ab\x02", [](QChar c) { return c == 'x'; }), " \x01" "ab");

    QString inPlace = "  keep  ";
    TrimTextInPlace(inPlace);
    EXPECT_EQ(inPlace, "keep");
}

TEST(TextUtils, WipeReachesEveryCopy)
{
    QString secret = QString::fromUtf8("pass");
    secret.detach();
    const QString copy = secret; // shares the storage
    // Writes each character's index over it in the shared storage, without detaching first, so
    // "pass" becomes 0, 1, 2, 3 in both strings.
    WipeText(secret);
    // The length is passed because the text starts with U+0000, which would otherwise end it at
    // once.
    const QString expected = QString::fromUtf16(u"\u0000\u0001\u0002\u0003", 4);
    EXPECT_EQ(secret, expected);
    EXPECT_EQ(copy, expected);

    // A copy of its own is left whole.
    QString typed = QString::fromUtf8("pass");
    typed.detach();
    const QString kept = OwnCopy(typed);
    WipeText(typed);
    EXPECT_EQ(kept, "pass");

    // A literal's characters lie in constant storage, so the wipe has to work on storage of the
    // string's own.
    QString literal = QStringLiteral("abc");
    WipeText(literal);
    EXPECT_EQ(literal, QString::fromUtf16(u"\u0000\u0001\u0002", 3));
    EXPECT_EQ(QStringLiteral("abc"), "abc");
}

TEST(TextUtils, RandomBelowStaysInRange)
{
    bool seen[7] = {};
    for (int i = 0; i < 500; ++i) {
        const int r = RandomBelow(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
        seen[r] = true;
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    EXPECT_EQ(RandomBelow(1), 0);
    EXPECT_EQ(RandomBelow(0), 0);
}
