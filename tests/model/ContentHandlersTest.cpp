/*
 * Checks the handlers that give each content type its storage, range, NaN codes, comparison and
 * text. Most tests turn an input into a TParValue3 with Make and read it back, either through the
 * static functions of TParValue3 or by passing its payload to the handler from Handler::get.
 * Tables hold one case per row, keyed by content type number, and SCOPED_TRACE or a message names
 * the failing row. The constant recurring throughout is the set of NaN codes 0 to 34, which in
 * most integer types occupy the 35 highest raw values. The text tests also depend on process-wide
 * format settings, which their fixture replaces and restores.
 */
#include "FakeDefinitions.h"
#include "ParValueTestSupport.h"

#include "foundation/DecimalWords.h"
#include "foundation/PackedWords.h"
#include "foundation/SpecialValueText.h"
#include "foundation/ValueDisplayFormat.h"
#include "model/ContentHandler.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

using namespace bkv::parvalue;

namespace {

// Powers of two are exact as doubles, which the 64-bit limits are not: I64Max and U64Max round up
// to Pow2(63) and Pow2(64), so these serve as expected values.
constexpr double Pow2(int n) { return std::ldexp(1.0, n); }
constexpr std::int64_t I64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t I64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t U64Max = std::numeric_limits<std::uint64_t>::max();

// --- the registry -----------------------------------------------------------------------------

TEST(ContentHandlers, PropertiesOfEveryContentType)
{
    // Here max is the highest storable value and validMax the highest that is still a number. They
    // differ where NaN codes take the top of the range: for type 2, 127 - 35 = 92.
    struct Row {
        unsigned t;
        int storage;
        double min, max, validMax;
        unsigned width;
    };
    // The largest finite float, written as a double.
    const double f32 = 3.4028234663852886e38;
    // Types 18 and 20 reserve codes as well, but 35 is lost when their limits are rounded to
    // double, so both columns show the same figure. The limits of type 23 come from a 20-bit
    // signed mantissa times 10^15: -524288 * 10^15 = -5.24288e20.
    const Row rows[] = {
        {0, 0, 0, 0, 0, 0},
        {1, 1, -128, 127, 127, 8},
        {2, 1, -128, 127, 92, 8},
        {3, 1, 0, 255, 255, 8},
        {4, 1, 0, 255, 220, 8},
        {5, 1, -32768, 32767, 32767, 16},
        {6, 1, -32768, 32767, 32732, 16},
        {7, 1, 0, 65535, 65535, 16},
        {8, 1, 0, 65535, 65500, 16},
        {9, 1, -2147483648.0, 2147483647.0, 2147483647.0, 32},
        {10, 1, -2147483648.0, 2147483647.0, 2147483612.0, 32},
        {11, 1, 0, 4294967295.0, 4294967295.0, 32},
        {12, 1, 0, 4294967295.0, 4294967260.0, 32},
        {13, 3, -140737488355328.0, 140737488355327.0, 140737488355327.0, 48},
        {14, 3, -140737488355328.0, 140737488355327.0, 140737488355292.0, 48},
        {15, 2, 0, 281474976710655.0, 281474976710655.0, 48},
        {16, 2, 0, 281474976710655.0, 281474976710620.0, 48},
        {17, 3, -Pow2(63), Pow2(63), Pow2(63), 64},
        {18, 3, -Pow2(63), Pow2(63), Pow2(63), 64},
        {19, 2, 0, Pow2(64), Pow2(64), 64},
        {20, 2, 0, Pow2(64), Pow2(64), 64},
        {21, 1, -f32, f32, f32, 32},
        {22, 1, -DBL_MAX, DBL_MAX, DBL_MAX, 64},
        {23, 1, -5.24288e20, 5.24287e20, 5.24287e20, 32},
        {24, 1, 0, 0, 0, 16},
        {25, 1, 0, 0, 0, 32},
        {26, 1, -32768, 32767, 32732, 16},
        {27, 1, -32768, 32767, 32732, 16},
        {28, 2, 0, 65535, 65500, 16},
        {29, 2, 0, 65535, 65500, 16},
        {30, 2, 0, 65535, 65500, 16},
        {31, 2, 0, 4294967295.0, 4294967260.0, 32},
        {32, 2, 0, 65535, 65500, 16},
        {33, 2, 0, 4294967295.0, 4294967260.0, 32},
        {34, 2, 0, 0, 0, 16},
        {35, 2, 0, 0, 0, 32},
        {36, 2, 0, 0, 0, 16},
        {37, 2, 0, 0, 0, 16},
        {38, 2, 0, 0, 0, 16},
        {39, 2, 0, 0, 0, 32},
        {40, 2, 0, 0, 0, 48},
        {41, 2, 0, 0, 0, 48},
        {42, 2, 0, 0, 0, 64},
        {43, 2, 0, 0, 0, 16},
        {44, 2, 0, 65535, 65500, 16},
        {45, 2, 0, 0, 0, 16},
        {46, 2, 0, 0, 0, 16},
        {47, 1, 0, 65535, 65535, 16},
        {48, 1, 0, 65535, 65535, 16},
    };
    // Rows are used with their type number as index into ContentTypeCodes, so a new content type
    // needs a row here before the test compiles.
    static_assert(std::size(rows) == ContentTypeCount);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.t);
        const Handler::ContentHandler& h = Handler::get(r.t);
        EXPECT_EQ(h.type_code(), ContentTypeCodes[r.t]);
        EXPECT_EQ(h.storage_kind(), r.storage);
        EXPECT_EQ(h.min_value(), r.min);
        EXPECT_EQ(h.max_value(), r.max);
        EXPECT_EQ(h.valid_max(), r.validMax);
        EXPECT_EQ(ContentTypeMin(r.t), r.min);
        // ContentTypeMax answers with the highest valid value, not with the highest storable one
        // that max_value gives.
        EXPECT_EQ(ContentTypeMax(r.t), r.validMax);
        EXPECT_EQ(ContentTypeBitWidth(r.t), r.width);
    }
    // Types 47 and 48 are further instances of the unsigned 16-bit handler.
    EXPECT_NE(&Handler::get(47), &Handler::get(7));
    EXPECT_EQ(typeid(Handler::get(47)), typeid(Handler::get(7)));
    EXPECT_EQ(typeid(Handler::get(48)), typeid(Handler::get(7)));
}

