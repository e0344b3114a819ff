/*
 * Tests conversions between local and universal time, dates of daylight changes, duration texts,
 * rounding and easing steps. The local zone is shared state: SetLocalTimeZone sets it, and the
 * single conversions, the reusing converter and the stamp functions then work by it, so a test
 * sets the zone first and the fixture goes back to the system's zone. Expected times come from
 * fixed offsets, from Qt's own zone conversion or from two ways to the same result. Times are days
 * with fractions, apart from the stamps, which are seconds from 2000-01-01.
 */
#include "foundation/TimeUtils.h"
#include "foundation/UniversalToLocal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <cmath>

using rtl::EncodeDate;
using rtl::EncodeTime;

namespace {

class ZoneTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a zone set by one test does not reach the next.
    void TearDown() override { UseSystemTimeZone(); }
    static double Hours(double h) { return h / 24.0; }
};

} // namespace

TEST_F(ZoneTest, AmsterdamAcrossBothDaylightChanges)
{
    SetLocalTimeZone(QTimeZone("Europe/Amsterdam"));
    const double spring = EncodeDate(2024, 3, 31);
    const double autumn = EncodeDate(2024, 10, 27);
    // offsetHours is what is added to local time to get universal time. On the spring day the
    // clock skips from 02:00 to 03:00, and 02:00 already counts as daylight time: it gives 00:00
    // universal, the same as 01:00 does with its offset of -1.
    struct Case {
        double local;
        double offsetHours;
    } cases[] = {
        {EncodeDate(2024, 1, 15) + 0.5, -1},
        {spring + Hours(1.99), -1},
        {spring + Hours(2), -2}, // exactly at the daylight start
        {spring + Hours(3), -2},
        {EncodeDate(2024, 7, 1), -2},
        {autumn + Hours(2.5), -2}, // the repeated hour counts as daylight time
        {autumn + Hours(3), -1},   // exactly at the standard start
        {EncodeDate(2024, 12, 31) + Hours(23), -1},
        {EncodeDate(2023, 7, 1), -2}, // another year refills the cache
    };
    for (const auto& c : cases) {
        // 1e-9 of a day is about 0.09 ms, which leaves room for rounding but not for a wrong
        // offset.
        EXPECT_NEAR(LocalToUniversalTime(c.local), c.local + Hours(c.offsetHours), 1e-9) << c.local;
    }
    EXPECT_NEAR(UniversalToLocalTime(spring + Hours(1)), spring + Hours(3), 1e-9);
    EXPECT_NEAR(UniversalToLocalTime(spring + Hours(0.5)), spring + Hours(1.5), 1e-9);
    EXPECT_NEAR(UniversalToLocalTime(autumn + Hours(0.5)), autumn + Hours(2.5), 1e-9);
    // At 01:00 universal the clock has gone back and shows 02:00 for the second time. The way back
    // is therefore not unique: 02:30 local gives 00:30 universal, not 01:30.
    EXPECT_NEAR(UniversalToLocalTime(autumn + Hours(1)), autumn + Hours(2), 1e-9);
}

TEST_F(ZoneTest, ZonesWithoutDaylightAndSouthernZones)
{
    SetLocalTimeZone(QTimeZone("Asia/Kolkata"));
    for (double t : {EncodeDate(2024, 1, 1), EncodeDate(2024, 7, 1) + 0.3})
        EXPECT_NEAR(LocalToUniversalTime(t), t - 5.5 / 24, 1e-9);

    // Daylight time runs from October to April.
    SetLocalTimeZone(QTimeZone("Australia/Sydney"));
    // The year is the other way round here: January has the daylight offset and July the standard
    // one, so daylight time cannot be taken as the stretch between the two changes of one year.
    struct Case {
        double local;
        double offsetHours;
    } cases[] = {
        {EncodeDate(2024, 1, 15), -11},
        {EncodeDate(2024, 4, 7) + Hours(2.5), -11}, // repeated hour before the standard start
        {EncodeDate(2024, 4, 7) + Hours(3), -10},
        {EncodeDate(2024, 7, 1), -10},
        {EncodeDate(2024, 10, 6) + Hours(1.9), -10},
        {EncodeDate(2024, 10, 6) + Hours(2), -11},
        {EncodeDate(2024, 12, 25), -11},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LocalToUniversalTime(c.local), c.local + Hours(c.offsetHours), 1e-9) << c.local;

    // A default-constructed QTimeZone is invalid. With it times pass through unchanged to the last
    // bit, hence the exact comparison.
    SetLocalTimeZone(QTimeZone());
    EXPECT_EQ(LocalToUniversalTime(45000.25), 45000.25);
    EXPECT_EQ(UniversalToLocalTime(45000.25), 45000.25);
    EXPECT_TRUE(std::isnan(LocalToUniversalTime(NAN)));
}

