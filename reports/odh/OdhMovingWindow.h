#pragma once
#include <cstdint>
#include <vector>

namespace bkv {

// A moving sum over the last N values pushed, with the lowest and highest sum it reached.
// Until N values came, the running sum counts.
struct OdhMovingWindow {
    explicit OdhMovingWindow(std::int32_t size = 5);

    std::int32_t Size;
    std::vector<double> Ring;
    std::int32_t Position;
    std::int32_t Pushed = 0;
    double Sum = 0;
    double Lowest = 0;
    double Highest = 0;

    // Inline: the daily figures push at every grid interval of a month.
    void Push(double x)
    {
        const std::int32_t before = Pushed;
        if (++Position == Size)
            Position = 0;
        Sum = Sum + x - Ring[static_cast<std::size_t>(Position)];
        Ring[static_cast<std::size_t>(Position)] = x;
        Pushed = before + 1;
        // The first sum, and the first over a full ring, start the extremes afresh.
        if (before == 0 || (Pushed >= Size && before < Size)) {
            Lowest = Highest = Sum;
            return;
        }
        if (Sum < Lowest)
            Lowest = Sum;
        else if (Sum > Highest)
            Highest = Sum;
    }
};

} // namespace bkv