TEST(ContentHandlers, TypePredicates)
{
    // Each predicate is compared for every type, so a type wrongly added to a group fails just as
    // one left out does.
    for (unsigned t = 0; t < ContentTypeCount; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(ContentTypeIsAbsoluteTime(t), t == 28 || t == 29);
        EXPECT_EQ(ContentTypeIsRelativeTime(t), t >= 30 && t <= 33);
        EXPECT_EQ(ContentTypeIsNumeric(t), t >= 1 && t <= 27);
        EXPECT_EQ(ContentTypeIsTemperature(t), t == 26 || t == 27);
        EXPECT_EQ(ContentTypeIsVariantCoded(t), t == 23);
        // Types 26 and 27 do not count as signed although their range starts at -32768; neither do
        // the floating-point and decimal types 21 to 25.
        EXPECT_EQ(ContentTypeIsSigned(t), t == 1 || t == 2 || t == 5 || t == 6 || t == 9 || t == 10 || t == 13 ||
                                              t == 14 || t == 17 || t == 18);
        EXPECT_EQ(IsIOType(t), t == 34 || t == 35);
        // Type 34 is the one type with a node but no address.
        const bool node = t == 34 || t == 35 || t == 37 || t == 40 || t == 42;
        const bool address = t == 35 || t == 37 || t == 40 || t == 42;
        EXPECT_EQ(Handler::get(t).has_node(), node);
        EXPECT_EQ(Handler::get(t).has_address(), address);
    }
    EXPECT_TRUE(ContentTypeIsIntegral(1));
    EXPECT_FALSE(ContentTypeIsIntegral(22));
    // 200 lies beyond the registered types and yields a width of 0.
    EXPECT_EQ(ContentTypeBitWidth(200), 0u);
}

// --- creation and reading back, family by family ------------------------------------------------

struct Out {
    // The expected reading: value counts only when valid is true, code only when it is false. V
    // and N below build the two forms.
    bool valid;
    double value;
    std::uint32_t code;
};
Out V(double x) { return {true, x, 0}; }
Out N(std::uint32_t code) { return {false, 0, code}; }

struct Row {
    unsigned t;
    In in;
    Out out;
};

// Creates each value and checks that all ways of reading it agree: validity, double, NaN code,
// flags and zero test. The ASSERT leaves only this function, so the calling test goes on after it.
void CheckRows(std::initializer_list<Row> rows)
{
    for (const Row& r : rows) {
        SCOPED_TRACE(Describe(r.t, r.in));
        const TParValue3 v = Make(r.t, r.in);
        ASSERT_EQ(v.content_type, r.t);
        // A variant records that it carries a quantity, not how it was made.
        const int how = r.t == pvst_variant ? pvf_variant : r.in.kind == In::Integer ? pvf_set_integer : pvf_set_double;
        EXPECT_EQ(v.flags & (pvf_set_double | pvf_set_integer | pvf_variant), how);
        EXPECT_EQ(TParValue3::is_valid(&v), r.out.valid);
        const double x = TParValue3::as_double(&v);
        if (r.out.valid) {
            // Compared exactly, so the expected values must be the very doubles that the stored
            // form gives back.
            EXPECT_EQ(x, r.out.value);
            EXPECT_EQ(TParValue3::nan_code(&v), 0u);
            EXPECT_FALSE(v.flags & pvf_nan);
            EXPECT_EQ(TParValue3::is_zero(&v), r.out.value == 0);
        } else {
            // An invalid value reads as a NaN double that carries the code in itself, so the code
            // can be had from the double as well as from the value.
            EXPECT_TRUE(IsNaN(x));
            EXPECT_EQ(NaNCodeOfDouble(x), r.out.code);
            EXPECT_EQ(TParValue3::nan_code(&v), r.out.code);
            EXPECT_TRUE(v.flags & pvf_nan);
            EXPECT_FALSE(TParValue3::is_zero(&v));
        }
    }
}

TEST(ContentHandlerFamilies, IntegersWithoutNaNCodes)
{
    const double nan = MakeNaNDouble(3);
    CheckRows({
        {1, Dbl(127.4), V(127)},
        {1, Dbl(-128.6), V(-128)},
        {1, Dbl(2.5), V(3)},
        {1, Dbl(-2.5), V(-3)},
        {1, Dbl(nan), V(0)},
        {1, SInt(-200), V(-128)},
        {3, Dbl(-5), V(0)},
        {3, Dbl(255.4), V(255)},
        {3, Int(300), V(255)},
        {3, SInt(-1), V(255)}, // read unsigned
        {5, Dbl(-40000), V(-32768)},
        {5, Scaled(0.1, 23.46), V(23.5)},
        {7, SInt(-1), V(65535)},
        {7, Dbl(1e300), V(65535)},
        {9, Dbl(3e9), V(2147483647)},
        {9, Int(0x80000000ull), V(2147483647)},
        {9, SInt(-5), V(-5)},
        {11, SInt(-1), V(4294967295.0)},
        {11, Dbl(-1), V(0)},
        {47, Dbl(70000), V(65535)},
        {48, Dbl(12.4), V(12)},
        {48, Scaled(2, 7), V(8)},
    });
}

