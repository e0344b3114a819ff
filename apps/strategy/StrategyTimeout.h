#pragma once
#include <cstdint>
#include <functional>

// A time limit on a wait for the controller, measured on a replaceable tick source so that tests
// run the limit without waiting for it.
class TStrategyTimeout {
public:
    // Milliseconds of a steady clock; tests put their own in.
    static std::function<std::int64_t()> TickSource;
    static std::int64_t Ticks();

    void Start(std::int64_t durationMs);
    void Restart();
    // Once the duration has passed it stays expired until restarted.
    bool Expired();

private:
    std::int64_t duration = 0;
    std::int64_t started = 0;
    bool expired = false;
};
