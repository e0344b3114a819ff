// The alarm list: which alarms it shows, in which order, what it says when it shows none, and
// how its rows are drawn.
#include "AlarmScreenFixtures.h"

#include "apps/alarms/AlarmListTexts.h"
#include "app/core/VuskCore.h"
#include "client/TerminalsList.h"

#include <QMenu>
#include <QTimeZone>

namespace {

using AlarmList = AlarmFrameFixture;

TEST_F(AlarmList, FiltersAndDisplayModesChooseTheRows)
{
    TVuskClientCanTerminals::Of(session)->FindTerminal(5)->Tag8Value = 3; // terminal 5 on site 3
    Deliver({Alarm(1, 4, 6, now - 0.3), Alarm(2, 4, 3, now - 0.2), Alarm(3, 5, 6, now - 0.1), Alarm(4, 5, 3, now)});
    struct Case {
        std::int32_t kind, key, mode;
        std::vector<std::uint32_t> ids; // newest first
    };
    const Case cases[] = {
        {0, 0, 0, {4, 3, 2, 1}}, {0, 0, 1, {3, 1}},  {0, 0, 2, {4, 2}}, {2, 4, 0, {2, 1}},
        {2, 5, 1, {3}},          {1, 3, 0, {4, 3}},  {1, 1, 0, {2, 1}}, {7, 0, 0, {}},
    };
    for (const Case& c : cases) {
        frame->DisplayMode = c.mode;
        frame->SetSource(session, c.kind, c.key);
        EXPECT_EQ(RowIDs(*frame), c.ids) << c.kind << "/" << c.key << " mode " << c.mode;
        // The terminal column is shown unless one terminal is.
        EXPECT_EQ(frame->FindColumnById(TFrameAlarms::ColTerminal)->Visible(), c.kind != 2);
    }
}

TEST_F(AlarmList, EmptyListSaysWhetherTheServerIsReachable)
{
    Deliver({Alarm(1, 4, 3, now)});
    frame->DisplayMode = 1; // notifications are left out: nothing to show
    frame->SetSource(session, 0, 0);
    EXPECT_EQ(frame->Rows().Count(), 0);
    EXPECT_EQ(frame->MessageText(), CoreText(1102));
    const auto source = static_cast<std::uint32_t>(session->ServerID());
    session->Terminals->Valid = false; // the session is no longer ready
    NotifyEvent(source, 2, TVuskClient::SessionClosedCode, 0);
    EXPECT_EQ(frame->MessageText(), CoreText(1101));
    EXPECT_FALSE(frame->Connected());
    EXPECT_FALSE(CoreText(1101).isEmpty());
    session->Terminals->Valid = true;
    NotifyEvent(source, 2, TVuskClient::SessionOnlineCode, 0);
    EXPECT_EQ(frame->MessageText(), CoreText(1102));
    EXPECT_TRUE(frame->Connected());
}

TEST_F(AlarmList, SortTiesFallBackToLevelThenToAFixedOrder)
{
    const double t = now - 0.5;
    Deliver({Alarm(1, 4, 4, t), Alarm(2, 4, 6, t), Alarm(3, 4, 6, t), Alarm(4, 4, 5, now)});
    frame->SetSource(session, 0, 0);
    // Since, newest first; equal times by level (descending too); equal levels in a fixed order.
    const std::vector<std::uint32_t> first = RowIDs(*frame);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], 4u);
    EXPECT_EQ(first[3], 1u);
    EXPECT_TRUE((first[1] == 2 && first[2] == 3) || (first[1] == 3 && first[2] == 2));
    frame->RefreshRows();
    EXPECT_EQ(RowIDs(*frame), first);
    frame->SetSortColumn(frame->FindColumnById(TFrameAlarms::ColSince));
    frame->SetSorted(bkv::controls::grids::csmAscending);
    frame->RefreshRows();
    EXPECT_EQ(RowIDs(*frame), (std::vector<std::uint32_t>{1, first[2], first[1], 4}));
}

