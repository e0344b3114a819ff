/*
 * Splits delimited text into fields, reads and writes integers with thousand separators, and
 * replaces part of a text. The integer functions take their separator from the default locale at
 * the time of the call, so the same input can be valid under one locale and give the fallback
 * under another. The fixture sets that locale and restores it after each test.
 */
#include "foundation/TextSplitting.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Pins the thread locale's thousand separator: "." for Dutch, "," for English, none for the C
// locale of a machine without regional settings.
class ThreadLocale : public ::testing::Test {
protected:
    // The default locale outlives a test, so without this reset the next one would inherit it.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    static void Dutch() { QLocale::setDefault(QLocale("nl_NL")); }
    static void English() { QLocale::setDefault(QLocale("en_US")); }
    static void NoRegionalSettings() { QLocale::setDefault(QLocale(QLocale::C)); }
};

} // namespace

TEST(TextSplitting, Fields)
{
    auto fields = SplitText("a;\"b\";;c;", ';', true);
    // A delimiter at the end opens one more, empty field, whereas an empty text has no fields at
    // all.
    EXPECT_EQ(fields->Items(), (QStringList{"a", "b", "", "c", ""}));
    EXPECT_EQ(SplitText("", ';', true)->Count(), 0);
    EXPECT_EQ(SplitText("abc", ';', false)->Items(), QStringList{"abc"});
    // Quotes around a field are removed, but a doubled quote inside it stays doubled.
    EXPECT_EQ(SplitText("\"\";\"x\"\"y\";\"\"\"z", ';', true)->Items(), (QStringList{"", "x\"\"y", "z"}));
    EXPECT_EQ(SplitText("\"q\"", ';', false)->Items(), QStringList{"\"q\""});
    // Bytes are read as Windows-1252, where 0x80 is the euro sign.
    EXPECT_EQ(SplitText("caf\xe9;\x80", ';', false)->Items(), (QStringList{QString::fromUtf8("café"), QString::fromUtf8("€")}));
}

TEST_F(ThreadLocale, ReadingIntegersWithSeparators)
{
    Dutch();
    EXPECT_EQ(TextToUInt64Def("7.654.321", 9), 7654321u);
    EXPECT_EQ(TextToUInt64Def("12a", 9), 9u);
    EXPECT_EQ(TextToUInt64Def("-5", 9), 9u);
    // Empty text counts as 0, not as the default; likewise a lone minus sign below.
    EXPECT_EQ(TextToUInt64Def("", 9), 0u);
    // This is 2 to the power 64, one more than the type holds.
    EXPECT_EQ(TextToUInt64Def("18446744073709551616", 9), 0u); // wraps
    EXPECT_EQ(TextToInt64Def("-1.000", 7), -1000);
    EXPECT_EQ(TextToInt64Def("-x", 7), 7);
    EXPECT_EQ(TextToInt64Def("-", 7), 0);
    EXPECT_EQ(TextToInt64Def("42", 7), 42);
    English();
    EXPECT_EQ(TextToUInt64Def("7.654.321", 9), 9u);
    EXPECT_EQ(TextToUInt64Def("7,654,321", 9), 7654321u);
    NoRegionalSettings();
    EXPECT_EQ(TextToUInt64Def("1440", 9), 1440u);
    EXPECT_EQ(TextToUInt64Def("1,440", 9), 9u);
}

TEST_F(ThreadLocale, WritingIntegersWithSeparators)
{
    Dutch();
    EXPECT_EQ(UInt64ToTextSep(0), "0");
    EXPECT_EQ(UInt64ToTextSep(999), "999");
    EXPECT_EQ(UInt64ToTextSep(1000), "1.000");
    EXPECT_EQ(UInt64ToTextSep(7654321), "7.654.321");
    EXPECT_EQ(UInt64ToTextSep(18446744073709551615u), "18.446.744.073.709.551.615");
    EXPECT_EQ(Int64ToTextSep(-1234), "-1.234");
    // The magnitude, 2 to the power 63, does not fit a signed 64-bit integer, so plain negation
    // would overflow.
    EXPECT_EQ(Int64ToTextSep(INT64_MIN), "-9.223.372.036.854.775.808");
    English();
    EXPECT_EQ(Int64ToTextSep(123456), "123,456");
    // Without regional settings no digits are grouped: "64,329" reads as 64.329 to a reader of
    // the decimal comma, beside a "16.14" of the same window.
    NoRegionalSettings();
    EXPECT_EQ(UInt64ToTextSep(64329), "64329");
    EXPECT_EQ(Int64ToTextSep(-1234567), "-1234567");
}

TEST(TextSplitting, ReplaceFirstOccurrence)
{
    // The second "b" stays.
    EXPECT_EQ(ReplaceTextPart("abcabc", "b", "XY"), "aXYcabc");
    EXPECT_EQ(ReplaceTextPart("abc", "z", "XY"), "abc");
    EXPECT_EQ(ReplaceTextPart("abc", "abc", ""), "");
}
