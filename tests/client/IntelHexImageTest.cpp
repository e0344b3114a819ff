#include "client/IntelHexImage.h"

#include <gtest/gtest.h>

namespace {

using F = TIntelHexImage::TFault;

struct HexCase {
    const char* name;
    const char* file;
    F fault;
    int line;
};

// Data at 0x0100 (2 bytes), the end record.
constexpr const char* Valid = ":020100001234B7\n:00000001FF\n";

} // namespace

TEST(IntelHexImage, ReadsOrSaysTheFirstFaultWithItsLine)
{
    const HexCase cases[] = {
        {"valid", Valid, F::None, 0},
        {"crlf", ":020100001234B7\r\n:00000001FF\r\n", F::None, 0},
        {"bad checksum", ":020100001234B8\n:00000001FF\n", F::BadChecksum, 1},
        {"odd digits", ":020100001234B\n:00000001FF\n", F::BadDigit, 1},
        {"not hex", ":0201000012G4B7\n:00000001FF\n", F::BadDigit, 1},
        {"byte count too big", ":030100001234B6\n:00000001FF\n", F::BadLength, 1},
        {"no start code", "020100001234B7\n:00000001FF\n", F::NoStartCode, 1},
        {"no end record", ":020100001234B7\n", F::NoEndRecord, 2},
        {"data after end", ":00000001FF\n:020100001234B7\n", F::DataAfterEnd, 2},
        {"unknown type", ":020100061234B1\n:00000001FF\n", F::UnknownType, 1},
        {"address record of one byte", ":0100000401FA\n:00000001FF\n", F::BadLength, 1},
        {"empty", "", F::NoEndRecord, 1},
        {"conflicting bytes", ":020100001234B7\n:0101010035C8\n:00000001FF\n", F::ConflictingData, 2},
    };
    for (const HexCase& c : cases) {
        TIntelHexImage image;
        EXPECT_EQ(image.Read(QByteArray(c.file)), c.fault == F::None) << c.name;
        EXPECT_EQ(image.Fault(), c.fault) << c.name;
        EXPECT_EQ(image.FaultLine(), c.line) << c.name;
    }
}

TEST(IntelHexImage, MergesRangesAcrossAddressRecordsAndAgreeingOverlaps)
{
    // 0xFFFE-0xFFFF, then a linear address record to 0x10000 and two bytes there; a segment
    // address record (0x2000 << 4) with one byte; an overlap that repeats the same byte.
    const QByteArray file(":02FFFE00AABB9C\n"
                          ":020000040001F9\n"
                          ":02000000CCDD55\n"
                          ":020000022000DC\n"
                          ":0100000011EE\n"
                          ":0100000011EE\n"
                          ":00000001FF\n");
    TIntelHexImage image;
    ASSERT_TRUE(image.Read(file)) << static_cast<int>(image.Fault()) << " line " << image.FaultLine();
    ASSERT_EQ(image.Ranges().size(), 2u);
    EXPECT_EQ(image.Ranges()[0].Start, 0xFFFEu);
    EXPECT_EQ(image.Ranges()[0].End, 0x10001u);
    EXPECT_EQ(image.Ranges()[1].Start, 0x20000u);
    EXPECT_EQ(image.ByteAt(0xFFFF), 0xBB);
    EXPECT_EQ(image.ByteAt(0x10000), 0xCC);
    EXPECT_EQ(image.ByteAt(0x20000), 0x11);
    EXPECT_EQ(image.ByteAt(0x20001), -1);
}

TEST(IntelHexImage, ChecksEveryByteAgainstTheBanks)
{
    TIntelHexImage image;
    ASSERT_TRUE(image.Read(":020100001234B7\n:0202000056782E\n:00000001FF\n"));
    EXPECT_TRUE(image.CheckBanks({{0x100, 0x101}, {0x200, 0x2FF}}));
    ASSERT_TRUE(image.Read(":020100001234B7\n:0202000056782E\n:00000001FF\n"));
    // The second record's last byte is one past the bank.
    EXPECT_FALSE(image.CheckBanks({{0x100, 0x101}, {0x200, 0x200}}));
    EXPECT_EQ(image.Fault(), F::OutsideBanks);
    EXPECT_EQ(image.FaultLine(), 2);
    ASSERT_TRUE(image.Read(":00000001FF\n"));
    EXPECT_FALSE(image.CheckBanks({{0, 0xFFFF}}));
    EXPECT_EQ(image.Fault(), F::NoData);
    ASSERT_TRUE(image.Read(Valid));
    EXPECT_FALSE(image.CheckBanks({})) << "a version without banks takes no data";
    // Not one byte in a bank: an image made for another kind of device, whatever line comes first.
    ASSERT_TRUE(image.Read(":020100001234B7\n:0202000056782E\n:00000001FF\n"));
    EXPECT_FALSE(image.CheckBanks({{0x300, 0x3FF}, {0x102, 0x1FF}}));
    EXPECT_EQ(image.Fault(), F::ForAnotherDevice);
    EXPECT_EQ(image.FaultLine(), 0);
    ASSERT_TRUE(image.Read(":020100001234B7\n:0202000056782E\n:00000001FF\n"));
    EXPECT_FALSE(image.CheckBanks({{0x101, 0x101}}));
    EXPECT_EQ(image.Fault(), F::OutsideBanks) << "a byte in a bank makes it this device's image, damaged";
}

namespace {

// A data record of `count` zero bytes at the offset, with its checksum.
QByteArray ZeroRecord(std::uint16_t offset, int count)
{
    QByteArray bytes(4 + count, 0);
    bytes[0] = static_cast<char>(count);
    bytes[1] = static_cast<char>(offset >> 8);
    bytes[2] = static_cast<char>(offset & 0xFF);
    std::uint8_t sum = 0;
    for (char b : bytes)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(b));
    bytes.append(static_cast<char>(-sum));
    return ':' + bytes.toHex().toUpper() + '\n';
}

} // namespace

// Addresses are 32 bits: a record that would run past 0xFFFFFFFF is refused with its line, one
// that ends on the last address is taken.
TEST(IntelHexImage, RefusesARecordThatRunsPastTheLastAddress)
{
    const QByteArray top(":02000004FFFFFC\n");
    TIntelHexImage image;
    EXPECT_FALSE(image.Read(top + ZeroRecord(0xFFF0, 255) + ":00000001FF\n"));
    EXPECT_EQ(image.Fault(), F::BeyondAddressSpace);
    EXPECT_EQ(image.FaultLine(), 2);
    EXPECT_TRUE(image.Ranges().empty());

    ASSERT_TRUE(image.Read(top + ZeroRecord(0xFFF0, 16) + ":00000001FF\n"));
    ASSERT_EQ(image.Ranges().size(), 1u);
    EXPECT_EQ(image.Ranges()[0].Start, 0xFFFFFFF0u);
    EXPECT_EQ(image.Ranges()[0].End, 0xFFFFFFFFu);
    EXPECT_FALSE(image.Read(top + ZeroRecord(0xFFF1, 16) + ":00000001FF\n"));
    EXPECT_EQ(image.Fault(), F::BeyondAddressSpace);
}