// The server's clock ahead of the station's: alarms that start after the station's now have
// lasted none yet, so by duration they are equal (then by level), and shorter than one that has
// lasted minutes, not shorter the further ahead they start.
TEST_F(AlarmList, AlarmsThatStartAfterTheStationsNowSortByDurationAsLastingNone)
{
    const double minute = 1.0 / 1440;
    Deliver({Alarm(1, 4, 6, now + 69 * minute), Alarm(2, 4, 4, now + 10 * minute), Alarm(3, 4, 4, now - 14 * minute)});
    frame->SetSource(session, 0, 0);
    frame->SetSortColumn(frame->FindColumnById(TFrameAlarms::ColDuration));
    frame->SetSorted(bkv::controls::grids::csmAscending);
    frame->RefreshRows();
    EXPECT_EQ(RowIDs(*frame), (std::vector<std::uint32_t>{2, 1, 3}));
    EXPECT_EQ(Item(1)->Duration, 0.0);
    EXPECT_EQ(Item(1)->DurationText, QStringLiteral("0m"));
}

// The day summer time ends: an alarm of 02:05 in winter time came after one of 02:50 in summer
// time, and the list sorted by Since shows it first.
TEST_F(AlarmList, SinceOrdersTheRepeatedHourByTheMoment)
{
    SetLocalTimeZone(QTimeZone("Europe/Amsterdam"));
    const double summer = rtl::EncodeDate(2027, 10, 31) + rtl::EncodeTime(0, 50, 0, 0); // 02:50 local
    const double winter = rtl::EncodeDate(2027, 10, 31) + rtl::EncodeTime(1, 5, 0, 0);  // 02:05 local
    fake::ServerAlarm first = Alarm(1, 4, 6, 0);
    fake::ServerAlarm second = Alarm(2, 4, 6, 0);
    first.start = first.change = summer;
    second.start = second.change = winter;
    Deliver({first, second});
    frame->SetSource(session, 0, 0);
    const std::vector<std::uint32_t> newestFirst = RowIDs(*frame);
    frame->SetSorted(bkv::controls::grids::csmAscending);
    frame->RefreshRows();
    const std::vector<std::uint32_t> oldestFirst = RowIDs(*frame);
    UseSystemTimeZone();
    EXPECT_EQ(newestFirst, (std::vector<std::uint32_t>{2, 1}));
    EXPECT_EQ(oldestFirst, (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(AlarmList, WithoutTheAlarmRightTheListHoldsNothingAndSaysWhy)
{
    session->ServerInfo.LoginRequired = true; // rights now decide
    user.Rights = 0x01;
    Deliver({Alarm(1, 4, 6, now), Alarm(2, 5, 6, now)});
    frame->SetSource(session, 0, 0);
    ASSERT_EQ(frame->Rows().Count(), 2);
    TAlarmExItem* held = frame->RowAlarm(0);
    frame->SetCurrentAlarm(held);

    user.Rights = 0;
    NotifyEvent(0, 1, 2, 0);
    EXPECT_EQ(frame->Rows().Count(), 0);
    EXPECT_EQ(frame->CurrentAlarm(), nullptr);
    EXPECT_EQ(frame->MessageText(), CoreText(TAlarmListTexts::NoAlarmRightTextID));
    frame->UpdateMenuItems(frame->PopupMenu);
    for (QAction* item : frame->PopupMenu->actions()) {
        if (item->property("Tag").toInt() == 1151) {
            EXPECT_FALSE(item->isEnabled());
        }
    }

    user.Rights = 0x01;
    NotifyEvent(0, 1, 2, 0);
    EXPECT_EQ(frame->Rows().Count(), 2);
}

TEST_F(AlarmList, CurrentAlarmOutlivesARebuildOfTheRows)
{
    Deliver({Alarm(1, 4, 6, now)});
    frame->SetSource(session, 0, 0);
    TAlarmExItem* alarm = frame->RowAlarm(0);
    frame->SetCurrentAlarm(alarm);
    Deliver({Alarm(2, 4, 6, now)}); // the replica drops alarm 1 and the rows follow
    EXPECT_EQ(RowIDs(*frame), (std::vector<std::uint32_t>{2}));
    // The command the menu offered still reaches a live item (the sanitizer run would see it).
    ASSERT_EQ(frame->CurrentAlarm(), alarm);
    EXPECT_EQ(alarm->AlarmID(), 1u);
    frame->SetCurrentAlarm(nullptr);
}

TEST_F(AlarmList, StateGlyphsAndStatusLabelsFollowTheAlarm)
{
    struct GlyphCase {
        std::uint8_t level, state;
        int x;
    };
    const GlyphCase glyphs[] = {{0, 2, 120}, {2, 3, -1}, {3, 2, 100}, {4, 2, 40},  {6, 2, 80},
                                {6, 252, 100}, {7, 251, 120}, {8, 2, 380}, {9, 2, -1}};
    TAlarmExItem item;
    for (const GlyphCase& c : glyphs) {
        item.Level = c.level;
        item.State = c.state;
        EXPECT_EQ(TFrameAlarms::StateGlyphX(&item), c.x) << int(c.level) << "/" << int(c.state);
    }
    struct StatusCase {
        bool pending;
        std::uint8_t flags;
        std::int32_t result;
        int index;
    };
    const std::uint8_t cleared = TAlarmItem::Bit(TAlarmItem::FlagCleared);
    const std::uint8_t fresh = TAlarmItem::Bit(TAlarmItem::FlagNew);
    const StatusCase statuses[] = {{true, cleared, 80, 1}, {false, cleared, 80, 2}, {false, fresh, 80, 4},
                                   {false, fresh, 5, 3},   {false, fresh, 0, 0},    {false, 0, 0, -1}};
    for (const StatusCase& c : statuses) {
        item.Pending = c.pending;
        item.Flags = c.flags;
        item.LastResult = c.result;
        EXPECT_EQ(TFrameAlarms::StatusIndex(&item), c.index);
    }
    item.Pending = false;
}

TEST_F(AlarmList, RowsAsPictures)
{
    fake::ServerAlarm unread = Alarm(1, 4, 6, now - 0.1);
    fake::ServerAlarm suspended = Alarm(2, 4, 5, now - 0.2, 3);
    fake::ServerAlarm device = Alarm(3, 5, 8, now - 0.3);
    device.address = 0xFF05; // bus address 5 without sub-address
    Deliver({unread, suspended, device});
    Item(2)->LastResult = 80;
    frame->SetSource(session, 0, 0);
    frame->SetConnected(true);
    frame->show();
    const QImage picture = Save(frame.get(), "rows");
    const auto cell = [&](int row, int id) {
        const int col = frame->IndexOfVisibleColumnId(id);
        const rtl::TRect r = frame->CellRect(col, row + 1);
        const QPoint at = frame->viewport()->mapTo(frame.get(), QPoint(r.Left, r.Top));
        return picture.copy(at.x(), at.y(), r.Width(), r.Height());
    };
    const auto reddish = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.red() > 180 && c.green() < 90 && c.blue() < 90)
                    ++count;
        return count;
    };
    // The unread level-6 alarm: the red bell, an empty read box and the reset arrow.
    EXPECT_GT(reddish(cell(0, TFrameAlarms::ColGlyph)), 10);
    EXPECT_NE(cell(0, TFrameAlarms::ColRead), cell(1, TFrameAlarms::ColRead)); // empty box against ticked
    EXPECT_GT(reddish(cell(2, TFrameAlarms::ColGlyph)), 10); // level 8: the red cross
    // The failed one carries its label; the device alarm its address line.
    EXPECT_NE(cell(1, TFrameAlarms::ColMessage), cell(0, TFrameAlarms::ColMessage));
    const QImage address = cell(2, TFrameAlarms::ColMessage);
    EXPECT_NE(address.copy(0, 16, address.width(), 14), QImage(address.width(), 14, address.format()));
}

} // namespace
