/*
 * Builds raw value formats from a typedef word, a mask and a factor, then checks their decoded
 * fields and the doubles they produce. The mask helpers are tested first, because masked raw words
 * give up their field in the same way. Table cases carry a typedef word and raw bits, so each row
 * can be followed by hand. NaN results are compared through their code, not their value.
 */
#include "foundation/NaNCodes.h"
#include "foundation/RawValueFormat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MaskFields, GetAndPut)
{
    // The mask selects the bits and its lowest set bit sets the shift: 0x1234 & 0x00F0 is 0x0030,
    // which moves down four bits to 3.
    EXPECT_EQ(MaskFieldGet16(0x00F0, 0x1234), 3);
    EXPECT_EQ(MaskFieldGet16(0xFF00, 0x1234), 0x12);
    // A zero mask means no field at all, so the whole word passes unchanged.
    EXPECT_EQ(MaskFieldGet16(0, 0x1234), 0x1234);
    EXPECT_EQ(MaskFieldGet32(0x8000, 0xFFFF8000u), 1u);
    EXPECT_EQ(MaskFieldGet32(0, 0xFFFF8000u), 0xFFFF8000u);
    EXPECT_EQ(MaskFieldPut(3, 0x00F0), 0x30u);
    // Bits that do not fit the field are dropped: 0x1F shifted up four is 0x1F0, and the mask
    // leaves 0xF0.
    EXPECT_EQ(MaskFieldPut(0x1F, 0x00F0), 0xF0u);
    EXPECT_EQ(MaskFieldPut(0x12345, 0), 0x12345u);
}

TEST(RawValueFormat, FromDefinition)
{
    // Typedef bits: 0 signed, 1..3 width code, 4 NaN codes, 8..15 class.
    struct Case {
        std::uint16_t typedefWord;
        std::uint16_t cls, width;
        double limit;
        bool isSigned, nan;
    };
    const Case cases[] = {
        {0x0010, 0, 0, 65501, false, true},
        {0x0011, 0, 0, 32733, true, true},
        {0x0012, 0, 1, 4294967261.0, false, true},
        {0x0013, 0, 1, 2147483613.0, true, true},
        {0x0204, 2, 2, 0, false, false},
        {0x1106, 17, 3, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typedefWord);
        // The factor passed is 0, yet 1.0 is expected below: a zero factor means unscaled.
        const TRawValueFormat f = TRawValueFormat::FromDefinition(c.typedefWord, 0x0F00, 0);
        EXPECT_EQ(f.ValueClass, c.cls);
        EXPECT_EQ(f.WidthCode, c.width);
        EXPECT_EQ(f.NaNLimit, c.limit);
        EXPECT_EQ(f.Signed != 0, c.isSigned);
        EXPECT_EQ(f.HasNaNCodes != 0, c.nan);
        EXPECT_EQ(f.Mask, 0x0F00);
        EXPECT_EQ(f.Factor, 1.0);
    }
}

TEST(RawValueFormat, RawToDouble)
{
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::uint16_t typedefWord, mask;
        double factor;
        std::uint64_t raw;
        double value;        // NaN: expect an invalid value with `code`
        std::uint32_t code;
    };
    // For 16 bits unsigned the code is the distance from 65535: 65534 gives 1 and 65501 gives 34,
    // while 65500 is still a value. Without the NaN bit 65534 is scaled like other numbers.
    const Case cases[] = {
        {"u16 nan code 1", 0x0010, 0, 0.1, 65534, nan, 1},
        {"u16 first code", 0x0010, 0, 0.1, 65501, nan, 34},
        {"u16 last value", 0x0010, 0, 1, 65500, 65500, 0},
        {"u16 without codes", 0x0000, 0, 0.5, 65534, 32767, 0},
        {"s16 -1", 0x0011, 0, 2, 0xFFFF, -2, 0},
        {"s16 code 0", 0x0011, 0, 1, 0x7FFF, nan, 0},
        {"u32 code 0", 0x0012, 0, 1, 4294967295ull, nan, 0},
        {"s32", 0x0003, 0, 1, 0xFFFFFFFEull, -2, 0},
        {"u16 masked", 0x0000, 0x00F0, 1, 0x1234, 3, 0},
        {"s8", 0x0005, 0, 1, 0x00FF, -1, 0},
        {"u8 masked", 0x0004, 0xFF00, 1, 0x8012, 128, 0},
        {"float width", 0x0006, 0, 2, 10, 20, 0},
        {"double width", 0x000C, 0, 1, 7, 7, 0},
        {"other width", 0x000A, 0, 5, 7, 7, 0},
        {"variant class", 0x1110, 0, 5, 0x06000123, 0x06000123, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double v = TRawValueFormat::FromDefinition(c.typedefWord, c.mask, c.factor).RawToDouble(c.raw);
        // NaN is unequal even to itself, so these rows need their own branch.
        if (std::isnan(c.value)) {
            ASSERT_TRUE(IsNaN(v));
            EXPECT_EQ(NaNCodeOfDouble(v), c.code);
        } else {
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(RawValueFormat, NeedsConversion)
{
    EXPECT_FALSE(TRawValueFormat::FromDefinition(0x1102, 0, 2).NeedsConversion()); // variant class
    EXPECT_TRUE(TRawValueFormat::FromDefinition(0x0000, 0, 1).NeedsConversion());
    EXPECT_TRUE(TRawValueFormat::FromDefinition(0x0002, 0, 1).NeedsConversion());
    EXPECT_TRUE(TRawValueFormat::FromDefinition(0x0004, 0, 1).NeedsConversion());
    EXPECT_FALSE(TRawValueFormat::FromDefinition(0x0006, 0, 1).NeedsConversion());
    EXPECT_TRUE(TRawValueFormat::FromDefinition(0x000C, 0, 0.1).NeedsConversion());
    // Width code 5 ignores the factor, as the "other width" row above shows.
    EXPECT_FALSE(TRawValueFormat::FromDefinition(0x000A, 0, 0.1).NeedsConversion());
}

} // namespace