// The code is the distance from the top: 93 in type 2 is 127 - 93 = 34, while 92 is still a
// number. Doubles are clamped first, so 200 lands on 127 and reads as code 0. Integers too large
// for the type give 0 instead, except in type 12, where the low 32 bits are used.
TEST(ContentHandlerFamilies, IntegersWithNaNCodes)
{
    CheckRows({
        {2, Dbl(93), N(34)},
        {2, Dbl(200), N(0)}, // clamped to 127
        {2, Dbl(92), V(92)},
        {2, Int(200), V(0)}, // a wrong word, not a code
        {2, Int(127), N(0)},
        {2, SInt(-300), V(-128)},
        {4, Dbl(221), N(34)},
        {4, Int(255), N(0)},
        {6, Dbl(32733), N(34)},
        {6, Dbl(32732), V(32732)},
        {6, Dbl(MakeNaNDouble(5)), N(5)},
        {6, Dbl(MakeNaNDouble(40)), V(0)}, // unknown code: the value 0
        {6, Scaled(0.1, 23.46), V(23.5)},
        {6, Scaled(0.1, 3273.3), N(34)},
        {8, Int(65535), N(0)},
        {8, Int(0x1FFFF), V(0)},
        {10, Int(2147483647), N(0)},
        {10, SInt(-2147483649LL), V(-2147483648.0)},
        {12, Int(4294967295ull), N(0)},
        {12, Int(0x1FFFFFFFEull), N(1)}, // the low 32 bits decide
        {26, Dbl(-300), V(-300)},
        {27, Dbl(32767), N(0)},
    });
}

TEST(ContentHandlerFamilies, Integers48And64Bit)
{
    // The signed 48-bit range runs from -2^47 to 2^47 - 1. In type 14 the value 2^47 - 35 is 34
    // below the top and so is code 34; 2^47 - 36 is the highest valid number.
    const double p47 = Pow2(47);
    // Near the 64-bit limits a double cannot tell neighbours apart. A clamped 1e19 in type 17
    // therefore reads back as 2^63, and in type 18 the same clamping lands on the word for code 0.
    CheckRows({
        {13, Dbl(1e20), V(p47 - 1)},
        {13, SInt(-(1LL << 50)), V(-p47)},
        {13, Int((1ull << 47) - 10), V(p47 - 10)},
        {13, Dbl(-3.5), V(-4)},
        {14, Dbl(p47 - 35), N(34)},
        {14, Dbl(p47 - 36), V(p47 - 36)},
        {14, Int((1ull << 47) - 1), N(0)},
        {14, Int(1ull << 50), V(0)},
        {14, SInt(MakeNaNInt64(7)), N(7)},
        {14, Dbl(MakeNaNDouble(40)), V(0)},
        {14, SInt(-(1LL << 50)), V(-p47)},
        {15, Dbl(-3), V(0)},
        {15, Int(1ull << 49), V(Pow2(48) - 1)},
        {16, Int(U64Max), N(0)},
        {16, Int((1ull << 48) - 35), N(34)},
        {16, Dbl(MakeNaNDouble(9)), N(9)},
        {17, Dbl(1e19), V(Pow2(63))},
        {17, Dbl(-1e19), V(-Pow2(63))},
        {17, SInt(I64Min), V(-Pow2(63))},
        {18, Dbl(1e19), N(0)},
        {18, SInt(MakeNaNInt64(3)), N(3)},
        {18, SInt(-7), V(-7)},
        {19, Dbl(-1), V(0)},
        {19, Dbl(2e19), V(Pow2(64))},
        {20, Int(U64Max - 5), N(5)},
        {20, Int(U64Max - 35), V(static_cast<double>(U64Max - 35))},
    });
}

// Decimal words hold a signed mantissa and a 5-bit signed power of ten, where the bit pattern
// 10000 marks NaN. In type 24 the word 0xF096 has exponent 11110, or -2, and mantissa 150, which
// gives 1.5. In type 23 the mantissa is the low 20 bits and the exponent the 5 bits above:
// 0x0A100007 is 7 * 10^1 = 70, and 0x01F00003 is 3 * 10^-1.
TEST(ContentHandlerFamilies, FloatDoubleVariantAndDecimalWords)
{
    // A float has 24 bits of precision, so 16777217 comes back as 16777216. In a NaN variant the
    // code is counted down from mantissa 0x7FFFF: 0x7FFFA means 5, and a mantissa of 5 means
    // 0x7FFFA.
    CheckRows({
        {21, Dbl(1.1), V(static_cast<double>(1.1f))},
        {21, Dbl(1e39), N(0)},
        {21, Dbl(MakeNaNDouble(5)), N(5)},
        {21, Int(16777217), V(16777216)},
        {21, Int(MakeNaNUInt64(3)), N(3)},
        {22, Dbl(MakeNaNDouble(40)), N(40)}, // a double keeps any NaN payload
        {22, Dbl(1e300), V(1e300)},
        {22, Int(MakeNaNUInt64(2)), N(2)},
        {22, Int(U64Max - 35), V(static_cast<double>(U64Max - 35))},
        {23, Dbl(static_cast<double>(0x0A100007u)), V(70)},
        {23, Dbl(static_cast<double>(0x01000005u)), N(0x7FFFA)},
        {23, Int(0x0707FFFA), N(5)},
        {23, Int(0x00F80000), V(-5.24288e20)},
        {23, Dbl(static_cast<double>(0x01F00003u)), V(0.3)},
        {24, Dbl(0xF096), V(1.5)},
        {24, Dbl(0x1F096), V(1.5)},
        {24, Int(0x83FF), N(0)},
        {24, Dbl(MakeNaNDouble(7)), N(0)}, // the NaN word keeps no code
        {24, Scaled(0.1, 1.5), V(1.5)},
        {25, Int(0x7BFFFFFF), V(6.7108863e22)},
        {25, Int(0x83FFFFFF), N(0)},
    });
}

