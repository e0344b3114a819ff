/*
 * Checks the clock page of the panel: the drawn hands, the choice of face, the date and time edits
 * and the message that sets a terminal's clock. Two sources of time are replaced: the fixture's
 * calendar time, read from now, and the tick count, which a test clock moves. Tests advance them
 * by different amounts to show that a displayed time runs on by ticks and ignores jumps of the
 * calendar. Times are doubles counted in days, so 90 seconds are 90.0 / 86400.
 */
#include "tests/sessionui/PanelFixtures.h"

#include "sessionui/PanelWidgets.h"
#include "sessionui/TerminalClockFace.h"
#include "sessionui/TerminalListBox.h"
#include "controls/VuskCalendar.h"
#include "foundation/TimeUtils.h"
#include "protocol/PayloadBytes.h"
#include "platform/sys/TestClock.h"
#include "platform/sys/TickCount.h"
#include "demo/server/FakeNames.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QImage>
#include <QTimeEdit>

namespace {

double At(int year, int month, int day, int h, int m, int s)
{
    return rtl::FromDateAndTime(QDate(year, month, day), QTime(h, m, s));
}

// Each channel may differ by up to 39, which lets blended pixels at the edge of a drawn hand count
// as its colour.
bool Near(QRgb pixel, QRgb expected)
{
    return std::abs(qRed(pixel) - qRed(expected)) < 40 && std::abs(qGreen(pixel) - qGreen(expected)) < 40 &&
           std::abs(qBlue(pixel) - qBlue(expected)) < 40;
}

// Whether a pixel of that colour lies within one pixel of the point.
bool InkAround(const QImage& image, QPoint point, QRgb colour)
{
    // Reads a block of three by three pixels, so the point must lie at least one pixel inside the
    // image.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (Near(image.pixel(point.x() + dx, point.y() + dy), colour))
                return true;
    return false;
}

class PanelClock : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // The function reads now at each call, so a test moves the calendar just by assigning to
        // it.
        rtl::SetClock([this] { return now; });
    }
    void TearDown() override
    {
        // The installed function points to this fixture and must be gone before the fixture is.
        rtl::SetClock({});
        PanelFixture::TearDown();
    }
    double now = At(2026, 12, 14, 12, 0, 0);
};

TEST(ClockFace, HandsOfABoxOf125)
{
    // The hour hand moves with the minutes: 9.5 hours of 30 degrees make 285. At length 27 it ends
    // 26 left of the centre and 7 above it, at (37, 56).
    const TClockHands hands = ComputeClockHands(QSize(125, 125), 9, 30, 15);
    EXPECT_EQ(hands.Centre, QPoint(63, 63));
    EXPECT_EQ(hands.Radius, 63);
    // Lengths 51, 39 and 27 at 90, 180 and 285 degrees from twelve.
    EXPECT_EQ(hands.Seconds, QPoint(114, 62));
    EXPECT_EQ(hands.Minutes, QPoint(63, 101));
    EXPECT_EQ(hands.Hours, QPoint(37, 56));
}

// The hands read twelve hours whichever face lies under them.
TEST_F(PanelClock, AGrabAtHalfPastNineShowsTheHands)
{
    panel->ShownTime = At(2026, 12, 14, 9, 30, 15);
    for (const char* face : {"", "CLOCK_BG", "CLOCK2_BG"}) {
        SCOPED_TRACE(face);
        panel->ClockBackground = *face ? core->GetPngImage(face) : nullptr;
        const QImage image = panel->boxTime->grab().toImage();
        ASSERT_EQ(image.size(), QSize(125, 125));
        if (const QString folder = qEnvironmentVariable("ZUR_PICTURES"); !folder.isEmpty() && *face)
            image.save(QDir(folder).filePath(QStringLiteral("panel-clock-%1.png").arg(QString::fromLatin1(face))));
        const QRgb purple = qRgb(0x68, 0, 0x82);
        // The points lie on the hands a little short of their tips: 105 against 114 for the
        // seconds, 95 against 101 for the minutes. The differing colours keep the second hand from
        // passing for another one.
        EXPECT_TRUE(InkAround(image, {105, 62}, qRgb(0, 0, 0))); // seconds, towards three
        EXPECT_TRUE(InkAround(image, {63, 95}, purple));         // minutes, towards six
        EXPECT_TRUE(InkAround(image, {45, 58}, purple));         // hours, between nine and ten
        EXPECT_FALSE(InkAround(image, {63, 30}, purple));        // nothing towards twelve
        EXPECT_FALSE(InkAround(image, {63, 30}, qRgb(0, 0, 0)));
    }
}

