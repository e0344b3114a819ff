/*
 * Checks nested waits that keep handling timers and idle work until a condition holds, a time
 * limit passes or the user cancels. Run asks the condition repeatedly, and Wake tells a sleeping
 * wait to ask again. Exceptions from handlers are shown and the wait goes on, while one from the
 * condition itself leaves Run. The idle and panel hooks outlast a single wait, so the tests put
 * back the previous ones; Depth must be 0 again after a wait ends.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/sys/ModalWait.h"
#include "platform/sys/Timers.h"
#include "tests/support/CapturedErrors.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>
#include <chrono>
#include <thread>

TEST(ModalWait, HandlersThatRaiseInsideAWaitAreShownAndTheWaitGoesOn)
{
    CapturedErrors errors;
    int idleRounds = 0;
    int ticks = 0;
    const auto previous = sys::ModalWait::SetIdleHook([&] {
        // Raises in the first round only, so a second round proves that the wait survived it.
        if (++idleRounds == 1)
            throw rtl::Exception("Idle failed");
    });
    const std::uint32_t timer = sys::SetTimer(10, [&](std::uint32_t) {
        if (++ticks == 1)
            throw rtl::Exception("Timer failed");
    });
    sys::ModalWait::Run([&] { return ticks >= 3; });
    sys::KillTimer(timer);
    // The hook refers to locals of this test and must not stay set after it returns.
    sys::ModalWait::SetIdleHook(previous);
    EXPECT_GE(idleRounds, 2);
    EXPECT_TRUE(errors.texts.contains("Idle failed"));
    EXPECT_TRUE(errors.texts.contains("Timer failed"));
    EXPECT_EQ(errors.texts.size(), 2);
}

TEST(ModalWait, TheWaitersOwnConditionMayEndItByRaising)
{
    int checks = 0;
    EXPECT_THROW(sys::ModalWait::Run([&]() -> bool {
        // The first check answers false and the second raises, so the exception comes from a wait
        // already under way.
        if (++checks == 2)
            throw rtl::Exception("Condition failed");
        return false;
    }),
                 rtl::Exception);
    EXPECT_EQ(sys::ModalWait::Depth(), 0);
}

TEST(ModalWait, AWaitSleepsUntilItsConditionIsToldAndThenEndsAtOnce)
{
    // Another thread (a connection's worker, say) sets the condition after a quiet spell.
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> setAt{0};
    std::thread worker([&] {
        // Holds back until the wait has begun; otherwise the condition could be met before Run
        // ever slept.
        while (sys::ModalWait::Depth() == 0)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Stored before done is set, so the waiter cannot see the condition hold and still read a
        // setAt of 0.
        setAt = std::chrono::steady_clock::now().time_since_epoch().count();
        done = true;
        // Has to follow done = true: a wake that came earlier would find the condition still
        // false.
        sys::ModalWait::Wake();
    });
    int checks = 0;
    EXPECT_TRUE(sys::ModalWait::Run([&] {
        ++checks;
        return done.load();
    }));
    const auto late = std::chrono::steady_clock::now().time_since_epoch().count() - setAt.load();
    worker.join();
    EXPECT_LE(checks, 5); // a wait that polled every 20 ms would have looked about 15 times
    EXPECT_LT(std::chrono::nanoseconds(late), std::chrono::milliseconds(100));
}

TEST(ModalWait, ATimeLimitEndsAWaitWhoseConditionNeverHolds)
{
    QElapsedTimer clock;
    clock.start();
    int checks = 0;
    EXPECT_FALSE(sys::ModalWait::Run(
        [&] {
            ++checks;
            return false;
        },
        80));
    EXPECT_GE(clock.elapsed(), 80);
    EXPECT_LE(checks, 6);
    EXPECT_EQ(sys::ModalWait::Depth(), 0);
}

// A wait on another party shows the panel only once it has taken a while; the panel's cancel
// ends it at once, and the panel goes with the wait.
TEST(ModalWait, ALongWaitShowsThePanelWhoseCancelEndsItAtOnce)
{
    int shown = 0;
    int hidden = 0;
    std::function<void()> cancel;
    const auto previous = sys::ModalWait::SetPanelHook([&](std::function<void()> cancelWait) {
        ++shown;
        cancel = std::move(cancelWait);
        return std::function<void()>([&hidden] { ++hidden; });
    });

    // Starts as true, so the check below shows that a wait ended by its condition writes false
    // here.
    bool cancelled = true;
    bool answered = false;
    const std::uint32_t answer = sys::SetTimer(10, [&](std::uint32_t) { answered = true; });
    EXPECT_TRUE(sys::ModalWait::RunCancellable([&] { return answered; }, cancelled));
    sys::KillTimer(answer);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(shown, 0) << "a short wait shows no panel";

    // The party never answers: the user cancels from the panel once it shows.
    const std::uint32_t timer = sys::SetTimer(20, [&](std::uint32_t) {
        // Emptying cancel before calling it makes the cancel happen once, though the timer keeps
        // ticking, and leaves an empty function as the sign that the user has cancelled.
        if (cancel)
            std::exchange(cancel, nullptr)();
    });
    bool askedAfterCancel = false;
    const bool ended = sys::ModalWait::RunCancellable(
        [&] {
            // True only when the panel has shown and its cancel is used up, so it catches a
            // condition asked after cancelling. Once set it stays set.
            askedAfterCancel = askedAfterCancel || (shown == 1 && !cancel);
            return false;
        },
        cancelled, 60000);
    sys::KillTimer(timer);
    sys::ModalWait::SetPanelHook(previous);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(askedAfterCancel) << "the condition is not asked once the wait is cancelled";
    EXPECT_EQ(sys::ModalWait::Depth(), 0);
}
