#include "foundation/DecimalWords.h"
#include "foundation/NaNCodes.h"
#include "foundation/PackedWords.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

TEST(NaNForms, EveryCodeSurvivesEveryForm)
{
    for (std::uint32_t code = 0; code <= MaxNaNCode; ++code) {
        SCOPED_TRACE(code);
        const std::uint16_t w16 = MakeNaNUInt16(code);
        EXPECT_TRUE(IsNaNUInt16(w16));
        EXPECT_EQ(NaNCodeOfUInt16(w16), code);

        const std::uint64_t u64 = MakeNaNUInt64(code);
        EXPECT_TRUE(IsNaNUInt64(u64));
        EXPECT_EQ(NaNCodeOfUInt64(u64), code);
        EXPECT_EQ(NaNCodeOfDouble(UInt64ToDouble(u64)), code);
        EXPECT_EQ(NaNCodeOfFloat(UInt64ToFloat(u64)), code);

        const std::int64_t i64 = MakeNaNInt64(code);
        EXPECT_TRUE(IsNaNInt64(i64));
        EXPECT_EQ(NaNCodeOfInt64(i64), code);
        EXPECT_EQ(NaNCodeOfDouble(Int64ToDouble(i64)), code);
        EXPECT_EQ(NaNCodeOfFloat(Int64ToFloat(i64)), code);

        for (bool quiet : {true, false}) {
            const double d = MakeNaNDouble(code, quiet);
            EXPECT_TRUE(IsNaN(d));
            EXPECT_TRUE(std::isnan(d)); // never an infinity, even signalling with code 0
            EXPECT_EQ(NaNCodeOfDouble(d), code);
            EXPECT_EQ(NaNCodeOfFloat(DoubleToFloat(d)), code);
        }

        const std::uint32_t f = MakeNaNFloat(code);
        EXPECT_TRUE(IsNaNFloatBits(f));
        EXPECT_EQ(NaNCodeOfFloat(f), code);

        TVariant32 v;
        v.Word = 0x06000000; // quantity 3
        v.SetNaN(code);
        const TVariantValue dv = TVariant32::DecodeWord(v.Word);
        EXPECT_EQ(dv.quantity, 3);
        EXPECT_EQ(NaNCodeOfDouble(dv.value), code);
        EXPECT_EQ(TVariant32::Make(3, MakeNaNDouble(code)), v.Word);
    }
}

TEST(NaNForms, BoundariesAndClamping)
{
    EXPECT_FALSE(IsNaNUInt16(65500));
    EXPECT_EQ(NaNCodeOfUInt16(65500), 0u);
    EXPECT_EQ(NaNCodeOfUInt16(65501), 34u);
    EXPECT_EQ(NaNCodeOfUInt16(65535), 0u);
    // Codes above 34 are stored as 34 by the integer forms.
    EXPECT_EQ(MakeNaNUInt16(40), 65501);
    EXPECT_EQ(MakeNaNUInt64(40), MakeNaNUInt64(34));
    EXPECT_EQ(MakeNaNInt64(1000), MakeNaNInt64(34));
    EXPECT_FALSE(IsNaNUInt64(0xFFFFFFFFFFFFFFDCull));
    EXPECT_FALSE(IsNaNInt64(0x7FFFFFFFFFFFFFDCll));
    EXPECT_EQ(Bits(MakeNaNDouble(5, true)), 0x7FF8000010000005ull);
    EXPECT_EQ(Bits(MakeNaNDouble(5, false)), 0x7FF0000010000005ull);

    EXPECT_EQ(NaNCodeOfDouble(UInt64ToDouble(0xFFFFFFFFFFFFFFFEull)), 1u);
    EXPECT_EQ(Bits(UInt64ToDouble(0xFFFFFFFFFFFFFFFEull)) >> 32, 0x7FF80000u);
    EXPECT_EQ(UInt64ToDouble(0xFFFFFFFFFFFFFFDCull), static_cast<double>(0xFFFFFFFFFFFFFFDCull));
    EXPECT_EQ(Int64ToDouble(-5), -5.0);

    // Infinities are NaN to the float form.
    EXPECT_TRUE(IsNaNFloatBits(0x7F800000));
    EXPECT_TRUE(IsNaNFloatBits(0xFF800000));
    EXPECT_EQ(NaNCodeOfFloat(0xFF812345), 0x012345u);
    EXPECT_EQ(DoubleToFloat(1e39), 0x7F800000u);
    EXPECT_EQ(std::bit_cast<float>(DoubleToFloat(1.5)), 1.5f);
}

