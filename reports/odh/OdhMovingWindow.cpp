#include "reports/odh/OdhMovingWindow.h"

#include <algorithm>

namespace bkv {

OdhMovingWindow::OdhMovingWindow(std::int32_t size)
    : Size(std::max(size, 2)), Ring(static_cast<std::size_t>(Size), 0.0), Position(Size - 1)
{
}

void OdhMovingWindow::Push(double x)
{
    const std::int32_t before = Pushed;
    Position = (Position + 1) % Size;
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

} // namespace bkv
