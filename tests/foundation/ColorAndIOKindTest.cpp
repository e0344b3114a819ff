// The helpers the parameter table draws with: the colour that stands out against a swatch and
// the names of IO kinds.
#include "foundation/ComplementaryColor.h"
#include "foundation/IOKindNames.h"

#include <gtest/gtest.h>

TEST(ComplementaryColor, GreysTurnBlackOrWhiteAndHuesTurnHalfACircle)
{
    struct Case {
        rtl::TColor color;
        rtl::TColor expected;
    };
    const Case cases[] = {
        {0x000000, 0xFFFFFF}, {0x7F7F7F, 0xFFFFFF}, {0x808080, 0x000000}, {0xFFFFFF, 0x000000},
        {0x0000FF, 0xFFFF00}, // red (TColor order BGR) to cyan
        {0x00FF00, 0xFF00FF}, // green to magenta
        {0xFF0000, 0x00FFFF}, // blue to yellow
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComplementaryColor(c.color), c.expected) << std::hex << c.color;
}

TEST(IOKindNames, KnownKindsHaveNamesOthersNone)
{
    EXPECT_EQ(GetIOKindName(4), QStringLiteral("Dig-in"));
    EXPECT_EQ(GetIOKindName(5), QStringLiteral("Dig-out"));
    EXPECT_EQ(GetIOKindName(22), QStringLiteral("PT1000"));
    EXPECT_EQ(GetIOKindName(23), QStringLiteral("Ohm"));
    EXPECT_EQ(GetIOKindName(24), QStringLiteral("mV input"));
    EXPECT_EQ(GetIOKindName(25), QStringLiteral("mA input"));
    EXPECT_EQ(GetIOKindName(37), QStringLiteral("PWM-out"));
    EXPECT_TRUE(GetIOKindName(7).isEmpty());
}
