// The colour that stands out against a colour swatch.
#include "foundation/ComplementaryColor.h"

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