TEST_F(PanelClock, TheTickCountPicksTheFace)
{
    // The first and the last tick share the low byte 0x10 and give the same face, although their
    // higher bits differ.
    for (const auto& [tick, face] : {std::pair{0x10u, "CLOCK2_BG"}, std::pair{0x20u, "CLOCK_BG"}, std::pair{0x1F10u, "CLOCK2_BG"}}) {
        SCOPED_TRACE(tick);
        sys::TestClock clock(tick);
        panel->ChooseClockBackground();
        ASSERT_NE(panel->ClockBackground, nullptr);
        EXPECT_EQ(panel->ClockBackground, core->GetPngImage(face));
        EXPECT_EQ(panel->ClockBackground->size(), QSize(125, 125));
    }
}

TEST_F(PanelClock, LockedAndOfflineTerminalsDisableTheCalendar)
{
    struct Case {
        std::int32_t state;
        bool locked;
        bool calendar;
    };
    // The calendar needs state 3 and no lock. Each of the other two cases breaks one of these
    // conditions, while the lock box stays enabled in all three.
    const Case cases[] = {{3, false, true}, {3, true, false}, {2, false, false}};
    for (std::uint16_t n = 1; n <= 3; ++n) {
        TTerminalDeviceData* terminal = AddOnlineTerminal(n, cases[n - 1].state);
        terminal->Flags = cases[n - 1].locked ? TTerminalDeviceData::Bit(TTerminalDeviceData::FlagStatus1) : 0;
        terminal->DeviceTime = At(2026, 12, 14, 8, 0, 0);
    }
    MakeReady();
    Open(0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Row i holds terminal i + 1, as the terminals were added in that order; the selection
        // handler is called by hand after the row is set.
        panel->lstTerminals2->SetItemIndex(i);
        panel->OnTerminalSelected(panel->tabDateTime);
        EXPECT_EQ(panel->SelectedTerminal, i + 1);
        EXPECT_EQ(panel->chkTimeLocked->isChecked(), cases[i].locked);
        EXPECT_TRUE(panel->chkTimeLocked->isEnabled());
        EXPECT_EQ(panel->VuskCalendar1->isEnabled(), cases[i].calendar);
    }
}

TEST_F(PanelClock, DateAndTimeEditsKeepEachOther)
{
    sys::TestClock ticks;
    Open(0);
    // These two belong together: the device's time, and the tick count at which it held. The
    // displayed time is the first plus the ticks passed since the second.
    panel->DeviceTimeAtSelect = At(2026, 3, 1, 7, 45, 10);
    panel->PcTimeAtSelect = sys::GetTickCount();
    panel->VuskCalendar1->SetSelectedDate(At(2026, 5, 20, 0, 0, 0));
    panel->VuskCalendar1Click();
    // Only the date changes here, and only the time of day after the next edit. The tolerance of
    // 1e-6 day is just under a tenth of a second.
    EXPECT_NEAR(panel->DeviceTimeAtSelect, At(2026, 5, 20, 7, 45, 10), 1e-6);
    panel->txtTime->setTime(QTime(16, 5, 0)); // the edit's change handler runs
    EXPECT_NEAR(panel->DeviceTimeAtSelect, At(2026, 5, 20, 16, 5, 0), 1e-6);
    // The edited clock runs on by the time passed, not by the calendar set forward an hour as when
    // summer time begins.
    ticks.Advance(90000);
    now += 90.0 / 86400 + 1.0 / 24;
    panel->Timer1Timer();
    // 16:05:00 plus 90000 ms is 16:06:30; the extra hour added to now must not show.
    EXPECT_NEAR(panel->ShownTime, At(2026, 5, 20, 16, 6, 30), 1e-6);
    EXPECT_EQ(panel->txtTime->time(), QTime(16, 6, 30));
    panel->cmdUsePCTimeClick();
    // Taking the PC's time is the one step that follows the calendar, so the extra hour is
    // included and the values match exactly.
    EXPECT_EQ(panel->ShownTime, now);
}

