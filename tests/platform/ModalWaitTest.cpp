#include "platform/rtl/Exceptions.h"
#include "platform/sys/ModalWait.h"
#include "platform/sys/Timers.h"
#include "tests/support/CapturedErrors.h"

#include <gtest/gtest.h>

TEST(ModalWait, HandlersThatRaiseInsideAWaitAreShownAndTheWaitGoesOn)
{
    CapturedErrors errors;
    int idleRounds = 0;
    int ticks = 0;
    const auto previous = sys::ModalWait::SetIdleHook([&] {
        if (++idleRounds == 1)
            throw rtl::Exception("Idle failed");
    });
    const std::uint32_t timer = sys::SetTimer(10, [&](std::uint32_t) {
        if (++ticks == 1)
            throw rtl::Exception("Timer failed");
    });
    sys::ModalWait::Run([&] { return ticks >= 3; });
    sys::KillTimer(timer);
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
        if (++checks == 2)
            throw rtl::Exception("Condition failed");
        return false;
    }),
                 rtl::Exception);
    EXPECT_EQ(sys::ModalWait::Depth(), 0);
}
