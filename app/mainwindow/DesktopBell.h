#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

// The desktop's bell for the speaker tones the lower layers ask for on any thread. It rings on
// the main thread, and at most once a second by a clock the calendar cannot move: a damaged
// frame asks for two tones, a storm of them for a storm.
class TDesktopBell {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds QuietTime{1000};

    // `ring` runs on the main thread; without an application nothing rings.
    explicit TDesktopBell(std::function<void()> ring, Clock now = &std::chrono::steady_clock::now);

    // Any thread.
    void Ask();

private:
    const std::function<void()> ring;
    const Clock now;
    std::mutex guard;
    std::optional<std::chrono::steady_clock::time_point> lastRung;
};
