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

    void Push(double x);
};

} // namespace bkv
