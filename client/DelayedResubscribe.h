#pragma once
#include <cstdint>
#include <functional>

// A subscription sent again after a pause, without holding up the main thread: a single-shot
// timer that a newer request replaces and that dies with its owner.
class TDelayedResubscribe {
public:
    TDelayedResubscribe() = default;
    ~TDelayedResubscribe() { Cancel(); }
    TDelayedResubscribe(const TDelayedResubscribe&) = delete;
    TDelayedResubscribe& operator=(const TDelayedResubscribe&) = delete;

    // The pause servers of protocol 145 need before they deliver a table again.
    std::uint32_t DelayMs = 1000;

    void Schedule(std::function<void()> resubscribe);
    void Cancel();
    bool Pending() const { return timer != 0; }

private:
    std::uint32_t timer = 0;
};