// Type 28 holds hours and minutes as decimal digits, so 2400 and 3000 both stop at 2359. Raw words
// from 65501 upwards are codes in the 16-bit types: 65535 - 65501 = 34. An unknown code 40 becomes
// the value 0 in type 28 but is limited to code 34 in type 44.
TEST(ContentHandlerFamilies, TimesDatesEnumerationsColours)
{
    CheckRows({
        {28, Dbl(2400), V(2359)},
        {28, Dbl(1230.4), V(1230)},
        {28, Int(65535), N(0)},
        {28, Int(70000), V(0)},
        {28, Int(65501), N(34)},
        {28, Int(3000), V(2359)},
        {28, Dbl(MakeNaNDouble(7)), N(7)},
        {28, Dbl(MakeNaNDouble(40)), V(0)},
        {29, Dbl(65501), N(34)},
        {29, Dbl(-5), V(0)},
        {30, Dbl(70000), N(0)},
        {31, Int(4294967295ull), N(0)},
        {31, Int(0x1FFFFFFFFull), N(0)},
        {32, Int(65500), V(65500)},
        {33, Dbl(5e9), N(0)},
        {44, Dbl(MakeNaNDouble(40)), N(34)}, // the 16-bit form keeps code 34 at most
        {44, Dbl(-3), N(0)},
        {44, Int(65501), N(34)},
        {44, Int(5), V(5)},
        {46, Dbl(0x7FFF), V(0x7FFF)},
        {46, Int(0x1FFFF), N(0)},
    });
}

// These words are bit patterns, so no word in them stands for NaN, and a NaN double becomes 0. A
// double of -1 fills the width with ones. Integers lose their bits above the width, and type 45
// drops the fraction of 700.7 where the plain integer types would round.
TEST(ContentHandlerFamilies, BitPackedWords)
{
    // In the first row for type 40 the bits above 48 are dropped, and the address word, which is 0
    // there, comes back as 0xFFFF. The 64 ones of type 42 read as 2^64 because of double rounding.
    CheckRows({
        {34, Dbl(-1), V(65535)},
        {34, Dbl(70000), V(65535)},
        {34, Dbl(MakeNaNDouble(3)), V(0)},
        {35, Dbl(-1), V(4294967295.0)},
        {36, Int(0x1234567801020005ull), V(0x01020005)},
        {37, Dbl(-2), V(0xFFFE)},
        {38, Int(0x1234567801020005ull), V(0x01020005)},
        {39, Dbl(0x01020005), V(0x01020005)},
        {40, Int(0x0001000001020005ull), V(static_cast<double>(0xFFFF01020005ull))},
        {41, Int(0xFFFF123456789ABCull), V(static_cast<double>(0x123456789ABCull))},
        {42, Dbl(-1), V(Pow2(64))},
        {43, Int(0xFFFFFFFF), V(0xFFFF)},
        {45, Dbl(700.7), V(700)},
    });
    // No content type: the dummy stores nothing.
    const TParValue3 v = Make(0, Dbl(5));
    // The payload is checked as well as the validity, since an invalid value could still have
    // stored something.
    EXPECT_EQ(v.payload, 0u);
    EXPECT_FALSE(TParValue3::is_valid(&v));
}

TEST(ContentHandlerFamilies, IntegerReadings)
{
    struct Case {
        unsigned t;
        In in;
        std::uint64_t u;
        std::int64_t i;
    };
    // Scaled values are read as floor(x + 0.01), so 12.995 gives 13. A plain double is truncated
    // toward zero and stops at the integer limits, so 1e30 gives U64Max and I64Max. NaN codes
    // survive in the integer form of MakeNaNUInt64 and MakeNaNInt64, and type 19 hands its 64 bits
    // over unchanged, so U64Max reads as -1 when signed.
    const Case cases[] = {
        {6, Scaled(0.001, 12.995), 13, 13}, // floor (x + 0.01)
        {1, Dbl(-5), static_cast<std::uint64_t>(-5), -5},
        {11, Dbl(4294967295.0), 4294967295ull, 4294967295LL},
        {6, Dbl(32767), MakeNaNUInt64(0), MakeNaNInt64(0)},
        {22, Dbl(-2.7), static_cast<std::uint64_t>(-2), -2}, // truncated
        {22, Dbl(1e30), U64Max, I64Max},
        {22, Dbl(MakeNaNDouble(4)), MakeNaNUInt64(4), MakeNaNInt64(4)},
        {23, Dbl(static_cast<double>(0x0A100007u)), 70, 70},
        {24, Dbl(0xF096), 1, 1},
        {14, SInt(MakeNaNInt64(5)), MakeNaNUInt64(5), MakeNaNInt64(5)},
        {16, Int(MakeNaNUInt64(5)), MakeNaNUInt64(5), MakeNaNInt64(5)},
        {17, SInt(I64Min), static_cast<std::uint64_t>(I64Min), I64Min},
        {19, Int(U64Max), U64Max, -1},
        {28, Int(65535), MakeNaNUInt64(0), MakeNaNInt64(0)},
        {44, Int(7), 7, 7},
        {40, Int(0x000301020005ull), 0x000301020005ull, 0x000301020005LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.t, c.in));
        const TParValue3 v = Make(c.t, c.in);
        EXPECT_EQ(TParValue3::as_uint64(&v), c.u);
        EXPECT_EQ(TParValue3::as_int64(&v), c.i);
    }
}