TEST(DecimalNormalizer, PicksLargestMantissa)
{
    struct Case {
        double x, maxLog;
        bool ok;
        std::int32_t mantissa, exponent;
    };
    const Case cases[] = {
        {0.0, TScaled16::MaxLog, true, 0, 0},
        {1.5, TScaled16::MaxLog, true, 150, -2},
        {-1.5, TScaled16::MaxLog, true, -150, -2},
        {1023, TScaled16::MaxLog, true, 1023, 0},
        {1024, TScaled16::MaxLog, true, 102, 1},
        {1e-14, TScaled16::MaxLog, true, 0, 0},   // shift above 15: becomes 0
        {1.023e18, TScaled16::MaxLog, true, 1023, 15},
        {1e20, TScaled16::MaxLog, false, 0, 0},   // shift below -15
        {67108863, TScaled32::MaxLog, true, 67108863, 0},
        {524286, TVariant32::MaxLog, true, 524286, 0},
        {524287, TVariant32::MaxLog, true, 52429, 1}, // the limit lies just below log10(524287)
        {0.1, TVariant32::MaxLog, true, 100000, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const TDecimalParts d = DecimalNormalize(c.x, c.maxLog);
        EXPECT_EQ(d.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(d.mantissa, c.mantissa);
            EXPECT_EQ(d.exponent, c.exponent);
        }
    }
}

TEST(ScaledWords, EncodeAndDecode)
{
    struct Case16 {
        double x;
        std::uint16_t word;
        double back;
    };
    const Case16 cases16[] = {
        {1.5, 0xF096, 1.5},         {1023, 0x03FF, 1023},      {1024, 0x0866, 1020},
        {1e-14, 0x0000, 0},         {-2e18, 0x7C00, -1.024e18}, {2e18, 0x7BFF, 1.023e18},
        {-1.024e18, 0x7C00, -1.024e18}, {0.3, 0xE800 | 300, 0.3}, {-0.25, 0xE800 | (-250 & 0x7FF), -0.25},
    };
    for (const Case16& c : cases16) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(TScaled16::FromDouble(c.x), c.word);
        EXPECT_EQ(TScaled16::Decode(c.word), c.back);
    }
    EXPECT_EQ(TScaled32::FromDouble(7e22), 0x7BFFFFFFu);
    EXPECT_EQ(TScaled32::FromDouble(-7e22), 0x7C000000u);
    // The bounds themselves and values a hair inside them reach the extreme words.
    EXPECT_EQ(TScaled32::FromDouble(-6.7108864e22), 0x7C000000u);
    EXPECT_EQ(TScaled16::FromDouble(-1.0239e18), 0x7C00);
    EXPECT_EQ(TScaled32::Decode(0x7BFFFFFF), 6.7108863e22);
    EXPECT_EQ(TScaled32::Decode(0x7C000000), -6.7108864e22);
    EXPECT_EQ(TScaled32::Decode(TScaled32::FromDouble(123.456)), 123.456);

    // Any NaN, whatever its code, becomes the NaN word and decodes as code 0.
    for (std::uint32_t code : {0u, 7u, 34u, 1000u}) {
        EXPECT_EQ(TScaled16::FromDouble(MakeNaNDouble(code)), TScaled16::NaNWord);
        EXPECT_EQ(TScaled32::FromDouble(MakeNaNDouble(code, false)), TScaled32::NaNWord);
    }
    EXPECT_EQ(Bits(TScaled16::Decode(TScaled16::NaNWord)), Bits(MakeNaNDouble(0)));
    EXPECT_EQ(Bits(TScaled32::Decode(TScaled32::NaNWord)), Bits(MakeNaNDouble(0)));

    // A word handed over as a number keeps its low bits.
    TScaled16 s;
    s.AssignBits(0x1F096);
    EXPECT_EQ(s.Word, 0xF096);
    s.AssignBits(std::nan(""));
    EXPECT_EQ(s.Word, TScaled16::NaNWord);
    s.Assign(0x7C00);
    EXPECT_EQ(s.Word, 0x7C00);
    TScaled32 s32;
    s32.AssignBits(-1);
    EXPECT_EQ(s32.Word, 0xFFFFFFFFu);
}

TEST(VariantWords, EncodeDecodeWithQuantity)
{
    EXPECT_EQ(TVariant32::Make(3, MakeNaNDouble(5)), 0x0707FFFAu);
    EXPECT_EQ(TVariant32::Make(3, MakeNaNDouble(99)), TVariant32::Make(3, MakeNaNDouble(34)));
    EXPECT_EQ(TVariant32::Make(3, 0.0), 0x06000000u);
    EXPECT_EQ(TVariant32::Make(0, -1e21), 0x00F80000u);
    EXPECT_EQ(TVariant32::Make(1, 1e21), 0x02F7FFFFu);
    EXPECT_EQ(TVariant32::Make(0, 5.24287e20), 0x00F7FFFFu);
    EXPECT_EQ(TVariant32::Make(0, -5.24288e20), 0x00F80000u);
    EXPECT_EQ(TVariant32::DecodeWord(0x00F80000).value, -5.24288e20);
    EXPECT_EQ(TVariant32::DecodeWord(0x02F7FFFF).value, 5.24287e20);
    EXPECT_EQ(TVariant32::DecodeWord(0x02F7FFFF).quantity, 1);

    const TVariantValue v = TVariant32::DecodeWord(TVariant32::Make(42, 21.5));
    EXPECT_EQ(v.value, 21.5);
    EXPECT_EQ(v.quantity, 42);

    // Exponent field 16 is a NaN whose code is 0x7FFFF minus the mantissa.
    EXPECT_EQ(NaNCodeOfDouble(TVariant32::DecodeWord(0x01000005).value), 0x7FFFAu);

    // A NaN handed over as a number keeps the destination's quantity; any other number replaces
    // the whole word.
    TVariant32 w;
    w.Word = 0x06000000;
    w.AssignBits(MakeNaNDouble(5));
    EXPECT_EQ(w.Word, 0x0707FFFAu);
    w.AssignBits(static_cast<double>(0x0A100007u));
    EXPECT_EQ(w.Word, 0x0A100007u);
    EXPECT_EQ(TVariant32::BitsToDouble(static_cast<double>(0x0A100007u)), 70.0);
    EXPECT_EQ(TVariant32::Decode(static_cast<double>(0x0A100007u)).quantity, 5);
    EXPECT_EQ(TVariant32::FromBits(MakeNaNDouble(2)), 0x0107FFFDu);
    w.Word = 0xFE000000;
    w.SetNaN(1);
    EXPECT_EQ(w.Word, 0xFF07FFFEu);
}

