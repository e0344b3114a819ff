/*
 * Feeds typed texts and packed codes to the entry helpers and compares the results, with no frame
 * or session involved. Separators are passed in explicitly, so the outcome does not depend on the
 * machine's locale.
 */
#include "views/editor/ValueEntryHelpers.h"

#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

rtl::FormatSettings Separators(QChar thousands, QChar decimal)
{
    rtl::FormatSettings fs;
    fs.ThousandSeparator = thousands;
    fs.DecimalSeparator = decimal;
    return fs;
}

TEST(ValueEntry, ThousandSeparatorsCountOnlyBetweenGroupsOfThree)
{
    const rtl::FormatSettings dutch = Separators('.', ',');
    const rtl::FormatSettings english = Separators(',', '.');
    struct Case {
        const char* text;
        const rtl::FormatSettings* fs;
        std::optional<double> expected;
    };
    // Under Dutch separators "1.23" is refused rather than read as 123 or 1.23, because a
    // thousands separator must be followed by three digits. Blanks around a number are ignored,
    // but an empty text is no number.
    const Case cases[] = {
        {"1.234,5", &dutch, 1234.5},    {"12.5", &dutch, std::nullopt}, // no group of three: no number
        {"1.234.567", &dutch, 1234567}, {"1234,5", &dutch, 1234.5},      {"-1.000", &dutch, -1000},
        {"1.23", &dutch, std::nullopt}, {".123", &dutch, std::nullopt},  {"1,234.5", &english, 1234.5},
        {"12,34", &english, std::nullopt}, {"12.5", &english, 12.5},     {" 7 ", &english, 7},
        {"abc", &english, std::nullopt}, {"", &english, std::nullopt},   {"1,234.5,6", &english, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadEnteredNumber(QString::fromUtf8(c.text), *c.fs), c.expected) << c.text;
}

TEST(ValueEntry, WideIntegersKeepEveryDigit)
{
    const rtl::FormatSettings fs = Separators(',', '.');
    // This is 2^53 + 1, which a double would round to ...992, so the integer readers cannot go
    // through one. The next value is the largest 64-bit unsigned number.
    EXPECT_EQ(ReadEnteredInt64(QStringLiteral("9,007,199,254,740,993"), fs), 9007199254740993LL);
    EXPECT_EQ(ReadEnteredUInt64(QStringLiteral("18446744073709551615"), fs), 18446744073709551615ULL);
    EXPECT_EQ(ReadEnteredUInt64(QStringLiteral("-1"), fs), std::nullopt);
    EXPECT_EQ(ReadEnteredInt64(QStringLiteral("1.5"), fs), std::nullopt);
}

TEST(ValueEntry, ClampAndDurations)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ClampToRange(0, 150, 100), 100);
    EXPECT_EQ(ClampToRange(0, -5, 100), 0);
    // With the limits reversed the minimum wins. A NaN value also falls to the minimum, while a
    // NaN maximum means no upper limit.
    EXPECT_EQ(ClampToRange(10, 5, 0), 10);
    EXPECT_EQ(ClampToRange(0, nan, 100), 0);
    EXPECT_EQ(ClampToRange(0, 500, nan), 500);
    EXPECT_EQ(RelTimeTextsToSeconds({}, {}, {}, {}), 0);
    // 86400 + 7200 + 180 + 4 seconds. An unreadable or empty part counts as 0, and 30000 days
    // exceed what 32 signed bits hold.
    EXPECT_EQ(RelTimeTextsToSeconds("1", "2", "3", "4"), 93784);
    EXPECT_EQ(RelTimeTextsToSeconds("1", "x", "", "30"), 86430);
    EXPECT_EQ(RelTimeTextsToSeconds("30000", "0", "0", "0"), 2592000000LL);
}

TEST(ValueEntry, QuantityChoiceCodes)
{
    struct Case {
        std::uint32_t code;
        std::int32_t quantity, choice, exponent;
    };
    // The quantity is the code divided by 10000: 590001 gives 59 with choice 1. In 76910 the
    // remainder 6910 carries exponent 3 and leaves the choice 0. Only 1230000 exceeds six digits
    // and sets Overflow.
    const Case cases[] = {
        {590001, 59, 1, 0}, {70000, 7, 0, 0}, {76910, 7, 0, 3}, {76920, 7, 0, 6}, {76310, 7, 0, -3},
        {1230000, 123, 0, 0}, // a quantity from 100 on keeps its hundreds
    };
    for (const Case& c : cases) {
        TQuantityChoice choice;
        DecodeQuantityChoice(c.code, choice);
        EXPECT_EQ(QuantityOfChoice(choice), c.quantity) << c.code;
        EXPECT_EQ(choice.Choice, c.choice) << c.code;
        EXPECT_EQ(QuantityChoiceExponent(choice), c.exponent) << c.code;
        EXPECT_EQ(choice.Overflow, c.code > 999999) << c.code;
    }
}

} // namespace
