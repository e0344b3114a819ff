/*
 * Checks repeating timers driven by the event loop of the thread that set them. Callbacks run only
 * while events are pumped, and setting or killing from another thread is refused. Killing answers
 * true once for a live timer and false afterwards.
 */
#include "platform/sys/Timers.h"
#include "tests/support/EventPump.h"

#include <gtest/gtest.h>

#include <thread>

TEST(SysTimers, FiresRepeatedlyUntilKilled)
{
    int fired = 0;
    std::uint32_t seen = 0;
    const std::uint32_t id = sys::SetTimer(1, [&](std::uint32_t timer) {
        ++fired;
        seen = timer;
    });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(PumpUntil([&] { return fired >= 3; }));
    EXPECT_EQ(seen, id);
    EXPECT_TRUE(sys::KillTimer(id));
    // Read after the kill; 40 ms of pumping would give a 1 ms timer ample time to fire again.
    const int after = fired;
    PumpFor(40);
    EXPECT_EQ(fired, after);
    EXPECT_FALSE(sys::KillTimer(id));
}

TEST(SysTimers, CallbackMayKillItsOwnTimerAndStartAnother)
{
    int first = 0;
    int second = 0;
    std::uint32_t secondId = 0;
    std::uint32_t firstId = 0;
    firstId = sys::SetTimer(10, [&](std::uint32_t id) {
        // The lines after this still use the captures, so the callback has to stay alive until it
        // returns even though its timer is gone.
        EXPECT_TRUE(sys::KillTimer(id));
        ++first;
        secondId = sys::SetTimer(10, [&](std::uint32_t) { ++second; });
    });
    ASSERT_TRUE(PumpUntil([&] { return second >= 2; }));
    EXPECT_EQ(first, 1);
    EXPECT_NE(secondId, firstId);
    EXPECT_TRUE(sys::KillTimer(secondId));
}

TEST(SysTimers, LiveIdsAreDistinctAndOtherThreadsAreRefused)
{
    const std::uint32_t one = sys::SetTimer(1000, [](std::uint32_t) {});
    const std::uint32_t two = sys::SetTimer(1000, [](std::uint32_t) {});
    EXPECT_NE(one, two);
    // Both start with the opposite of what is expected, so the checks show that the thread really
    // wrote them.
    std::uint32_t fromThread = 1;
    bool killedFromThread = true;
    std::thread([&] {
        fromThread = sys::SetTimer(10, [](std::uint32_t) {});
        killedFromThread = sys::KillTimer(one);
    }).join();
    EXPECT_EQ(fromThread, 0u);
    EXPECT_FALSE(killedFromThread);
    // Succeeds only because the refused kill from the thread left the timer running.
    EXPECT_TRUE(sys::KillTimer(one));
    EXPECT_TRUE(sys::KillTimer(two));
    EXPECT_FALSE(sys::KillTimer(0));
}