TEST_F(PanelClock, GettingTheTimeShowsTheTerminalsClockAgain)
{
    TTerminalDeviceData* terminal = AddOnlineTerminal(1);
    sys::TestClock ticks;
    terminal->DeviceTime = At(2026, 12, 14, 8, 0, 0);
    // The test clock is already in place, so the 60000 ms added later count from this moment and
    // take 8:00:00 to 8:01:00.
    terminal->NoteReceived();
    MakeReady();
    Open(0);
    panel->lstTerminals2->SetItemIndex(0);
    panel->OnTerminalSelected(panel->tabDateTime);
    panel->txtTime->setTime(QTime(16, 5, 0));
    // The edit must have taken effect first; otherwise the return to the terminal's clock below
    // would prove nothing.
    ASSERT_NEAR(panel->ShownTime, At(2026, 12, 14, 16, 5, 0), 1e-6);
    // The terminal's clock runs on by the time passed, also with the calendar set back an hour as
    // when summer time ends.
    ticks.Advance(60000);
    now += 60.0 / 86400 - 1.0 / 24;
    panel->cmdGetTimeClick();
    EXPECT_NEAR(panel->ShownTime, At(2026, 12, 14, 8, 1, 0), 1e-6);
    EXPECT_EQ(panel->txtTime->time(), QTime(8, 1, 0));
}

// The texts a face carries: the dial's numerals and whatever else it writes.
QStringList FaceTexts(const char* face)
{
    QFile file(QString::fromLatin1(face));
    // A face that cannot be opened gives an empty list, which then fails the comparison with the
    // numerals.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
    QStringList texts;
    for (auto it = text.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();)
        texts << it.next().captured(1);
    return texts;
}

QStringList Numerals(int last)
{
    QStringList numerals;
    for (int n = 1; n <= last; ++n)
        numerals << QString::number(n);
    return numerals;
}

// The first face has the hours 1 to 12; the second, playful one 1 to 16 and a banner.
TEST(ClockFaces, TheFirstDialHasTwelveHoursTheSecondSixteenAndABanner)
{
    EXPECT_EQ(FaceTexts(":/images/cells/CLOCK_BG.svg"), Numerals(12));
    QStringList second = FaceTexts(":/images/cells/CLOCK2_BG.svg");
    // The size is asserted first because takeLast needs a list that is not empty. Sixteen numerals
    // and the banner make 17, with the banner last in the file.
    ASSERT_EQ(second.size(), 17);
    const QString banner = second.takeLast();
    EXPECT_EQ(second, Numerals(16));
    bool number = false;
    banner.toInt(&number);
    EXPECT_FALSE(number);
    EXPECT_FALSE(banner.trimmed().isEmpty());
}

TEST_F(PanelClock, WritingTheTimeSendsUtcAndWarnsOnARefusal)
{
    Link();
    AddOnlineTerminal(0x0203);
    Open(0);
    // The server's thread keeps its own copy of the answer.
    const auto answerWith = [this](std::uint8_t code) {
        server.On('c', 45, [code](FakeServer& s, const Frame& r) { s.Answer(r, Message('c', code)); });
    };
    answerWith(10);
    panel->ShownTime = At(2026, 7, 1, 14, 0, 0);
    panel->DeviceTimeAtSelect = panel->ShownTime;
    panel->PcTimeAtSelect = now;
    // Below 141.26 the button does nothing.
    session->ServerInfo.ProtocolVersion = 141;
    session->ServerInfo.ProtocolMinor = 25;
    // This click must send nothing. That is checked only further down, where exactly one frame has
    // arrived after both clicks.
    panel->cmdSetTimeClick();
    session->ServerInfo.ProtocolMinor = 26;
    panel->cmdSetTimeClick();
    // The server answers on its own thread, so the test waits for the frame before looking at it.
    ASSERT_TRUE(server.WaitForFrames(1));
    const auto sent = server.ReceivedWith('c', 45);
    ASSERT_EQ(sent.size(), 1u);
    const auto* p = reinterpret_cast<const std::uint8_t*>(sent[0].payload.constData());
    // Two leading bytes, four for the terminal's number at offset 2 and eight for the time at
    // offset 6 make 14. The size is asserted before anything is read through the pointer.
    ASSERT_EQ(sent[0].payload.size(), 14);
    EXPECT_EQ(GetU32(p + 2), 0x0203u);
    EXPECT_EQ(GetF64(p + 6), LocalToUniversalTime(At(2026, 7, 1, 14, 0, 0)));
    ASSERT_EQ(panelHost.Popups.size(), 1u);
    EXPECT_EQ(panelHost.Popups[0], std::make_pair(Text(3679), 2));
    // With answer 0 the second frame goes out but no further popup appears; the one still counted
    // comes from answer 10.
    answerWith(0);
    panel->cmdSetTimeClick();
    EXPECT_EQ(panelHost.Popups.size(), 1u);
    EXPECT_EQ(server.ReceivedWith('c', 45).size(), 2u);
}

} // namespace
