/*
 * Pins the text forms of dates and times in both directions: formatting by pattern, strict parsing
 * by the settings' short date order, and the looser variant parsing that also reads month names.
 * Most checks are tables run against Dutch and US English settings, so that separators, names and
 * field order are seen to come from the settings. Parsing a date without a year depends on the
 * current date, so those tests install a fixed clock first and remove it at the end.
 */
#include "FormatTestSettings.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Day, month, minute and second have one digit, so padded and unpadded patterns give different
// texts; hour 14 does the same for the 12 and 24 hour forms.
const TDateTime Sample = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45); // a Tuesday

} // namespace

TEST(DateTimeFormat, PatternsInBothLocales)
{
    // A slash in a pattern becomes the settings' date separator, so "d/m/yy" gives "5-3-24" in
    // Dutch, while a hyphen stays as written. "mm" means minutes right after an hour field and the
    // month elsewhere: "hh:mm" gives "14:07" but "dd/mm/yyyy" gives "05/03/2024". "ampm" takes the
    // settings' own strings, whereas "am/pm" and "A/P" print the pattern's letters. An empty
    // pattern acts like "c", the short date followed by the long time.
    struct Case {
        const char* pattern;
        const char* english;
        const char* dutch;
    } cases[] = {
        {"d/m/yy", "5/3/24", "5-3-24"},
        {"dd/mm/yyyy", "05/03/2024", "05-03-2024"},
        {"ddd dddd", "Tue Tuesday", "di dinsdag"},
        {"mmm mmmm", "Mar March", "mrt maart"},
        {"hh:mm:ss.zzz", "14:07:09.045", "14:07:09.045"},
        {"h:n:s z", "14:7:9 45", "14:7:9 45"},
        {"HH:MM", "14:07", "14:07"},
        {"yyyy-mm-dd hh:nn", "2024-03-05 14:07", "2024-03-05 14:07"},
        {"h:nn am/pm", "2:07 pm", "2:07 pm"},
        {"h:nn A/P", "2:07 P", "2:07 P"},
        {"hh:nn ampm", "02:07 PM", "02:07 p.m."},
        {"ddddd", "3/5/2024", "5-3-2024"},
        {"dddddd", "Tuesday, March 5, 2024", "dinsdag 5 maart 2024"},
        {"c", "3/5/2024 2:07:09 PM", "5-3-2024 14:07:09"},
        {"t", "2:07 PM", "14:07"},
        {"\"day\" d 'of' mmmm", "day 5 of March", "day 5 of maart"},
        {"", "3/5/2024 2:07:09 PM", "5-3-2024 14:07:09"},
    };
    const FormatSettings en = EnglishSettings();
    const FormatSettings nl = DutchSettings();
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDateTime(c.pattern, Sample, en), c.english) << c.pattern;
        EXPECT_EQ(FormatDateTime(c.pattern, Sample, nl), c.dutch) << c.pattern;
    }
    // A value without a time part prints as a date alone; 0.5 is noon on day zero, so there both
    // parts appear.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), nl), "5-3-2024");
    EXPECT_EQ(DateTimeToStr(0.5, nl), "30-12-1899 12:00:00");
    // Midnight is hour 0, which the 12 hour clock writes as 12.
    EXPECT_EQ(FormatDateTime("h am/pm", 0.0, en), "12 am");
    EXPECT_THROW(FormatDateTime("c", NAN, en), EConvertError);

    FormatSettings selfNaming = nl;
    selfNaming.ShortDateFormat = "c"; // must not recurse without end
    EXPECT_NO_THROW(FormatDateTime("c", Sample, selfNaming));
}

TEST(DateTimeFormat, ParsesTheAcceptedForms)
{
    const FormatSettings nl = DutchSettings();
    const FormatSettings en = EnglishSettings();
    // Supplies the year for texts that lack one: "5-3" becomes 5 March 2024. It also fixes the
    // base for two-digit years, where "24" reads as 2024 but "80" as 1980.
    SetClock([] { return EncodeDate(2024, 6, 1); });
    struct Case {
        const char* text;
        const FormatSettings& fs;
        TDateTime expected;
    } cases[] = {
        {"5-3-2024", nl, EncodeDate(2024, 3, 5)},
        {" 05-03-2024 14:07 ", nl, EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0)},
        {"5-3-2024 14:07:09", nl, EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0)},
        {"5-3-2024 14:07:09,5", nl, EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 500)},
        {"5-3", nl, EncodeDate(2024, 3, 5)},
        {"5-3-24", nl, EncodeDate(2024, 3, 5)},
        {"5-3-80", nl, EncodeDate(1980, 3, 5)},
        {"14:07", nl, EncodeTime(14, 7, 0, 0)},
        {"3/5/2024 2:07 PM", en, EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0)},
        {"3/5/2024 12:30 am", en, EncodeDate(2024, 3, 5) + EncodeTime(0, 30, 0, 0)},
        {"3 PM", en, EncodeTime(15, 0, 0, 0)},
        {"3/5", en, EncodeDate(2024, 3, 5)},
    };
    // Dutch settings read "5-3" as 5 March and US settings read "3/5" as the same day, since the
    // order comes from the short date format.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StrToDateTime(c.text, c.fs), c.expected) << c.text;

    // Changing just the format to year first is enough to change the order in which the numbers
    // are read.
    FormatSettings iso = nl;
    iso.ShortDateFormat = "yyyy-mm-dd";
    EXPECT_EQ(StrToDate("2024-03-05", iso), EncodeDate(2024, 3, 5));
    EXPECT_EQ(StrToTime("23:59:59", nl), EncodeTime(23, 59, 59, 0));

    // These fail for different reasons: a day or month that doesn't exist, the wrong separator, an
    // hour out of range, text left over, or a lone number such as "14" that is neither a date nor
    // a time.
    for (const char* bad : {"", "  ", "31-2-2024", "5-13-2024", "5/3/2024", "5-3-2024 25:00", "5-3-2024 14",
                            "5-3-2024x", "5-3-2024 14:07 x", "14", "13 PM", "2024", "5--3", "maart 5"})
        EXPECT_THROW(StrToDateTime(bad, nl), EConvertError) << bad;
    // The combined parser takes either part, but StrToDate refuses a text with a time and
    // StrToTime refuses a date.
    EXPECT_THROW(StrToDate("5-3-2024 14:00", nl), EConvertError);
    EXPECT_THROW(StrToTime("5-3-2024", nl), EConvertError);
    try {
        StrToDateTime("30-2-2024", nl);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'30-2-2024' is not a valid date and time");
    }
    // Removes the fixed clock, which is shared state and would otherwise carry over into later
    // tests.
    SetClock({});
}

