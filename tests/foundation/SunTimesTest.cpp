/*
 * Calculates sunrise and sunset for places and dates and compares them with fixed model results,
 * published tables and known periods of midnight sun. Input and output share one structure: date,
 * position and offset go in, and CalcSunTimes fills in the two times as fractions of a day. Where
 * the sun does not cross the horizon, both times are a tagged NaN, which the helpers turn into -1.
 * Other tests take the half day length directly, or check wrapping at midnight and the step to
 * local time.
 */
#include "foundation/NaNCodes.h"
#include "foundation/SunTimes.h"
#include "foundation/TimeUtils.h"

#include <gtest/gtest.h>
#include <cmath>

using rtl::EncodeDate;

namespace {

struct Place {
    const char* name;
    double latitude;
    double longitude;
};

// The offset is in minutes and defaults to 0, so most tests get universal times.
TSunTimes Sun(const Place& place, int year, int month, int day, double offset = 0)
{
    TSunTimes times;
    times.date = EncodeDate(year, month, day);
    times.latitude = place.latitude;
    times.longitude = place.longitude;
    times.offset = offset;
    CalcSunTimes(times);
    return times;
}

// Minutes after midnight of a time of day; -1 for the tagged NaN of polar day or night.
int Minutes(rtl::TDateTime time)
{
    // This test has to come first, since rounding a NaN to an integer has no defined result.
    if (GetNaNTag(time) == 1)
        return -1;
    // A day fraction such as 367 / 1440 is not exact in binary; rounding keeps 6:07 from turning
    // into 6:06.
    return static_cast<int>(std::lround(time * 1440));
}

constexpr int HM(int hours, int minutes) { return hours * 60 + minutes; }

bool IsPolar(const TSunTimes& t) { return Minutes(t.sunrise) == -1 && Minutes(t.sunset) == -1; }

const Place Katwijk{"52.02 N 4.14 E", 52.02, 4.14};

} // namespace

