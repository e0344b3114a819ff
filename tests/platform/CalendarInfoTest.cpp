/*
 * Checks that a locale number and a calendar type together yield the right day or month name, and
 * that a refused request leaves the caller's string as it was. The tests reach ReadCalendarInfo
 * through Read for good input and call it directly where the returned bool matters.
 */
#include "platform/rtl/CalendarInfo.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Starts from a non-empty text, so a refused read comes back as "kept" and can't pass for an empty
// name.
QString Read(rtl::LCID lcid, int calType, const QString& previous = QStringLiteral("kept"))
{
    QString text = previous;
    rtl::ReadCalendarInfo(lcid, calType, text);
    return text;
}

} // namespace

TEST(CalendarInfo, ReadsDayNamesMondayFirstAndBothMonthNamesOfAKnownLocale)
{
    struct Case {
        rtl::LCID Lcid;
        int CalType;
        const char* Text;
    };
    // Offsets count from Monday and from January: for 1043, day +0 is "ma" and day +6 is "zo",
    // while month +11 is "december".
    const Case cases[] = {
        {1043, rtl::CAL_SABBREVDAYNAME1, "ma"},
        {1043, rtl::CAL_SABBREVDAYNAME1 + 6, "zo"},
        {1043, rtl::CAL_SMONTHNAME1, "januari"},
        {1043, rtl::CAL_SMONTHNAME1 + 11, "december"},
        {1043, rtl::CAL_SABBREVMONTHNAME1 + 4, "mei"},
        {1033, rtl::CAL_SABBREVDAYNAME1, "Mon"},
        {1033, rtl::CAL_SABBREVDAYNAME1 + 6, "Sun"},
        {1033, rtl::CAL_SMONTHNAME1 + 1, "February"},
        {1033, rtl::CAL_SABBREVMONTHNAME1 + 11, "Dec"},
        {1031, rtl::CAL_SMONTHNAME1 + 2, "März"},
        {1049, rtl::CAL_SMONTHNAME1, "январь"}, // nominative: the name stands alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.Lcid, c.CalType), QString::fromUtf8(c.Text)) << c.Lcid << " " << c.CalType;
}

TEST(CalendarInfo, AnUnknownLocaleOrTypeReadsNothingSoThePreviousNameStays)
{
    QString text = "ma";
    EXPECT_FALSE(rtl::ReadCalendarInfo(0, rtl::CAL_SABBREVDAYNAME1, text));
    EXPECT_FALSE(rtl::ReadCalendarInfo(0x7FFF, rtl::CAL_SMONTHNAME1, text));
    EXPECT_EQ(text, "ma");
    EXPECT_FALSE(rtl::ReadCalendarInfo(1043, 13, text));
    // Twelve past the first abbreviated month would be a thirteenth month, so it is refused.
    EXPECT_FALSE(rtl::ReadCalendarInfo(1043, rtl::CAL_SABBREVMONTHNAME1 + 12, text));
    EXPECT_EQ(text, "ma");

    QLocale locale(QLocale::C);
    EXPECT_FALSE(rtl::LocaleFromLcid(12345, locale));
    EXPECT_EQ(locale.language(), QLocale::C);
    ASSERT_TRUE(rtl::LocaleFromLcid(2067, locale));
    EXPECT_EQ(locale.territory(), QLocale::Belgium);
}