// The converter reuses an offset across a span of times; every time must still come out as the
// one-at-a-time conversion gives it, bit for bit, on both sides of each change of offset.
// Before 1899-12-30 the scale runs backwards within a day: the zone's offset (local mean time
// then) still moves the time the right way, and back.
TEST_F(ZoneTest, TimesBeforeTheEpochShiftByTheirOffset)
{
    const QTimeZone zone("Europe/Amsterdam");
    SetLocalTimeZone(zone);
    // The fraction counts forward from midnight although the number is negative, so plain
    // arithmetic goes wrong: -1.25 less one hour is about -1.2917, which reads 07:00 and not
    // 05:00.
    const double local = -1.25; // 1899-12-29 06:00
    const double universal = LocalToUniversalTime(local);
    QDate date;
    QTime time;
    // Asserted, not just expected, because the date and time used below are meaningful only if the
    // split succeeded.
    ASSERT_TRUE(rtl::ToDateAndTime(universal, date, time));
    EXPECT_EQ(QDateTime(date, time, Qt::UTC), QDateTime(QDate(1899, 12, 29), QTime(6, 0), zone).toUTC());
    EXPECT_EQ(UniversalToLocalTime(universal), local);
    TUniversalToLocal converter;
    EXPECT_EQ(converter.Convert(universal), local);
}

TEST_F(ZoneTest, ConverterAgreesWithSingleConversions)
{
    // The first range runs from 30 March to 30 October and so covers both changes in Amsterdam.
    // The second crosses the Sydney change of 7 April in steps of 37 s.
    struct Zone {
        QTimeZone zone;
        double from; // universal
        double days;
        double step;
    } zones[] = {
        {QTimeZone("Europe/Amsterdam"), EncodeDate(2024, 3, 30), 214, Hours(0.25) / 7},
        {QTimeZone("Australia/Sydney"), EncodeDate(2024, 4, 6), 2, 1.0 / 86400 * 37},
        {QTimeZone("Asia/Kolkata"), EncodeDate(1941, 1, 1), 2000, 0.37},
        {QTimeZone("Europe/Amsterdam"), EncodeDate(2090, 3, 20), 20, 0.013},
        {QTimeZone(QByteArrayLiteral("UTC")), EncodeDate(2024, 1, 1), 3, 0.1},
        {QTimeZone(), EncodeDate(2024, 1, 1), 1, 0.1},
    };
    for (const Zone& z : zones) {
        SetLocalTimeZone(z.zone);
        // A new converter for each zone has no offset left over from the zone before.
        TUniversalToLocal converter;
        int mismatches = 0;
        // The count goes up with each mismatch, but only the first four are reported, so one wrong
        // span does not flood the output.
        for (double t = z.from; t < z.from + z.days; t += z.step)
            if (converter.Convert(t) != UniversalToLocalTime(t) && ++mismatches < 5)
                ADD_FAILURE() << z.zone.id().constData() << " at " << t;
        // Going back in time after a later span was looked up.
        for (double t : {z.from + 0.5, z.from - 400.0, 0.0, -1e9, 3e6, std::nan("")})
            EXPECT_TRUE(converter.Convert(t) == UniversalToLocalTime(t) || std::isnan(t))
                << z.zone.id().constData() << " at " << t;
    }

    // Looked up exactly at a change, the offset must not reach back before it.
    SetLocalTimeZone(QTimeZone("Europe/Amsterdam"));
    TUniversalToLocal converter;
    const double change = EncodeDate(2024, 3, 31) + Hours(1);
    // The order matters: the lookup at 01:00 universal comes first and finds an offset of 2 hours.
    // Used for 00:30 as well, that offset would give 02:30 instead of 01:30.
    EXPECT_EQ(converter.Convert(change), UniversalToLocalTime(change));
    EXPECT_EQ(converter.Convert(change - Hours(0.5)), UniversalToLocalTime(change - Hours(0.5)));
}

