/*
 * Exercises timers that call a method of an object with an id, a value and flags. StartTimer lists
 * an item and answers its id, or 0 when refused; a platform tick looks up the item by id and calls
 * its callback. An item is also known by its value together with its callback, which is how a
 * restart or StopTimer finds it. Ticks arrive while the test pumps events or advances a test
 * clock, so expectations on calls come after such a wait.
 */
#include "foundation/BrakvelTimers.h"
#include "platform/sys/TestClock.h"
#include "platform/sys/Timers.h"
#include "tests/support/EventPump.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Records every call; can stop its own timer on the first call.
class Client : public rtl::TObject {
public:
    struct Call {
        std::int32_t id, value, flags;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    bool oneShot = false;

    void Tick(std::int32_t id, std::int32_t value, std::int32_t flags)
    {
        // Stopping comes before recording, so the timer is stopped while its own callback is still
        // running.
        if (oneShot)
            TBrakvelTimers::StopTimerByID(id);
        calls.push_back({id, value, flags});
    }
    void Other(std::int32_t, std::int32_t, std::int32_t) {}
    // Object and method together identify a callback: the same object with `Other` is a different
    // one.
    TTimerCallback Callback() { return {this, &Client::Tick}; }

    int CallsOf(std::int32_t id) const
    {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [id](const Call& c) { return c.id == id; }));
    }
};

} // namespace

TEST(BrakvelTimers, StopBeforeAnyStartCreatesNoList)
{
    Client client;
    // An earlier test in the process may have made the list already, so the check is that stopping
    // leaves things as they were.
    const bool hadList = TBrakvelTimers::Timers() != nullptr;
    EXPECT_FALSE(TBrakvelTimers::StopTimer(1, client.Callback()));
    EXPECT_FALSE(TBrakvelTimers::StopTimerByID(12345));
    EXPECT_FALSE(TBrakvelTimers::StopTimerByID(0));
    TBrakvelTimers::StopTimers(client.Callback());
    EXPECT_EQ(TBrakvelTimers::Timers() != nullptr, hadList);
}

TEST(BrakvelTimers, FiresWithValueAndFlagsAndRestartReplaces)
{
    Client client;
    const std::int32_t first = TBrakvelTimers::StartTimer(10, 7, 0x55, client.Callback());
    ASSERT_NE(first, 0);
    // Same value and callback, so this start stops the first timer and takes its place under a new
    // id. A different value would run beside it.
    const std::int32_t second = TBrakvelTimers::StartTimer(10, 7, 0x66, client.Callback());
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_FALSE(sys::KillTimer(static_cast<std::uint32_t>(first))); // already stopped

    ASSERT_TRUE(PumpUntil([&] { return client.CallsOf(second) >= 2; }));
    EXPECT_EQ(client.CallsOf(first), 0);
    EXPECT_EQ(client.calls.front(), (Client::Call{second, 7, 0x66}));
    TTimerItem* item = TBrakvelTimers::FindTimer(7, client.Callback());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ID, second);

    EXPECT_TRUE(TBrakvelTimers::StopTimer(7, client.Callback()));
    EXPECT_FALSE(TBrakvelTimers::StopTimer(7, client.Callback()));
    const auto calls = client.calls.size();
    PumpFor(40);
    EXPECT_EQ(client.calls.size(), calls);
}

TEST(BrakvelTimers, StopTimersStopsOneObjectsTimersOnly)
{
    Client mine, theirs;
    const std::int32_t a = TBrakvelTimers::StartTimer(10, 1, 0, mine.Callback());
    const std::int32_t b = TBrakvelTimers::StartTimer(10, 2, 0, mine.Callback());
    const std::int32_t other = TBrakvelTimers::StartTimer(10, 3, 0, {&mine, &Client::Other});
    const std::int32_t c = TBrakvelTimers::StartTimer(10, 1, 0, theirs.Callback());
    ASSERT_TRUE(a && b && other && c);
    ASSERT_TRUE(PumpUntil([&] { return mine.CallsOf(a) && mine.CallsOf(b) && theirs.CallsOf(c); }));

    // The value plays no part here: 1 and 2 both go, while 3 stays because its method differs and
    // the timer of `theirs` because its object does.
    TBrakvelTimers::StopTimers(mine.Callback());
    EXPECT_EQ(TBrakvelTimers::FindTimer(1, mine.Callback()), nullptr);
    EXPECT_EQ(TBrakvelTimers::FindTimer(2, mine.Callback()), nullptr);
    EXPECT_NE(TBrakvelTimers::FindTimer(3, {&mine, &Client::Other}), nullptr);
    EXPECT_EQ(TBrakvelTimers::Timers()->FindByID(a), nullptr);
    mine.calls.clear();
    const auto theirCalls = theirs.calls.size();
    // Two more ticks of the other client show that enough time passed for the stopped timers to
    // have fired.
    ASSERT_TRUE(PumpUntil([&] { return theirs.calls.size() >= theirCalls + 2; }));
    EXPECT_TRUE(mine.calls.empty());

    // The callbacks point at the two local clients, so the remaining timers must stop before those
    // go out of scope.
    EXPECT_TRUE(TBrakvelTimers::StopTimerByID(other));
    EXPECT_TRUE(TBrakvelTimers::StopTimerByID(c));
}

TEST(BrakvelTimers, CallbackStoppingItsOwnTimerIsNotCalledAgain)
{
    Client client;
    client.oneShot = true;
    const std::int32_t id = TBrakvelTimers::StartTimer(10, 0, 0, client.Callback());
    ASSERT_TRUE(PumpUntil([&] { return !client.calls.empty(); }));
    PumpFor(50);
    EXPECT_EQ(client.calls.size(), 1u);
    EXPECT_EQ(TBrakvelTimers::Timers()->FindByID(id), nullptr);
}

TEST(BrakvelTimers, AStrayTimerIsStoppedByTheTimerProcedure)
{
    // On a clock of the test's own: the tick comes when the clock reaches it, however loaded the
    // machine is.
    sys::TestClock clock;
    Client client;
    const std::int32_t id = TBrakvelTimers::StartTimer(10, 0, 0, client.Callback());
    // Taken out of the list without stopping it: its next tick finds no item and stops it.
    TBrakvelTimers::Timers()->Remove(TBrakvelTimers::Timers()->FindByID(id));
    clock.Advance(10);
    EXPECT_TRUE(client.calls.empty());
    // false means that the platform timer was already killed during the tick.
    EXPECT_FALSE(sys::KillTimer(static_cast<std::uint32_t>(id)));
}

TEST(BrakvelTimers, RefusedStartRecordsNothing)
{
    Client client;
    // Starts at -1 so that the 0 below is seen to come from StartTimer.
    std::int32_t id = -1;
    // The platform gives timers to the main thread only.
    std::thread([&] { id = TBrakvelTimers::StartTimer(10, 9, 0, client.Callback()); }).join();
    EXPECT_EQ(id, 0);
    EXPECT_EQ(TBrakvelTimers::FindTimer(9, client.Callback()), nullptr);
}
