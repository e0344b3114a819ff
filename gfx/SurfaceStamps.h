#pragma once
#include <array>
#include <cstdint>
#include <functional>

class QPainter;
class QSize;

// What a drawing of a control's surface depends on beyond the surface itself: a tag of the
// drawing and the values (sizes, colours, switches) that tell its drawings apart.
struct TStampKey {
    std::uint32_t Drawing = 0;
    std::array<std::int64_t, 5> Values{};
    bool operator==(const TStampKey&) const = default;
};

// Clears the surface `g` paints all over (TBrakvelControl::ClearSurface of `size` with
// `transparent`) and draws `draw` onto it: the first time for a key onto a kept picture of such a
// surface, which is then copied over the whole surface, as on every later call. A picture of a
// thousand controls fills and outlines the same few boxes on every repaint, and copying them costs
// a fraction of rasterising them. A painter that is not on a plain image of that size, or is moved,
// see-through or blending otherwise, is cleared and drawn on directly.
void DrawStamped(QPainter& g, QSize size, bool transparent, const TStampKey& key,
                 const std::function<void(QPainter&)>& draw);
