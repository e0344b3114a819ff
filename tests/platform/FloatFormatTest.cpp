/*
 * Pins the conversion between numbers and text: mask formatting, the general, fixed and exponent
 * forms, and the parsing of floating point and integer texts. Tables pair an input with the exact
 * text or value expected. Many masks run under both English and Dutch settings, which shows that
 * the separators come from the settings and not from the mask.
 */
#include "FormatTestSettings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatFormat.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>

using namespace rtl;

TEST(FloatFormat, MasksInBothLocales)
{
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Rounding works on the decimal
    // digits: 1.005 is stored slightly below that value yet must print as 1.01. The section is
    // chosen by the rounded result, so 0.4 under "0;(0);nul" counts as zero and prints "nul". An
    // empty negative section falls back to the first one with a minus sign. In exponent masks
    // rounding can carry: 9999 becomes 1.00E+04. A value as large as 1e20 leaves the mask aside
    // for the general form.
    struct Case {
        const char* mask;
        double value;
        const char* english;
        const char* dutch;
    } cases[] = {
        {"0", 1234.5, "1235", "1235"},
        {"0", -1234.5, "-1235", "-1235"},
        {"0.00", 1.005, "1.01", "1,01"},
        {"0.00", 0.125, "0.13", "0,13"},
        {"#,##0", 1234567, "1,234,567", "1.234.567"},
        {"#,##0.00", -1234.5, "-1,234.50", "-1.234,50"},
        {"#,##0", 999, "999", "999"},
        {"#,##0", 0, "0", "0"},
        {"#.##", 0.5, ".5", ",5"},
        {"#", 0, "", ""},
        {"0.0#", 1.5, "1.5", "1,5"},
        {"0.0#", 1.234, "1.23", "1,23"},
        {"0.0#", 1, "1.0", "1,0"},
        {"0.##", 1, "1", "1"},
        {"000", 7, "007", "007"},
        {"00-00", 1234, "12-34", "12-34"},
        {"0.00E+00", 1234.5, "1.23E+03", "1,23E+03"},
        {"0.00E-00", 1234.5, "1.23E03", "1,23E03"},
        {"0.0E+0", 0.00012, "1.2E-4", "1,2E-4"},
        {"0.00E+00", 9999, "1.00E+04", "1,00E+04"},
        {"0.00E+00", 0, "0.00E+00", "0,00E+00"},
        {"0 \"kW\"", 12, "12 kW", "12 kW"},
        {"0 'x;y'", 3, "3 x;y", "3 x;y"},
        {"0;(0);nul", -5, "(5)", "(5)"},
        {"0;(0);nul", 0, "nul", "nul"},
        {"0;(0);nul", 0.4, "nul", "nul"},
        {"0.0;(0.0)", -0.04, "0.0", "0,0"},
        {"0.0;;nul", -2.25, "-2.3", "-2,3"},
        {"0.0", -0.01, "0.0", "0,0"},
        {"", 1.5, "1.5", "1,5"},
        {"0", 1e20, "1E20", "1E20"},
        {"0.000", 2.0 / 3.0, "0.667", "0,667"},
        {"0", 2.5, "3", "3"},
        {"0", -2.5, "-3", "-3"},
    };
    const FormatSettings en = EnglishSettings();
    const FormatSettings nl = DutchSettings();
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFloat(c.mask, c.value, en), c.english) << c.mask << " " << c.value;
        EXPECT_EQ(FormatFloat(c.mask, c.value, nl), c.dutch) << c.mask << " " << c.value;
    }
}

TEST(FloatFormat, GeneralFormAndSpecialValues)
{
    const FormatSettings en = EnglishSettings();
    // The sum is stored as 0.30000000000000004; rounding to 15 significant digits hides the tail.
    EXPECT_EQ(FloatToStr(0.1 + 0.2, en), "0.3");
    EXPECT_EQ(FloatToStr(100, en), "100");
    // These pairs mark where the general form changes to an exponent: 0.0001 is still written out
    // and 0.00001 is not, and 15 integral digits fit where 1e15, with 16, does not.
    EXPECT_EQ(FloatToStr(0.0001, en), "0.0001");
    EXPECT_EQ(FloatToStr(0.00001, en), "1E-5");
    EXPECT_EQ(FloatToStr(1e15, en), "1E15");
    EXPECT_EQ(FloatToStr(123456789012345.0, en), "123456789012345");
    EXPECT_EQ(FloatToStr(-1.5e-7, DutchSettings()), "-1,5E-7");
    // NaN and infinity bypass the mask altogether.
    EXPECT_EQ(FormatFloat("0.00", NAN, en), "NAN");
    EXPECT_EQ(FormatFloat("0.00", -INFINITY, en), "-INF");
    // Seven significant digits, an exponent of at least three.
    EXPECT_EQ(FloatToStrF(0.01, TFloatFormat::ffGeneral, 7, 3, en), "0.01");
    EXPECT_EQ(FloatToStrF(1.0 / 3.0, TFloatFormat::ffGeneral, 7, 3, DutchSettings()), "0,3333333");
    // Nine integral digits exceed the precision of seven, so the exponent form is used, padded to
    // three exponent digits.
    EXPECT_EQ(FloatToStrF(123456789.0, TFloatFormat::ffGeneral, 7, 3, en), "1.234568E008");
    EXPECT_EQ(FloatToStrF(0.00001, TFloatFormat::ffGeneral, 7, 3, en), "1E-005");
}

