/*
 * Builds an empty window of at least two slots, positioned so that the first Push wraps to slot 0.
 */
#include "reports/odh/OdhMovingWindow.h"

#include <algorithm>

namespace bkv {

OdhMovingWindow::OdhMovingWindow(std::int32_t size)
    : Size(std::max(size, 2)), Ring(static_cast<std::size_t>(Size), 0.0), Position(Size - 1)
{
}

} // namespace bkv
