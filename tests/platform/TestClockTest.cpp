/*
 * Checks a clock that moves only when told to, with timers and the tick count following it, so no
 * real time passes. Advance fires what falls due in order of time, and timers due together in the
 * order they were made. The remote session test is separate and forces the answer both ways.
 */
#include "platform/sys/RemoteSession.h"
#include "platform/sys/TestClock.h"
#include "platform/sys/TickCount.h"
#include "platform/sys/Timers.h"

#include <gtest/gtest.h>

#include <string>

TEST(TestClock, DueTimersFireInOrderWithTheTickCountFollowing)
{
    sys::TestClock clock(1000);
    std::string order;
    std::uint32_t tickAtA = 0;
    const auto a = sys::SetTimer(30, [&](std::uint32_t) {
        order += 'a';
        tickAtA = sys::GetTickCount();
    });
    const auto b = sys::SetTimer(20, [&](std::uint32_t) { order += 'b'; });
    const auto c = sys::SetTimer(20, [&](std::uint32_t) { order += 'c'; });
    clock.Advance(19);
    EXPECT_EQ(order, "");
    clock.Advance(41);
    // b and c at 20 (in the order they were made), a at 30, b and c at 40, a and b and c at 60.
    EXPECT_EQ(order, "bcabcabc");
    // The last firing of a is at 60, and its callback saw 1000 + 60, not the starting count.
    EXPECT_EQ(tickAtA, 1060u);
    EXPECT_EQ(sys::GetTickCount(), 1060u);
    EXPECT_TRUE(sys::KillTimer(b));
    // From 60 to 80 only c falls due; b is gone and a is next due at 90.
    clock.Advance(20);
    EXPECT_EQ(order, "bcabcabcc");
    sys::KillTimer(a);
    sys::KillTimer(c);
}

TEST(TestClock, TickCountWrapsAndTimersEndWithTheClock)
{
    std::uint32_t id = 0;
    {
        sys::TestClock clock(0xFFFFFF00u);
        const std::uint32_t before = sys::GetTickCount();
        id = sys::SetTimer(100, [](std::uint32_t) {});
        clock.Advance(0x200);
        // 0xFFFFFF00 + 0x200 passes 32 bits and leaves 0x100; unsigned subtraction of the start
        // still gives 0x200.
        EXPECT_EQ(sys::GetTickCount(), 0x100u);
        EXPECT_EQ(sys::GetTickCount() - before, 0x200u) << "differences survive the wrap";
    }
    EXPECT_FALSE(sys::KillTimer(id));
}

TEST(RemoteSession, SettingDecides)
{
    sys::SetRemoteSessionSetting(true);
    EXPECT_TRUE(sys::IsRemoteSession());
    sys::SetRemoteSessionSetting(false);
    EXPECT_FALSE(sys::IsRemoteSession());
    // The setting outlives the test, so the forced answer is taken back.
    sys::SetRemoteSessionSetting(std::nullopt);
}