// --- NaN codes ------------------------------------------------------------------------------------

// The raw integer word that carries a NaN code in a type's own raw form.
std::uint64_t RawNaNWord(unsigned t, std::uint32_t code)
{
    // Most integer types count the code down from their highest raw value. Types 21 and 22 take
    // the 64-bit integer form of a NaN, and the two scaled types have one fixed word each,
    // whatever the code.
    switch (t) {
    case 2: return 127 - code;
    case 4: return 255 - code;
    case 6: case 26: case 27: return 32767 - code;
    case 8: case 28: case 29: case 30: case 32: case 44: case 46: return 65535 - code;
    case 10: return 2147483647u - code;
    case 12: case 31: case 33: return 4294967295u - code;
    case 14: return (1ull << 47) - 1 - code;
    case 16: return (1ull << 48) - 1 - code;
    case 18: return static_cast<std::uint64_t>(MakeNaNInt64(code));
    case 20: case 21: case 22: return MakeNaNUInt64(code);
    // The mantissa counts down from 0x7FFFF and the exponent bits mark the NaN. The constant in
    // front fills bits above the exponent, which take no part in the code.
    case 23: return 0x0C000000u | TVariant32::NaNExponent | (0x7FFFFu - code);
    case 24: return TScaled16::NaNWord;
    case 25: return TScaled32::NaNWord;
    }
    // ADD_FAILURE does not leave the function, so a value still has to be returned.
    ADD_FAILURE() << "type " << t << " has no NaN word";
    return 0;
}

// Sends each code from 0 to MaxNaNCode through three ways in: set_nan on an existing value,
// creation from a NaN double, and creation from the raw integer word. All three must yield the
// same code and an invalid value.
TEST(NaNCodes, EveryCodeThroughEveryNaNCapableType)
{
    for (unsigned t = 0; t < ContentTypeCount; ++t) {
        // Types without NaN support are skipped; RawNaNWord has no case for them and would report
        // a failure.
        if ((ContentTypeCodes[t] & tcb_has_nan) == 0)
            continue;
        // The decimal words of types 24 and 25 have a single NaN word, so every code reads back as
        // 0.
        const bool keepsNoCode = t == 24 || t == 25;
        for (std::uint32_t code = 0; code <= MaxNaNCode; ++code) {
            SCOPED_TRACE("type " + std::to_string(t) + " code " + std::to_string(code));
            const std::uint32_t want = keepsNoCode ? 0 : code;

            // Starts from a valid 5, so the invalid state must come from set_nan. Source and
            // result are the same object, which shows that the call works in place.
            TParValue3 v = Make(t, Dbl(5));
            TParValue3::set_nan(&v, code, 77, &v);
            EXPECT_FALSE(TParValue3::is_valid(&v));
            EXPECT_EQ(TParValue3::nan_code(&v), want);
            EXPECT_TRUE(v.flags & pvf_nan);
            EXPECT_EQ(v.stamp, 77u);

            const TParValue3 fromDouble = Make(t, Dbl(MakeNaNDouble(code)));
            EXPECT_EQ(TParValue3::nan_code(&fromDouble), want);
            EXPECT_FALSE(TParValue3::is_valid(&fromDouble));

            const TParValue3 fromRaw = Make(t, Int(RawNaNWord(t, code)));
            EXPECT_EQ(TParValue3::nan_code(&fromRaw), want);
            EXPECT_FALSE(TParValue3::is_valid(&fromRaw));
            EXPECT_TRUE(fromRaw.flags & pvf_nan);
        }
        // Codes beyond 34 given to set_nan.
        TParValue3 v = Make(t, Dbl(5));
        TParValue3::set_nan(&v, 1000, TParValue3::KeepStamp, &v);
        // Float and double have room for 1000 in the NaN itself, the variant limits it to 34, and
        // the other types fall back to code 0.
        const std::uint32_t want = t == 21 || t == 22 ? 1000 : t == 23 ? 34 : 0;
        EXPECT_EQ(TParValue3::nan_code(&v), want) << "type " << t;
        EXPECT_EQ(v.stamp, 1000u);
    }
}

// --- comparison ----------------------------------------------------------------------------------

