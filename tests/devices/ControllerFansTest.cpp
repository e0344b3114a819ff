// The fans on a controller's buses: the two table layouts, the status rounds and forgetting them.
#include "ControllerToolFixture.h"

#include "devices/tools/ToolFanItem.h"
#include "platform/sys/TestClock.h"

#include <gtest/gtest.h>

namespace {

using C = fake::DemoController;

// Runs a tool's fan list against the demo controllers: EnumerateFans fills Fans, PollRound
// refreshes the status words, and Clear is tried both midway and after a pass. Each test starts
// the session first, then takes a tool for controller A or B. Results are compared mostly by the
// Index of each item in list order, which shows both which fans were read and which were left out.
class ControllerFans : public ControllerToolFixture {
protected:
    static std::vector<std::uint16_t> Indexes(const TToolApp_Tarn& tool)
    {
        std::vector<std::uint16_t> indexes;
        for (int i = 0; i < tool.Fans->Count(); ++i)
            indexes.push_back(tool.Fans->Item(i)->Index);
        return indexes;
    }
};

TEST_F(ControllerFans, OldFirmwareReadsGroupsAndNewFirmwareTheFlatTable)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& grouped = TarnB();
    ASSERT_TRUE(EnumerateFans(grouped));
    EXPECT_EQ(Indexes(grouped), (std::vector<std::uint16_t>{0, 1, 2, 3, 8192, 8193}));
    const TTool_FanItem* second = grouped.Fans->Item(5);
    EXPECT_EQ(second->InterfaceNr, 2);
    EXPECT_EQ(second->FanNr, 2);
    EXPECT_EQ(second->BusAddress, 0);
    // Item 5 has index 8193: the second group's indexes start at 8192, so this is the second fan
    // on interface 2.
    EXPECT_EQ(second->CoolerNr, 102);

    // 4.20 is the first flat table: each fan names its bus and its bus address.
    TToolApp_Tarn& flat = Tarn(Bus::ControllerA, 100, 420);
    ASSERT_TRUE(EnumerateFans(flat));
    ASSERT_EQ(flat.Fans->Count(), 9);
    const TTool_FanItem* fan = flat.Fans->Item(7);
    EXPECT_EQ(fan->InterfaceNr, 2);
    EXPECT_EQ(fan->BusAddress, 16 + 7);
    EXPECT_EQ(fan->FanNr, 2);
    EXPECT_EQ(fan->SegmentNr, 1 + 7 % 3);
    EXPECT_EQ(fan->CoolerPos, 7 % 4);
    EXPECT_EQ(fan->Kind, TTool_FanItem::FanKind);
    // The ID joins 277 in the upper half with the table index in the lower 16 bits: 277 * 65536 +
    // 7 = 18153479.
    EXPECT_EQ(fan->ID, (277 << 16) | 7);
}

TEST_F(ControllerFans, AnEmptyGroupStillListsItsFirstFan)
{
    ASSERT_TRUE(Start());
    Controller(Bus::ControllerB).Set(C::FanGroupCount, 0, 0);
    TToolApp_Tarn& tool = TarnB();
    ASSERT_TRUE(EnumerateFans(tool));
    // With a count of 0 the first group still gives index 0, while 1 to 3 drop out and the second
    // group is untouched.
    EXPECT_EQ(Indexes(tool), (std::vector<std::uint16_t>{0, 8192, 8193}));
}

TEST_F(ControllerFans, ARoundMarksOnlyTheFanThatChangedAndTheWaitStartsAfterIt)
{
    ASSERT_TRUE(Start());
    C& a = Controller(Bus::ControllerA);
    a.HoldFans(true);
    TToolApp_Tarn& tool = TarnA();
    ASSERT_TRUE(EnumerateFans(tool));
    ASSERT_TRUE(PollRound(tool));
    EXPECT_EQ(tool.Fans->Item(4)->FanStatus, 1024 + 650);

    std::vector<std::uint16_t> marked;
    struct Watch {
        TTool_FansList* list;
        std::vector<std::uint16_t>* marked;
        // Scans the whole list at each notification, so a fan still marked at a second
        // notification would be recorded twice and fail the comparison.
        void Changed(TNotificationList*)
        {
            for (int i = 0; i < list->Count(); ++i)
                if (list->Item(i)->Modified)
                    marked->push_back(list->Item(i)->Index);
        }
    } watch{tool.Fans.get(), &marked};
    tool.Fans->RegisterNotify(TListNotifyMethod(&watch, &Watch::Changed));
    // Drops anything recorded before the status change, so that marked covers the coming round
    // alone.
    marked.clear();
    a.Set(C::FanStatus, 2, 777);
    sys::TestClock clock(50000);
    ASSERT_TRUE(PollRound(tool, &clock));
    tool.Fans->UnregisterNotify(TListNotifyMethod(&watch, &Watch::Changed));
    EXPECT_EQ(marked, (std::vector<std::uint16_t>{2}));
    EXPECT_EQ(tool.Fans->Item(2)->FanStatus, 777);

    // The next wait counts from the end of the round.
    EXPECT_EQ(tool.Fans->PollTimer.Start, clock.Now());
    // The wait is 5000 on the test clock: at 4999 the list is still idle, and one more starts the
    // round.
    clock.Advance(4999);
    bool idle = true;
    tool.Fans->Step(idle);
    EXPECT_EQ(tool.Fans->State, TTool_FansList::StateIdle);
    clock.Advance(1);
    tool.Fans->Step(idle);
    EXPECT_EQ(tool.Fans->State, TTool_FansList::StateRound);
}

TEST_F(ControllerFans, ForgettingTheFansDuringAPassListsTheRestAndAfterItListsNone)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& during = TarnB();
    ASSERT_TRUE(PumpUntil([&] {
        bool idle = true;
        during.Fans->Step(idle);
        return during.Fans->Count() == 2;
    }));
    // Two fans, indexes 0 and 1, are listed by now. Clear empties the list but the pass keeps its
    // place, so it goes on at index 2.
    during.Fans->Clear();
    EXPECT_EQ(during.Fans->Count(), 0);
    ASSERT_TRUE(EnumerateFans(during));
    EXPECT_EQ(Indexes(during), (std::vector<std::uint16_t>{2, 3, 8192, 8193}));

    TToolApp_Tarn& after = TarnA();
    ASSERT_TRUE(EnumerateFans(after));
    after.Fans->Clear();
    Controller(Bus::ControllerA).ClearRequests();
    // Forces the timer so that a wait still running cannot be the reason for the twenty idle
    // steps.
    after.Fans->PollTimer.Force();
    for (int i = 0; i < 20; ++i) {
        bool idle = true;
        after.Fans->Step(idle);
        EXPECT_TRUE(idle);
    }
    EXPECT_EQ(after.Fans->Count(), 0);
    EXPECT_TRUE(IndexesAsked(Bus::ControllerA, C::FanStatus).empty());
}

} // namespace
