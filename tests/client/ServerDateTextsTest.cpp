#include "client/ServerDateTexts.h"
#include "tests/platform/FormatTestSettings.h"

#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

namespace {

const rtl::TDateTime NewYearsEve = rtl::EncodeDate(2000, 12, 31) + rtl::EncodeTime(13, 45, 0, 0);

TEST(ServerDateTexts, DetectsTheOrderOfTheProbe)
{
    struct Case {
        const char* what;
        const char* text;
        const char* format;
    };
    const Case cases[] = {
        {"day first with hyphens", "31-12-2000 13:45", "d-M-yyyy h:mm"},
        {"month first with slashes", "12/31/2000 1:45 PM", "M/d/yyyy h:mm"},
        {"year first with hyphens", "2000-12-31 13:45", "yyyy-M-d h:mm"},
        {"year first with slashes", "2000/12/31 13:45", "yyyy/M/d h:mm"},
        {"a month name", "31-dec-2000 13:45", "d-MMM-yyyy h:mm"},
        {"a month name in capitals", "31 DEC 2000 13:45", "d/MMM/yyyy h:mm"},
        {"a month name first", "December 31, 2000 13:45", "MMM/d/yyyy h:mm"},
        {"a month name after the year", "2000-Dec-31 13:45", "yyyy-MMM-d h:mm"},
        // The first "12" counts, wherever it stands: here the hour, though the month is named.
        {"the hour 12 before the month name", "31-dec-2000 12:00", "d-M-yyyy h:mm"},
        {"the hour 12 ahead of everything", "12:00 31-dec-2000", "M-d-yyyy h:mm"},
        {"neither 12 nor dec", "31-11-2000 13:45", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectDateFormat(QString::fromUtf8(c.text)), QString::fromUtf8(c.format)) << c.what;
}

TEST(ServerDateTexts, ParsesWithTheDetectedFormat)
{
    struct Case {
        const char* what;
        const char* text;
        const rtl::FormatSettings locale;
    };
    const Case cases[] = {
        {"day first", "31-12-2000 13:45", DutchSettings()},
        {"month first", "12/31/2000 13:45", DutchSettings()},
        {"year first", "2000-12-31 13:45", EnglishSettings()},
        {"a Dutch month name", "31-dec-2000 13:45", DutchSettings()},
        {"an English month name on a Dutch machine", "Dec 31, 2000 13:45", DutchSettings()},
        {"a month name in capitals", "31-DEC-2000 13:45", EnglishSettings()},
        {"hour and AM/PM marker", "12/31/2000 1:45 PM", EnglishSettings()},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        rtl::TDateTime value = 0;
        EXPECT_TRUE(ParseDateText(text, DetectDateFormat(text), value, c.locale)) << c.what;
        EXPECT_NEAR(value, NewYearsEve, 1e-9) << c.what;
    }

    // Later texts of the same server, with the format found once.
    rtl::TDateTime value = 0;
    ASSERT_TRUE(ParseDateText("15-mrt-2001 8:05", "d-MMM-yyyy h:mm", value, DutchSettings()));
    EXPECT_NEAR(value, rtl::EncodeDate(2001, 3, 15) + rtl::EncodeTime(8, 5, 0, 0), 1e-9);
    ASSERT_TRUE(ParseDateText("3-4-2001 8:05", "M-d-yyyy h:mm", value, DutchSettings()));
    EXPECT_NEAR(value, rtl::EncodeDate(2001, 3, 4) + rtl::EncodeTime(8, 5, 0, 0), 1e-9);
}

TEST(ServerDateTexts, DefaultRetryAndFailure)
{
    rtl::TDateTime value = 0;
    // An empty format reads day first, with the text's own separator.
    ASSERT_TRUE(ParseDateText("3/4/2001 8:05", "", value, EnglishSettings()));
    EXPECT_NEAR(value, rtl::EncodeDate(2001, 4, 3) + rtl::EncodeTime(8, 5, 0, 0), 1e-9);
    ASSERT_TRUE(ParseDateText("3-4-2001 8:05", "", value, EnglishSettings()));
    EXPECT_NEAR(value, rtl::EncodeDate(2001, 4, 3) + rtl::EncodeTime(8, 5, 0, 0), 1e-9);
    // A month-first text that fails day first is read by the retry.
    ASSERT_TRUE(ParseDateText("12/31/2000 13:45", "", value, DutchSettings()));
    EXPECT_NEAR(value, NewYearsEve, 1e-9);
    // The retry reads slashes only.
    EXPECT_FALSE(ParseDateText("12-31-2000 13:45", "", value, DutchSettings()));
    // A month name that is no month fails the lenient reading and the retry alike.
    EXPECT_FALSE(ParseDateText("31-foo-2000 13:45", "d-MMM-yyyy h:mm", value, DutchSettings()));
    // The trap of the first "12": a format without month name cannot read the name.
    EXPECT_FALSE(ParseDateText("31-dec-2000 12:00", DetectDateFormat("31-dec-2000 12:00"), value, DutchSettings()));
    EXPECT_FALSE(ParseDateText("no date", "", value, DutchSettings()));

    value = 42;
    EXPECT_FALSE(ParseDateText("", "d-M-yyyy h:mm", value, DutchSettings()));
    EXPECT_EQ(value, 42); // no conversion was made
}

} // namespace
