#pragma once
#include <atomic>
#include <chrono>

// A clock the test moves by hand on its own thread while the demo server's thread reads it.
class HandClock {
public:
    std::chrono::milliseconds Now() const { return std::chrono::milliseconds(ms.load()); }
    HandClock& operator+=(std::chrono::milliseconds step)
    {
        ms += step.count();
        return *this;
    }

private:
    std::atomic<std::chrono::milliseconds::rep> ms{1000000};
};
