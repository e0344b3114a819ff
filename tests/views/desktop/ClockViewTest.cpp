// The desktop's wall clock: where its hands end, what it draws, and the view record it keeps.
#include "DesktopFixtures.h"

#include "platform/rtl/DateTime.h"
#include "platform/sys/TestClock.h"
#include "gfx/ResourceImages.h"
#include "views/desktop/FrameClock.h"

#include <QImage>

namespace {

// The time of day the clock reads while it lives.
class FixedTime {
public:
    explicit FixedTime(QTime time) { Set(time); }
    ~FixedTime() { rtl::SetClock({}); }
    void Set(QTime time)
    {
        const double day = time.msecsSinceStartOfDay() / 86400000.0;
        rtl::SetClock([day] { return 46000.0 + day; });
    }
};

bool IsHandColour(QColor pixel)
{
    return std::abs(pixel.red() - 104) < 30 && pixel.green() < 40 && std::abs(pixel.blue() - 130) < 30;
}

TEST(ClockHands, EndsFollowTheBoxAndTheTime)
{
    struct Case {
        QSize box;
        QTime time;
        QPoint second, minute, hour;
    };
    const Case cases[] = {
        // Second and minute up, hour to the right.
        {{130, 129}, QTime(15, 0, 0), {65, 11}, {65, 17}, {102, 65}},
        // Straight down: the second and minute rule rounds y down, the hour rule up.
        {{130, 129}, QTime(6, 30, 30), {65, 117}, {65, 111}, {55, 101}},
        // The 24-hour value enters unchanged; the dial repeats every 12 hours.
        {{130, 129}, QTime(3, 0, 0), {65, 11}, {65, 17}, {102, 65}},
        // Below 24 pixels across the second hand points through the centre the other way.
        {{20, 30}, QTime(0, 0, 15), {8, 14}, {10, 15}, {10, 15}},
    };
    for (const Case& c : cases) {
        const TClockFrame::THands hands = TClockFrame::HandsAt(c.box, c.time.hour(), c.time.minute(), c.time.second());
        EXPECT_EQ(hands.Second, c.second) << c.time.toString().toStdString();
        EXPECT_EQ(hands.Minute, c.minute) << c.time.toString().toStdString();
        EXPECT_EQ(hands.Hour, c.hour) << c.time.toString().toStdString();
    }
    const TClockFrame::THands hands = TClockFrame::HandsAt({130, 129}, 0, 0, 0);
    EXPECT_EQ(hands.Centre, QPoint(65, 65));
    EXPECT_EQ(hands.Radius, 65);
    EXPECT_EQ(hands.SecondLength, 53);
    EXPECT_EQ(hands.MinuteLength, 47);
    EXPECT_EQ(hands.HourLength, 37);
}

using ClockPainting = PanelFixture;

TEST_F(ClockPainting, DrawsTheHandsOverTheDialAndMovesOnEachTick)
{
    sys::TestClock ticks;
    FixedTime time(QTime(15, 0, 0));
    TClockFrame clock(nullptr);
    clock.resize(130, 129);
    clock.show();
    QImage image = clock.grab().toImage();
    EXPECT_TRUE(IsHandColour(image.pixelColor(90, 64))) << "the hour hand points right";
    EXPECT_TRUE(IsHandColour(image.pixelColor(64, 35))) << "the minute hand points up";
    EXPECT_FALSE(IsHandColour(image.pixelColor(40, 64)));
    EXPECT_EQ(image.pixelColor(0, 60), QColor(Qt::black)) << "the frame";
    EXPECT_EQ(image.pixelColor(129, 60), QColor(Qt::black));

    // A tick repaints with the time it reads then.
    time.Set(QTime(21, 0, 0));
    ticks.Advance(1000);
    image = clock.grab().toImage();
    EXPECT_TRUE(IsHandColour(image.pixelColor(40, 64))) << "the hour hand points left";
    EXPECT_FALSE(IsHandColour(image.pixelColor(90, 64)));
    SavePicture(image, "clock-21h");
}

TEST(ClockFrame, KeepsOneViewRecordAndNeverFreesAFormRecordItDoesNotHold)
{
    TRecordingFrame panel(nullptr);
    auto* clock = new TClockFrame(&panel);
    TVuskClient session;
    auto* kept = new TFormsRecord(); // what the forms list keeps
    kept->AddRef();
    TViewOpenRecord record;
    record.Session = &session;
    record.FormID = 12;
    record.FormRecord = kept;
    SendFormMessage(clock, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    SendFormMessage(clock, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    EXPECT_EQ(panel.Count(sys::WM_APP + 532), 1) << "the same session and form again is ignored";
    EXPECT_EQ(clock->ViewData().FormRecord.get(), kept);
    record.FormID = 13;
    SendFormMessage(clock, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    EXPECT_EQ(panel.Count(sys::WM_APP + 532), 2);

    SendFormMessage(clock, sys::WM_APP + 515, 0, 0);
    EXPECT_EQ(panel.Count(sys::WM_APP + 515), 1);
    delete clock;
    EXPECT_EQ(kept->RefCount, 1); // still the list's
    kept->Release();
}

// Clocks on a desktop, as the desktop's add command places them.
class ClockOnDesktop : public DesktopFixture {
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        RegisterClockView();
    }
};

TEST_F(ClockOnDesktop, AddedFromTheDesktopItTicksInAPanelAndGoesWithIt)
{
    sys::TestClock ticks;
    FixedTime time(QTime(9, 0, 0));
    Open(AddForm(forms, 601, 0, QStringLiteral("Noord")));
    desktop->actAddClockExecute();
    PumpFor([&] { return Panels().size() == 2 && probe.Settled(); }, 3000);
    ASSERT_EQ(Panels().size(), 2u);
    TVuskFloatPanel* panel = Panels().back();
    auto* clock = dynamic_cast<TClockFrame*>(panel->HostedView());
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->ViewData().Session, server->Session());
    EXPECT_EQ(panel->ObjectRecord->Properties.Values(QStringLiteral("Width")), QStringLiteral("150"));
    EXPECT_TRUE(IsHandColour(clock->grab().toImage().pixelColor(clock->width() / 2 - 25, clock->height() / 2 - 1)))
        << "nine o'clock";
    SavePicture(desktop->grab().toImage(), "desktop-clock");
    desktop->ClosePanel(panel);
    PumpFor([&] { return Panels().size() == 1; }, 3000);
    EXPECT_EQ(Panels().size(), 1u);
}

} // namespace

namespace {

// The tab bar draws a view's glyph 14 pixels left of its tab; the desktop's keeps those clear, so
// it stands in its own tab and not over the tab before it.
TEST(DesktopGlyph, LeavesTheStripOverThePreviousTabClear)
{
    const QImage* glyph = GetResourceImage(QStringLiteral("MENUGLYPH_DESKTOP"), 0, 0);
    ASSERT_NE(glyph, nullptr);
    for (int y = 0; y < glyph->height(); ++y)
        for (int x = 0; x < 14; ++x)
            ASSERT_EQ(qAlpha(glyph->pixel(x, y)), 0) << x << "," << y;
}

} // namespace
