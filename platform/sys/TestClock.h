#pragma once
#include <cstdint>

namespace sys {

// Puts the timers and the tick count on a clock that only the test moves. While one exists,
// `SetTimer` makes timers of this clock: `Advance` fires every timer that falls due within the
// step, earliest first (equal times in the order the timers were made), with the tick count at
// each timer's due time. Timers of this clock stop when it goes. One at a time, main thread only.
class TestClock {
public:
    explicit TestClock(std::uint32_t startTick = 0);
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void Advance(std::uint32_t milliseconds);
    std::uint32_t Now() const;
};

} // namespace sys
