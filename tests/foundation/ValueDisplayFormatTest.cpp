/*
 * Tests how a display format turns a stored value into a shown one: the unit conversion, the
 * power-of-ten prefix, the number mask, and the setters and queries around them. The methods read
 * the fields of the format, which the tests set directly. Where there is no table the order of
 * lines matters, because an expectation relies on the fields left by the lines before it. The
 * table tests use a new format for each case.
 */
#include "foundation/ValueDisplayFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(ValueDisplayFormat, UnitConversion)
{
    TValueDisplayFormat f; // degrees Celsius shown in kelvin
    f.SystemBias = 273.15;
    EXPECT_DOUBLE_EQ(f.ToView(20), 293.15);
    EXPECT_DOUBLE_EQ(f.FromView(293.15), 20);
    f.Flags = TValueDisplayFormat::FlagFactorsOnly;
    EXPECT_EQ(f.ToView(20), 20);
    f.Flags = 0;
    f.ViewFactor = 0;
    // With a zero factor the value comes back as it is; the bias of 273.15, in force again, is not
    // added either.
    EXPECT_EQ(f.ToView(20), 20);
    f.ViewFactor = 2;
    f.SystemFactor = 0;
    EXPECT_EQ(f.FromView(7), 7);

    EXPECT_DOUBLE_EQ(ConvertValue(false, 0, 1, 273.15, 1, 20), 293.15);
    // With the first argument true both biases are ignored and only the factors count: 20 * 3 / 2
    // = 30.
    EXPECT_EQ(ConvertValue(true, 5, 2, 273.15, 3, 20), 30);
    EXPECT_EQ(ConvertValue(false, 5, 0, 273.15, 3, 20), 20);
}

TEST(ValueDisplayFormat, PrefixExponent)
{
    struct Case {
        std::uint16_t step;
        std::uint32_t mask;
        double x;
        std::int32_t exponent;
    };
    // Bit 16 + n stands for the exponent n times the step: with step 3 bit 17 is 3 and bit 15 is
    // -3, with step 2 bit 19 is 6. An exponent without its bit is not chosen, so 2.5e9 stays at 6.
    const std::uint32_t kiloMega = (1u << 17) | (1u << 18);
    const std::uint32_t all = 0xFFFFFFFF;
    const Case cases[] = {
        {3, kiloMega, 1500, 3},     {3, kiloMega, 999, 0},      {3, kiloMega, 2.5e6, 6},
        {3, kiloMega, 2.5e9, 6},    {3, kiloMega, 0.3, 0},      {3, kiloMega, -1500, 3},
        {3, kiloMega, 0, 0},        {1, all, 0.003, -3},         {1, all, 0.3, -1},
        {1, all, 1500, 3},          {1, all, 50, 0},             {0, all, 0.003, -3},
        // kilo and milli only: candidates compared around the gap
        {3, (1u << 17) | (1u << 15), 0.0001, -3}, {3, (1u << 17), 5e7, 3},
        {2, (1u << 17) | (1u << 19), 5e5, 6},
    };
    for (const Case& c : cases) {
        TValueDisplayFormat f;
        f.PrefixStep = c.step;
        f.PrefixMask = c.mask;
        EXPECT_EQ(f.PrefixExponent(c.x), c.exponent) << c.x << " step " << c.step;
    }
}

TEST(ValueDisplayFormat, ChooseMask)
{
    struct Case {
        std::uint32_t kind;
        const char* format;
        double x;
        const char* mask;
    };
    // Kind 2 goes by the format: 1 with 0.00 keeps two decimals. Kind 3 shows what the value
    // needs, up to the count in the format: with 0.000, 12.345 gets three and 12.5 one. The whole
    // number 12 still keeps one there, while 3e6 has none.
    const Case cases[] = {
        {1, "", 12, "#,##0"},         {1, "", 12.5, "#,##0.0"},      {1, "", 12.25, "#,##0.00"},
        {1, "", 2e11, "#,##0.0"},     {3, "", -12.25, "#,##0.00"},   {3, "0.000", 12.5, "#,##0.0"},
        {3, "0.000", 12.25, "#,##0.00"}, {3, "0.000", 12, "#,##0.0"},  {3, "0.000", 12.345, "#,##0.000"},
        {3, "0", 12.5, "#,##0"},      {4, "0.00000000", 1.5, "#,##0.0"}, {3, "0.000", 3e6, "#,##0"},
        {2, "0.0000000", 1, "#,##0"}, {2, "0.00", 1, "#,##0.00"},    {2, "#.", 1, "#,##0."},
        {2, "", 1.25, "#,##0"},
    };
    for (const Case& c : cases) {
        TValueDisplayFormat f;
        f.Kind = c.kind;
        f.FormatString = QString::fromLatin1(c.format);
        EXPECT_EQ(f.ChooseMask(c.x), QString::fromLatin1(c.mask)) << c.format << " " << c.x;
    }
}

TEST(ValueDisplayFormat, KindAndDecimals)
{
    TValueDisplayFormat f;
    f.SetKind(false, true);
    EXPECT_EQ(f.Kind, 1u);
    f.SetKind(true, true);
    EXPECT_EQ(f.Kind, 3u);
    // The flag stays set for the calls below. It turns the result for the same two arguments from
    // 3 into 4.
    f.Flags = TValueDisplayFormat::FlagFactorsOnly;
    f.SetKind(true, true);
    EXPECT_EQ(f.Kind, 4u);
    f.SetKind(true, false);
    EXPECT_EQ(f.Kind, 1u);
    f.FormatString = QStringLiteral("0.00");
    f.SetKind(false, false);
    EXPECT_EQ(f.Kind, 2u);

    EXPECT_EQ(f.FormatDecimals(), 2);
    // The limit only shortens: 5 leaves the two decimals alone, and a negative limit acts as 0 and
    // takes the point away too.
    f.LimitFormatDecimals(5);
    EXPECT_EQ(f.FormatString, QStringLiteral("0.00"));
    f.LimitFormatDecimals(1);
    EXPECT_EQ(f.FormatString, QStringLiteral("0.0"));
    f.LimitFormatDecimals(-3);
    EXPECT_EQ(f.FormatString, QStringLiteral("0"));
    EXPECT_EQ(f.FormatDecimals(), 0);

    EXPECT_FALSE(f.HasPrefixes());
    // Bit 16 is the exponent 0, so on its own it offers no prefix.
    f.PrefixMask = 0x10000;
    EXPECT_FALSE(f.HasPrefixes());
    f.PrefixMask |= 1u << 17;
    EXPECT_TRUE(f.HasPrefixes());
    EXPECT_FALSE(f.HasPrefixesAndUnitText());
    f.UnitText = QStringLiteral("W");
    EXPECT_TRUE(f.HasPrefixesAndUnitText());
    EXPECT_TRUE(f.HasPlainUnitPosition());
    f.UnitPosition = 2;
    EXPECT_FALSE(f.HasPlainUnitPosition());

    // U+00B5 is the micro sign, not the Greek letter mu, U+03BC.
    EXPECT_EQ(TValueDisplayFormat::PrefixLetter(-6), QChar(0xB5));
    EXPECT_EQ(TValueDisplayFormat::PrefixLetter(3), QLatin1Char('k'));
    EXPECT_EQ(TValueDisplayFormat::PrefixLetter(12), QLatin1Char('T'));
    // An exponent without a letter gives a point.
    EXPECT_EQ(TValueDisplayFormat::PrefixLetter(4), QLatin1Char('.'));
}

} // namespace