TEST(DateTimeFormat, VariantTextsReadMonthNames)
{
    const FormatSettings nl = DutchSettings();
    const FormatSettings en = EnglishSettings();
    FormatSettings iso = nl;
    iso.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings qtDutch = nl; // short month names as the locale data writes them
    // The stored name carries a full stop here, and "15 mrt. 2001" must still match it.
    qtDutch.ShortMonthNames[2] = "mrt.";
    SetClock([] { return EncodeDate(2024, 6, 1); });
    const TDateTime newYearsEve = EncodeDate(2000, 12, 31) + EncodeTime(13, 45, 0, 0);
    // A month name settles which part is the month, and the settings' order is needed just for
    // what remains. With "mei 7 01" the Dutch order puts the day first and gives 7 May 2001; with
    // "7 may 01" the year-first order gives 1 May 2007.
    struct Case {
        const char* text;
        const FormatSettings& fs;
        TDateTime expected;
    } cases[] = {
        {"31-dec-2000 13:45", nl, newYearsEve},
        {"31-DEC-2000 13:45", en, newYearsEve},
        {"Dec 31, 2000 13:45", en, newYearsEve},
        {"December 31 2000 1:45 PM", nl, newYearsEve},
        {"2000 dec 31 13:45", nl, newYearsEve},
        {"13:45 31 dec 2000", nl, newYearsEve},
        {"15-mrt-2001", nl, EncodeDate(2001, 3, 15)},
        {"15 maart 2001", nl, EncodeDate(2001, 3, 15)},
        {"15-Mar-2001", nl, EncodeDate(2001, 3, 15)}, // English names are always read
        {"15 mrt. 2001", qtDutch, EncodeDate(2001, 3, 15)},
        {"mei 7 01", nl, EncodeDate(2001, 5, 7)},     // day, then a two-digit year by the settings' order
        {"7 may 01", iso, EncodeDate(2007, 5, 1)},    // year first by the settings' order
        {"7 mei", nl, EncodeDate(2024, 5, 7)},
        {"31.12.2000 13:45", nl, newYearsEve},        // numbers alone take the settings' order
        {"12/31/2000 13:45", en, newYearsEve},
        {"2000/12/31 13:45", en, newYearsEve},        // a four-digit year leads
        {"13:45", nl, EncodeTime(13, 45, 0, 0)},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a success that wrote nothing would be noticed.
        TDateTime value = -1;
        EXPECT_TRUE(TryVariantTextToDateTime(c.text, value, c.fs)) << c.text;
        EXPECT_NEAR(value, c.expected, 1e-9) << c.text;
        // The same text held in a Variant must convert to the same moment.
        EXPECT_NEAR(Variant(QString::fromUtf8(c.text)).ToDateTime(c.fs), c.expected, 1e-9) << c.text;
    }
    // Includes a month without a day, an unknown name, two month names, four numbers, two times,
    // and two four-digit numbers where one should be the day.
    for (const char* bad : {"", "dec", "31-foo-2000", "31 dec jan 2000", "31-dec-2000 25:00", "1 2 3 4",
                            "30 feb 2000", "31-dec-2000 13:45 13:50", "2000 dec 2001", "31-12-2000 x"}) {
        TDateTime value = 0;
        EXPECT_FALSE(TryVariantTextToDateTime(bad, value, nl)) << bad;
    }
    try {
        // Through a Variant the failure surfaces as EVariantError, naming the two types and not
        // the text.
        Variant(QString("31-foo-2000")).ToDateTime(nl);
        FAIL();
    } catch (const EVariantError& e) {
        EXPECT_STREQ(e.what(), "Could not convert variant of type (String) into type (Date)");
    }
    // Numbers are taken directly as a day count, and an empty Variant gives day zero.
    EXPECT_EQ(Variant(2.5).ToDateTime(nl), 2.5);
    EXPECT_EQ(Variant().ToDateTime(nl), 0.0);
    EXPECT_EQ(Variant(std::int32_t{3}).ToDateTime(nl), 3.0);
    SetClock({});
}