TEST(ContentHandlers, Compare)
{
    struct Case {
        unsigned t;
        In a, b;
        int want;
    };
    // Invalid values sort before valid ones, and among themselves by code, not by raw word: 32767
    // is code 0 and comes before 32766, code 1. The 64-bit rows use neighbours that are equal as
    // doubles, so they pass only if integers are compared. In type 25 the word 0x7C000000 has a
    // negative mantissa and is smaller than 0x7BFFFFFF despite its larger bits.
    const Case cases[] = {
        {6, Dbl(10), Dbl(20), -1},
        {6, Dbl(20), Dbl(10), 1},
        {6, Dbl(10), Dbl(10), 0},
        {6, Dbl(32767), Dbl(-32000), -1},    // invalid before valid
        {6, Dbl(-32000), Dbl(32767), 1},
        {6, Dbl(32767), Dbl(32766), -1},     // codes 0 and 1
        {6, Dbl(32766), Dbl(32767), 1},
        {22, Dbl(MakeNaNDouble(2)), Dbl(MakeNaNDouble(2)), 0},
        {24, Dbl(0xF096), Dbl(0x0002), -1},  // decimal words by value: 1.5 < 2
        {25, Int(0x7BFFFFFF), Int(0x7C000000), 1},
        {17, SInt(1LL << 53), SInt((1LL << 53) + 1), -1},
        {19, Int(U64Max - 1), Int(U64Max), -1},
        {34, Dbl(0x0305), Dbl(0x0205), 1},   // raw bits
        {44, Int(3), Int(65535), 1},
        {43, Int(0x8000), Int(0x0001), 1},
        {40, Int(0x0000000101020005ull), Int(0x0000000201020005ull), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.t, c.a) + " vs " + Describe(c.t, c.b));
        const TParValue3 a = Make(c.t, c.a);
        const TParValue3 b = Make(c.t, c.b);
        EXPECT_EQ(Handler::get(c.t).compare(a.payload, b.payload), c.want);
    }
}

// --- type-specific accessors ------------------------------------------------------------------

TEST(ContentHandlers, IOWordsDescriptorsAndParts)
{
    const Handler::ContentHandler& io16 = Handler::get(pvst_io16);
    // The low byte 5 and the high byte 3 are handed over separately, with 255 for the part that a
    // 16-bit word does not hold. A type without an I/O word gives 0.
    EXPECT_EQ(io16.io_word(0x0305), MakeIOWord(5, 3, 255));
    EXPECT_EQ(Handler::get(pvst_io32).io_word(0x020C0007), 0x020C0007u);
    EXPECT_EQ(Handler::get(pvst_canaddress).io_word(0x020C), 0x020CFFFFu);
    EXPECT_EQ(Handler::get(pvst_double).io_word(5), 0u);

    // The word 0x01020005 splits into number 5, third part 2 and fourth part 1. The last field is
    // the address, 0xFFFF where the type stores none. Type 45 holds a plain number, which goes
    // into the first field, and a type without references returns a default descriptor.
    EXPECT_EQ(Handler::get(pvst_segm_func).reference_descriptor(0x01020005), (TRefDescriptor{0, 5, 2, 1, 0xFFFF}));
    EXPECT_EQ(Handler::get(pvst_ref_remote).reference_descriptor(0x000301020005),
              (TRefDescriptor{0, 5, 2, 1, 3}));
    EXPECT_EQ(Handler::get(pvst_link_parnum).reference_descriptor(700), (TRefDescriptor{700, 0, 0, 0, 0xFFFF}));
    EXPECT_EQ(Handler::get(pvst_int16_std).reference_descriptor(700), TRefDescriptor{});

    struct PartsCase {
        unsigned t;
        std::uint64_t want;
    };
    // fourth 1, third 2, number 5, address bytes 0x04 0x03
    for (const PartsCase& c : {PartsCase{36, 0x01020005}, PartsCase{38, 5}, PartsCase{39, 0x01020005},
                               PartsCase{40, 0x030401020005}, PartsCase{6, 0}}) {
        Handler::Payload p = 0;
        Handler::get(c.t).set_reference_parts(p, 1, 2, 5, 0x04, 0x03);
        EXPECT_EQ(p, c.want) << "type " << c.t;
    }
    // fourth 1, third 2, source 5, target 7, address bytes 0x04 0x03
    for (const PartsCase& c : {PartsCase{41, 0x010200050007}, PartsCase{42, 0x0304010200050007}, PartsCase{45, 7},
                               PartsCase{38, 0}}) {
        Handler::Payload p = 0;
        Handler::get(c.t).set_link_parts(p, 1, 2, 5, 7, 0x04, 0x03);
        EXPECT_EQ(p, c.want) << "type " << c.t;
    }

    EXPECT_EQ(Handler::get(pvst_binary).binary_bits(0x8001), 0x8001);
    EXPECT_EQ(Handler::get(pvst_enum).enum_item(12), 12);
    // The raw form of code 2 is the 16-bit word 65535 - 2, not the 64-bit word it was given as.
    EXPECT_EQ(Handler::get(pvst_enum).raw_bits(MakeNaNUInt64(2)), 65533u);
    EXPECT_EQ(Handler::get(pvst_color16).color_word(0x8005), 0x8005);
    EXPECT_EQ(Handler::get(pvst_ref_remote).raw_bits(0x000301020005), 0x000301020005u);
}