TEST(FloatFormat, FixedAndExponentForms)
{
    const FormatSettings en = EnglishSettings();
    // In fixed form, precision limits the significant digits before the decimals are filled in:
    // 1234.5678 at six digits is 1234.57, and three decimals make it "1234.570". In exponent form,
    // precision counts the significant digits and the last argument is the least number of
    // exponent digits, so 4 gives "E+0002". A value that rounds to zero loses its minus sign.
    struct Case {
        TFloatFormat format;
        int precision, digits;
        double value;
        const char* text;
    } cases[] = {
        {TFloatFormat::ffFixed, 6, 2, 12.5, "12.50"},
        {TFloatFormat::ffFixed, 6, 0, 812.5, "813"},
        {TFloatFormat::ffFixed, 6, 2, -0.004, "0.00"},
        {TFloatFormat::ffFixed, 6, 3, 1234.5678, "1234.570"}, // six significant digits first
        {TFloatFormat::ffFixed, 8, 3, 0.0005, "0.001"},
        {TFloatFormat::ffFixed, 4, 0, 123456.0, "1.235E+5"},  // more integral digits than the precision
        {TFloatFormat::ffExponent, 12, 4, 123.0, "1.23000000000E+0002"},
        {TFloatFormat::ffExponent, 4, 2, -0.00123, "-1.230E-03"},
        {TFloatFormat::ffExponent, 3, 0, 0.0, "0.00E+0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, en), c.text) << c.value;
    EXPECT_EQ(FloatToStrF(12.5, TFloatFormat::ffFixed, 6, 2, DutchSettings()), "12,50");
}

TEST(FloatFormat, ParsingFollowsTheDecimalSeparator)
{
    const FormatSettings en = EnglishSettings();
    const FormatSettings nl = DutchSettings();
    // The expected values are exact in binary, so plain equality is enough.
    EXPECT_EQ(StrToFloat("1,5", nl), 1.5L);
    EXPECT_EQ(StrToFloat(" -1.5e3 ", en), -1500.0L);
    EXPECT_EQ(StrToFloat(",5", nl), 0.5L);
    EXPECT_EQ(StrToFloat("+7", nl), 7.0L);
    // Under Dutch settings a point is not a decimal separator, and thousand separators are refused
    // on input even where the settings define one.
    for (const char* bad : {"1.5", "1.000,5", "", " ", "-", ",", "1e", "1,5x", "abc", "1 5"})
        EXPECT_THROW(StrToFloat(bad, nl), EConvertError) << bad;
    try {
        StrToFloat("x1", en);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'x1' is not a valid floating point value");
    }
}

TEST(FloatFormat, IntegerParsing)
{
    EXPECT_EQ(StrToInt("  -42"), -42);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("0x1a"), 26);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    // Written as a subtraction because 2147483648 doesn't fit an int, so negating it would not be
    // an int constant.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    // Leading spaces are accepted but a trailing one is not. The last text uses full-width digits,
    // which are refused although Unicode counts them as digits.
    for (const char* bad : {"2147483648", "", "12 ", "1.0", "-", "$", "0xG", "１２"})
        EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
    EXPECT_EQ(StrToIntDef("x", 9), 9);
}

// Hexadecimal takes every prefix and any bit pattern of the width; decimal keeps to the signed range.
TEST(FloatFormat, IntegerPrefixesAndPatterns)
{
    // Hex is limited by its value and not its length: "$0000000FF" has nine digits and gives 255,
    // while "0x100000000" needs 33 bits and fails. A minus sign applies after the pattern is read,
    // so "-$FFFFFFFF" negates -1 and gives 1. Without a prefix, "1F" is not hex and fails.
    const struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"0x1F", true, 31},        {"0X1F", true, 31},       {"$1F", true, 31},        {"x1F", true, 31},
        {"X1f", true, 31},         {"31", true, 31},         {"1F", false, 0},         {" -x10", true, -16},
        {"0xFFFFFFFF", true, -1},  {"$80000000", true, INT32_MIN}, {"$0000000FF", true, 255},
        {"4294967295", false, 0},  {"-1", true, -1},         {"0x100000000", false, 0}, {"x", false, 0},
        {"-$FFFFFFFF", true, 1},
    };
    for (const auto& c : cases) {
        std::int32_t value = 0;
        EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text), value), c.ok) << c.text;
        // The output is compared just on success; what it holds after a failure is not pinned
        // here.
        if (c.ok)
            EXPECT_EQ(value, c.value) << c.text;
    }
    std::int64_t wide = 0;
    ASSERT_TRUE(TryStrToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF"), wide));
    EXPECT_EQ(wide, -1);
    EXPECT_FALSE(TryStrToInt64(QStringLiteral("9223372036854775808"), wide));
}
