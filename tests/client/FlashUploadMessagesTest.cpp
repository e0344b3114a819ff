/*
 * Checks byte by byte how upload headers are built and how bus notifications are read back,
 * including the lengths that must be turned down.
 */
#include "client/FlashUploadMessages.h"

#include <gtest/gtest.h>

TEST(FlashUploadMessages, HeaderOfOneDestinationWithTwoBanks)
{
    const std::vector<std::uint8_t> h = flashmsg::BuildFlashUploadHeader(0x11223344, 5, {{0x4000, 0x3FFFF}, {0x80000, 0x9FFFF}},
                                                              {0xFF0C}, 1000);
    // 14 leading bytes, eight bank starts and eight bank ends of 4 bytes each, and 2 bytes for the
    // one destination: 14 + 32 + 32 + 2 = 80.
    ASSERT_EQ(h.size(), 80u);
    const std::vector<std::uint8_t> start(h.begin(), h.begin() + 14);
    EXPECT_EQ(start, (std::vector<std::uint8_t>{'B', 8, 0x44, 0x33, 0x22, 0x11, 0x05, 0x00, 1, 0xE8, 0x03, 0, 0, 2}));
    // Reads four bytes, lowest first.
    const auto word = [&](std::size_t at) {
        return static_cast<std::uint32_t>(h[at] | h[at + 1] << 8 | h[at + 2] << 16 | h[at + 3] << 24);
    };
    EXPECT_EQ(word(14), 0x4000u);
    EXPECT_EQ(word(18), 0x80000u);
    EXPECT_EQ(word(46), 0x3FFFFu);
    EXPECT_EQ(word(50), 0x9FFFFu);
    // Two banks fill slots 0 and 1; the remaining six must be zero in both tables.
    for (std::size_t slot = 2; slot < 8; ++slot) {
        EXPECT_EQ(word(14 + 4 * slot), 0u);
        EXPECT_EQ(word(46 + 4 * slot), 0u);
    }
    EXPECT_EQ(h[78], 0x0C);
    EXPECT_EQ(h[79], 0xFF);
}

TEST(FlashUploadMessages, HeaderWithoutBanksIsZeroThere)
{
    const std::vector<std::uint8_t> h = flashmsg::BuildFlashUploadHeader(0, 1, {}, {12, 13}, 5);
    // A second destination adds two bytes: 78 + 4 = 82.
    ASSERT_EQ(h.size(), 82u);
    EXPECT_EQ(h[13], 0);
    for (std::size_t i = 14; i < 78; ++i)
        EXPECT_EQ(h[i], 0) << i;
}

TEST(FlashUploadMessages, NotificationsOfSeventeenAndNineteenBytesOnly)
{
    const std::uint8_t narrow[17] = {'B', 13, 0, 0, 0, 0, 5, 0, 8, 16, 0, 0, 0, 40, 0, 0, 0};
    const auto n = flashmsg::ReadBusNotification(narrow, sizeof narrow);
    ASSERT_TRUE(n);
    EXPECT_EQ(flashmsg::Code(*n), 13);
    EXPECT_EQ(flashmsg::Terminal(*n), 5u);
    EXPECT_EQ(flashmsg::Command(*n), 8);
    EXPECT_EQ(flashmsg::Status(*n), 16u);
    EXPECT_EQ(flashmsg::Value(*n), 40u);
    // Here the terminal takes four bytes instead of two, which moves the command to index 10, the
    // status to 11 and the value to 15. The twentieth byte lets the length of 20 be tried within
    // the array.
    std::uint8_t wide[20] = {'B', 13, 0, 0, 0, 0, 5, 0, 0, 0, 8, 25, 0, 0, 0, 12, 0, 0, 0, 0};
    const auto w = flashmsg::ReadBusNotification(wide, 19);
    ASSERT_TRUE(w);
    EXPECT_EQ(flashmsg::Status(*w), 25u);
    EXPECT_EQ(flashmsg::Value(*w), 12u);
    EXPECT_FALSE(flashmsg::ReadBusNotification(wide, 18));
    EXPECT_FALSE(flashmsg::ReadBusNotification(wide, 20));
}