TEST(ContentHandlers, TypedViews)
{
    struct Case {
        unsigned t;
        In in;
        std::int32_t kind;
        std::uint64_t bits;
    };
    // Typed values carry doubles as their 64 bits, so the expected doubles are turned into the
    // same form and compared bit by bit.
    const auto d = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    // Type 14 shows its NaN as the 48-bit word 2^47 - 1 - 3, not in the 64-bit form it was given.
    // Type 40 changes kind with its address: 0xFFFF leaves a local reference that fits a double,
    // and with another address the whole word is passed as an integer. A variant gives None here,
    // because its typed form needs a unit number.
    const Case cases[] = {
        {6, Dbl(12), ParTypedValue::Double, d(12)},
        {13, SInt(-5), ParTypedValue::Int64, static_cast<std::uint64_t>(-5)},
        {14, SInt(MakeNaNInt64(3)), ParTypedValue::Int64, (1ull << 47) - 1 - 3}, // the 48-bit pattern
        {16, Int(MakeNaNUInt64(0)), ParTypedValue::Int64, (1ull << 48) - 1},
        {20, Int(U64Max), ParTypedValue::Int64, U64Max},
        {23, Dbl(static_cast<double>(0x0A100007u)), ParTypedValue::None, 0},
        {24, Dbl(0xF096), ParTypedValue::Double, d(1.5)},
        {25, Int(0x00000005), ParTypedValue::Double, d(5)},
        {28, Int(1230), ParTypedValue::Double, d(1230)},
        {34, Int(0x0305), ParTypedValue::Double, d(0x0305)},
        {40, Int(0xFFFF01020005ull), ParTypedValue::Double, d(0x01020005)}, // local: the reference
        {40, Int(0x000301020005ull), ParTypedValue::Int64, 0x000301020005ull},
        {41, Int(0x010200050007ull), ParTypedValue::Int64, 0x010200050007ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.t, c.in));
        const TParValue3 v = Make(c.t, c.in);
        ParTypedValue out;
        Handler::get(c.t).typed_value(out, v.payload);
        EXPECT_EQ(out.kind, c.kind);
        EXPECT_EQ(out.value, c.bits);
    }

    ParTypedValue out;
    const TParValue3 variant = Make(pvst_variant, Dbl(static_cast<double>(0x0A100007u)));
    // The unit number passed in replaces the one in the stored word, and the value 70 is kept.
    Handler::get(pvst_variant).variant_typed_value(out, variant.payload, 9);
    EXPECT_EQ(out.kind, ParTypedValue::VariantWord);
    EXPECT_EQ(out.value, TVariant32::Make(9, 70));
    EXPECT_EQ(Handler::get(pvst_variant).variant_word(variant.payload, 9), TVariant32::Make(9, 70));
    // The target still holds the variant word from above, so None shows that a handler of another
    // type clears it.
    Handler::get(pvst_int16_std).variant_typed_value(out, variant.payload, 9);
    EXPECT_EQ(out.kind, ParTypedValue::None);

    const TParValue3 tenths = Make(pvst_int16_nan, Scaled(0.1, 12.5));
    // Unscaling divides by the scale given: 12.5 / 0.1 = 125, and 40 / 0.1 = 400 even for a value
    // made without a scale. DOUBLE_EQ allows for 0.1 not being exact in binary.
    Handler::get(pvst_int16_nan).unscaled_value(out, tenths.payload, 0.1);
    EXPECT_EQ(out.kind, ParTypedValue::Double);
    EXPECT_DOUBLE_EQ(out.as_double(), 125.0);
    const TParValue3 plain = Make(pvst_uint16_std, Dbl(40));
    Handler::get(pvst_uint16_std).unscaled_value(out, plain.payload, 0.1);
    EXPECT_DOUBLE_EQ(out.as_double(), 400.0);
    const TParValue3 scaled = Make(pvst_scaled16, Dbl(0xF096));
    // A decimal word stays a decimal word: 1.5 / 0.1 = 15 is packed again and passed as an
    // integer. The NaN word comes through scaling unchanged.
    Handler::get(pvst_scaled16).unscaled_value(out, scaled.payload, 0.1);
    EXPECT_EQ(out.kind, ParTypedValue::Int64);
    EXPECT_EQ(out.value, TScaled16::FromDouble(15));
    const TParValue3 scaledNaN = Make(pvst_scaled32, Int(TScaled32::NaNWord));
    EXPECT_EQ(Handler::get(pvst_scaled32).scaled_word(scaledNaN.payload, 0.1), TScaled32::NaNWord);
}

// --- texts -----------------------------------------------------------------------------------------

class HandlerTextTest : public ::testing::Test {
protected:
    // The format settings are shared by the whole process. Fresh ones make texts such as "1,500"
    // and "293.15" independent of the machine, and the saved copy goes back in TearDown, which
    // gtest also runs after a failed check.
    void SetUp() override
    {
        saved = rtl::DefaultFormatSettings();
        rtl::DefaultFormatSettings() = rtl::FormatSettings{};
    }
    void TearDown() override { rtl::DefaultFormatSettings() = saved; }

    static QString Text(unsigned t, const In& in, const TValueDisplayFormat& f = {}, std::int32_t* e = nullptr)
    {
        const TParValue3 v = Make(t, in);
        // A start text that no case expects reveals a handler that leaves the output alone; types
        // without a text of their own must clear it.
        QString out = QStringLiteral("untouched");
        Handler::get(t).to_text(out, v.payload, f, e);
        return out;
    }

    FakeDefinitions definitions;
    rtl::FormatSettings saved;
};