// Samples a minute apart in universal time across each change of offset: their local stamps,
// told back in order, give the universal stamps again, also through the hour the clock reads
// twice; on its own a repeated time is its first reading.
TEST_F(ZoneTest, LocalStampsInTimeOrderToldBackInUniversalSeconds)
{
    // The four hours walked through below put two hours on each side of a change. Kolkata has no
    // change and is the plain case.
    const struct {
        const char* zone;
        QDateTime from; // two hours before the change
    } changes[] = {
        {"Europe/Amsterdam", QDateTime(QDate(2027, 10, 30), QTime(23, 0), Qt::UTC)},
        {"Europe/Amsterdam", QDateTime(QDate(2027, 3, 27), QTime(23, 0), Qt::UTC)},
        {"America/New_York", QDateTime(QDate(2026, 11, 1), QTime(4, 0), Qt::UTC)},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 4, 4), QTime(13, 0), Qt::UTC)}, // half an hour
        {"Asia/Kolkata", QDateTime(QDate(2026, 10, 25), QTime(0, 0), Qt::UTC)},
    };
    const auto stampOf = [](const QDateTime& utc) {
        return static_cast<ParStamp>(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).secsTo(utc));
    };
    for (const auto& c : changes) {
        const QTimeZone zone(c.zone);
        SetLocalTimeZone(zone);
        ParStamp previous = 0;
        int mismatches = 0;
        for (int minute = 0; minute <= 4 * 60; ++minute) {
            const QDateTime utc = c.from.addSecs(60 * minute);
            const ParStamp universal = stampOf(utc);
            const QDateTime local = utc.toTimeZone(zone);
            // The local reading is relabelled as UTC, so its stamp counts what the clock shows:
            // 02:30 in Amsterdam stays 02:30.
            const ParStamp localStamp = stampOf(QDateTime(local.date(), local.time(), Qt::UTC));
            EXPECT_EQ(LocalStampOf(universal), localStamp) << c.zone << " " << minute;
            // The result is fed back in, as the previous stamp is what tells the two readings of a
            // repeated hour apart. In Amsterdam local 02:30 after 00:29 universal is 00:30, but
            // after 01:29 it is 01:30.
            previous = UniversalStampAfter(localStamp, previous);
            if (previous != universal && ++mismatches < 5)
                ADD_FAILURE() << c.zone << " at " << utc.toString(Qt::ISODate).toStdString();
            // With 0 as the previous stamp nothing rules out the first reading, so the result may
            // be earlier than the true time, in the second pass of a repeated hour, but not later.
            if (UniversalStampAfter(localStamp, 0) > universal)
                ADD_FAILURE() << c.zone << ", not the first reading at " << utc.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(TimeUtils, TransitionDates)
{
    // With year 0 the third field is the weekday, 0 for Sunday, and the fourth its occurrence in
    // the month, where 5 means the last. March 2021 has four Sundays, so 5 gives the 28th.
    TSystemTime lastSundayOfMarch{0, 3, 0, 5, 2, 0, 0, 0};
    EXPECT_EQ(TransitionDate(lastSundayOfMarch, 2024), EncodeDate(2024, 3, 31) + EncodeTime(2, 0, 0, 0));
    EXPECT_EQ(TransitionDate(lastSundayOfMarch, 2021), EncodeDate(2021, 3, 28) + EncodeTime(2, 0, 0, 0));
    TSystemTime secondSundayOfMarch{0, 3, 0, 2, 2, 0, 0, 0};
    EXPECT_EQ(TransitionDate(secondSundayOfMarch, 2024), EncodeDate(2024, 3, 10) + EncodeTime(2, 0, 0, 0));
    TSystemTime firstSaturdayOfJune{0, 6, 6, 1, 0, 0, 0, 0};
    EXPECT_EQ(TransitionDate(firstSaturdayOfJune, 2024), EncodeDate(2024, 6, 1));
    // A year in the record makes it a fixed date, and the 2024 passed in is not used.
    TSystemTime absolute{2020, 5, 0, 17, 4, 30, 0, 0};
    EXPECT_EQ(TransitionDate(absolute, 2024), EncodeDate(2020, 5, 17) + EncodeTime(4, 30, 0, 0));
    TSystemTime badMonth{0, 13, 0, 1, 0, 0, 0, 0};
    EXPECT_THROW(TransitionDate(badMonth, 2024), rtl::EConvertError);
}

TEST(TimeUtils, DurationsRoundingAndMonths)
{
    // This is a reference to shared settings, so the copy below is needed to put them back after
    // the separator has been changed.
    rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    const rtl::FormatSettings saved = fs;
    fs.TimeSeparator = ':';
    EXPECT_EQ(FormatDuration(45 / 86400.0), "0:45");
    EXPECT_EQ(FormatDuration(90 / 86400.0), "01:30");
    EXPECT_EQ(FormatDuration(2 / 24.0), "02:00:00");
    EXPECT_EQ(FormatDuration(1.5), "1d 12:00:00");
    // The time is rounded to whole seconds before it is split into units and before the form is
    // chosen. Cutting it off would give 59:59 here, without the hours.
    EXPECT_EQ(FormatDuration(1 / 24.0 - 1e-12), "01:00:00");
    EXPECT_EQ(FormatDuration(1 / 1440.0 - 1e-12), "01:00");
    EXPECT_EQ(FormatDuration(1 - 1e-12), "1d 00:00:00");
    fs.TimeSeparator = '.';
    EXPECT_EQ(FormatDuration(90 / 86400.0), "01.30");
    fs = saved;

    // Casting NaN or 1e300 to an integer is undefined, so both need a result of their own: 0 and
    // the largest value. Halves go away from zero, -2.5 to -3.
    struct Round {
        double x;
        std::int64_t expected;
    } rounds[] = {{2.5, 3}, {-2.5, -3}, {2.4, 2}, {-2.7, -3}, {-0.4, 0}, {0.5, 1}, {NAN, 0}, {1e300, INT64_MAX}};
    for (const auto& r : rounds)
        EXPECT_EQ(RoundHalfAway(r.x), r.expected) << r.x;

    EXPECT_EQ(DaysInMonthOf(2024, 2), 29);
    EXPECT_EQ(DaysInMonthOf(2023, 2), 28);
    EXPECT_EQ(DaysInMonthOf(2023, 12), 31);
    EXPECT_EQ(DaysInMonthOf(2023, 4), 30);
    EXPECT_THROW(DaysInMonthOf(2023, 13), rtl::EConvertError);
}

TEST(TimeUtils, EaseCurves)
{
    auto smooth = NewEaseCurve(1.3, 1000);
    EXPECT_EQ(smooth->Step, 0);
    int steps = 0;
    // EaseStep returns true on the call that finishes, which the loop does not count, hence steps
    // + 1: 11 calls go on and the 12th ends.
    while (!EaseStep(smooth.get()))
        ++steps;
    EXPECT_EQ(steps + 1, 12);
    EXPECT_GE(smooth->Value, 1.0);
    // The temporary curve lives to the end of the full expression, so the raw pointer is valid
    // during the call. These curves finish on their first step, and a null one counts as finished.
    EXPECT_TRUE(EaseStep(NewEaseCurve(20, 2e-6).get()));
    EXPECT_TRUE(EaseStep(NewEaseCurve(1.3, 0.001).get()));
    EXPECT_TRUE(EaseStep(nullptr));
}