TEST(PackedWords, SettersFromDoublesAndIntegers)
{
    const double nan = MakeNaNDouble(3);
    struct Case {
        const char* name;
        std::uint64_t got, want;
    };
    const Case cases[] = {
        {"io16 -1", TIO16::FromDouble(-1), 0xFFFF},
        {"io16 70000", TIO16::FromDouble(70000), 0xFFFF},
        {"io16 nan", TIO16::FromDouble(nan), 0},
        {"io16 0x305", TIO16::FromDouble(0x305), 0x305},
        {"io16 int", TIO16::FromInteger(0x1000012345ull), 0xFFFF},
        {"io16 int low", TIO16::FromInteger(0x100000005ull), 5},
        {"can -1", TCanAddress16::FromDouble(-1), 0xFFFF},
        {"can -2", TCanAddress16::FromDouble(-2), 0xFFFE},
        {"can 70000", TCanAddress16::FromDouble(70000), 0xFFFF},
        {"can nan", TCanAddress16::FromDouble(nan), 0},
        {"enum nan", TEnum16::FromDouble(nan), 65532},
        {"enum -3", TEnum16::FromDouble(-3), 0xFFFF},
        {"color 12.9", TColor16::FromDouble(12.9), 12},
        {"io32", TIO32::FromDouble(-1), 0xFFFFFFFF},
        {"ref32", TRefLocal32::FromInteger(0x1234567801020005ull), 0x01020005},
        {"ref32 nan", TRefLocal32::FromDouble(nan), 0},
        {"remote48 int", TRefRemote48::FromInteger(0x0000000301020005ull), 0x000301020005},
        {"remote48 big address", TRefRemote48::FromInteger(0x0001000001020005ull), 0xFFFF01020005},
        {"remote48 double", TRefRemote48::FromDouble(static_cast<double>(0x000301020005ull)), 0x000301020005},
        {"remote48 2^63", TRefRemote48::FromDouble(9223372036854775808.0), 0xFFFF00000000},
        {"link48", TLinkLocal48::FromInteger(0xFFFF123456789ABCull), 0x123456789ABC},
        {"link64 double", TLinkRemote64::FromDouble(9223372036854775808.0), 0x8000000000000000},
        {"link64 neg", TLinkRemote64::FromDouble(-1), 0xFFFFFFFFFFFFFFFF},
        {"link64 nan", TLinkRemote64::FromDouble(nan), 0},
        {"parnum", TLinkParNum16::FromDouble(700.7), 700},
        {"binary", TBinary16::FromInteger(0xFFFFFFFFull), 0xFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(PackedWords, IOWordsAndReferenceDescriptors)
{
    EXPECT_EQ(TIO16::IOWord(0xFFE5), MakeIOWord(5, 0x7F, 255));
    EXPECT_EQ(TIO32::IOWord(0x00030010), 0x00030010u);
    EXPECT_EQ(TCanAddress16::IOWord(0x020C), 0x020CFFFFu);

    EXPECT_EQ(TRefLocal32::Descriptor(0x01020005), (TRefDescriptor{0, 5, 2, 1, 0xFFFF}));
    EXPECT_EQ(TRefRemote48::Descriptor(TRefRemote48::Make(0x01020005, 3)), (TRefDescriptor{0, 5, 2, 1, 3}));
    EXPECT_EQ(TLinkLocal48::Descriptor(TLinkLocal48::Make(7, 0x01220005)), (TRefDescriptor{7, 5, 0x22, 1, 0xFFFF}));
    EXPECT_EQ(TLinkRemote64::Descriptor(TLinkRemote64::Make(TLinkLocal48::Make(7, 0x01220005), 0x0102)),
              (TRefDescriptor{7, 5, 0x22, 1, 0x0102}));
    EXPECT_EQ(TLinkParNum16::Descriptor(700), (TRefDescriptor{700, 0, 0, 0, 0xFFFF}));
    EXPECT_EQ(TRefLocal32::Descriptor(0x01020005).NumberAndParts(), 0x01020005u);
}

} // namespace