TEST_F(HandlerTextTest, OwnTexts)
{
    TValueDisplayFormat enumFormat;
    enumFormat.EnumID = 7;
    struct Case {
        QString got;
        const char* want;
    };
    // Durations show their two largest parts: 90061 seconds are 1 day, 1 hour, 1 minute and 1
    // second, shown as "1d. 1h." Type 34 prints the high byte first, while type 35 prints its
    // upper word with the low byte first, so 0x020C gives 12.2. In type 43 each set bit names an
    // item, and 0x0005 gives the first and third, one per line.
    const Case cases[] = {
        {Text(28, Int(905)), "09:05"},
        {Text(30, Int(3599)), "59m. 59s."},
        {Text(31, Int(90061)), "1d. 1h."},
        {Text(32, Int(45)), "45 Min."},
        {Text(33, Int(90)), "1h. 30m."},
        {Text(34, Int(0x0305)), "3.5"},
        {Text(35, Int(0x020C0007)), "12.2.7"},
        {Text(36, Int(0x0102)), "1.2"},
        {Text(36, Int(0x00012345)), "255.255"}, // saturated to 16 bits
        {Text(37, Int(0xFF0C)), "12"},
        {Text(38, Int(0x01020005)), "5"},
        {Text(39, Int(0x01020005)), "1.2.5"},
        {Text(40, Int(0x000301020005ull)), "[3.0] 1.2.5"},
        {Text(41, Int(TLinkLocal48::Make(7, TRefLocal32::Make(1, 34, 5)))), "1287"},
        {Text(42, Int(TLinkRemote64::Make(TLinkLocal48::Make(7, 0x01020005), 0xFF04))), "[4] 1.2.5->7"},
        {Text(43, Int(0x0005), enumFormat), "Fan\r\nValve"},
        {Text(43, Int(0x0005)), "Enum not found!"},
        {Text(44, Int(2), enumFormat), "Pump"},
        {Text(44, Int(2)), ""},
        {Text(45, Int(700)), "700"},
        {Text(46, Int(0x7FFF)), "32767"},
        {Text(6, Dbl(5)), ""}, // numbers are formatted by the value text
        {Text(0, Dbl(5)), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, QString::fromLatin1(c.want));
    EXPECT_EQ(Text(29, Int(0)), Date16Text(0));

    // Bit 2 belongs to item 3, so the filter keeps Valve and drops Fan.
    enumFormat.EnumFilter = {3};
    EXPECT_EQ(Text(43, Int(0x0005), enumFormat), QStringLiteral("Valve"));
    const TParValue3 bits = Make(43, Int(0x0007));
    // The filter has to go before counting, or the three set bits would not give three lines. A
    // word without set bits still takes one line, and type 44 takes one for the same payload.
    enumFormat.EnumFilter.clear();
    EXPECT_EQ(Handler::get(43).text_line_count(bits.payload, enumFormat), 3);
    EXPECT_EQ(Handler::get(43).text_line_count(0, enumFormat), 1);
    EXPECT_EQ(Handler::get(44).text_line_count(bits.payload, enumFormat), 1);
}

TEST_F(HandlerTextTest, NumbersShownThroughTheirHandler)
{
    TValueDisplayFormat kelvin; // stored in degrees Celsius, shown in kelvin
    kelvin.SystemBias = 273.15;
    // The bias is added for display: 20 + 273.15 = 293.15.
    EXPECT_EQ(Text(26, Dbl(20), kelvin), QStringLiteral("293.15"));
    EXPECT_EQ(Text(27, Dbl(-5), {}), QStringLiteral("-5"));

    TValueDisplayFormat watts;
    watts.PrefixStep = 3;
    // With a step of 3, bit 17 allows the exponent 3 and bit 18 the exponent 6. So 1500 becomes
    // 1.5 with exponent 3, and 2.5e6 becomes 2.5 with exponent 6.
    watts.PrefixMask = (1u << 17) | (1u << 18);
    watts.UnitText = QStringLiteral("W");
    const double w = static_cast<double>(TVariant32::Make(4, 1500));
    // 99 is no possible result, so the check below fails if the exponent is not written.
    std::int32_t e = 99;
    EXPECT_EQ(Text(23, Dbl(w), watts, &e), QStringLiteral("1.5"));
    EXPECT_EQ(e, 3);
    // Without a place to return the exponent the number is not scaled, since the caller could not
    // know which prefix to show.
    EXPECT_EQ(Text(23, Dbl(w), watts), QStringLiteral("1,500"));
    const double big = static_cast<double>(TVariant32::Make(4, 2.5e6));
    EXPECT_EQ(Text(23, Dbl(big), watts, &e), QStringLiteral("2.5"));
    EXPECT_EQ(e, 6);

    TValueDisplayFormat state; // a yes/no state
    state.UnitID = 59;
    state.UnitType = 2;
    EXPECT_EQ(Text(23, Dbl(static_cast<double>(TVariant32::Make(59, 1))), state), QStringLiteral("Yes"));
    // 0.95 is still taken as 1 and gives "Yes", while 5 matches neither state and gives an empty
    // text.
    EXPECT_EQ(Text(23, Dbl(static_cast<double>(TVariant32::Make(59, 0.95))), state), QStringLiteral("Yes"));
    EXPECT_EQ(Text(23, Dbl(static_cast<double>(TVariant32::Make(59, 5))), state), QString());
    // The unit number is the same, but with this type the value is shown as a plain number again.
    state.UnitType = 3;
    EXPECT_EQ(Text(23, Dbl(static_cast<double>(TVariant32::Make(59, 1))), state), QStringLiteral("1"));
}

} // namespace
