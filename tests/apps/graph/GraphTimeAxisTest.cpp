// The graph's time axis: the window and its ticks by width, the date format inside and outside
// the current year, and the labels across the daylight-saving changes.
#include "apps/graph/ScadaAxisDateTime.h"
#include "foundation/TimeUtils.h"
#include "gfx/SharedFonts.h"
#include "platform/rtl/DateTimeFormat.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Checks how the time axis turns a range and a width into a window, a tick step and a date format,
// and what it paints. The fixture pins the local time zone and a 1280-pixel width before each
// test. Tests then set a range, sometimes after new bounds, and read the resulting window, ticks
// and pixel positions back from the axis. Ticks are kept in UTC and become local clock times only
// through UniversalToLocalTime, which is why the zone matters.
constexpr double Second = 1.0 / 86400;

class GraphTimeAxis : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLocalTimeZone(QTimeZone(QByteArrayLiteral("UTC")));
        axis.SetBounds(rtl::TRect{0, 0, 1280, 60});
    }
    // Runs after a failed test as well, so a zone set here or inside a test does not leak into the
    // next one.
    void TearDown() override { UseSystemTimeZone(); }

    TScadaAxisDateTime axis{nullptr};
};

} // namespace

TEST_F(GraphTimeAxis, WindowAndTicksByWidth)
{
    const double day = 44713.0; // 2022-06-01
    // At 1280 pixels the wanted step is a tenth of the window, and a round step near it is taken,
    // above or below: 86,400 s / 10 = 8,640 s goes down to 7,200 s, while 18 s goes up to 20 s. At
    // 200 pixels it is a third: 64,800 s / 3 = 21,600 s.
    struct Case {
        const char* what;
        int width;
        double start, end;
        double stepSeconds;
        bool seconds;
    } cases[] = {
        {"one day: 8,640 s wanted, 2 h", 1280, day + 0.3, day + 1.3, 7200, false},
        {"3 minutes: 18 s wanted, 20 s", 1280, day + 0.5, day + 0.5 + 180 * Second, 20, true},
        {"15 s wanted gives 10 s", 1280, day, day + 150 * Second, 10, true},
        {"30 days: 3 days", 1280, day + 0.25, day + 30.25, 3 * 86400, false},
        {"a narrow axis asks for 3 ticks", 200, day, day + 0.75, 21600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        axis.SetBounds(rtl::TRect{0, 0, c.width, 60});
        // The later time goes in first here, while the 5-second range below passes the earlier one
        // first; both must give a window that starts at the earlier time.
        axis.SetRange(c.end, c.start);
        EXPECT_DOUBLE_EQ(axis.WindowStart, c.start);
        EXPECT_DOUBLE_EQ(axis.WindowEnd, c.end);
        EXPECT_NEAR(axis.TickStep * 86400, c.stepSeconds, 1e-3);
        EXPECT_EQ(axis.ShowSeconds, c.seconds);
        // The first tick is the last one at or before the window's start. A window from 07:12 with
        // 2 h steps has it at 06:00, three steps from midnight.
        EXPECT_LE(axis.FirstTick, c.start);
        EXPECT_GT(axis.FirstTick + axis.TickStep, c.start);
        // Ticks count from the start day's midnight (UTC).
        const double fromMidnight = (axis.FirstTick - std::floor(c.start)) / axis.TickStep;
        EXPECT_NEAR(fromMidnight, std::round(fromMidnight), 1e-6);
        EXPECT_EQ(axis.TimeToPixel(c.start), 0);
        EXPECT_EQ(axis.TimeToPixel(c.end), c.width - 1);
    }
    // A window of 5 seconds is made 20 seconds long from its start.
    axis.SetRange(day, day + 5 * Second);
    EXPECT_NEAR((axis.WindowEnd - axis.WindowStart) * 86400, 20, 1e-6);
    EXPECT_EQ(axis.WindowStart, day);
}

TEST_F(GraphTimeAxis, DateFormatInsideAndOutsideTheCurrentYear)
{
    EXPECT_EQ(TScadaAxisDateTime::DateFormatFor(QStringLiteral("dd-mm-yyyy"), true), QStringLiteral("dd mmm"));
    EXPECT_EQ(TScadaAxisDateTime::DateFormatFor(QStringLiteral("dd-mm-yyyy"), false), QStringLiteral("dd-m-yyyy"));
    EXPECT_EQ(TScadaAxisDateTime::DateFormatFor(QStringLiteral("dd/mm/yyyy"), true), QStringLiteral("dd/mmm/yy"));
    const double now = rtl::Now();
    axis.SetRange(now - 1, now);
    // On 1 January the window reaches back into the previous year, so the month's name is expected
    // only when both ends share a year.
    const bool sameYear = [&] {
        int y1, y2, m, d;
        rtl::DecodeDate(now - 1, y1, m, d);
        rtl::DecodeDate(now, y2, m, d);
        return y1 == y2;
    }();
    if (sameYear)
        EXPECT_TRUE(axis.GetDateFormat().contains(QStringLiteral("mmm"))) << "the month by name";
    axis.SetRange(40000, 40001); // 2009
    EXPECT_FALSE(axis.GetDateFormat().contains(QStringLiteral("mmm")));
}

TEST_F(GraphTimeAxis, LabelsCarryTheLocalClockAcrossDaylightSaving)
{
    SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Amsterdam")));
    CreateSharedFonts();
    // 27 March 2022, 00:00 to 03:00 UTC in hour steps: local 01:00, 03:00 (02:00 is skipped), 04:00.
    const double march = rtl::EncodeDate(2022, 3, 27);
    axis.SetBounds(rtl::TRect{0, 0, 400, 60});
    axis.SetRange(march, march + 3.0 / 24);
    EXPECT_NEAR(axis.TickStep * 24, 1, 1e-9);
    std::vector<QString> clocks;
    // Half a step of slack keeps the last tick when repeated addition drifts slightly past
    // LastTick, without letting in another one.
    for (double t = axis.FirstTick; t <= axis.LastTick + axis.TickStep / 2; t += axis.TickStep)
        clocks.push_back(rtl::FormatDateTime(QStringLiteral("hh:nn"), UniversalToLocalTime(t)));
    EXPECT_EQ(clocks, (std::vector<QString>{"01:00", "03:00", "04:00", "05:00"}));
    // 30 October 2022, 00:00 to 02:00 UTC in half hours: local 02:00 and 02:30 twice, then 03:00.
    const double october = rtl::EncodeDate(2022, 10, 30);
    axis.SetRange(october, october + 2.0 / 24);
    clocks.clear();
    for (double t = axis.FirstTick; t <= axis.LastTick + axis.TickStep / 2; t += axis.TickStep)
        clocks.push_back(rtl::FormatDateTime(QStringLiteral("hh:nn"), UniversalToLocalTime(t)));
    EXPECT_EQ(clocks, (std::vector<QString>{"02:00", "02:30", "02:00", "02:30", "03:00"}));

    QImage image(400, 60, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without the fill the check for a black dot could pass
    // or fail by chance.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and read.
        QPainter painter(&image);
        axis.PaintContent(painter, rtl::TRect{0, 0, 400, 60});
    }
    // For a reader to look at, never into the working folder.
    if (const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES"); !folder.isEmpty())
        image.save(QStringLiteral("%1/graph-time-axis.png").arg(folder));
    // The window starts exactly on a tick, 00:00 UTC, so that tick falls on pixel column 0.
    EXPECT_EQ(image.pixelColor(0, 5), QColor(Qt::black)) << "the first tick's dot";
    FreeSharedFonts();
}