TEST(SunTimesTest, ModelExamplesExactly)
{
    const Place equator{"0 0", 0, 0};
    struct Case {
        const Place& place;
        int year, month, day;
        int sunrise, sunset;
    } cases[] = {
        {Katwijk, 2022, 6, 21, HM(3, 24), HM(20, 6)},
        {Katwijk, 2022, 12, 21, HM(7, 50), HM(15, 33)},
        {equator, 2022, 3, 20, HM(6, 7), HM(18, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place.name);
        const TSunTimes t = Sun(c.place, c.year, c.month, c.day);
        EXPECT_EQ(Minutes(t.sunrise), c.sunrise);
        EXPECT_EQ(Minutes(t.sunset), c.sunset);
    }
    // The half day at the equator is six hours on every date.
    for (int month = 1; month <= 12; ++month) {
        double half = 0, correction = 0;
        // The day comes before the month here, unlike in EncodeDate. Swapping them compiles
        // without complaint.
        CalcSunHalfDay(2022, 15, month, 0, 0, half, correction);
        EXPECT_DOUBLE_EQ(half, 6.0);
    }
}

TEST(SunTimesTest, PolarDayAndNightAtEightyNorthGiveTheTaggedNaN)
{
    const Place north{"80 N", 80, 0};
    for (int month : {6, 12}) {
        const TSunTimes t = Sun(north, 2022, month, 21);
        EXPECT_TRUE(IsPolar(t)) << month;
        // The bits are compared because a NaN never equals another NaN, not even itself.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(t.sunrise), std::bit_cast<std::uint64_t>(MakeTaggedNaN(1, true)));
    }
    double half = 0, correction = 0;
    CalcSunHalfDay(2022, 21, 6, 0, 80, half, correction);
    // The half day tells the two cases apart, which the NaN does not: 12 hours is a sun that stays
    // up, 0 one that stays down.
    EXPECT_DOUBLE_EQ(half, 12.0);
    CalcSunHalfDay(2022, 21, 12, 0, 80, half, correction);
    EXPECT_DOUBLE_EQ(half, 0.0);
}

TEST(SunTimesTest, HoursWrapAroundMidnightAndMinutesAreTruncated)
{
    // Hours are first brought into one day, so -24.25 becomes 23.75 or 23:45. Minutes are then cut
    // off, not rounded: 6.999 has 59.94 minutes and gives 6:59, and 23.9999 cannot spill over into
    // 24:00.
    struct Case {
        double hours;
        int minutes;
    } cases[] = {
        {-0.5, HM(23, 30)}, {24.5, HM(0, 30)}, {24.0, 0}, {0.0, 0},
        {6.999, HM(6, 59)}, {23.9999, HM(23, 59)}, {-24.25, HM(23, 45)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Minutes(SunHoursToTime(c.hours)), c.minutes) << c.hours;
}

TEST(SunTimesTest, OffsetsShiftAndWrap)
{
    const TSunTimes utc = Sun(Katwijk, 2022, 6, 21);
    const TSunTimes later = Sun(Katwijk, 2022, 6, 21, -60);
    // The offset is subtracted, so -60 makes both times an hour later.
    EXPECT_EQ(Minutes(later.sunrise), Minutes(utc.sunrise) + 60);
    EXPECT_EQ(Minutes(later.sunset), Minutes(utc.sunset) + 60);
    // A sunset pushed past midnight and a sunrise pushed before it.
    EXPECT_EQ(Minutes(Sun(Katwijk, 2022, 6, 21, -300).sunset), HM(1, 6));
    // Sunset at 20:06 plus 300 minutes is 25:06, which wraps to 1:06. Sunrise at 3:24 minus 240
    // minutes is 36 minutes before midnight, so 23:24.
    EXPECT_EQ(Minutes(Sun(Katwijk, 2022, 6, 21, 240).sunrise), HM(23, 24));
}

TEST(SunTimesTest, UniversalResultsTurnedLocalFollowDaylightSaving)
{
    // The zone is shared state. It is fixed here to get known changeover dates and handed back at
    // the end of the test.
    SetLocalTimeZone(QTimeZone("Europe/Amsterdam"));
    auto localRise = [](int month, int day) {
        const TSunTimes t = Sun(Katwijk, 2022, month, day);
        // The date goes in with the time, because the zone's rule depends on it; subtracting it
        // again leaves the local time of day.
        const double local = UniversalToLocalTime(t.date + t.sunrise) - t.date;
        return static_cast<int>(std::lround(local * 1440));
    };
    // The sun rises about two minutes earlier each day at this time of year.
    EXPECT_GT(localRise(3, 27) - localRise(3, 26), 50);
    // The clock goes back an hour while the sun rises about two minutes later, a net step of
    // roughly -58 minutes. The limit of 50 leaves room for that drift.
    EXPECT_LT(localRise(10, 30) - localRise(10, 29), -50);
    EXPECT_LT(std::abs(localRise(3, 26) - localRise(3, 25)), 5);
    UseSystemTimeZone();
}

TEST(SunTimesTest, AgreesWithPublishedTables)
{
    struct Row {
        Place place;
        int year, month, day;
        int sunrise, sunset; // -2: not published
        // In minutes. The Tromso rows allow ten: so far north the sun crosses the horizon at a
        // shallow angle, and a small error in height becomes a large one in time.
        int tolerance;
    } rows[] = {
        {{"aeronautical 52N 5E", 52.0, 5.0}, 2019, 1, 1, HM(7, 48), HM(15, 39), 5},
        {{"aeronautical 52N 5E", 52.0, 5.0}, 2019, 3, 21, HM(5, 41), HM(17, 54), 5},
        {{"aeronautical 52N 5E", 52.0, 5.0}, 2019, 6, 21, HM(3, 20), HM(20, 4), 5},
        {{"Helsinki", 60.17, 24.94}, 2022, 12, 21, HM(7, 23), HM(13, 12), 5},
        {{"Reykjavik", 64.15, -21.94}, 2022, 12, 21, HM(11, 21), HM(15, 29), 5},
        {{"Bodo", 67.28, 14.40}, 2022, 12, 21, HM(10, 35), HM(11, 24), 5},
        {{"Dakar", 14.69, -17.44}, 2015, 12, 22, HM(7, 30), HM(18, 46), 5},
        {{"Addis Ababa", 9.03, 38.74}, 2015, 12, 22, HM(3, 35), HM(15, 11), 5},
        {{"Nairobi", -1.29, 36.82}, 2015, 12, 22, HM(3, 25), -2, 5},
        {{"Cape Town", -33.92, 18.42}, 2013, 12, 21, HM(3, 32), HM(17, 57), 5},
        {{"Cape Town", -33.92, 18.42}, 2013, 6, 21, HM(5, 51), HM(15, 44), 5},
        {{"Tromso", 69.50, 19.00}, 2014, 4, 1, HM(3, 50), HM(17, 49), 10},
        {{"Tromso", 69.50, 19.00}, 2014, 4, 30, HM(1, 29), HM(19, 58), 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.place.name << " " << r.year << "-" << r.month << "-" << r.day);
        const TSunTimes t = Sun(r.place, r.year, r.month, r.day);
        EXPECT_NEAR(Minutes(t.sunrise), r.sunrise, r.tolerance);
        if (r.sunset != -2) {
            EXPECT_NEAR(Minutes(t.sunset), r.sunset, r.tolerance);
        }
    }
}

TEST(SunTimesTest, MidnightSunPeriodsAndPolarNight)
{
    struct Period {
        Place place;
        int firstMonth, firstDay, lastMonth, lastDay;
    } periods[] = {
        {{"Bodo", 67.28, 14.40}, 5, 31, 7, 12},
        {{"Tromso", 69.65, 18.96}, 5, 18, 7, 25},
        {{"Longyearbyen", 78.22, 15.65}, 4, 19, 8, 23},
    };
    for (const Period& p : periods) {
        SCOPED_TRACE(p.place.name);
        const double first = EncodeDate(2022, p.firstMonth, p.firstDay);
        const double last = EncodeDate(2022, p.lastMonth, p.lastDay);
        // The model may begin and end each period a day early.
        for (double day = first + 1; day <= last - 1; ++day) {
            // The initialiser fills date, latitude and longitude in that order and leaves the
            // offset at its default.
            TSunTimes t{day, p.place.latitude, p.place.longitude};
            CalcSunTimes(t);
            ASSERT_TRUE(IsPolar(t)) << day - first;
        }
        // A week outside the period the sun must rise and set again, so a model that reports polar
        // days too freely fails here.
        for (double day : {first - 7, last + 7}) {
            TSunTimes t{day, p.place.latitude, p.place.longitude};
            CalcSunTimes(t);
            EXPECT_FALSE(IsPolar(t)) << day - first;
            EXPECT_GE(Minutes(t.sunrise), 0);
            EXPECT_GE(Minutes(t.sunset), 0);
        }
    }
    EXPECT_TRUE(IsPolar(Sun({"Tromso", 69.65, 18.96}, 2022, 12, 21)));
    EXPECT_TRUE(IsPolar(Sun({"Longyearbyen", 78.22, 15.65}, 2022, 12, 21)));
    const TSunTimes bodo = Sun({"Bodo", 67.28, 14.40}, 2022, 12, 21);
    // Bodo lies north of the polar circle, yet refraction still lifts the sun above the horizon
    // for 49 minutes, the span from 10:35 to 11:24 in the table above.
    EXPECT_NEAR(Minutes(bodo.sunset) - Minutes(bodo.sunrise), 49, 2);
}

TEST(SunTimesTest, ADateOutsideTheCalendarHasNoTimes)
{
    // An unusable date gives the same tagged NaN as a polar day, so the result alone does not tell
    // a caller which of the two it was.
    for (double date : {std::nan(""), 1e9, -1e9}) {
        TSunTimes t{date, 52, 4};
        CalcSunTimes(t);
        EXPECT_TRUE(IsPolar(t));
    }
}

TEST(SunTimesTest, RefractionLengthensTheDayInBothHemispheres)
{
    // At the equinox the sun's own motion hardly counts: only the 49.9' below the horizon does, so
    // the day is longer than twelve hours north and south alike.
    for (double latitude : {50.0, -50.0}) {
        double half = 0, correction = 0;
        CalcSunHalfDay(2022, 20, 3, 0, latitude, half, correction);
        EXPECT_GT(half, 6.0) << latitude;
        // The 49.9' are about 0.83 degrees; divided by cos 50 that is 1.3 degrees of rotation, or
        // 0.09 hours at 15 degrees an hour. The half day should thus be near 6.09.
        EXPECT_LT(half, 6.2) << latitude;
    }
}
