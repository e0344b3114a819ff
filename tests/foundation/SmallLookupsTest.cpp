/*
 * Checks small stateless conversions at the edges of their ranges: content type codes,
 * locale-dependent numbers, line counts, rectangle hits and device types. Input outside a range
 * gives a fixed fallback value, except for unreadable numbers, which throw. The number test
 * changes the default locale and puts it back at the end.
 */
#include "foundation/SmallLookups.h"
#include "platform/rtl/Exceptions.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <map>

TEST(SmallLookups, ContentTypeCodes)
{
    EXPECT_EQ(ContentTypeFromCode(0), 1u);
    EXPECT_EQ(ContentTypeFromCode(47), 48u);
    // Codes 0 to 47 map to types 1 to 48; anything above gives 0. The way back uses 50 for a type
    // outside 1 to 48.
    EXPECT_EQ(ContentTypeFromCode(48), 0u);
    EXPECT_EQ(ContentTypeFromCode(0xFFFFFFFF), 0u);
    EXPECT_EQ(ContentTypeToCode(1), 0);
    EXPECT_EQ(ContentTypeToCode(48), 47);
    EXPECT_EQ(ContentTypeToCode(0), 50);
    EXPECT_EQ(ContentTypeToCode(49), 50);
}

TEST(SmallLookups, ParseFloatFollowsTheThreadLocale)
{
    QLocale::setDefault(QLocale("nl_NL"));
    EXPECT_EQ(ParseFloatLocale("1,5", 9), 1.5);
    EXPECT_EQ(ParseFloatLocale("", 9), 9);
    EXPECT_THROW(ParseFloatLocale("1.5", 9), rtl::EConvertError);
    // Thousand separators are refused even in their own locale, and a number too large for a
    // double is an error, not infinity.
    EXPECT_THROW(ParseFloatLocale("1.000,5", 9), rtl::EConvertError);
    EXPECT_THROW(ParseFloatLocale("1e999", 9), rtl::EConvertError);
    QLocale::setDefault(QLocale("en_US"));
    EXPECT_EQ(ParseFloatLocale("1.5", 9), 1.5);
    EXPECT_THROW(ParseFloatLocale("1,5", 9), rtl::EConvertError);
    QLocale::setDefault(QLocale::c());
}

TEST(SmallLookups, LinesAndRectangles)
{
    EXPECT_EQ(CountLines(""), 1);
    // Just the pair "\r\n" ends a line; a lone "\n" or "\r", or the pair reversed, does not.
    EXPECT_EQ(CountLines("a\nb\rc"), 1);
    EXPECT_EQ(CountLines("a\r\nb\r\n"), 3);
    EXPECT_EQ(CountLines("\n\r"), 1);

    const rtl::TRect r{10, 20, 30, 40};
    EXPECT_TRUE(PointInRect(10, 20, r));
    // Left and top belong to the rectangle, right and bottom do not: with right at 30, x = 29 is
    // the last one inside.
    EXPECT_TRUE(PointInRect(29, 39, r));
    EXPECT_FALSE(PointInRect(30, 25, r));
    EXPECT_FALSE(PointInRect(15, 40, r));
    EXPECT_FALSE(PointInRect(9, 25, r));
    EXPECT_FALSE(PointInRect(-5, -5, rtl::TRect{-10, -10, -5, -5}));
    EXPECT_TRUE(PointInRect(-10, -10, rtl::TRect{-10, -10, -5, -5}));
}

TEST(SmallLookups, DeviceTypeThroughTheSession)
{
    struct FakeSession : ISessionDeviceTypes {
        std::optional<std::uint16_t> FindDeviceType(std::uint32_t terminal, std::uint16_t address) const override
        {
            if (terminal == 7 && address == 0x21)
                return 0x0104;
            if (terminal == 7 && address == 0x22)
                return 255;
            return std::nullopt;
        }
    } session;
    EXPECT_EQ(GetDeviceTypeOf(&session, 7, 0x21), 0x0104);
    // 255 is an ordinary answer and is passed on; 0xFFFF stands for no session or no match.
    EXPECT_EQ(GetDeviceTypeOf(&session, 7, 0x22), 255);
    EXPECT_EQ(GetDeviceTypeOf(&session, 8, 0x21), 0xFFFF);
    EXPECT_EQ(GetDeviceTypeOf(nullptr, 7, 0x21), 0xFFFF);
}
